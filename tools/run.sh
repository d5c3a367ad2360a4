#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database when it is missing and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
bin="$root/build/bin"
[ -f "$bin/qkvDemo.db" ] || "$bin/meetingroom-dbsetup" sqlite "$bin/qkvDemo.db"
exec "$bin/meetingroom" "$@"
