"""The program's window and file icon: one 48x48 picture, 32 bits per pixel,
written as a Windows icon file for the resource compiler, and the same emblem
as PNG files for the desktop's icon theme (the menu entry's icon)."""

import struct

from PIL import ImageDraw

from ._common import supersampled, vertical_gradient

SIZE = 48


def draw_emblem(image, factor):
    """Draws the emblem on a 48-unit square; `factor` pixels per unit."""
    draw = ImageDraw.Draw(image)
    s = round(SIZE * factor)
    inset = 2 * factor
    # A night-blue tile with a soft top light.
    tile = vertical_gradient((s, s), (52, 84, 142, 255), (14, 22, 48, 255))
    mask = image.copy()
    ImageDraw.Draw(mask).rounded_rectangle([inset, inset, s - inset, s - inset], radius=10 * factor,
                                           fill=(255, 255, 255, 255))
    image.paste(tile, (0, 0), mask)
    draw.rounded_rectangle([inset, inset, s - inset, s - inset], radius=10 * factor,
                           outline=(222, 184, 96, 255), width=round(2 * factor))
    # A gold ring crossed by a sword-like bar: the game's emblem.
    centre = s / 2
    radius = 13 * factor
    draw.ellipse([centre - radius, centre - radius, centre + radius, centre + radius],
                 outline=(240, 204, 112, 255), width=round(4 * factor))
    draw.polygon([(centre, 6 * factor), (centre + 3 * factor, centre), (centre, s - 6 * factor),
                  (centre - 3 * factor, centre)], fill=(250, 238, 200, 255))
    draw.ellipse([centre - 3 * factor, centre - 3 * factor, centre + 3 * factor, centre + 3 * factor],
                 fill=(200, 60, 60, 255))


def icon_file(picture):
    """A one-image .ico: the picture as a 32-bit bottom-up bitmap with an
    all-clear AND mask (the alpha channel carries the transparency)."""
    width, height = picture.size
    rgba = picture.convert("RGBA")
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b, a = rgba.getpixel((x, y))
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_stride = ((width + 31) // 32) * 4
    pixels = b"".join(rows) + bytes(mask_stride * height)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    image = header + pixels
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def draw_icon():
    return icon_file(supersampled((SIZE, SIZE), 4, draw_emblem))


def theme_icon(size):
    """The emblem at `size` pixels square, drawn at four times that size and
    scaled down, for the desktop's hicolor theme."""
    def draw(image, factor):
        draw_emblem(image, factor * size / SIZE)

    return lambda: supersampled((size, size), 4, draw)


# The sizes the desktop menus and launchers ask for most.
THEME_SIZES = (48, 128, 256)

IMAGES = {"runner/ostrellvelmora.ico": draw_icon}
IMAGES.update({f"runner/hicolor/{size}x{size}/ostrellvelmora.png": theme_icon(size) for size in THEME_SIZES})
