#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files, each 32x32 and 16x16: the application
icon in 32-bit colour, the pattern editor's button icons (801, 802, 803) in 16 colours; all with a
1-bit mask. Run from the repository root:  python3 src/resources/make_icons.py"""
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


# The standard 16-colour palette (r, g, b); 16-colour icons pick the nearest entry per pixel.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def nearest16(r, g, b):
    return min(range(16), key=lambda i: sum((c - p) ** 2 for c, p in zip((r, g, b), PALETTE16[i])))


def ico16(images):
    """Like ico(), but 4 bits per pixel with the 16-colour palette; alpha 0 is transparent."""
    head = struct.pack("<HHH", 0, 1, len(images))
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for size, px in images:
        xor_row = ((size * 4 + 31) // 32) * 4
        mask_row = ((size + 31) // 32) * 4
        xor, mask = b"", b""
        for y in range(size - 1, -1, -1):  # bottom-up rows
            nibbles = bytearray(xor_row)
            bits = bytearray(mask_row)
            for x in range(size):
                r, g, b, a = px[y][x]
                index = 0 if a == 0 else nearest16(r, g, b)
                nibbles[x // 2] |= index << (4 if x % 2 == 0 else 0)
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            xor += bytes(nibbles)
            mask += bytes(bits)
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
        bmp = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
        blob = bmp + palette + xor + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(blob), offset)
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


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def cancel(u, v):
    # 801: a red disc crossed by a white horizontal bar.
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.47:
        return CLEAR
    if abs(v - 0.5) < 0.11 and abs(u - 0.5) < 0.3:
        return WHITE
    if d > 0.41:
        return (128, 0, 0, 255)
    return (255, 0, 0, 255)


def arrow_down(u, v):
    # 802: a black arrow pointing down: a shaft, then a head whose point touches the bottom.
    if 0.06 <= v <= 0.52 and abs(u - 0.5) <= 0.13:
        return BLACK
    if 0.5 <= v <= 0.94 and abs(u - 0.5) <= (0.94 - v) * 0.95:
        return BLACK
    return CLEAR


def arrow_curved(u, v):
    # 803: a black arrow that starts at the bottom left, bends up and points to the top right.
    cx, cy, radius = 0.68, 0.94, 0.5
    d = math.hypot(u - cx, v - cy)
    if u <= cx and v <= cy and abs(d - radius) <= 0.08:
        return BLACK
    tip, top = 0.97, cy - radius  # the head points right at the height where the arc ends
    if cx - 0.04 <= u <= tip and abs(v - top) <= (tip - u) * 0.85:
        return BLACK
    return CLEAR


def write(name, shade, colours16=False):
    images = [(32, render(32, shade)), (16, render(16, shade))]
    data = ico16(images) if colours16 else ico(images)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("app.ico", app)
    write("cancel.ico", cancel, colours16=True)
    write("arrow_down.ico", arrow_down, colours16=True)
    write("arrow_curved.ico", arrow_curved, colours16=True)
