"""The travel pictures: the three region maps, the current-place mark, the
generic target icon and the floor map of the ruins under Elte.

The maps are 3:2 and put their landmarks where the client draws the markers of
the places it knows (fractions of the map's width and height), so a marker
stands on its own village, forest or coast."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter

from ._common import supersampled, vertical_gradient

MAP_SIZE = (1200, 800)

# Where the client puts each place, by map, and what stands there.
ELTE = [
    ("village", 0.12, 0.42), ("forest", 0.3, 0.36), ("highland", 0.53, 0.37),
    ("ruins", 0.56, 0.14), ("forest", 0.4, 0.7), ("town", 0.58, 0.67),
    ("mountains", 0.75, 0.36), ("wasteland", 0.75, 0.64), ("plains", 0.91, 0.36),
    ("plains", 0.91, 0.6), ("forest", 0.97, 0.42),
]
ENDER = [
    ("plains", 0.03, 0.42), ("forest", 0.08, 0.34), ("plains", 0.3, 0.3),
    ("plains", 0.54, 0.3), ("highland", 0.88, 0.25), ("town", 0.51, 0.48),
    ("forest", 0.71, 0.44), ("village", 0.89, 0.45), ("coast", 0.47, 0.68),
    ("forest", 0.69, 0.66), ("wasteland", 0.88, 0.68),
]
MAGIA = [
    ("town", 0.5, 0.4), ("forest", 0.25, 0.45), ("highland", 0.72, 0.3),
    ("coast", 0.58, 0.86), ("reef", 0.82, 0.86), ("ruins", 0.3, 0.2),
]


def _ground(size, top, bottom, seed):
    image = vertical_gradient(size, top, bottom)
    rng = random.Random(seed)
    speckle = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(speckle)
    width, height = size
    for _ in range(900):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        r = rng.uniform(6, 26)
        shade = rng.choice([(255, 255, 240, 18), (40, 50, 20, 20)])
        draw.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=shade)
    return Image.alpha_composite(image, speckle.filter(ImageFilter.GaussianBlur(6)))


def _sea(image, polygon, colour):
    layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).polygon(polygon, fill=colour)
    layer = layer.filter(ImageFilter.GaussianBlur(3))
    shore = Image.new("RGBA", image.size, (0, 0, 0, 0))
    ImageDraw.Draw(shore).line(polygon + [polygon[0]], fill=(236, 222, 170, 200), width=10, joint="curve")
    image.alpha_composite(shore.filter(ImageFilter.GaussianBlur(4)))
    image.alpha_composite(layer)


def _roads(image, places):
    draw = ImageDraw.Draw(image)
    width, height = image.size
    points = sorted(((x * width, y * height) for _, x, y in places), key=lambda p: p[0])
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = 18
        for i in range(steps):
            if i % 2:
                continue
            a, b = i / steps, (i + 1) / steps
            draw.line([(x0 + (x1 - x0) * a, y0 + (y1 - y0) * a), (x0 + (x1 - x0) * b, y0 + (y1 - y0) * b)],
                      fill=(120, 92, 56, 190), width=5)


def _tree(draw, x, y, s):
    draw.rectangle([x - s * 0.12, y, x + s * 0.12, y + s * 0.5], fill=(92, 64, 36))
    draw.polygon([(x, y - s * 1.1), (x - s * 0.6, y + s * 0.1), (x + s * 0.6, y + s * 0.1)], fill=(38, 104, 52))
    draw.polygon([(x, y - s * 1.4), (x - s * 0.45, y - s * 0.4), (x + s * 0.45, y - s * 0.4)], fill=(58, 132, 66))


def _peak(draw, x, y, s):
    draw.polygon([(x, y - s), (x - s * 0.9, y + s * 0.5), (x + s * 0.9, y + s * 0.5)], fill=(112, 104, 98))
    draw.polygon([(x, y - s), (x - s * 0.3, y - s * 0.5), (x + s * 0.25, y - s * 0.45)], fill=(240, 240, 246))
    draw.line([(x, y - s), (x + s * 0.9, y + s * 0.5)], fill=(80, 74, 70), width=3)


def _house(draw, x, y, s, roof):
    draw.rectangle([x - s * 0.5, y - s * 0.3, x + s * 0.5, y + s * 0.4], fill=(236, 220, 190), outline=(90, 70, 50))
    draw.polygon([(x - s * 0.65, y - s * 0.3), (x, y - s * 0.85), (x + s * 0.65, y - s * 0.3)], fill=roof)
    draw.rectangle([x - s * 0.1, y, x + s * 0.1, y + s * 0.4], fill=(110, 80, 50))


def _landmark(image, kind, x, y, rng):
    draw = ImageDraw.Draw(image)
    width, height = image.size
    cx, cy = x * width, y * height
    if kind == "forest":
        for _ in range(14):
            _tree(draw, cx + rng.uniform(-70, 70), cy + rng.uniform(-40, 40), rng.uniform(18, 26))
    elif kind in ("mountains", "highland"):
        count = 6 if kind == "mountains" else 4
        for i in range(count):
            _peak(draw, cx - 80 + i * 160 / max(1, count - 1) + rng.uniform(-8, 8), cy + rng.uniform(-20, 20),
                  rng.uniform(34, 52) if kind == "mountains" else rng.uniform(22, 30))
    elif kind in ("village", "town"):
        count = 4 if kind == "village" else 9
        roof = (170, 60, 50) if kind == "village" else (60, 84, 160)
        if kind == "town":
            draw.ellipse([cx - 90, cy - 60, cx + 90, cy + 60], outline=(150, 130, 100), width=6)
        for i in range(count):
            angle = i * 2 * math.pi / count
            _house(draw, cx + math.cos(angle) * 50, cy + math.sin(angle) * 30, 28, roof)
    elif kind == "plains":
        for _ in range(40):
            gx, gy = cx + rng.uniform(-90, 90), cy + rng.uniform(-45, 45)
            draw.line([(gx, gy), (gx - 4, gy - 12)], fill=(150, 190, 90), width=3)
            draw.line([(gx, gy), (gx + 5, gy - 10)], fill=(120, 170, 70), width=3)
    elif kind == "wasteland":
        blot = Image.new("RGBA", image.size, (0, 0, 0, 0))
        ImageDraw.Draw(blot).ellipse([cx - 110, cy - 60, cx + 110, cy + 60], fill=(170, 130, 80, 170))
        image.alpha_composite(blot.filter(ImageFilter.GaussianBlur(18)))
        draw = ImageDraw.Draw(image)
        for _ in range(10):
            rx, ry = cx + rng.uniform(-80, 80), cy + rng.uniform(-40, 40)
            draw.ellipse([rx - 9, ry - 6, rx + 9, ry + 6], fill=(120, 96, 70))
    elif kind == "ruins":
        for i in range(5):
            px = cx - 70 + i * 35
            top = cy - rng.uniform(20, 50)
            draw.rectangle([px - 8, top, px + 8, cy + 30], fill=(196, 190, 176), outline=(110, 104, 96))
        draw.rectangle([cx - 80, cy + 30, cx + 80, cy + 42], fill=(160, 152, 140))
    elif kind in ("coast", "reef"):
        for i in range(6):
            wx = cx - 90 + i * 36
            draw.arc([wx - 16, cy - 10, wx + 16, cy + 10], 200, 340, fill=(230, 244, 255), width=4)
        if kind == "reef":
            for _ in range(8):
                rx, ry = cx + rng.uniform(-80, 80), cy + rng.uniform(-30, 30)
                draw.ellipse([rx - 10, ry - 6, rx + 10, ry + 6], fill=(240, 130, 120))


def _region_map(seed, ground, sea_polygons, sea_colour, places, tint):
    image = _ground(MAP_SIZE, *ground, seed)
    width, height = MAP_SIZE
    for polygon in sea_polygons:
        _sea(image, [(x * width, y * height) for x, y in polygon], sea_colour)
    _roads(image, places)
    rng = random.Random(seed + 1)
    for kind, x, y in places:
        _landmark(image, kind, x, y, rng)
    # A compass rose in a free corner and a worn parchment edge.
    draw = ImageDraw.Draw(image)
    cx, cy = width * 0.06, height * 0.88
    for angle in range(0, 360, 90):
        a = math.radians(angle)
        tip = (cx + math.cos(a) * 38, cy + math.sin(a) * 38)
        side1 = (cx + math.cos(a + 1.2) * 10, cy + math.sin(a + 1.2) * 10)
        side2 = (cx + math.cos(a - 1.2) * 10, cy + math.sin(a - 1.2) * 10)
        draw.polygon([tip, side1, side2], fill=(90, 60, 40) if angle != 270 else (180, 40, 40))
    edge = Image.new("RGBA", MAP_SIZE, (0, 0, 0, 0))
    ImageDraw.Draw(edge).rectangle([0, 0, width - 1, height - 1], outline=tint, width=28)
    image.alpha_composite(edge.filter(ImageFilter.GaussianBlur(14)))
    return image.convert("RGB")


def draw_elte():
    return _region_map(11, ((168, 196, 120, 255), (140, 170, 96, 255)),
                       [[(0.0, 0.85), (0.2, 0.82), (0.3, 0.95), (0.25, 1.0), (0.0, 1.0)]],
                       (70, 130, 190, 255), ELTE, (70, 50, 30, 150))


def draw_ender():
    return _region_map(23, ((190, 190, 130, 255), (150, 160, 100, 255)),
                       [[(0.2, 0.78), (0.45, 0.76), (0.6, 0.82), (0.62, 1.0), (0.18, 1.0)]],
                       (60, 120, 180, 255), ENDER, (60, 40, 30, 150))


def draw_magia():
    return _region_map(37, ((150, 160, 170, 255), (120, 140, 130, 255)),
                       [[(0.35, 0.8), (0.7, 0.78), (1.0, 0.76), (1.0, 1.0), (0.32, 1.0)]],
                       (50, 100, 170, 255), MAGIA, (40, 30, 60, 160))


def draw_current_location():
    def paint(canvas, factor):
        draw = ImageDraw.Draw(canvas)
        size = canvas.size[0]
        c = size / 2
        draw.ellipse([c - size * 0.46, c - size * 0.46, c + size * 0.46, c + size * 0.46], fill=(255, 236, 150, 90))
        points = []
        for i in range(10):
            r = size * (0.42 if i % 2 == 0 else 0.18)
            a = math.radians(-90 + i * 36)
            points.append((c + math.cos(a) * r, c + math.sin(a) * r))
        draw.polygon(points, fill=(255, 214, 64, 255), outline=(150, 96, 20, 255))
        draw.ellipse([c - size * 0.08, c - size * 0.08, c + size * 0.08, c + size * 0.08], fill=(255, 250, 220, 255))
    return supersampled((128, 128), 4, paint)


def draw_other_location_icon():
    def paint(canvas, factor):
        draw = ImageDraw.Draw(canvas)
        size = canvas.size[0]
        c = size / 2
        draw.ellipse([size * 0.08, size * 0.08, size * 0.92, size * 0.92], fill=(70, 96, 120, 255),
                     outline=(226, 200, 120, 255), width=int(size * 0.05))
        needle = [(c, size * 0.2), (c + size * 0.09, c), (c, size * 0.8), (c - size * 0.09, c)]
        draw.polygon(needle[:2] + [(c, c)] + needle[3:], fill=(230, 80, 70, 255))
        draw.polygon([(c, c), needle[1], needle[2], needle[3]], fill=(240, 240, 240, 255))
        draw.ellipse([c - size * 0.05, c - size * 0.05, c + size * 0.05, c + size * 0.05], fill=(40, 40, 40, 255))
    return supersampled((128, 128), 4, paint)


def draw_ruins_floor_map():
    width, height = 1200, 800
    image = vertical_gradient((width, height), (58, 52, 70, 255), (28, 24, 34, 255))
    draw = ImageDraw.Draw(image)
    rng = random.Random(5)
    # Stone blocks of the walls, a stair winding down and a few torches.
    for row in range(0, height, 50):
        offset = 0 if (row // 50) % 2 else 50
        for col in range(-offset, width, 100):
            shade = rng.randint(60, 84)
            draw.rectangle([col + 2, row + 2, col + 98, row + 48], fill=(shade, shade - 6, shade + 8, 255))
    stair = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    stair_draw = ImageDraw.Draw(stair)
    for i in range(12):
        y = 80 + i * 55
        x = width / 2 + math.sin(i * 0.7) * 180
        stair_draw.rectangle([x - 130, y, x + 130, y + 34], fill=(120, 108, 92, 200), outline=(40, 34, 30, 220))
    image.alpha_composite(stair.filter(ImageFilter.GaussianBlur(1)))
    for tx, ty in ((0.1, 0.3), (0.9, 0.3), (0.1, 0.75), (0.9, 0.75)):
        glow_layer = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        x, y = tx * width, ty * height
        ImageDraw.Draw(glow_layer).ellipse([x - 90, y - 90, x + 90, y + 90], fill=(255, 170, 60, 110))
        image.alpha_composite(glow_layer.filter(ImageFilter.GaussianBlur(30)))
        draw = ImageDraw.Draw(image)
        draw.rectangle([x - 5, y, x + 5, y + 40], fill=(90, 60, 30, 255))
        draw.ellipse([x - 10, y - 22, x + 10, y + 4], fill=(255, 200, 90, 255))
    return image.convert("RGB")


IMAGES = {
    "locations/elteRegionMapExpanded.png": draw_elte,
    "locations/enderRegionMap.png": draw_ender,
    "locations/magiaRegionMap.png": draw_magia,
    "actions/currentLocation.png": draw_current_location,
    "locationIcons/other.png": draw_other_location_icon,
    "dungeon_map_backgrounds/elte-ruins.png": draw_ruins_floor_map,
}
