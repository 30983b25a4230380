#!/usr/bin/env python3
"""Draws the application icon (a page of text on a rounded violet tile) into PNG files.

Run from anywhere: python3 icons/generate.py. Needs only the standard library; each pixel is
supersampled 4x4 so the edges are smooth at every size.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUTS = {
    "hicolor/32x32/apps/app.orvelle.Orvelle.png": 32,
    "hicolor/128x128/apps/app.orvelle.Orvelle.png": 128,
    "hicolor/128x128@2/apps/app.orvelle.Orvelle.png": 256,
    "icon.png": 256,
}
TOP, BOTTOM = (0x4C, 0x6E, 0xF5), (0x70, 0x48, 0xE8)
PAPER, FOLD = (0xFF, 0xFF, 0xFF), (0xD5, 0xDC, 0xF7)
INK, ACCENT = (0x9A, 0xA5, 0xC4), (0x5B, 0x5C, 0xEF)
SAMPLES = 4


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def colour_at(x, y):
    """Colour and coverage of the point (x, y) in a unit square."""
    if not in_rounded_rect(x, y, 0.04, 0.04, 0.96, 0.96, 0.2):
        return None
    # The sheet of paper with its top-right corner folded over.
    left, top, right, bottom, fold = 0.26, 0.17, 0.74, 0.83, 0.14
    if in_rounded_rect(x, y, left, top, right, bottom, 0.035):
        if x - (right - fold) > y - top:  # beyond the fold line: the tile shows through
            pass
        elif x > right - fold and y < top + fold:
            return FOLD
        else:
            lines = [(0.34, 0.58, ACCENT, 0.045), (0.47, 0.66, INK, 0.028),
                     (0.56, 0.62, INK, 0.028), (0.65, 0.66, INK, 0.028), (0.74, 0.52, INK, 0.028)]
            for line_y, line_right, ink, half in lines:
                if in_rounded_rect(x, y, 0.34, line_y - half, line_right, line_y + half, half):
                    return ink
            return PAPER
    t = y
    return tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c is not None:
                        total[0] += c[0]; total[1] += c[1]; total[2] += c[2]; total[3] += 1
            n = total[3]
            if n == 0:
                row += bytes(4)
            else:
                row += bytes([round(total[0] / n), round(total[1] / n), round(total[2] / n),
                              round(255 * n / SAMPLES**2)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    cache = {}
    for name, size in OUTPUTS.items():
        if size not in cache:
            cache[size] = png(size, render(size))
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(cache[size])
        print(name, size)
