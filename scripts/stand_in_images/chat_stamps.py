"""The chat stamps: a rounded card with the stamp's word, and the stamp button's picture."""

from PIL import ImageDraw

from ._common import font, supersampled

# id, label, card colour, ink colour; in catalogue order.
STAMPS = [
    ("greeting", "こんにちは", (255, 214, 140), (92, 52, 20)),
    ("thanks", "ありがとう", (255, 190, 200), (120, 30, 60)),
    ("okay", "了解", (180, 225, 170), (30, 80, 30)),
    ("cheer", "わーい", (255, 236, 120), (120, 80, 0)),
    ("apology", "ごめんなさい", (200, 210, 240), (40, 50, 110)),
    ("surprise", "びっくり", (255, 170, 120), (120, 40, 10)),
    ("otsukaresama", "おつかれさま", (210, 190, 240), (70, 40, 110)),
    ("yoroshiku", "よろしく", (170, 220, 235), (20, 80, 100)),
    ("ganbare", "がんばれ", (255, 160, 140), (130, 30, 20)),
    ("matane", "またね", (200, 235, 200), (40, 90, 50)),
    ("ohayou", "おはよう", (255, 230, 170), (140, 80, 0)),
    ("oyasumi", "おやすみ", (120, 130, 200), (245, 240, 200)),
    ("iine", "いいね", (255, 200, 120), (120, 60, 0)),
    ("makasete", "まかせて", (190, 220, 255), (20, 60, 130)),
    ("omedetou", "おめでとう", (255, 180, 210), (140, 20, 70)),
    ("daikichi", "大吉", (230, 60, 50), (255, 240, 200)),
    ("chuukichi", "中吉", (240, 120, 60), (255, 245, 220)),
    ("kichi", "吉", (240, 180, 60), (90, 40, 0)),
    ("shoukichi", "小吉", (230, 210, 120), (90, 60, 0)),
    ("kyou", "凶", (90, 90, 110), (220, 220, 235)),
]

HEIGHT = 168


def card_width(label):
    # Short words get a square-ish card, long ones a wider card (at most 2.3:1).
    return min(round(HEIGHT * 2.3), max(HEIGHT, 70 + 58 * len(label)))


def draw_stamp(label, fill, ink):
    width = card_width(label)

    def paint(image, k):
        draw = ImageDraw.Draw(image)
        edge = tuple(max(0, c - 60) for c in fill)
        draw.rounded_rectangle([4 * k, 4 * k, (width - 4) * k, (HEIGHT - 4) * k], radius=34 * k,
                               fill=fill + (255,), outline=edge + (255,), width=5 * k)
        # A soft shine across the top of the card.
        shine = tuple(min(255, c + 35) for c in fill)
        draw.rounded_rectangle([16 * k, 14 * k, (width - 16) * k, 52 * k], radius=20 * k, fill=shine + (255,))
        size = 64 if len(label) <= 4 else 52
        letters = font(size * k)
        box = draw.textbbox((0, 0), label, font=letters)
        x = (width * k - (box[2] - box[0])) / 2 - box[0]
        y = (HEIGHT * k - (box[3] - box[1])) / 2 - box[1]
        draw.text((x, y), label, font=letters, fill=ink + (255,), stroke_width=2 * k,
                  stroke_fill=(255, 255, 255, 200))

    return supersampled((width, HEIGHT), 3, paint)


def draw_button():
    # A smiling speech balloon.
    def paint(image, k):
        draw = ImageDraw.Draw(image)
        draw.rounded_rectangle([8 * k, 10 * k, 88 * k, 72 * k], radius=22 * k, fill=(255, 214, 120, 255),
                               outline=(120, 72, 20, 255), width=4 * k)
        draw.polygon([(26 * k, 66 * k), (22 * k, 88 * k), (46 * k, 70 * k)], fill=(255, 214, 120, 255),
                     outline=(120, 72, 20, 255))
        draw.ellipse([30 * k, 28 * k, 38 * k, 38 * k], fill=(90, 50, 10, 255))
        draw.ellipse([58 * k, 28 * k, 66 * k, 38 * k], fill=(90, 50, 10, 255))
        draw.arc([32 * k, 34 * k, 64 * k, 58 * k], 20, 160, fill=(90, 50, 10, 255), width=4 * k)

    return supersampled((96, 96), 3, paint)


IMAGES = {f"chat_stamps/{stamp_id}.png": (lambda l=label, f=fill, i=ink: draw_stamp(l, f, i))
          for stamp_id, label, fill, ink in STAMPS}
IMAGES["chat_stamp_ui/button.png"] = draw_button
