#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with warnings as errors, reads every source with clang,
# starts a throwaway PostgreSQL and runs every test on SQLite and PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/check-format.sh"
"$root/tools/build.sh" -DMR_WERROR=ON
"$root/tools/clang-check.sh"

export MR_PG_HOST=127.0.0.1
export MR_PG_PORT=${MR_PG_PORT:-55432}
export MR_PG_USER=sa
export MR_PG_PASSWORD=${MR_PG_PASSWORD:-test-only-$$}
pgdir=$(mktemp -d /tmp/mr-pg.XXXXXX)
chmod 755 "$pgdir" # the server runs as its own user and must reach its folder
"$root/tools/pg-test-server.sh" start "$pgdir/pg" "$MR_PG_PORT"
cupspid=$("$root/tools/print-queue.sh" start)
trap '"$root/tools/print-queue.sh" stop $cupspid; "$root/tools/pg-test-server.sh" stop "$pgdir/pg" "$MR_PG_PORT"; rm -rf "$pgdir"' EXIT

cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"
