#!/usr/bin/env bash
# Reads every C++ source of the project with clang, syntax only, through the build's compile commands, so that
# clangd and clang-tidy can read each file as the compiler does. Fails on any error.
# Usage: tools/clang-check.sh [BUILD_DIR]   (default build/; build it first: moc's output is read too)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ -f "$build/compile_commands.json" ] || {
  echo "clang-check: $build/compile_commands.json is missing; run tools/build.sh first" >&2
  exit 2
}
out=$(mktemp -d /tmp/mr-clang.XXXXXX)
trap 'rm -rf "$out"' EXIT

# One shell command a line for every project source the build compiled (the layering probe, which must not
# compile, is never built): the compile command with clang++ in place of the compiler, -fsyntax-only in place
# of -c and -o, and -Werror dropped (clang's warnings are not gcc's; errors are what this pass is about).
/usr/bin/python3 - "$root" "$build" >"$out/commands" <<'PY'
import json, os, shlex, sys
root, build = sys.argv[1], sys.argv[2]
skipped = 0
for entry in json.load(open(build + "/compile_commands.json")):
    source = entry["file"]
    if not source.startswith(root + "/") or source.startswith(build + "/"):
        continue  # moc's and rcc's generated files
    args = entry.get("arguments") or shlex.split(entry["command"])
    kept, output = ["clang++", "-fsyntax-only"], ""
    for before, arg in zip(args, args[1:]):
        if before == "-o":
            output = arg
        elif arg not in ("-o", "-c", "-Werror"):
            kept.append(arg)
    if not os.path.exists(os.path.join(entry["directory"], output)):
        skipped += 1
        continue
    print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(kept))
if skipped:
    print(f"clang-check: skipped {skipped} source(s) that the build does not compile", file=sys.stderr)
PY

count=$(wc -l <"$out/commands")
start=$(date +%s)
# Each file's messages are printed together; a failing file adds a line to the list of failures.
export MR_CLANG_FAILED="$out/failed"
tr '\n' '\0' <"$out/commands" | xargs -0 -n 1 -P "${MR_CLANG_JOBS:-$(nproc)}" bash -c '
  if ! msg=$(eval "$1" 2>&1); then
    printf "%s\n" "$msg"
    echo x >>"$MR_CLANG_FAILED"
  elif [ -n "$msg" ]; then
    printf "%s\n" "$msg"
  fi' _
failed=$( (cat "$out/failed" 2>/dev/null || true) | wc -l)
echo "clang-check: $count files read in $(($(date +%s) - start)) s, $failed with errors"
[ "$failed" -eq 0 ]
