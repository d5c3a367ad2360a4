#!/usr/bin/env bash
# Fails when a file of the source tree was written after the mark (the build folders and .git apart), and
# names it: tests write into their own temporary folders, never into the sources.
# Usage: source-untouched.sh SOURCE_DIR BUILD_DIR MARK_FILE
set -euo pipefail
src=$1 build=$2 mark=$3
written=$(find "$src" \( -path "$src/.git" -o -path "$src/build*" -o -path "$src/.cache" -o -path "$build" \) -prune \
  -o -type f -newer "$mark" -print)
if [ -n "$written" ]; then
  echo "written into the source tree while the tests ran:"
  echo "$written"
  exit 1
fi
