#!/usr/bin/python3
"""Makes the face reports print with: Noto Sans CJK SC taken out of its collection, renamed, without the
radical code points that share glyphs with the unified ideographs.

PDF writers name each embedded glyph by the lowest code point that maps to it, so with those code points
present text copied out of a PDF gives the Kangxi radical (U+2F xx) instead of the character printed.

usage: make-report-font.py COLLECTION.ttc OUTPUT.otf
"""
import sys

from fontTools.ttLib import TTCollection

SOURCE_FAMILY = "Noto Sans CJK SC"
FAMILY = "Report Sans CJK SC"


def is_ideograph(cp):
    return 0x4E00 <= cp <= 0x9FFF


def shadowing_code_points(cmap):
    """Code points below a unified ideograph that map to the same glyph."""
    by_glyph = {}
    for cp, glyph in cmap.items():
        by_glyph.setdefault(glyph, []).append(cp)
    shadowing = set()
    for cps in by_glyph.values():
        ideographs = [cp for cp in cps if is_ideograph(cp)]
        if ideographs:
            shadowing.update(cp for cp in cps if cp < min(ideographs))
    return shadowing


def main(source, output):
    collection = TTCollection(source, lazy=True)
    font = next(f for f in collection.fonts if f["name"].getDebugName(1) == SOURCE_FAMILY)
    drop = shadowing_code_points(font.getBestCmap())
    for table in font["cmap"].tables:
        table.cmap = {cp: g for cp, g in table.cmap.items() if cp not in drop}
    for record in font["name"].names:
        text = record.toUnicode()
        text = text.replace(SOURCE_FAMILY, FAMILY).replace("NotoSansCJKsc", "ReportSansCJKsc")
        record.string = text
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
