#!/usr/bin/env python3
"""Draws the opening screen's piano and the program's icon.

data/pictures/PianoPhoto.png (330 x 308, 24-bit RGB): a black lacquered upright piano against a
warm wall, standing on a dark wooden floor. The opening screen stretches it over most of the
screen and lays its name over the wall at the top and its three big labels over the floor at the
bottom, so the wall above the piano and the floor below it are kept plain, light above for the
purple name and dark below for the green, yellow and red labels.

data/pictures/Cantorel.png (256 x 256 with alpha): the icon, a few piano keys under a pair of
beamed notes on a purple tile, drawn to read at 48 pixels too.

Every shape is given by its signed distance (negative inside) and painted with the part of each
pixel it covers, so edges come out smooth. Uses only the standard library; the same input gives
the same bytes every run.

Run it from anywhere: python3 scripts/make-piano-picture.py
"""

import math
import struct
import zlib
from pathlib import Path


# ---------------------------------------------------------------- canvas and PNG

class Canvas:
    """Premultiplied RGBA pixels as floats 0..255 (colour) and 0..1 (alpha)."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rgb = [[0.0, 0.0, 0.0] for _ in range(width * height)]
        self.alpha = [0.0] * (width * height)

    def draw(self, distance, paint, box, soft=0.0, opacity=1.0):
        """Paints paint(x, y) -> (r, g, b) over the shape of distance(x, y) within box.

        soft > 0 blurs the edge over that many pixels either side (shadows and glows).
        """
        x0, y0, x1, y1 = box
        for y in range(max(0, int(math.floor(y0))), min(self.height, int(math.ceil(y1)))):
            cy = y + 0.5
            for x in range(max(0, int(math.floor(x0))), min(self.width, int(math.ceil(x1)))):
                cx = x + 0.5
                d = distance(cx, cy)
                if soft > 0.0:
                    cover = 1.0 - smoothstep(-soft, soft, d)
                else:
                    cover = clamp01(0.5 - d)
                if cover <= 0.0:
                    continue
                colour = paint(cx, cy)
                a = cover * opacity * (colour[3] if len(colour) > 3 else 1.0)
                i = y * self.width + x
                pixel = self.rgb[i]
                for c in range(3):
                    pixel[c] = colour[c] * a + pixel[c] * (1.0 - a)
                self.alpha[i] = a + self.alpha[i] * (1.0 - a)

    def write_png(self, path, with_alpha):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)  # no filter
            for x in range(self.width):
                i = y * self.width + x
                a = self.alpha[i]
                if with_alpha:
                    scale = 1.0 / a if a > 0.0 else 0.0
                    rows.extend(byte(c * scale) for c in self.rgb[i])
                    rows.append(byte(a * 255.0))
                else:
                    rows.extend(byte(c) for c in self.rgb[i])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        colour_type = 6 if with_alpha else 2  # RGBA or RGB, 8 bits a channel
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, colour_type, 0, 0, 0)
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                         + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def byte(value):
    return max(0, min(255, int(round(value))))


def clamp01(value):
    return max(0.0, min(1.0, value))


def smoothstep(edge0, edge1, value):
    t = clamp01((value - edge0) / (edge1 - edge0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def add(colour, amount):
    return tuple(c + amount for c in colour)


def bump(value, centre, width):
    """A soft bell around centre: 1 there, falling off over width."""
    return math.exp(-((value - centre) / width) ** 2)


# ---------------------------------------------------------------- shapes

def box_shape(x0, y0, x1, y1, radius=0.0):
    """A rectangle with rounded corners."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2, (y1 - y0) / 2

    def distance(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius

    return distance, (x0 - 1, y0 - 1, x1 + 1, y1 + 1)


def ellipse_shape(cx, cy, rx, ry, angle=0.0):
    cos_a, sin_a = math.cos(angle), math.sin(angle)
    small = min(rx, ry)

    def distance(x, y):
        dx, dy = x - cx, y - cy
        u = (dx * cos_a + dy * sin_a) / rx
        v = (-dx * sin_a + dy * cos_a) / ry
        return (math.hypot(u, v) - 1.0) * small

    reach = max(rx, ry) + 1
    return distance, (cx - reach, cy - reach, cx + reach, cy + reach)


def line_shape(x0, y0, x1, y1, width):
    """A straight stroke; strokes thinner than a pixel are drawn fainter instead of thinner."""
    half = max(width, 1.0) / 2
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length

    def distance(x, y):
        t = max(0.0, min(length, (x - x0) * ux + (y - y0) * uy))
        return math.hypot(x - (x0 + ux * t), y - (y0 + uy * t)) - half

    box = (min(x0, x1) - half - 1, min(y0, y1) - half - 1, max(x0, x1) + half + 1, max(y0, y1) + half + 1)
    return distance, box


def polygon_shape(points):
    """A convex polygon, points in clockwise order on the screen (y down)."""
    edges = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def distance(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return distance, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1)


def outline(shape, half_width):
    """The line along a shape's edge."""
    distance, box = shape
    return (lambda x, y: abs(distance(x, y)) - half_width), box


def fill(canvas, shape, paint, soft=0.0, opacity=1.0):
    distance, box = shape
    if soft:
        box = (box[0] - 2 * soft, box[1] - 2 * soft, box[2] + 2 * soft, box[3] + 2 * soft)
    if not callable(paint):
        colour = paint
        paint = lambda x, y: colour  # noqa: E731
    canvas.draw(distance, paint, box, soft, opacity)


def stroke(canvas, x0, y0, x1, y1, width, colour, opacity=1.0):
    fill(canvas, line_shape(x0, y0, x1, y1, width), colour, opacity=opacity * min(1.0, width))


# ---------------------------------------------------------------- the piano picture

WIDTH, HEIGHT = 330, 308
FLOOR_TOP = 246
LACQUER = (13, 12, 15)
GOLD = (206, 166, 82)
IVORY = (246, 241, 228)


def wall(x, y):
    """Warm plaster, lit from the upper left, with faint wide stripes of a damask paper."""
    u, v = x / WIDTH, y / FLOOR_TOP
    colour = mix((232, 219, 194), (203, 184, 154), clamp01(0.55 * v + 0.35 * u))
    stripe = 0.5 + 0.5 * math.cos(2 * math.pi * x / 22.0)
    colour = add(colour, 3.0 * stripe - 1.5)
    return add(colour, -14.0 * (((u - 0.45) / 0.75) ** 2 + ((v - 0.35) / 1.1) ** 2))


def floor(x, y):
    """Dark oak boards running away from the viewer, nearly plain where the labels lie."""
    v = (y - FLOOR_TOP) / (HEIGHT - FLOOR_TOP)
    colour = mix((74, 47, 30), (38, 24, 16), v ** 0.8)
    # The boards meet at a vanishing point high above the picture.
    board = ((x - WIDTH / 2) / (y - FLOOR_TOP + 40.0)) * 3.2
    seam = bump(board - math.floor(board + 0.5), 0.0, 0.035)
    grain = math.sin(board * 17.0 + y * 0.05) * 0.5 + math.sin(board * 41.0) * 0.3
    return add(colour, -9.0 * seam + 2.0 * grain)


def lacquer(x0, x1, y0, y1, lift=0.0):
    """Black gloss: a soft reflection of the window on the left, the room faintly above."""

    def paint(x, y):
        u = (x - x0) / (x1 - x0)
        v = (y - y0) / (y1 - y0)
        glow = 30.0 * bump(u, 0.2, 0.06) + 12.0 * bump(u, 0.3, 0.03) + 7.0 * bump(u, 0.78, 0.12)
        colour = add(LACQUER, lift + glow * (1.0 - 0.5 * v) + 9.0 * (1.0 - v) ** 2)
        return (colour[0] + 2.0 * (1.0 - v), colour[1], colour[2] + 3.0)

    return paint


def gold(x0, x1):
    def paint(x, y):
        u = (x - x0) / (x1 - x0)
        return add(GOLD, 40.0 * bump(u, 0.3, 0.15) - 30.0 * bump(u, 1.0, 0.3))

    return paint


def highlight(canvas, x0, x1, y, strength=0.5, width=0.8):
    """A thin line of light along an edge that faces up."""
    fill(canvas, line_shape(x0, y, x1, y, width),
         lambda x, _y: (235, 232, 225, strength * (0.35 + 0.65 * bump((x - x0) / (x1 - x0), 0.25, 0.35))))


def panel(canvas, x0, y0, x1, y1, depth=1.5):
    """A raised moulded panel: light on its upper and left edges, shadowed on the others."""
    fill(canvas, box_shape(x0, y0, x1, y1, 2.0), (6, 6, 8))
    fill(canvas, box_shape(x0 - 0.6, y0 - 0.6, x1 - depth, y1 - depth, 2.0), (80, 78, 82), opacity=0.55)
    fill(canvas, box_shape(x0 + depth * 0.5, y0 + depth * 0.5, x1 - depth * 0.5, y1 - depth * 0.5, 1.5),
         lacquer(x0, x1, y0, y1, lift=1.0))
    # A fine brass line inlaid a little inside the edge.
    fill(canvas, outline(box_shape(x0 + 4.5, y0 + 4.5, x1 - 4.5, y1 - 4.5, 1.5), 0.3), GOLD, opacity=0.55)


def sheet_music(canvas, x0, y0, x1, y1, seed):
    """An open page of music: three staves with a few notes on each."""
    fill(canvas, box_shape(x0 + 1.5, y0 + 1.5, x1 + 1.5, y1 + 1.0, 0.5), (0, 0, 0), soft=1.5, opacity=0.5)
    fill(canvas, box_shape(x0, y0, x1, y1, 0.4),
         lambda x, y: mix(IVORY, (214, 204, 182), clamp01((y - y0) / (y1 - y0) * 0.6 + abs(x - x0) / 200)))
    stroke(canvas, x0 + 8, y0 + 4, x1 - 8, y0 + 4, 1.4, (110, 100, 90), 0.6)  # the title
    state = seed
    for system in range(3):
        top = y0 + 9 + system * 10.5
        for line in range(5):
            stroke(canvas, x0 + 3, top + line * 1.3, x1 - 3, top + line * 1.3, 0.35, (60, 55, 50))
        x = x0 + 7.0
        while x < x1 - 5:
            state = (state * 1103515245 + 12345) % 2 ** 31
            place = state % 9
            y = top + 5.2 - place * 0.65
            fill(canvas, ellipse_shape(x, y, 1.0, 0.7, -0.35), (35, 32, 30))
            stroke(canvas, x + 0.9, y, x + 0.9, y - 3.6, 0.35, (35, 32, 30))
            x += 4.5 + (state >> 8) % 3


def keyboard(canvas, x0, x1, y_back, y_front, face):
    """52 white keys seen a little from above, with their fronts, and the 36 black keys."""
    fill(canvas, box_shape(x0 - 1, y_back - 1, x1 + 1, y_front + face + 0.5), (20, 18, 18))
    key = (x1 - x0) / 52
    for n in range(52):
        left, right = x0 + n * key + 0.2, x0 + (n + 1) * key - 0.2

        def top(x, y, n=n):
            v = (y - y_back) / (y_front - y_back)
            shade = 0.86 + 0.14 * v - 0.05 * bump(v, 0.0, 0.25) + 0.012 * math.sin(n * 2.3)
            return tuple(c * shade for c in IVORY)

        fill(canvas, box_shape(left, y_back, right, y_front), top)
        fill(canvas, box_shape(left, y_front, right, y_front + face, 0.4), mix(IVORY, (150, 140, 125), 0.45))
    # Black keys sit between the white keys of the groups C# D# and F# G# A#, from A0 upwards.
    black_length = (y_front - y_back) * 0.62
    for n in range(51):
        if n % 7 in (1, 4):  # after B and after E there is no black key (key 0 is A0)
            continue
        centre = x0 + (n + 1) * key
        left, right = centre - key * 0.3, centre + key * 0.3
        fill(canvas, box_shape(left + 0.6, y_back, right + 0.9, y_back + black_length + 1.2, 0.5),
             (0, 0, 0), soft=0.6, opacity=0.35)
        fill(canvas, box_shape(left, y_back, right, y_back + black_length, 0.4),
             lambda x, y: add((16, 15, 17), 34.0 * bump((y - y_back) / black_length, 0.85, 0.12)))
        stroke(canvas, left + 0.5, y_back + 1, left + 0.5, y_back + black_length - 1.5, 0.4, (120, 118, 122), 0.6)


def piano_photo():
    canvas = Canvas(WIDTH, HEIGHT)
    fill(canvas, box_shape(0, 0, WIDTH, FLOOR_TOP), wall)
    fill(canvas, box_shape(0, FLOOR_TOP, WIDTH, HEIGHT), floor)
    # The skirting board where the wall meets the floor.
    fill(canvas, box_shape(0, FLOOR_TOP - 8, WIDTH, FLOOR_TOP),
         lambda x, y: add(mix((226, 214, 192), (170, 152, 126), (y - FLOOR_TOP + 8) / 8), -8 * x / WIDTH))
    stroke(canvas, 0, FLOOR_TOP - 8, WIDTH, FLOOR_TOP - 8, 0.6, (120, 104, 84), 0.7)
    stroke(canvas, 0, FLOOR_TOP - 0.4, WIDTH, FLOOR_TOP - 0.4, 1.0, (40, 28, 20), 0.8)

    # Shadows: on the wall behind the piano (light from the upper left) and on the floor under it.
    fill(canvas, box_shape(60, 44, 296, FLOOR_TOP, 6), (60, 40, 25), soft=9, opacity=0.35)
    fill(canvas, ellipse_shape(170, FLOOR_TOP + 4, 150, 11), (8, 5, 3), soft=6, opacity=0.75)

    left, right = 50, 280
    # The case: lid, upper front, arms, knee board, plinth and the legs at the sides.
    fill(canvas, box_shape(left - 5, 32, right + 5, 42, 2.0), lacquer(left - 5, right + 5, 32, 42, lift=4))
    highlight(canvas, left - 3, right + 3, 32.7, strength=0.7)
    fill(canvas, box_shape(left - 3, 41, right + 3, 44), (5, 5, 6))
    fill(canvas, box_shape(left, 44, right, 236), lacquer(left, right, 44, 236))
    panel(canvas, left + 16, 52, right - 16, 110)
    # The music desk with two pages on it, and the ledge they stand on.
    sheet_music(canvas, 127, 62, 164.5, 110, seed=7)
    sheet_music(canvas, 165.5, 62, 203, 110, seed=11)
    fill(canvas, box_shape(left + 22, 109, right - 22, 115, 1.0), lacquer(left + 22, right - 22, 109, 115, lift=6))
    highlight(canvas, left + 24, right - 24, 109.5, strength=0.6)
    # Brass candlesticks on either side of the desk, their candles unlit.
    for centre in (left + 34, right - 34):
        fill(canvas, ellipse_shape(centre, 95, 3.2, 5.0), gold(centre - 3.2, centre + 3.2))
        fill(canvas, box_shape(centre - 3.5, 88.5, centre + 3.5, 91.5, 1.2), gold(centre - 3.5, centre + 3.5))
        fill(canvas, box_shape(centre - 1.8, 68, centre + 1.8, 89, 0.8),
             lambda x, y, c=centre: add(IVORY, -40.0 * clamp01((x - c + 1.8) / 3.6) ** 2))
        stroke(canvas, centre, 65.5, centre, 68.2, 0.5, (40, 32, 24))
    # The open fall board, with a brass name strip, above the keys.
    fill(canvas, box_shape(left + 10, 120, right - 10, 134, 1.0), lacquer(left + 10, right - 10, 120, 134, lift=3))
    highlight(canvas, left + 12, right - 12, 120.5, strength=0.45)
    fill(canvas, box_shape(150, 125, 180, 128.2, 1.2), gold(150, 180))
    keyboard(canvas, left + 10, right - 10, 134, 156, 4.0)
    # The arms that hold the keyboard, standing out from the case.
    for x0, x1 in ((left - 4, left + 10), (right - 10, right + 4)):
        fill(canvas, box_shape(x0, 112, x1, 168, 2.5), lacquer(x0, x1, 112, 168, lift=5))
        highlight(canvas, x0 + 1.5, x1 - 1.5, 112.6, strength=0.8)
    # The key slip in front of the keys.
    fill(canvas, box_shape(left - 2, 160, right + 2, 169, 1.5), lacquer(left - 2, right + 2, 160, 169, lift=3))
    highlight(canvas, left, right, 160.5, strength=0.65)
    fill(canvas, box_shape(left - 2, 168.5, right + 2, 171), (3, 3, 4))

    panel(canvas, left + 18, 180, right - 18, 226, depth=1.8)
    # The legs and the plinth.
    for x0, x1 in ((left - 3, left + 9), (right - 9, right + 3)):
        fill(canvas, box_shape(x0, 169, x1, FLOOR_TOP + 2, 1.5), lacquer(x0, x1, 169, FLOOR_TOP + 2, lift=4))
    fill(canvas, box_shape(left - 6, 234, right + 6, FLOOR_TOP + 3, 1.2), lacquer(left - 6, right + 6, 234, 249, lift=3))
    highlight(canvas, left - 4, right + 4, 234.6, strength=0.55)
    # Three brass pedals coming out of the plinth.
    for centre in (149, 165, 181):
        fill(canvas, box_shape(centre - 4.2, 238.2, centre + 4.2, 243.5, 1.5), (3, 3, 4))
        fill(canvas, box_shape(centre - 3.5, 238.6, centre + 3.5, 242.6, 1.6), gold(centre - 3.5, centre + 3.5))
        highlight(canvas, centre - 2.5, centre + 2.5, 239.2, strength=0.5, width=0.6)
    return canvas


# ---------------------------------------------------------------- the icon

ICON = 256
PLUM_TOP = (150, 40, 160)
PLUM_BOTTOM = (74, 16, 92)


def icon():
    canvas = Canvas(ICON, ICON)
    fill(canvas, box_shape(18, 22, 242, 246, 44), (0, 0, 0), soft=6, opacity=0.45)
    fill(canvas, box_shape(14, 14, 242, 242, 44),
         lambda x, y: add(mix(PLUM_TOP, PLUM_BOTTOM, clamp01((y - 14) / 228)), 18 * bump(y, 20, 40)))

    # Four white keys (F G A B) with the three black keys between them.
    key_top, key_bottom, x0, width = 126, 222, 34, 47
    fill(canvas, box_shape(x0 - 4, key_top - 4, x0 + 4 * width + 4, key_bottom + 4, 10), (40, 8, 48), opacity=0.8)
    for n in range(4):
        left, right = x0 + n * width + 2, x0 + (n + 1) * width - 2
        fill(canvas, box_shape(left, key_top - 10, right, key_bottom, 7),
             lambda x, y: mix((255, 253, 246), (214, 206, 190), clamp01((y - key_top) / (key_bottom - key_top)) ** 2))
    fill(canvas, box_shape(x0 - 4, key_top - 12, x0 + 4 * width + 4, key_top, 0), (40, 8, 48))
    for n in range(1, 4):
        centre = x0 + n * width
        fill(canvas, box_shape(centre - 14, key_top - 2, centre + 14, key_top + 58, 5),
             lambda x, y: add((22, 18, 26), 40 * bump(y, key_top + 50, 8)))

    # A pair of beamed eighth notes in gold above the keys.
    note = lambda x, y: add((246, 200, 84), 30 * bump(y, 40, 30) - 20 * bump(y, 110, 20))  # noqa: E731
    heads = ((86, 90), (170, 78))
    for hx, hy in heads:
        fill(canvas, ellipse_shape(hx, hy, 22, 15, -0.4), note)
        fill(canvas, box_shape(hx + 13, hy - 66, hx + 22, hy - 4, 2), note)
    fill(canvas, polygon_shape([(99, 18), (192, 6), (192, 26), (99, 38)]), note)
    return canvas


def main():
    folder = Path(__file__).resolve().parent.parent / "data" / "pictures"
    folder.mkdir(parents=True, exist_ok=True)
    piano_photo().write_png(folder / "PianoPhoto.png", with_alpha=False)
    icon().write_png(folder / "Cantorel.png", with_alpha=True)
    print(f"wrote {folder / 'PianoPhoto.png'} and {folder / 'Cantorel.png'}")


if __name__ == "__main__":
    main()
