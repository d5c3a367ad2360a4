#!/usr/bin/env bash
# Renders every shipped layout from the realistic fixtures (a 9-line shop bill in one page group, the same
# bill five lines a group, a walk-in sale, a 43-row statement) to PDF and to PNG at 203 dpi, the dots of a
# receipt printer, to look at.
# usage: tools/render-layouts.sh [OUTPUT_DIR]   (default build/layout-pngs; the build must be current)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/layout-pngs}
rm -rf "$out"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen MR_SOURCE_DIR="$root" MR_PROGRAM_DIR="$root/build/bin" MR_KEEP_PDF="$out"
"$root/build/tests/tst_report" shippedLayoutsStayOnPaper wrappedCellGrowsItsRow >"$out/checks.txt" 2>&1 ||
  echo "the paper checks found faults: $out/checks.txt" >&2
for pdf in "$out"/*.pdf; do
  pdftoppm -r 203 -png "$pdf" "${pdf%.pdf}"
done
ls "$out"/*.png
