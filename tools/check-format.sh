#!/usr/bin/env bash
# Checks that every C++ source and header of the project is formatted with the repo's .clang-format; lists
# the files that are not and fails. `clang-format -i FILE` formats one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 20 -P "$(nproc)" clang-format --dry-run -Werror --style=file
