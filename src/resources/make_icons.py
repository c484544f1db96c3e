#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files (32x32 and 16x16, 32-bit colour
with a 1-bit mask). Run from the repository root:  python3 src/resources/make_icons.py"""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")


def ico(images):
    """images: list of (size, pixels) where pixels[y][x] = (r, g, b, a)."""
    head = struct.pack("<HHH", 0, 1, len(images))
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for size, px in images:
        xor = b""
        for y in range(size - 1, -1, -1):  # bottom-up rows
            for x in range(size):
                r, g, b, a = px[y][x]
                xor += bytes((b, g, r, a))
        row = ((size + 31) // 32) * 4
        mask = b""
        for y in range(size - 1, -1, -1):
            bits = bytearray(row)
            for x in range(size):
                if px[y][x][3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        bmp = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        blob = bmp + xor + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    return head + entries + blobs


def render(size, shade):
    """shade(u, v) -> (r, g, b, a) for u, v in 0..1 at pixel centres."""
    return [[shade((x + 0.5) / size, (y + 0.5) / size) for x in range(size)] for y in range(size)]


CLEAR = (0, 0, 0, 0)


def app(u, v):
    # A hard disk seen from above, its platter crossed by the red strokes of an overwrite.
    if not (0.06 <= u <= 0.94 and 0.06 <= v <= 0.94):
        return CLEAR
    if u < 0.1 or u > 0.9 or v < 0.1 or v > 0.9:
        return (40, 40, 48, 255)
    d = math.hypot(u - 0.5, v - 0.46)
    if d < 0.06:
        return (90, 90, 100, 255)
    if d < 0.34:
        band = int((u + v) * 9) % 2
        return (200, 30, 30, 255) if band else (225, 225, 232, 255)
    if 0.62 < u < 0.84 and 0.8 < v < 0.86:
        return (0, 200, 0, 255)
    return (150, 150, 160, 255)


def write(name, shade):
    data = ico([(32, render(32, shade)), (16, render(16, shade))])
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("app.ico", app)
