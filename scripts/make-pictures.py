#!/usr/bin/env python3
"""Draws the Piano window's border pictures: polished walnut with a thin brass inlay.

Writes 24-bit PNG files into data/pictures/: LeftBorder.png and RightBorder.png (11 x 232) and
TopBorder.png (623 x 11). Uses only the standard library, and the same seed every run, so that
the pictures come out byte for byte the same.
"""

import math
import random
import struct
import zlib
from pathlib import Path

WALNUT = (96, 58, 32)
BRASS = (214, 172, 82)


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8 bits, RGB
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                     + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def clamp(value):
    return max(0, min(255, int(round(value))))


def shade(colour, factor):
    return tuple(clamp(c * factor) for c in colour)


def wood(along, across, seed):
    """The walnut's grain: bands that wander slowly along the board, with fine streaks."""
    rng = random.Random(seed)
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(3)]

    def grain(a, c):
        wave = (math.sin(c * 1.9 + math.sin(a * 0.045 + phases[0]) * 2.2 + phases[1])
                + 0.5 * math.sin(a * 0.013 + c * 0.7 + phases[2]))
        streak = math.sin(a * 0.9 + c * 5.0) * 0.04
        return 0.86 + 0.12 * wave / 1.5 + streak

    return grain


def board(length, thickness, seed, inlay_at):
    """A bevelled board: light on its upper or outer edge, dark on the other, with a brass line."""
    grain = wood(length, thickness, seed)

    def pixel(along, across):
        if across == inlay_at:
            glint = 1.0 + 0.15 * math.sin(along * 0.08)
            return shade(BRASS, glint)
        bevel = 1.0
        if across == 0:
            bevel = 1.45
        elif across == 1:
            bevel = 1.2
        elif across == thickness - 1:
            bevel = 0.45
        elif across == thickness - 2:
            bevel = 0.7
        return shade(WALNUT, grain(along, across) * bevel)

    return pixel


def main():
    folder = Path(__file__).resolve().parent.parent / "data" / "pictures"
    folder.mkdir(parents=True, exist_ok=True)

    top = board(623, 11, 1, inlay_at=7)
    png(folder / "TopBorder.png", 623, 11, lambda x, y: top(x, y))

    # The side boards have their light edge outside and their inlay towards the lyrics.
    left = board(232, 11, 2, inlay_at=7)
    png(folder / "LeftBorder.png", 11, 232, lambda x, y: left(y, x))
    right = board(232, 11, 3, inlay_at=7)
    png(folder / "RightBorder.png", 11, 232, lambda x, y: right(y, 10 - x))


if __name__ == "__main__":
    main()
