"""The program's window and file icon: one 48x48 picture, 32 bits per pixel,
written as a Windows icon file for the resource compiler."""

import struct

from PIL import ImageDraw

from ._common import supersampled, vertical_gradient

SIZE = 48


def draw_emblem(image, factor):
    draw = ImageDraw.Draw(image)
    s = SIZE * factor
    inset = 2 * factor
    # A night-blue tile with a soft top light.
    tile = vertical_gradient((s, s), (52, 84, 142, 255), (14, 22, 48, 255))
    mask = image.copy()
    ImageDraw.Draw(mask).rounded_rectangle([inset, inset, s - inset, s - inset], radius=10 * factor,
                                           fill=(255, 255, 255, 255))
    image.paste(tile, (0, 0), mask)
    draw.rounded_rectangle([inset, inset, s - inset, s - inset], radius=10 * factor,
                           outline=(222, 184, 96, 255), width=2 * factor)
    # A gold ring crossed by a sword-like bar: the game's emblem.
    centre = s / 2
    radius = 13 * factor
    draw.ellipse([centre - radius, centre - radius, centre + radius, centre + radius],
                 outline=(240, 204, 112, 255), width=4 * factor)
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


IMAGES = {"runner/ostrellvelmora.ico": draw_icon}
