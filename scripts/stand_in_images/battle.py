"""Stand-ins for drawing battles: three monster silhouettes on a clear
ground (a small one, a wide one and a tall one) and a 16:9 cave to fight in.
Tests map them to monster and background ids of their own; the game's
catalog names none of them."""

from PIL import Image, ImageDraw

from ._common import glow, supersampled, vertical_gradient


def _shaded(image, mask, top, bottom):
    fill = vertical_gradient(image.size, top, bottom)
    image.paste(fill, (0, 0), mask)


def _eyes(draw, points, r):
    for x, y in points:
        draw.ellipse([x - r, y - r, x + r, y + r], fill=(255, 236, 120, 255))
        draw.ellipse([x - r * 0.4, y - r * 0.4, x + r * 0.4, y + r * 0.4], fill=(40, 10, 10, 255))


def draw_small(image, f):
    # A round jelly creature with a drop on top.
    w, h = image.size
    mask = Image.new("L", image.size, 0)
    shape = ImageDraw.Draw(mask)
    shape.ellipse([w * 0.1, h * 0.35, w * 0.9, h * 0.98], fill=255)
    shape.polygon([(w * 0.5, h * 0.08), (w * 0.3, h * 0.5), (w * 0.7, h * 0.5)], fill=255)
    _shaded(image, mask, (120, 220, 160, 255), (30, 110, 80, 255))
    draw = ImageDraw.Draw(image)
    _eyes(draw, [(w * 0.38, h * 0.62), (w * 0.62, h * 0.62)], 14 * f)
    draw.arc([w * 0.4, h * 0.66, w * 0.6, h * 0.82], 20, 160, fill=(20, 60, 40, 255), width=4 * f)


def draw_wide(image, f):
    # A low beast on four legs with a long tail.
    w, h = image.size
    mask = Image.new("L", image.size, 0)
    shape = ImageDraw.Draw(mask)
    shape.ellipse([w * 0.18, h * 0.3, w * 0.78, h * 0.78], fill=255)
    shape.ellipse([w * 0.66, h * 0.18, w * 0.94, h * 0.56], fill=255)
    for x in (0.24, 0.38, 0.56, 0.68):
        shape.rectangle([w * x, h * 0.6, w * (x + 0.07), h * 0.98], fill=255)
    shape.polygon([(w * 0.2, h * 0.45), (w * 0.02, h * 0.2), (w * 0.06, h * 0.16), (w * 0.24, h * 0.4)], fill=255)
    shape.polygon([(w * 0.74, h * 0.22), (w * 0.7, h * 0.02), (w * 0.8, h * 0.2)], fill=255)
    _shaded(image, mask, (190, 140, 90, 255), (90, 50, 30, 255))
    _eyes(ImageDraw.Draw(image), [(w * 0.84, h * 0.34)], 12 * f)


def draw_tall(image, f):
    # A hooded wraith with long arms.
    w, h = image.size
    mask = Image.new("L", image.size, 0)
    shape = ImageDraw.Draw(mask)
    shape.polygon([(w * 0.5, h * 0.02), (w * 0.8, h * 0.3), (w * 0.9, h * 0.98), (w * 0.1, h * 0.98),
                   (w * 0.2, h * 0.3)], fill=255)
    shape.polygon([(w * 0.22, h * 0.4), (w * 0.0, h * 0.7), (w * 0.08, h * 0.74), (w * 0.3, h * 0.5)], fill=255)
    shape.polygon([(w * 0.78, h * 0.4), (w * 1.0, h * 0.7), (w * 0.92, h * 0.74), (w * 0.7, h * 0.5)], fill=255)
    _shaded(image, mask, (130, 110, 190, 255), (40, 30, 80, 255))
    draw = ImageDraw.Draw(image)
    draw.ellipse([w * 0.32, h * 0.14, w * 0.68, h * 0.34], fill=(20, 12, 40, 255))
    _eyes(draw, [(w * 0.43, h * 0.24), (w * 0.57, h * 0.24)], 8 * f)


def draw_cave():
    width, height = 1280, 720
    image = vertical_gradient((width, height), (28, 24, 44, 255), (70, 58, 80, 255))
    draw = ImageDraw.Draw(image)
    # Rock walls left and right, a floor and a faint light in the back.
    light = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(light).ellipse([width * 0.35, height * 0.15, width * 0.65, height * 0.6],
                                  fill=(180, 160, 220, 90))
    image = Image.alpha_composite(image, glow(light, 60))
    draw = ImageDraw.Draw(image)
    draw.polygon([(0, 0), (width * 0.28, 0), (width * 0.18, height * 0.4), (width * 0.24, height * 0.8),
                  (0, height)], fill=(22, 18, 30, 255))
    draw.polygon([(width, 0), (width * 0.74, 0), (width * 0.82, height * 0.35), (width * 0.76, height * 0.78),
                  (width, height)], fill=(22, 18, 30, 255))
    draw.polygon([(0, height), (width * 0.2, height * 0.72), (width * 0.8, height * 0.72), (width, height)],
                 fill=(54, 44, 58, 255))
    return image.convert("RGB")


IMAGES = {
    "stand_ins/monsterSmall.png": lambda: supersampled((320, 320), 2, draw_small),
    "stand_ins/monsterWide.png": lambda: supersampled((640, 320), 2, draw_wide),
    "stand_ins/monsterTall.png": lambda: supersampled((280, 560), 2, draw_tall),
    "stand_ins/battleCave.png": draw_cave,
}
