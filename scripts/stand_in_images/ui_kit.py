"""Dialog kit pictures: the action icons, the panel frame and the coins.

Every icon is a bold silhouette in one or two colours with a dark outline, a
light top edge and a soft drop shadow, so that it still reads at 20 px and
looks finished at 60 px on the dark panels.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ICON_SIZE = 128
SUPERSAMPLE = 4
OUTLINE = (42, 25, 14, 255)


def _threshold(mask, level):
    return mask.point(lambda v: 255 if v > level else 0)


def _grow(mask, width):
    """The mask widened by about `width` pixels, with rounded corners."""
    if width <= 0:
        return mask
    return _threshold(mask.filter(ImageFilter.GaussianBlur(width / 2)), 6)


def _shift(mask, dx, dy):
    return ImageChops.offset(mask, dx, dy)


def _gradient(size, top, bottom):
    width, height = size
    column = Image.new("RGBA", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize(size)


def _hex(code, alpha=255):
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


class Canvas:
    """Fractional coordinates (0..1) on a square supersampled mask."""

    def __init__(self, size):
        self.size = size
        self.mask = Image.new("L", (size, size), 0)
        self.draw = ImageDraw.Draw(self.mask)

    def p(self, x, y):
        return (x * self.size, y * self.size)

    def box(self, x0, y0, x1, y1):
        return [x0 * self.size, y0 * self.size, x1 * self.size, y1 * self.size]

    def w(self, width):
        return max(1, round(width * self.size))

    def line(self, points, width, fill=255):
        pts = [self.p(x, y) for x, y in points]
        self.draw.line(pts, fill=fill, width=self.w(width), joint="curve")
        radius = width * self.size / 2
        for x, y in (pts[0], pts[-1]):
            self.draw.ellipse([x - radius, y - radius, x + radius, y + radius], fill=fill)

    def polygon(self, points, fill=255):
        self.draw.polygon([self.p(x, y) for x, y in points], fill=fill)

    def ellipse(self, x0, y0, x1, y1, fill=255):
        self.draw.ellipse(self.box(x0, y0, x1, y1), fill=fill)

    def rounded(self, x0, y0, x1, y1, radius, fill=255):
        self.draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius=radius * self.size, fill=fill)

    def arc(self, cx, cy, r, start, end, width, fill=255):
        """A thick arc with round ends; angles in degrees, clockwise from 3 o'clock."""
        outer = r + width / 2
        self.draw.arc(self.box(cx - outer, cy - outer, cx + outer, cy + outer), start, end, fill=fill,
                      width=self.w(width))
        for angle in (start, end):
            a = math.radians(angle)
            x, y = cx + r * math.cos(a), cy + r * math.sin(a)
            self.ellipse(x - width / 2, y - width / 2, x + width / 2, y + width / 2, fill)

    def arrow_head(self, tip, direction_degrees, length, half_width, fill=255):
        a = math.radians(direction_degrees)
        dx, dy = math.cos(a), math.sin(a)
        bx, by = tip[0] - dx * length, tip[1] - dy * length
        self.polygon([tip, (bx - dy * half_width, by + dx * half_width), (bx + dy * half_width, by - dx * half_width)], fill)


def icon(layers, details=None, size=ICON_SIZE):
    """Composes `layers` [(draw(canvas), top colour, bottom colour)], bottom first.

    `details(canvas)` draws lines that are painted in the outline colour over
    the fills (eyes, seams, marks)."""
    big = size * SUPERSAMPLE
    union = Image.new("L", (big, big), 0)
    fills = []
    for draw, top, bottom in layers:
        canvas = Canvas(big)
        draw(canvas)
        fills.append((canvas.mask, top, bottom))
        union = ImageChops.lighter(union, canvas.mask)

    outline_width = big * 0.045
    outline = _grow(union, outline_width)
    result = Image.new("RGBA", (big, big), (0, 0, 0, 0))

    shadow = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    shadow.putalpha(_shift(outline, 0, round(big * 0.025)).point(lambda v: v * 110 // 255))
    result = Image.alpha_composite(result, shadow.filter(ImageFilter.GaussianBlur(big * 0.02)))

    dark = Image.new("RGBA", (big, big), OUTLINE)
    result.paste(dark, (0, 0), outline)

    edge = round(big * 0.018)
    for mask, top, bottom in fills:
        result.paste(_gradient((big, big), top, bottom), (0, 0), mask)
        # A light rim along the top edges and a darker one along the bottom.
        top_rim = ImageChops.subtract(mask, _shift(mask, 0, edge))
        bottom_rim = ImageChops.subtract(mask, _shift(mask, 0, -edge))
        result.paste(Image.new("RGBA", (big, big), (255, 255, 255, 255)), (0, 0), top_rim.point(lambda v: v * 90 // 255))
        result.paste(Image.new("RGBA", (big, big), (0, 0, 0, 255)), (0, 0), bottom_rim.point(lambda v: v * 60 // 255))

    if details:
        canvas = Canvas(big)
        details(canvas)
        result.paste(dark, (0, 0), canvas.mask)

    return result.resize((size, size), Image.LANCZOS)


# --- the action icons ---------------------------------------------------------


def _close(c):
    c.line([(0.25, 0.25), (0.75, 0.75)], 0.15)
    c.line([(0.75, 0.25), (0.25, 0.75)], 0.15)


def _cancel(c):
    # A U-turn: along the top to the right, round, back along the bottom.
    c.line([(0.42, 0.30), (0.62, 0.30)], 0.12)
    c.arc(0.62, 0.50, 0.20, -90, 90, 0.12)
    c.line([(0.62, 0.70), (0.30, 0.70)], 0.12)
    c.arrow_head((0.14, 0.30), 180, 0.26, 0.18)


def _refresh(c):
    c.arc(0.5, 0.52, 0.26, -60, 220, 0.12)
    start = (0.5 + 0.26 * math.cos(math.radians(-60)), 0.52 + 0.26 * math.sin(math.radians(-60)))
    c.arrow_head((start[0] + 0.13, start[1] + 0.11), 40, 0.24, 0.15)


def _location_pin(c):
    c.ellipse(0.24, 0.10, 0.76, 0.62)
    c.polygon([(0.27, 0.45), (0.73, 0.45), (0.5, 0.92)])
    c.ellipse(0.40, 0.26, 0.60, 0.46, fill=0)


def _door(c):
    c.rounded(0.26, 0.12, 0.74, 0.90, 0.04)
    c.ellipse(0.26, 0.10, 0.74, 0.40)


def _door_details(c):
    c.line([(0.50, 0.30), (0.50, 0.86)], 0.025)
    c.ellipse(0.58, 0.54, 0.66, 0.62)


def _bag(c):
    c.ellipse(0.16, 0.34, 0.84, 0.92)
    c.polygon([(0.36, 0.40), (0.64, 0.40), (0.72, 0.16), (0.28, 0.16)])
    c.ellipse(0.22, 0.08, 0.44, 0.24)
    c.ellipse(0.56, 0.08, 0.78, 0.24)


def _bag_details(c):
    c.line([(0.34, 0.36), (0.66, 0.36)], 0.04)
    c.line([(0.50, 0.55), (0.50, 0.70)], 0.03)
    c.line([(0.43, 0.62), (0.57, 0.62)], 0.03)


def _sparkle(c, cx, cy, r, waist):
    points = []
    for i in range(8):
        a = math.radians(-90 + i * 45)
        radius = r if i % 2 == 0 else r * waist
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    c.polygon(points)


def _skills(c):
    _sparkle(c, 0.44, 0.54, 0.38, 0.28)
    _sparkle(c, 0.78, 0.22, 0.16, 0.3)


def _logic(c):
    c.rounded(0.33, 0.08, 0.67, 0.32, 0.05)
    c.rounded(0.08, 0.66, 0.40, 0.90, 0.05)
    c.rounded(0.60, 0.66, 0.92, 0.90, 0.05)
    c.line([(0.5, 0.30), (0.5, 0.50)], 0.07)
    c.line([(0.24, 0.50), (0.76, 0.50)], 0.07)
    c.line([(0.24, 0.50), (0.24, 0.68)], 0.07)
    c.line([(0.76, 0.50), (0.76, 0.68)], 0.07)


def _hammer_handle(c):
    c.line([(0.30, 0.82), (0.60, 0.42)], 0.11)


def _hammer_head(c):
    centre, angle = (0.64, 0.34), math.radians(-53)
    ux, uy = math.cos(angle), math.sin(angle)
    vx, vy = -uy, ux
    half_long, half_short = 0.30, 0.12
    corners = []
    for sl, ss in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        corners.append((centre[0] + vx * sl * half_long + ux * ss * half_short,
                        centre[1] + vy * sl * half_long + uy * ss * half_short))
    c.polygon(corners)


def _scroll(c):
    c.rounded(0.22, 0.16, 0.78, 0.84, 0.04)
    c.ellipse(0.14, 0.08, 0.86, 0.24)
    c.ellipse(0.14, 0.76, 0.86, 0.92)


def _scroll_details(c):
    c.line([(0.5, 0.32), (0.5, 0.58)], 0.08)
    c.ellipse(0.455, 0.65, 0.545, 0.74)
    c.line([(0.22, 0.16), (0.78, 0.16)], 0.025)
    c.line([(0.22, 0.84), (0.78, 0.84)], 0.025)


def _bust(c):
    c.ellipse(0.32, 0.08, 0.68, 0.44)
    c.ellipse(0.14, 0.50, 0.86, 1.18)
    c.draw.rectangle(c.box(0, 0.92, 1, 1), fill=0)


def _bars(c):
    c.rounded(0.60, 0.60, 0.70, 0.90, 0.02)
    c.rounded(0.74, 0.48, 0.84, 0.90, 0.02)
    c.rounded(0.88, 0.36, 0.98, 0.90, 0.02)


def _coin(c, x0=0.14, y0=0.14, x1=0.86, y1=0.86):
    c.ellipse(x0, y0, x1, y1)


def _coin_details(c, plus=False, x0=0.14, y0=0.14, x1=0.86, y1=0.86):
    inset = (x1 - x0) * 0.14
    box = c.box(x0 + inset, y0 + inset, x1 - inset, y1 - inset)
    c.draw.ellipse(box, outline=255, width=c.w(0.025))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    if plus:
        arm = (x1 - x0) * 0.2
        c.line([(cx - arm, cy), (cx + arm, cy)], 0.07)
        c.line([(cx, cy - arm), (cx, cy + arm)], 0.07)
    else:
        r = (x1 - x0) * 0.18
        c.polygon([(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)])


def _rings(c):
    c.draw.ellipse(c.box(0.08, 0.26, 0.58, 0.76), outline=255, width=c.w(0.10))
    c.draw.ellipse(c.box(0.42, 0.26, 0.92, 0.76), outline=255, width=c.w(0.10))


def _ribbon(c):
    c.polygon([(0.30, 0.06), (0.46, 0.06), (0.58, 0.46), (0.42, 0.46)])
    c.polygon([(0.54, 0.06), (0.70, 0.06), (0.58, 0.46), (0.42, 0.46)])


def _medal(c):
    c.ellipse(0.22, 0.36, 0.78, 0.92)


def _medal_details(c):
    cx, cy, r = 0.5, 0.64, 0.17
    points = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        radius = r if i % 2 == 0 else r * 0.45
        points.append(c.p(cx + radius * math.cos(a), cy + radius * math.sin(a)))
    c.draw.polygon(points, fill=255)


def _gear(c):
    cx, cy = 0.5, 0.5
    points = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90 + 360 / (teeth * 8))
        radius = 0.42 if (i % 4) in (1, 2) else 0.31
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    c.polygon(points)
    c.ellipse(0.37, 0.37, 0.63, 0.63, fill=0)


def _exit_door(c):
    c.polygon([(0.14, 0.12), (0.56, 0.12), (0.56, 0.88), (0.14, 0.88)])
    c.polygon([(0.22, 0.18), (0.48, 0.26), (0.48, 0.92), (0.22, 0.84)], fill=0)


def _exit_arrow(c):
    c.line([(0.40, 0.50), (0.74, 0.50)], 0.11)
    c.arrow_head((0.95, 0.50), 0, 0.25, 0.17)


def _frame(c):
    c.rounded(0.12, 0.08, 0.88, 0.92, 0.06)
    c.rounded(0.22, 0.18, 0.78, 0.82, 0.03, fill=0)


def _portrait(c):
    c.ellipse(0.38, 0.26, 0.62, 0.50)
    c.ellipse(0.26, 0.54, 0.74, 0.98)
    c.draw.rectangle(c.box(0, 0.80, 1, 1), fill=0)
    c.draw.rectangle(c.box(0, 0, 0.24, 1), fill=0)
    c.draw.rectangle(c.box(0.76, 0, 1, 1), fill=0)


def _bubble(c):
    c.rounded(0.08, 0.14, 0.92, 0.70, 0.16)
    c.polygon([(0.24, 0.62), (0.46, 0.62), (0.20, 0.90)])


def _bubble_details(c):
    for x in (0.32, 0.50, 0.68):
        c.ellipse(x - 0.055, 0.365, x + 0.055, 0.475)


def _horn(c):
    c.polygon([(0.14, 0.38), (0.40, 0.38), (0.82, 0.14), (0.82, 0.82), (0.40, 0.58), (0.14, 0.58)])
    c.rounded(0.80, 0.10, 0.90, 0.86, 0.04)
    c.polygon([(0.24, 0.56), (0.40, 0.56), (0.44, 0.88), (0.30, 0.88)])


def _horn_details(c):
    c.line([(0.40, 0.40), (0.40, 0.56)], 0.025)


BLUE = (_hex("#C4E2FF"), _hex("#3F7DC4"))
GOLD = (_hex("#FFE9A6"), _hex("#C98B1C"))
SILVER = (_hex("#F4F6FA"), _hex("#7F8A98"))
RED = (_hex("#FFAE94"), _hex("#B83A26"))
WOOD = (_hex("#EBB77A"), _hex("#8A5424"))

ACTION_ICONS = {
    "dialogClose": lambda: icon([(_close, *RED)]),
    "dialogCancel": lambda: icon([(_cancel, _hex("#D2E4F2"), _hex("#55799C"))]),
    "dialogRefresh": lambda: icon([(_refresh, _hex("#A8F0DC"), _hex("#2A8A74"))]),
    "locationMove": lambda: icon([(_location_pin, _hex("#BDEB8C"), _hex("#468A2A"))]),
    "subLocationMove": lambda: icon([(_door, *WOOD)], _door_details),
    "items": lambda: icon([(_bag, _hex("#F0CF98"), _hex("#9A6630"))], _bag_details),
    "skills": lambda: icon([(_skills, _hex("#FFF0A0"), _hex("#E0901A"))]),
    "logic": lambda: icon([(_logic, _hex("#DCCBFF"), _hex("#6448BC"))]),
    "craft": lambda: icon([(_hammer_handle, *WOOD), (_hammer_head, *SILVER)]),
    "quest": lambda: icon([(_scroll, _hex("#FFF4D6"), _hex("#C9A058"))], _scroll_details),
    "statusDetails": lambda: icon([(_bust, *BLUE), (_bars, *GOLD)]),
    "goldPurchase": lambda: icon([(_coin, *GOLD)], lambda c: _coin_details(c, plus=True)),
    "friendLink": lambda: icon([(_rings, _hex("#FFC4D8"), _hex("#C04C78"))]),
    "reputation": lambda: icon([(_ribbon, *RED), (_medal, *GOLD)], _medal_details),
    "settings": lambda: icon([(_gear, *SILVER)]),
    "logout": lambda: icon([(_exit_door, *WOOD), (_exit_arrow, *RED)]),
    "characterImage": lambda: icon([(_frame, *GOLD), (_portrait, *BLUE)]),
    "chat": lambda: icon([(_bubble, _hex("#D0ECFF"), _hex("#4A90C8"))], _bubble_details),
    "announcement": lambda: icon([(_horn, _hex("#FFD0A0"), _hex("#D0661C"))], _horn_details),
}


# --- coins and the panel frame -------------------------------------------------


def gold_coin():
    return icon([(_coin, *GOLD)], _coin_details, size=64)


def silver_coin():
    return icon([(_coin, _hex("#FAFBFD"), _hex("#8C96A4"))], _coin_details, size=64)


def panel_frame():
    """384x256, drawn at a quarter of its size on screen: the outer 8 pixels are
    the frame (2 canvas pixels), the stretched centre a faint inner glow."""
    width, height = 384, 256
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))

    glow = Image.new("L", (width, height), 0)
    ImageDraw.Draw(glow).rectangle([8, 8, width - 9, height - 9], outline=255, width=6)
    glow = glow.filter(ImageFilter.GaussianBlur(10)).point(lambda v: v * 70 // 255)
    image.paste(Image.new("RGBA", (width, height), (224, 183, 101, 255)), (0, 0), glow)

    draw = ImageDraw.Draw(image)
    # Outer dark edge, gold band with a light top line, inner dark edge.
    draw.rectangle([0, 0, width - 1, height - 1], outline=(26, 15, 8, 255), width=2)
    draw.rectangle([2, 2, width - 3, height - 3], outline=(176, 128, 58, 255), width=4)
    draw.rectangle([2, 2, width - 3, height - 3], outline=(240, 206, 132, 255), width=1)
    draw.rectangle([6, 6, width - 7, height - 7], outline=(40, 24, 12, 255), width=2)
    for x, y in ((0, 0), (width - 8, 0), (0, height - 8), (width - 8, height - 8)):
        draw.rectangle([x, y, x + 7, y + 7], fill=(240, 206, 132, 255), outline=(26, 15, 8, 255))
        draw.rectangle([x + 3, y + 3, x + 4, y + 4], fill=(120, 80, 30, 255))
    return image


IMAGES = {f"actions/{name}.png": draw for name, draw in ACTION_ICONS.items()}
IMAGES.update({
    "ui/panelFrame.png": panel_frame,
    "ui/goldCoin.png": gold_coin,
    "ui/silverCoin.png": silver_coin,
})
