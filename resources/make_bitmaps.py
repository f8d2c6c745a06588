#!/usr/bin/env python3
"""Draws the settings panel's two pictures and writes them as uncompressed 24-bit .bmp files.

    resources/make_bitmaps.py          # rewrites resources/bitmaps/72_header.bmp and 73_about.bmp

The pictures are committed; run this only to change them. Standard library only.
"""

import math
import os
import struct

# A 5 x 7 block font for the letters of the title.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    " ": ["00000"] * 7,
}


class Canvas:
    """Top-down RGB pixels; (0, 0) is the top-left corner."""

    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.width and 0 <= y < self.height:
            old = self.pixels[y][x]
            self.pixels[y][x] = tuple(round(o + (c - o) * alpha) for o, c in zip(old, colour))

    def rect(self, x, y, w, h, colour, alpha=1.0):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.blend(xx, yy, colour, alpha)

    def text(self, x, y, text, scale, colour):
        for ch in text:
            for row, bits in enumerate(GLYPHS[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + col * scale, y + row * scale, scale, scale, colour)
            x += 6 * scale

    def ring(self, cx, cy, radius, thickness, colour, alpha):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x - cx, y - cy)
                if abs(d - radius) <= thickness / 2:
                    self.blend(x, y, colour, alpha)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def gradient(canvas, left, right, top_light):
    for y in range(canvas.height):
        for x in range(canvas.width):
            c = mix(left, right, x / (canvas.width - 1))
            # A soft light from above gives the banner some depth.
            c = mix(c, (255, 255, 255), top_light * (1 - y / (canvas.height - 1)) ** 2)
            canvas.put(x, y, c)


def header():
    c = Canvas(422, 41)
    gradient(c, (16, 36, 84), (24, 112, 132), 0.18)
    c.text(12, 10, "ARCUS 12 USB", 3, (236, 242, 248))
    # A level meter: bars rising to the right, the top ones warmer.
    for i in range(14):
        h = 6 + i * 2
        colour = mix((120, 210, 160), (250, 190, 90), i / 13)
        c.rect(262 + i * 10, 35 - h, 7, h, colour, 0.85)
    c.rect(0, 39, 422, 2, (250, 190, 90))
    return c


def about():
    c = Canvas(200, 79)
    gradient(c, (20, 30, 60), (40, 70, 110), 0.12)
    # A speaker cone of rings on the left, a waveform leaving it to the right.
    for r, a in ((30, 0.35), (22, 0.5), (14, 0.7), (6, 0.9)):
        c.ring(40, 39, r, 3, (150, 200, 230), a)
    for x in range(72, 196):
        t = (x - 72) / 124
        y = 39 + 18 * math.sin(t * 5 * math.pi) * (1 - t * 0.7)
        for dy in (-1, 0, 1):
            c.blend(x, round(y) + dy, (250, 190, 90), 1.0 if dy == 0 else 0.4)
    c.text(150, 62, "12", 2, (236, 242, 248))
    return c


def write_bmp(canvas, path):
    row_size = (canvas.width * 3 + 3) & ~3
    image_size = row_size * canvas.height
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + image_size, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, image_size,
                            2835, 2835, 0, 0))
        for row in reversed(canvas.pixels):  # bottom row first
            data = b"".join(bytes((b, g, r)) for r, g, b in row)
            f.write(data + b"\0" * (row_size - len(data)))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmaps")
    write_bmp(header(), os.path.join(folder, "72_header.bmp"))
    write_bmp(about(), os.path.join(folder, "73_about.bmp"))


if __name__ == "__main__":
    main()
