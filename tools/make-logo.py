#!/usr/bin/python3
"""Draws the neutral default print picture: a shop front in a ring, black on white, as a 24-bit .bmp.

usage: make-logo.py OUTPUT.bmp
"""
import struct
import sys

SIZE = 240


def inside(x, y):
    cx = cy = SIZE / 2
    r = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if 104 <= r <= 116:  # the ring
        return True
    # awning: a band with scallops
    if 74 <= y <= 96 and 50 <= x <= 190:
        return True
    if 96 < y <= 106 and 50 <= x <= 190 and ((x - 50) % 28 - 14) ** 2 + (y - 96) ** 2 <= 14 ** 2:
        return True
    # walls and door
    if 110 <= y <= 176 and 58 <= x <= 182:
        wall = x <= 66 or x >= 174 or y >= 168
        door = 104 <= x <= 136 and y >= 130
        window = 76 <= x <= 96 and 122 <= y <= 146
        return wall or (door and not (110 <= x <= 130 and y >= 136)) or window
    return False


def main(path):
    row_bytes = (SIZE * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(SIZE):
            row += b"\x00\x00\x00" if inside(x, y) else b"\xff\xff\xff"
        pixels += row + b"\x00" * (row_bytes - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 11811, 11811, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
