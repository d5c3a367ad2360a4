#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/bin). Arguments go to the configure step,
# e.g. -DMR_WERROR=ON; a setting given once stays in build/CMakeCache.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$root/build" -j "$(nproc)"
