#!/usr/bin/env python3
"""Draws the animated cursor "Piano" of the opening screen: a small keyboard in a red-brown case
whose six white keys go down in turn, C to A, each with a bright eighth note rising above it.

Writes data/pictures/Piano.ani: a RIFF "ACON" file of six 32 x 32 cursor frames with alpha
(32-bit BMP in CUR), 15/60 s each. Uses only the standard library and draws without randomness,
so that the file comes out byte for byte the same.
"""

import math
import struct
from pathlib import Path

SIZE = 32
FRAMES = 6
JIFFIES_PER_FRAME = 15  # sixtieths of a second
HOTSPOT = (16, 16)
SUPERSAMPLE = 4

CASE = (138, 52, 38)
CASE_RIM = (214, 128, 86)
CASE_SHADOW = (70, 24, 18)
BRASS = (232, 190, 92)
IVORY = (246, 240, 222)
IVORY_SHADE = (196, 188, 168)
GAP = (40, 26, 20)
BLACK_KEY = (22, 20, 24)
BLACK_KEY_TOP = (92, 88, 96)
PRESSED = (255, 204, 72)
PRESSED_SHADE = (186, 128, 30)
NOTE = (120, 230, 255)
NOTE_OUTLINE = (16, 28, 56)
RING = [(math.cos(i * math.pi / 4), math.sin(i * math.pi / 4)) for i in range(8)]

# The keys area: six white keys of 4 pixels with a 1 pixel gap, from x = 1.
KEY_LEFT = 1
KEY_PITCH = 5
KEY_TOP = 17
KEY_BOTTOM = 28  # last row of a resting white key
BLACK_BOTTOM = 23
BLACK_AFTER = (0, 1, 3, 4)  # C#, D#, F#, G# follow the white keys C, D, F, G


class Canvas:
    """Straight-alpha RGBA pixels, painted with the "over" operator."""

    def __init__(self):
        self.pixels = [[(0.0, 0.0, 0.0, 0.0) for _ in range(SIZE)] for _ in range(SIZE)]

    def blend(self, x, y, colour, coverage=1.0):
        if not (0 <= x < SIZE and 0 <= y < SIZE) or coverage <= 0:
            return
        r, g, b, a = self.pixels[y][x]
        top = min(1.0, coverage)
        out = top + a * (1 - top)
        if out <= 0:
            return
        mix = [(c * top + old * a * (1 - top)) / out for c, old in zip(colour, (r, g, b))]
        self.pixels[y][x] = (mix[0], mix[1], mix[2], out)

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1, y0..y1, both ends included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.blend(x, y, colour)

    def shape(self, inside, colour, box):
        """Fills the points where inside(x, y) holds, antialiased by supersampling each pixel."""
        x0, y0, x1, y1 = box
        step = 1.0 / SUPERSAMPLE
        for y in range(max(0, y0), min(SIZE, y1 + 1)):
            for x in range(max(0, x0), min(SIZE, x1 + 1)):
                hits = sum(1 for sy in range(SUPERSAMPLE) for sx in range(SUPERSAMPLE)
                           if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step))
                self.blend(x, y, colour, hits / SUPERSAMPLE ** 2)

    def rgba(self, x, y):
        r, g, b, a = self.pixels[y][x]
        return tuple(max(0, min(255, int(round(v * 255 if i == 3 else v)))) for i, v in enumerate((r, g, b, a)))


def draw_case(canvas):
    """The case with rounded corners, a light rim for a dark screen and a brass strip over the keys."""
    def inside(x, y):
        left, top, right, bottom, radius = 0.0, 11.0, 32.0, 32.0, 2.5
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    canvas.shape(inside, CASE_RIM, (0, 11, 31, 31))

    def body(x, y):
        return 1.0 <= x <= 31.0 and 12.0 <= y <= 31.0 and inside(x, y)

    canvas.shape(body, CASE, (1, 12, 30, 30))
    canvas.rect(1, 14, 30, 14, BRASS)
    canvas.rect(1, 15, 30, 16, CASE_SHADOW)
    canvas.rect(1, 30, 30, 30, CASE_SHADOW)


def draw_keys(canvas, pressed):
    canvas.rect(KEY_LEFT, KEY_TOP, KEY_LEFT + FRAMES * KEY_PITCH - 1, KEY_BOTTOM + 1, GAP)
    for key in range(FRAMES):
        left = KEY_LEFT + key * KEY_PITCH
        right = left + KEY_PITCH - 2
        if key == pressed:
            # A key going down shows its shadowed top and reaches one row lower.
            canvas.rect(left, KEY_TOP, right, KEY_TOP, PRESSED_SHADE)
            canvas.rect(left, KEY_TOP + 1, right, KEY_BOTTOM + 1, PRESSED)
            canvas.rect(left, KEY_BOTTOM + 1, right, KEY_BOTTOM + 1, PRESSED_SHADE)
        else:
            canvas.rect(left, KEY_TOP, right, KEY_BOTTOM, IVORY)
            canvas.rect(left, KEY_BOTTOM, right, KEY_BOTTOM, IVORY_SHADE)
    for key in BLACK_AFTER:
        gap = KEY_LEFT + key * KEY_PITCH + KEY_PITCH - 1
        canvas.rect(gap - 1, KEY_TOP, gap + 1, BLACK_BOTTOM, BLACK_KEY)
        canvas.rect(gap - 1, KEY_TOP, gap + 1, KEY_TOP, BLACK_KEY_TOP)


def draw_note(canvas, pressed):
    """An eighth note over the pressed key, higher with each key of the rising scale."""
    centre = KEY_LEFT + pressed * KEY_PITCH + (KEY_PITCH - 1) / 2.0
    head_x = min(max(centre, 3.5), SIZE - 7.5)
    head_y = 9.5 - pressed * 0.8
    stem_x = math.floor(head_x + 2.0)  # a stem of one whole pixel column stays sharp

    def head(x, y):
        dx, dy = x - head_x, y - head_y
        # A head tilted up to the right, as engraved.
        u = dx * 0.9 + dy * 0.45
        v = -dx * 0.45 + dy * 0.9
        return (u / 2.6) ** 2 + (v / 1.8) ** 2 <= 1.0

    def stem(x, y):
        return stem_x <= x <= stem_x + 1.0 and head_y - 7.5 <= y <= head_y

    def flag(x, y):
        # A curved band from the top of the stem, swinging right and down.
        t = y - (head_y - 7.5)
        if not 0 <= t <= 6.0:
            return False
        outer = stem_x + 1.0 + 3.4 * math.sin(math.pi * t / 7.0)
        inner = stem_x + 1.0 + 3.4 * math.sin(math.pi * (t - 1.8) / 7.0) if t > 1.8 else stem_x
        return inner <= x <= outer

    def note(x, y):
        return head(x, y) or stem(x, y) or flag(x, y)

    def outline(x, y):
        return any(note(x + dx * 0.9, y + dy * 0.9) for dx, dy in RING)

    # A dark outline keeps the note visible over light things too.
    box = (int(head_x) - 5, int(head_y) - 10, int(stem_x) + 7, int(head_y) + 4)
    canvas.shape(outline, NOTE_OUTLINE, box)
    canvas.shape(note, NOTE, box)


def frame(pressed):
    canvas = Canvas()
    draw_case(canvas)
    draw_keys(canvas, pressed)
    draw_note(canvas, pressed)
    return canvas


def cursor_image(canvas):
    """One CUR file: a 32-bit bottom-up BMP with straight alpha, then its 1-bit AND mask."""
    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            r, g, b, a = canvas.rgba(x, y)
            colour.extend((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
        mask.extend(struct.pack(">I", bits))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = info + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOTSPOT[0], HOTSPOT[1], len(image), 6 + 16)
    return directory + entry + image


def chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def animated_cursor(frames):
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Piano\0") + chunk(b"IART", b"Cantorel\0"))
    af_icon = 1
    header = chunk(b"anih", struct.pack("<9I", 36, len(frames), len(frames), 0, 0, 0, 0,
                                        JIFFIES_PER_FRAME, af_icon))
    icons = chunk(b"LIST", b"fram" + b"".join(chunk(b"icon", cursor_image(f)) for f in frames))
    body = b"ACON" + info + header + icons
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    folder = Path(__file__).resolve().parent.parent / "data" / "pictures"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "Piano.ani").write_bytes(animated_cursor([frame(key) for key in range(FRAMES)]))


if __name__ == "__main__":
    main()
