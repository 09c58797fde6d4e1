#!/usr/bin/env python3
"""Writes the spiral example of Vovirido: a copied Archimedean spiral and the sheet it copies.

    spiral/spiral_sheet.png  the stimulus: a pale blue model spiral r = 4 + 1.6*theta mm (four turns)
                             printed on a 100 x 100 mm sheet, 4 pixels per millimetre
    spiral/spiral_copy.csv   a copy drawn over it at 200 samples per second: x and y in
                             millimetres (y upwards, the sheet's bottom-left corner at 0, 0),
                             with a slow drift of the centre, a 6 Hz tremor and one lift

Place the sheet with --background spiral/spiral_sheet.png --background-extent 0 100 100 0.
Only the Python standard library is used; a fixed seed makes the output reproducible:

    python3 examples/generate_spiral.py
"""

import math
import os
import random
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "spiral")
SHEET_MM = 100
PIXELS_PER_MM = 4
CENTRE = (50.0, 50.0)
A_MM, B_MM = 4.0, 1.6
TURNS = 4


def write_png(path, width, height, rows):
    """An 8-bit RGB PNG from rows of (red, green, blue) bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def sheet():
    size = SHEET_MM * PIXELS_PER_MM
    rows = [[(255, 255, 255)] * size for _ in range(size)]
    steps = 20000
    for k in range(steps + 1):
        t = 2 * math.pi * TURNS * k / steps
        r = A_MM + B_MM * t
        x, y = CENTRE[0] + r * math.cos(t), CENTRE[1] + r * math.sin(t)
        column, row = int(x * PIXELS_PER_MM), int((SHEET_MM - y) * PIXELS_PER_MM)
        for dc in (-1, 0, 1):
            for dr in (-1, 0, 1):
                if 0 <= row + dr < size and 0 <= column + dc < size:
                    rows[row + dr][column + dc] = (160, 200, 235)
    write_png(os.path.join(HERE, "spiral_sheet.png"), size, size, rows)


def copy():
    rng = random.Random(27)
    rate = 200
    duration = 14.0
    lines = ["x,y,pressure,time,on_paper"]
    n = int(duration * rate)
    for i in range(n + 1):
        time = i / rate
        t = 2 * math.pi * TURNS * (time / duration) ** 0.9
        drift = (1.5 * time / duration, -1.0 * time / duration)
        tremor = 0.35 * math.sin(2 * math.pi * 6 * time) * (0.5 + t / (2 * math.pi * TURNS))
        r = A_MM + B_MM * t + tremor + rng.gauss(0, 0.05)
        x = CENTRE[0] + drift[0] + r * math.cos(t)
        y = CENTRE[1] + drift[1] + r * math.sin(t)
        lifted = 7.0 < time < 7.25  # the pen leaves the sheet for a quarter of a second
        pressure = 0 if lifted else int(400 + 150 * math.sin(time * 1.3) + rng.gauss(0, 10))
        lines.append(f"{x:.2f},{y:.2f},{pressure},{time:.3f},{0 if lifted else 1}")
    with open(os.path.join(HERE, "spiral_copy.csv"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    sheet()
    copy()
