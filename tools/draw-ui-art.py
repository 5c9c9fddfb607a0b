#!/usr/bin/env python3
"""Draws the interface's own art into Content/UI/Art/.

- Toolbar/T_Toolbar_<name>.png: the HUD toolbar's nine glyphs, 64 x 64, one
  light ink on a clear ground, built from a few shapes (union, then cut-outs),
  sampled 4 x 4 a pixel for smooth edges.
- T_MenuBackdrop.png: the main menu's painting, a dusk over the reed flats,
  1280 x 720, stretched over the window; its top left is the menu's umber.
- T_MenuVignette.png: the shade over the painting's foot and sides, 320 x 180.

Only the standard library is used, so the art can be drawn again anywhere:

    python3 tools/draw-ui-art.py
"""

import math
import os
import struct
import zlib

SIZE = 64
SAMPLES = 4
INK = (232, 226, 210)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width / 2) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (r + width / 2) ** 2


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if radius <= 0:
            return True
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return inside


def line(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2

    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def glyph(paint, cut=()):
    return lambda x, y: any(p(x, y) for p in paint) and not any(c(x, y) for c in cut)


def gear():
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        teeth.append(line(32 + 14 * ca, 32 + 14 * sa, 32 + 25 * ca, 32 + 25 * sa, 9))
    return glyph([circle(32, 32, 18)] + teeth, [circle(32, 32, 8)])


GLYPHS = {
    # A pouch with its neck tied.
    "Bag": glyph(
        [ellipse(32, 40, 20, 17), polygon([(22, 26), (42, 26), (46, 36), (18, 36)]), rect(24, 14, 40, 22, 3)],
        [rect(20, 22, 44, 25), line(26, 36, 38, 36, 2.5)],
    ),
    # A hammer over an anvil.
    "Crafting": glyph(
        [line(18, 46, 40, 24, 6), polygon([(34, 10), (54, 30), (48, 36), (28, 16)]), rect(10, 50, 54, 56, 2)]
    ),
    # Three threads woven through each other.
    "Weave": glyph([ring(24, 26, 12, 5), ring(40, 26, 12, 5), ring(32, 40, 12, 5)]),
    # A closed book with a ribbon.
    "Journal": glyph(
        [rect(14, 10, 50, 54, 4)],
        [rect(19, 10, 21, 54), line(27, 22, 44, 22, 2.5), line(27, 30, 44, 30, 2.5), polygon([(38, 42), (44, 42), (44, 54), (41, 50), (38, 54)])],
    ),
    # A head and shoulders.
    "Character": glyph([circle(32, 22, 11), ellipse(32, 56, 22, 18)], [rect(0, 58, 64, 64)]),
    # A map folded in three, with a route.
    "Map": glyph(
        [polygon([(8, 14), (24, 8), (40, 14), (56, 8), (56, 50), (40, 56), (24, 50), (8, 56)])],
        [line(24, 10, 24, 50, 2.5), line(40, 14, 40, 54, 2.5), circle(47, 24, 3.5), line(14, 44, 20, 38, 2), line(28, 36, 34, 30, 2)],
    ),
    # A banner shield with a chevron.
    "Guild": glyph(
        [polygon([(12, 10), (52, 10), (52, 32), (32, 56), (12, 32)])],
        [polygon([(20, 30), (32, 22), (44, 30), (44, 36), (32, 28), (20, 36)])],
    ),
    # A gear.
    "Settings": gear(),
    # Three bars.
    "Menu": glyph([rect(12, 14, 52, 20, 3), rect(12, 29, 52, 35, 3), rect(12, 44, 52, 50, 3)]),
}


def raster(width, height, colour_at):
    """PNG rows (a filter byte, then RGBA) of colour_at(px, py) over the picture."""
    rows = []
    for py in range(height):
        row = bytearray([0])
        for px in range(width):
            row += bytes(int(round(c)) for c in colour_at(px, py))
        rows.append(bytes(row))
    return b"".join(rows)


def draw(inside):
    step = 1.0 / SAMPLES

    def colour_at(px, py):
        hits = sum(
            1
            for sy in range(SAMPLES)
            for sx in range(SAMPLES)
            if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
        )
        return INK + (255 * hits / (SAMPLES * SAMPLES),)

    return raster(SIZE, SIZE, colour_at)


def png(raw, width=SIZE, height=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ridge(x, seed, scale, height):
    """A skyline of soft hills: a few sines of the column's place."""
    return height * (
        0.55 * math.sin(x * 2.1 * scale + seed)
        + 0.3 * math.sin(x * 5.3 * scale + seed * 1.7)
        + 0.15 * math.sin(x * 11.9 * scale + seed * 0.3)
    )


def backdrop(width=1280, height=720):
    umber = (84, 75, 66)
    glow = (196, 132, 74)
    far = (112, 86, 70)
    near = (66, 54, 46)
    water = (92, 72, 58)
    reeds = (34, 29, 25)
    horizon = 0.62

    def colour_at(px, py):
        x, y = px / width, py / height
        # The sky: the menu's umber at the top, warming to the glow low in the west.
        sun = math.exp(-((x - 0.72) ** 2) / 0.02 - ((y - horizon) ** 2) / 0.01)
        colour = mix(umber, glow, (y / horizon) ** 3 * 0.75 + sun * 0.6)
        if y > horizon - 0.1 + ridge(x, 1.3, 1.0, 0.05):
            colour = mix(far, glow, sun * 0.3)
        if y > horizon - 0.03 + ridge(x, 4.1, 1.6, 0.03):
            colour = near
        if y > horizon + 0.06:
            # The flats' water holds the glow, darker toward the viewer.
            depth = (y - horizon - 0.06) / (1.0 - horizon)
            colour = mix(mix(water, glow, sun * 0.8 + 0.15), near, depth * 1.4)
        stalk = 0.5 + 0.5 * math.sin(px * 0.9) * math.sin(px * 0.23 + 1.0)
        if y > 0.86 - 0.1 * stalk * (0.6 + 0.4 * math.sin(px * 0.05)):
            colour = reeds
        if x < 0.02 and y < 0.02:
            colour = umber
        return colour + (255,)

    return raster(width, height, colour_at)


def vignette(width=320, height=180):
    def colour_at(px, py):
        x, y = px / width, py / height
        # Darker toward the foot, where the footer and the screens' cards stand,
        # and a little toward the sides; the top stays as painted.
        foot = max(0.0, (y - 0.55) / 0.45) ** 2 * 0.6
        side = max(0.0, abs(x - 0.5) * 2.0 - 0.7) / 0.3 * 0.25 * y
        return (10, 8, 7, 255 * min(1.0, foot + side))

    return raster(width, height, colour_at)


def texture(folder, stem, data, width, height):
    with open(os.path.join(folder, stem + ".png"), "wb") as out:
        out.write(png(data, width, height))
    with open(os.path.join(folder, stem + ".json"), "w") as out:
        out.write('{\n\t"Class": "/Script/Engine.Texture2D",\n\t"Properties": {\n\t\t"Source": "%s.png"\n\t}\n}\n' % stem)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    art = os.path.join(root, "Content", "UI", "Art")
    folder = os.path.join(art, "Toolbar")
    os.makedirs(folder, exist_ok=True)
    for name, inside in GLYPHS.items():
        texture(folder, "T_Toolbar_" + name, draw(inside), SIZE, SIZE)
    texture(art, "T_MenuBackdrop", backdrop(), 1280, 720)
    texture(art, "T_MenuVignette", vignette(), 320, 180)
    print("drew %d glyph(s), the menu's painting and its shade into %s" % (len(GLYPHS), art))


if __name__ == "__main__":
    main()
