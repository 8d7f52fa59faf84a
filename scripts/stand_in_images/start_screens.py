"""The start screens' pictures: the operator's splash mark, the title backdrop,
the game's logo lettering, the title button plate and the town backdrop."""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from ._common import KLEE_ONE, font, glow, supersampled, vertical_gradient

NOTO_SERIF_BOLD = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"
NOTO_SANS_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

# Backdrops are stored at the canvas size and the logo at the largest size the
# title draws it: the client decodes them while the title appears, and every
# pixel more is time the player waits.
CANVAS = (1280, 720)
LOGO_SIZE = (930, 453)  # 1798 : 875


def _blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def _gradient_fill(mask, top, bottom):
    """`mask` (L) filled with a vertical gradient from `top` to `bottom`."""
    fill = vertical_gradient(mask.size, top, bottom)
    fill.putalpha(ImageChops.multiply(fill.getchannel("A"), mask))
    return fill


def _text_mask(size, text, text_font, position, spacing=0):
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    x, y = position
    for ch in text:
        draw.text((x, y), ch, font=text_font, fill=255)
        x += draw.textlength(ch, font=text_font) + spacing
    return mask


def _text_width(text, text_font, spacing=0):
    draw = ImageDraw.Draw(Image.new("L", (1, 1)))
    return sum(draw.textlength(ch, font=text_font) for ch in text) + spacing * (len(text) - 1)


def _stars(draw, size, count, seed, max_y):
    rng = random.Random(seed)
    for _ in range(count):
        x, y = rng.uniform(0, size[0]), rng.uniform(0, max_y)
        r = rng.choice([1, 1, 1, 2, 2, 3])
        a = rng.randint(90, 230)
        draw.ellipse([x - r, y - r, x + r, y + r], fill=(255, 250, 230, a))


def _ridge(size, base, amplitude, seed, roughness=7):
    """Points of a mountain ridge across the width, closed at the bottom."""
    rng = random.Random(seed)
    w, h = size
    points = []
    phases = [rng.uniform(0, 6.28) for _ in range(roughness)]
    for x in range(0, w + 20, 20):
        y = base
        for i, p in enumerate(phases):
            y -= amplitude / (i + 1) * math.sin(x / w * math.pi * (i + 1.3) + p)
        points.append((x, y))
    return points + [(w, h), (0, h)]


def draw_splash():
    """The operator's mark: a compass-star emblem and its name on white."""
    size = (800, 400)

    def paint(image, k):
        draw = ImageDraw.Draw(image)
        cx, cy = 400 * k, 150 * k
        ring = 92 * k
        draw.ellipse([cx - ring, cy - ring, cx + ring, cy + ring], outline=(20, 92, 110, 255), width=int(8 * k))
        draw.ellipse([cx - ring * 0.78, cy - ring * 0.78, cx + ring * 0.78, cy + ring * 0.78],
                     outline=(214, 160, 60, 255), width=int(4 * k))
        for i in range(8):
            angle = i * math.pi / 4 - math.pi / 2
            length = ring * (1.18 if i % 2 == 0 else 0.72)
            side = angle + math.pi / 2
            tip = (cx + math.cos(angle) * length, cy + math.sin(angle) * length)
            w = 18 * k if i % 2 == 0 else 12 * k
            left = (cx + math.cos(side) * w, cy + math.sin(side) * w)
            right = (cx - math.cos(side) * w, cy - math.sin(side) * w)
            colour = (20, 92, 110, 255) if i % 2 == 0 else (214, 160, 60, 255)
            draw.polygon([tip, left, (cx, cy), right], fill=colour)
        draw.ellipse([cx - 14 * k, cy - 14 * k, cx + 14 * k, cy + 14 * k], fill=(255, 255, 255, 255),
                     outline=(20, 92, 110, 255), width=int(4 * k))
        name_font = font(int(72 * k), NOTO_SANS_BOLD)
        spacing = 18 * k
        width = _text_width("TOLVANE", name_font, spacing)
        mask = _text_mask(image.size, "TOLVANE", name_font, (cx - width / 2, 262 * k), spacing)
        image.alpha_composite(_gradient_fill(mask, (24, 70, 86, 255), (12, 40, 52, 255)))

    return supersampled(size, 3, paint)


def draw_title_background():
    """Dusk over a valley: stars, a pale moon, layered ridges and a castle town."""
    size = (1920, 1080)
    image = vertical_gradient(size, (24, 22, 70, 255), (236, 136, 92, 255))
    upper = vertical_gradient((1920, 620), (10, 14, 44, 255), (88, 58, 130, 255))
    image.alpha_composite(upper)
    haze = vertical_gradient((1920, 460), (88, 58, 130, 255), (240, 150, 100, 255))
    image.alpha_composite(haze, (0, 620))
    draw = ImageDraw.Draw(image)
    _stars(draw, size, 260, 7, 560)
    moon = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(moon).ellipse([1420, 120, 1580, 280], fill=(255, 244, 214, 255))
    image.alpha_composite(glow(moon, 40))
    image.alpha_composite(moon)

    layers = [
        (620, 150, 11, (70, 54, 112, 255)),
        (720, 120, 23, (52, 40, 90, 255)),
        (820, 90, 31, (34, 28, 66, 255)),
    ]
    for base, amplitude, seed, colour in layers:
        ridge = Image.new("RGBA", size, (0, 0, 0, 0))
        ImageDraw.Draw(ridge).polygon(_ridge(size, base, amplitude, seed), fill=colour)
        image.alpha_composite(ridge)

    # A castle on the middle hill, with lit windows.
    town = Image.new("RGBA", size, (0, 0, 0, 0))
    td = ImageDraw.Draw(town)
    silhouette = (22, 18, 46, 255)
    td.rectangle([820, 640, 1100, 860], fill=silhouette)
    for x, top, w in [(800, 560, 60), (900, 500, 70), (1010, 540, 60), (1090, 600, 50)]:
        td.rectangle([x, top, x + w, 860], fill=silhouette)
        td.polygon([(x - 10, top), (x + w / 2, top - 70), (x + w + 10, top)], fill=silhouette)
    for x, y in [(820, 600), (930, 560), (950, 560), (1030, 600), (870, 700), (990, 720), (1050, 690)]:
        td.rectangle([x, y, x + 10, y + 18], fill=(255, 206, 120, 255))
    image.alpha_composite(glow(town, 6))
    image.alpha_composite(town)

    front = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(front).polygon(_ridge(size, 940, 50, 41), fill=(14, 12, 30, 255))
    image.alpha_composite(front)
    return image.convert("RGB").resize(CANVAS, Image.LANCZOS)


def draw_logo():
    """"OSTRELL VELMORA" in gold serif lettering over a dark glow, drawn at 1798 x 875."""
    size = (1798, 875)
    image = Image.new("RGBA", size, (0, 0, 0, 0))
    big = font(236, NOTO_SERIF_BOLD)
    small = font(150, NOTO_SERIF_BOLD)
    lines = [("OSTRELL", small, 30, 150), ("VELMORA", big, 34, 390)]
    mask = Image.new("L", size, 0)
    for text, text_font, spacing, top in lines:
        width = _text_width(text, text_font, spacing)
        mask = ImageChops.lighter(mask, _text_mask(size, text, text_font, ((size[0] - width) / 2, top), spacing))

    # A thin rule with a star between the two lines.
    rule = Image.new("L", size, 0)
    rd = ImageDraw.Draw(rule)
    rd.line([(420, 395), (820, 395)], fill=255, width=6)
    rd.line([(978, 395), (1378, 395)], fill=255, width=6)
    cx, cy = 899, 395
    star = []
    for i in range(8):
        r = 46 if i % 2 == 0 else 14
        a = i * math.pi / 4 - math.pi / 2
        star.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    rd.polygon(star, fill=255)
    mask = ImageChops.lighter(mask, rule)

    shadow = Image.new("RGBA", size, (6, 8, 26, 0))
    shadow.putalpha(mask.filter(ImageFilter.GaussianBlur(22)).point(lambda v: min(255, v * 2)))
    image.alpha_composite(shadow)
    outline = Image.new("RGBA", size, (52, 26, 10, 255))
    outline.putalpha(mask.filter(ImageFilter.MaxFilter(9)))
    image.alpha_composite(outline)
    image.alpha_composite(_gradient_fill(mask, (255, 246, 196, 255), (214, 146, 44, 255)))
    # A light edge along the top of each letter.
    highlight = ImageChops.subtract(mask, ImageChops.offset(mask, 0, 5))
    shine = Image.new("RGBA", size, (255, 255, 240, 0))
    shine.putalpha(highlight.point(lambda v: v * 0.7))
    image.alpha_composite(shine)
    return image.resize(LOGO_SIZE, Image.LANCZOS)


def draw_title_button():
    """A dark blue plate with a gold frame and diamond ends, 720 x 200."""
    size = (720, 200)

    def paint(image, k):
        w, h = image.size
        body = Image.new("L", image.size, 0)
        ImageDraw.Draw(body).rounded_rectangle([24 * k, 22 * k, w - 24 * k, h - 22 * k], radius=40 * k, fill=255)
        image.alpha_composite(_gradient_fill(body, (40, 64, 128, 240), (12, 20, 52, 240)))
        draw = ImageDraw.Draw(image)
        gold = (232, 196, 112, 255)
        draw.rounded_rectangle([24 * k, 22 * k, w - 24 * k, h - 22 * k], radius=40 * k, outline=gold, width=int(5 * k))
        draw.rounded_rectangle([38 * k, 34 * k, w - 38 * k, h - 34 * k], radius=30 * k, outline=(232, 196, 112, 120),
                               width=int(2 * k))
        gloss = Image.new("L", image.size, 0)
        ImageDraw.Draw(gloss).rounded_rectangle([44 * k, 38 * k, w - 44 * k, h / 2], radius=26 * k, fill=54)
        shine = Image.new("RGBA", image.size, (255, 255, 255, 0))
        shine.putalpha(gloss)
        image.alpha_composite(shine)
        for cx in (24 * k, w - 24 * k):
            cy = h / 2
            r = 20 * k
            draw.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=gold,
                         outline=(120, 80, 30, 255))

    return supersampled(size, 2, paint)


def draw_town_background():
    """A town street at dusk: timbered houses with lit windows, cobbles, lanterns."""
    size = (1920, 1080)
    image = vertical_gradient(size, (30, 34, 84, 255), (214, 132, 96, 255))
    draw = ImageDraw.Draw(image)
    _stars(draw, size, 120, 3, 360)
    rng = random.Random(12)
    houses = Image.new("RGBA", size, (0, 0, 0, 0))
    hd = ImageDraw.Draw(houses)
    x = -40
    while x < size[0]:
        w = rng.randint(180, 300)
        top = rng.randint(380, 560)
        wall = _blend((70, 54, 60, 255), (110, 84, 76, 255), rng.random())
        hd.rectangle([x, top, x + w, 860], fill=wall)
        roof = _blend((54, 30, 40, 255), (86, 40, 44, 255), rng.random())
        hd.polygon([(x - 16, top), (x + w / 2, top - rng.randint(90, 150)), (x + w + 16, top)], fill=roof)
        for beam in range(x, x + w, 60):
            hd.line([(beam, top), (beam, 860)], fill=(44, 30, 32, 255), width=6)
        for wy in range(top + 40, 780, 110):
            for wx in range(x + 30, x + w - 40, 80):
                lit = rng.random() < 0.7
                colour = (255, 204, 120, 255) if lit else (40, 36, 60, 255)
                hd.rectangle([wx, wy, wx + 34, wy + 46], fill=colour)
                hd.line([(wx + 17, wy), (wx + 17, wy + 46)], fill=(44, 30, 32, 255), width=3)
        x += w + rng.randint(10, 40)
    image.alpha_composite(glow(houses, 8))
    image.alpha_composite(houses)

    ground = vertical_gradient((1920, 220), (86, 70, 70, 255), (40, 30, 36, 255))
    image.alpha_composite(ground, (0, 860))
    gd = ImageDraw.Draw(image)
    for row, y in enumerate(range(872, 1080, 26)):
        offset = 0 if row % 2 == 0 else 30
        for cx in range(-offset, 1920, 60):
            gd.rounded_rectangle([cx + 3, y + 3, cx + 57, y + 23], radius=8, outline=(110, 92, 90, 255), width=2)
    lights = Image.new("RGBA", size, (0, 0, 0, 0))
    ld = ImageDraw.Draw(lights)
    for lx in (260, 900, 1560):
        ld.rectangle([lx - 4, 640, lx + 4, 880], fill=(30, 22, 26, 255))
        ld.ellipse([lx - 24, 600, lx + 24, 648], fill=(255, 214, 140, 255))
    image.alpha_composite(glow(lights, 30))
    image.alpha_composite(lights)
    return image.convert("RGB").resize(CANVAS, Image.LANCZOS)


IMAGES = {
    "ui/tolvaneSplash.png": draw_splash,
    "ui/titleBackground.png": draw_title_background,
    "ui/ostrellVelmoraLogo.png": draw_logo,
    "ui/titleButton.png": draw_title_button,
    "ui/townBackground.png": draw_town_background,
}
