"""Character pictures: a full-body portrait for every starter the server may
offer and a round-cropped face icon for every id of the "character_icons"
mapping.

Figures are built from flat shapes with soft two-tone fills and a dark brown
outline, like the action icons, so that they read at 42 px on a selection card
and still look finished at 250 px in the creation wizard. Portraits are 2:3 on
a transparent ground (the screens stand them on their own backgrounds); face
icons are square, transparent, head and shoulders centred so that a circle
crop keeps the face.
"""

from PIL import Image, ImageChops, ImageDraw, ImageFilter

PORTRAIT_SIZE = (400, 600)
ICON_SIZE = 256
SUPERSAMPLE = 3
OUTLINE = (42, 25, 14, 255)

SKIN = ((250, 221, 192), (226, 184, 150))


def _rgb(code):
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) for i in (0, 2, 4)) + (255,)


def _shade(colour, factor):
    return tuple(max(0, min(255, round(c * factor))) for c in colour[:3]) + (colour[3],)


def _gradient(size, top, bottom):
    width, height = size
    column = Image.new("RGBA", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize(size)


def _grow(mask, width):
    size = max(3, int(width) * 2 + 1)
    return mask.filter(ImageFilter.MaxFilter(size if size % 2 else size + 1))


def _shift(mask, dx, dy):
    return ImageChops.offset(mask, dx, dy)


class Layer:
    """One flat shape in fractional coordinates: x in 0..1 of the width, y in
    0..1 of the height."""

    def __init__(self, size):
        self.size = size
        self.mask = Image.new("L", size, 0)
        self.draw = ImageDraw.Draw(self.mask)

    def p(self, x, y):
        return (x * self.size[0], y * self.size[1])

    def box(self, x0, y0, x1, y1):
        return [x0 * self.size[0], y0 * self.size[1], x1 * self.size[0], y1 * self.size[1]]

    def w(self, width):
        return max(1, round(width * self.size[0]))

    def polygon(self, points, fill=255):
        self.draw.polygon([self.p(x, y) for x, y in points], fill=fill)

    def ellipse(self, x0, y0, x1, y1, fill=255):
        self.draw.ellipse(self.box(x0, y0, x1, y1), fill=fill)

    def rounded(self, x0, y0, x1, y1, radius, fill=255):
        self.draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius=radius * self.size[0], fill=fill)

    def line(self, points, width, fill=255):
        pts = [self.p(x, y) for x, y in points]
        self.draw.line(pts, fill=fill, width=self.w(width), joint="curve")
        r = width * self.size[0] / 2
        for x, y in (pts[0], pts[-1]):
            self.draw.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def chord(self, x0, y0, x1, y1, start, end, fill=255):
        self.draw.chord(self.box(x0, y0, x1, y1), start, end, fill=fill)


def compose(size, layers, details=None, outline=0.012):
    """Paints `layers` [(draw(layer), top colour, bottom colour)], bottom first,
    each with its own dark outline, then `details` [(draw(layer), colour)] on
    top without outline. Answers the picture at `size`."""
    big = (size[0] * SUPERSAMPLE, size[1] * SUPERSAMPLE)
    result = Image.new("RGBA", big, (0, 0, 0, 0))
    union = Image.new("L", big, 0)
    painted = []
    for draw, top, bottom in layers:
        layer = Layer(big)
        draw(layer)
        painted.append((layer.mask, top, bottom))
        union = ImageChops.lighter(union, layer.mask)

    shadow = Image.new("RGBA", big, (0, 0, 0, 0))
    shadow.putalpha(_shift(_grow(union, big[0] * 0.01), 0, round(big[0] * 0.012)).point(lambda v: v * 90 // 255))
    result = Image.alpha_composite(result, shadow.filter(ImageFilter.GaussianBlur(big[0] * 0.012)))

    dark = Image.new("RGBA", big, OUTLINE)
    edge = max(1, round(big[0] * 0.008))
    for mask, top, bottom in painted:
        result.paste(dark, (0, 0), _grow(mask, big[0] * outline))
        result.paste(_gradient(big, top, bottom), (0, 0), mask)
        rim = ImageChops.subtract(mask, _shift(mask, 0, edge)).point(lambda v: v * 80 // 255)
        result.paste(Image.new("RGBA", big, (255, 255, 255, 255)), (0, 0), rim)

    for draw, colour in details or []:
        layer = Layer(big)
        draw(layer)
        result.paste(Image.new("RGBA", big, colour), (0, 0), layer.mask)

    return result.resize(size, Image.LANCZOS)


# --- who is drawn --------------------------------------------------------------

# Starter looks: hair colour, main cloth colour, accent colour, by role.
ROLES = {
    "warrior": {"cloth": _rgb("#9C3B2E"), "accent": _rgb("#C9CED6"), "hair_male": _rgb("#6B3E1F"),
                "hair_female": _rgb("#B5562A")},
    "mage": {"cloth": _rgb("#3E4C9C"), "accent": _rgb("#E9C46A"), "hair_male": _rgb("#2C2A35"),
             "hair_female": _rgb("#5B3A7A")},
    "artisan": {"cloth": _rgb("#4F7A3A"), "accent": _rgb("#8A5A34"), "hair_male": _rgb("#8A6A3A"),
                "hair_female": _rgb("#3F2A1E")},
}

# The older face icons: hair colour, cloth colour, beard for men.
AGES = {
    "adult": {"hair": _rgb("#4A3222"), "cloth": _rgb("#5C6B7A"), "beard": False, "lines": 0},
    "prime": {"hair": _rgb("#1F1B1A"), "cloth": _rgb("#7A4E3A"), "beard": True, "lines": 0},
    "middle": {"hair": _rgb("#7D715F"), "cloth": _rgb("#4E5F46"), "beard": True, "lines": 1},
    "elder": {"hair": _rgb("#E4E1DA"), "cloth": _rgb("#6A5A7A"), "beard": True, "lines": 2},
}


# --- shared pieces (fractions of a 2:3 portrait unless noted) ------------------

def _head(layer, cx, cy, rx, ry):
    layer.ellipse(cx - rx, cy - ry, cx + rx, cy + ry)
    # Ears.
    layer.ellipse(cx - rx * 1.12, cy - ry * 0.05, cx - rx * 0.8, cy + ry * 0.35)
    layer.ellipse(cx + rx * 0.8, cy - ry * 0.05, cx + rx * 1.12, cy + ry * 0.35)


def _hair_back(layer, female, cx, cy, rx, ry):
    if female:
        layer.rounded(cx - rx * 1.22, cy - ry * 1.0, cx + rx * 1.22, cy + ry * 1.55, rx * 0.6)


def _hair_top(layer, female, cx, cy, rx, ry):
    layer.chord(cx - rx * 1.12, cy - ry * 1.18, cx + rx * 1.12, cy + ry * 0.55, 180, 360)
    if female:
        layer.polygon([(cx - rx * 1.1, cy - ry * 0.2), (cx - rx * 0.55, cy - ry * 0.55), (cx - rx * 0.95, cy + ry * 0.45)])
        layer.polygon([(cx + rx * 1.1, cy - ry * 0.2), (cx + rx * 0.55, cy - ry * 0.55), (cx + rx * 0.95, cy + ry * 0.45)])
    else:
        # A short fringe falling to one side.
        layer.polygon([(cx - rx * 1.08, cy - ry * 0.25), (cx + rx * 0.3, cy - ry * 0.62), (cx - rx * 0.35, cy - ry * 0.15)])


def _face_details(cx, cy, rx, ry, width, age_lines=0):
    def draw(layer):
        eye_y = cy + ry * 0.08
        for side in (-1, 1):
            ex = cx + side * rx * 0.38
            layer.ellipse(ex - rx * 0.1, eye_y - ry * 0.13, ex + rx * 0.1, eye_y + ry * 0.13)
            # Brows.
            layer.line([(ex - rx * 0.17, eye_y - ry * 0.28), (ex + rx * 0.15, eye_y - ry * 0.32)], width * 0.8)
        layer.line([(cx - rx * 0.2, cy + ry * 0.55), (cx, cy + ry * 0.6), (cx + rx * 0.2, cy + ry * 0.55)], width)
        for n in range(age_lines):
            y = cy - ry * (0.45 + 0.12 * n)
            layer.line([(cx - rx * 0.3, y), (cx + rx * 0.3, y)], width * 0.5)
    return draw


def _cheeks(cx, cy, rx, ry):
    def draw(layer):
        for side in (-1, 1):
            x = cx + side * rx * 0.55
            layer.ellipse(x - rx * 0.14, cy + ry * 0.3, x + rx * 0.14, cy + ry * 0.45)
    return draw


# --- portraits -------------------------------------------------------------------

def portrait(gender, role):
    female = gender == "female"
    look = ROLES[role]
    cloth = look["cloth"]
    accent = look["accent"]
    hair = look["hair_female" if female else "hair_male"]
    boots = _rgb("#4A3020")
    trousers = _rgb("#3B3A46")
    cx, cy, rx, ry = 0.5, 0.2, 0.12, 0.082
    shoulder = 0.19 if not female else 0.165
    layers = []

    # Ground shadow is drawn by the outline shadow; legs and boots first.
    if role == "mage":
        layers.append((lambda l: l.polygon([(0.5 - shoulder, 0.32), (0.5 + shoulder, 0.32), (0.77, 0.93), (0.23, 0.93)]),
                       _shade(cloth, 1.15), _shade(cloth, 0.7)))
        layers.append((lambda l: (l.rounded(0.34, 0.9, 0.47, 0.955, 0.03), l.rounded(0.53, 0.9, 0.66, 0.955, 0.03)),
                       _shade(boots, 1.2), boots))
    else:
        layers.append((lambda l: (l.rounded(0.38, 0.6, 0.48, 0.92, 0.04), l.rounded(0.52, 0.6, 0.62, 0.92, 0.04)),
                       _shade(trousers, 1.2), trousers))
        layers.append((lambda l: (l.rounded(0.35, 0.86, 0.485, 0.955, 0.03), l.rounded(0.515, 0.86, 0.65, 0.955, 0.03)),
                       _shade(boots, 1.2), boots))
        skirt = 0.72 if female else 0.66
        layers.append((lambda l: l.polygon([(0.5 - shoulder, 0.32), (0.5 + shoulder, 0.32), (0.5 + shoulder + 0.04, skirt),
                                            (0.5 - shoulder - 0.04, skirt)]),
                       _shade(cloth, 1.15), _shade(cloth, 0.75)))

    # Arms hang beside the body; the right hand holds the role's tool.
    layers.append((lambda l: (l.line([(0.5 - shoulder, 0.34), (0.5 - shoulder - 0.06, 0.5), (0.5 - shoulder - 0.05, 0.6)], 0.075),
                              l.line([(0.5 + shoulder, 0.34), (0.5 + shoulder + 0.07, 0.47), (0.5 + shoulder + 0.09, 0.55)], 0.075)),
                   _shade(cloth, 1.05), _shade(cloth, 0.8)))
    layers.append((lambda l: (l.ellipse(0.5 - shoulder - 0.09, 0.58, 0.5 - shoulder - 0.01, 0.635),
                              l.ellipse(0.5 + shoulder + 0.05, 0.53, 0.5 + shoulder + 0.13, 0.585)),
                   SKIN[0], SKIN[1]))
    # Neck and belt.
    layers.append((lambda l: l.rounded(0.46, 0.26, 0.54, 0.33, 0.02), SKIN[0], SKIN[1]))
    if role != "mage":
        layers.append((lambda l: l.rounded(0.5 - shoulder - 0.015, 0.5, 0.5 + shoulder + 0.015, 0.535, 0.01),
                       _rgb("#5A3A22"), _rgb("#3E2716")))
    if role == "artisan":
        layers.append((lambda l: l.rounded(0.39, 0.42, 0.61, 0.7, 0.03), _shade(accent, 1.2), accent))

    layers.append((lambda l: _hair_back(l, female, cx, cy, rx, ry), _shade(hair, 1.2), _shade(hair, 0.8)))
    layers.append((lambda l: _head(l, cx, cy, rx, ry), SKIN[0], SKIN[1]))
    layers.append((lambda l: _hair_top(l, female, cx, cy, rx, ry), _shade(hair, 1.3), hair))

    if role == "warrior":
        # A sword held upright and a round shield on the left arm.
        layers.append((lambda l: l.polygon([(0.5 + shoulder + 0.075, 0.22), (0.5 + shoulder + 0.105, 0.22),
                                            (0.5 + shoulder + 0.105, 0.54), (0.5 + shoulder + 0.075, 0.54)]),
                       _rgb("#F2F4F7"), _rgb("#9AA3AF")))
        layers.append((lambda l: l.rounded(0.5 + shoulder + 0.03, 0.535, 0.5 + shoulder + 0.15, 0.555, 0.01),
                       _rgb("#E9C46A"), _rgb("#A67C2E")))
        layers.append((lambda l: l.ellipse(0.5 - shoulder - 0.17, 0.4, 0.5 - shoulder + 0.05, 0.55),
                       _shade(accent, 1.1), _shade(accent, 0.7)))
        layers.append((lambda l: l.ellipse(0.5 - shoulder - 0.085, 0.455, 0.5 - shoulder - 0.035, 0.49),
                       _rgb("#E9C46A"), _rgb("#A67C2E")))
    elif role == "mage":
        # A staff with a glowing stone and a pointed hat.
        layers.append((lambda l: l.line([(0.5 + shoulder + 0.09, 0.2), (0.5 + shoulder + 0.09, 0.93)], 0.025),
                       _rgb("#8A5A34"), _rgb("#5A3A22")))
        layers.append((lambda l: l.ellipse(0.5 + shoulder + 0.045, 0.15, 0.5 + shoulder + 0.135, 0.21),
                       _rgb("#BDF3FF"), _rgb("#4FB3D9")))
        layers.append((lambda l: (l.polygon([(cx - rx * 1.05, cy - ry * 0.55), (cx + rx * 1.05, cy - ry * 0.55),
                                             (cx + rx * 0.35, cy - ry * 2.6)]),
                                  l.ellipse(cx - rx * 1.6, cy - ry * 0.85, cx + rx * 1.6, cy - ry * 0.35)),
                       _shade(cloth, 1.25), _shade(cloth, 0.8)))
    else:
        # A hammer in hand and a headband.
        layers.append((lambda l: l.line([(0.5 + shoulder + 0.09, 0.45), (0.5 + shoulder + 0.09, 0.66)], 0.022),
                       _rgb("#8A5A34"), _rgb("#5A3A22")))
        layers.append((lambda l: l.rounded(0.5 + shoulder + 0.04, 0.42, 0.5 + shoulder + 0.14, 0.47, 0.01),
                       _rgb("#C9CED6"), _rgb("#7A828C")))
        layers.append((lambda l: l.rounded(cx - rx * 1.05, cy - ry * 0.62, cx + rx * 1.05, cy - ry * 0.38, 0.01),
                       _shade(accent, 1.4), accent))

    details = [(_face_details(cx, cy, rx, ry, 0.008), OUTLINE), (_cheeks(cx, cy, rx, ry), (232, 140, 130, 110))]
    return compose(PORTRAIT_SIZE, layers, details, outline=0.008)


# --- face icons (fractions of a square) -----------------------------------------

def face_icon(gender, hair, cloth, role=None, beard=False, age_lines=0, accent=None):
    female = gender == "female"
    cx, cy, rx, ry = 0.5, 0.44, 0.2, 0.22
    layers = [
        (lambda l: l.chord(0.1, 0.72, 0.9, 1.25, 180, 360), _shade(cloth, 1.15), _shade(cloth, 0.75)),
        (lambda l: l.rounded(0.43, 0.58, 0.57, 0.78, 0.04), SKIN[0], SKIN[1]),
        (lambda l: _hair_back(l, female, cx, cy, rx, ry), _shade(hair, 1.2), _shade(hair, 0.8)),
        (lambda l: _head(l, cx, cy, rx, ry), SKIN[0], SKIN[1]),
    ]
    if beard and not female:
        layers.append((lambda l: l.chord(cx - rx * 0.95, cy - ry * 0.2, cx + rx * 0.95, cy + ry * 1.25, 0, 180),
                       _shade(hair, 1.15), _shade(hair, 0.85)))
    if female and age_lines >= 2:
        # A bun for the elder woman.
        layers.append((lambda l: l.ellipse(cx - rx * 0.45, cy - ry * 1.65, cx + rx * 0.45, cy - ry * 0.85),
                       _shade(hair, 1.1), _shade(hair, 0.85)))
    layers.append((lambda l: _hair_top(l, female, cx, cy, rx, ry), _shade(hair, 1.3), hair))
    if role == "warrior":
        layers.append((lambda l: l.rounded(cx - rx * 1.08, cy - ry * 0.62, cx + rx * 1.08, cy - ry * 0.4, 0.02),
                       _rgb("#E9EDF2"), _rgb("#8E97A3")))
    elif role == "mage":
        layers.append((lambda l: (l.polygon([(cx - rx * 1.0, cy - ry * 0.55), (cx + rx * 1.0, cy - ry * 0.55),
                                             (cx + rx * 0.4, cy - ry * 2.0)]),
                                  l.ellipse(cx - rx * 1.5, cy - ry * 0.8, cx + rx * 1.5, cy - ry * 0.35)),
                       _shade(cloth, 1.25), _shade(cloth, 0.8)))
    elif role == "artisan":
        layers.append((lambda l: l.rounded(cx - rx * 1.05, cy - ry * 0.62, cx + rx * 1.05, cy - ry * 0.4, 0.01),
                       _shade(accent, 1.4), accent))
    details = [(_face_details(cx, cy, rx, ry, 0.014, age_lines), OUTLINE)]
    if not (beard and not female):
        details.append((_cheeks(cx, cy, rx, ry), (232, 140, 130, 110)))
    return compose((ICON_SIZE, ICON_SIZE), layers, details, outline=0.012)


def _starter_icon(gender, role):
    look = ROLES[role]
    return lambda: face_icon(gender, look["hair_female" if gender == "female" else "hair_male"], look["cloth"],
                             role=role, accent=look["accent"])


def _age_icon(gender, age):
    look = AGES[age]
    return lambda: face_icon(gender, look["hair"], look["cloth"], beard=look["beard"], age_lines=look["lines"])


IMAGES = {}
for _gender in ("male", "female"):
    for _role in ROLES:
        _id = f"{_gender}-starter-{_role}"
        IMAGES[f"characters/{_id}.png"] = (lambda g, r: lambda: portrait(g, r))(_gender, _role)
        IMAGES[f"character_icons/{_id}.png"] = _starter_icon(_gender, _role)
    for _age in AGES:
        IMAGES[f"character_icons/{_gender}-{_age}.png"] = _age_icon(_gender, _age)
