"""The player market's place icon: a stall under a striped awning with goods
on its counter."""

from PIL import ImageDraw

from ._common import supersampled


def draw_bazaar_location_icon():
    def paint(canvas, factor):
        draw = ImageDraw.Draw(canvas)
        size = canvas.size[0]

        def box(x0, y0, x1, y1):
            return [size * x0, size * y0, size * x1, size * y1]

        # A round plate like the other place icons.
        draw.ellipse(box(0.08, 0.08, 0.92, 0.92), fill=(64, 92, 78, 255), outline=(226, 200, 120, 255),
                     width=int(size * 0.05))
        # Posts and the counter.
        draw.rectangle(box(0.26, 0.42, 0.31, 0.74), fill=(120, 82, 48, 255))
        draw.rectangle(box(0.69, 0.42, 0.74, 0.74), fill=(120, 82, 48, 255))
        draw.rectangle(box(0.22, 0.6, 0.78, 0.72), fill=(150, 104, 60, 255), outline=(90, 60, 34, 255),
                       width=max(1, int(size * 0.012)))
        # Goods: a red apple, a blue bottle and a golden coin stack.
        draw.ellipse(box(0.3, 0.5, 0.41, 0.61), fill=(214, 64, 54, 255))
        draw.rectangle(box(0.47, 0.47, 0.54, 0.61), fill=(70, 120, 210, 255))
        draw.rectangle(box(0.49, 0.43, 0.52, 0.47), fill=(200, 200, 210, 255))
        for i in range(3):
            top = 0.56 - i * 0.035
            draw.ellipse(box(0.59, top, 0.7, top + 0.05), fill=(236, 196, 84, 255), outline=(170, 130, 40, 255))
        # The striped awning with a scalloped edge.
        stripes = 6
        left, right, top, bottom = 0.18, 0.82, 0.24, 0.4
        width = (right - left) / stripes
        for i in range(stripes):
            colour = (232, 76, 66, 255) if i % 2 == 0 else (246, 238, 222, 255)
            x0 = left + i * width
            draw.polygon([(size * (x0 + width * 0.15), size * top), (size * (x0 + width * 0.85), size * top),
                          (size * (x0 + width), size * bottom), (size * x0, size * bottom)], fill=colour)
            draw.pieslice(box(x0, bottom - width / 2, x0 + width, bottom + width / 2), 0, 180, fill=colour)
    return supersampled((128, 128), 4, paint)


IMAGES = {
    "locationIcons/bazaar.png": draw_bazaar_location_icon,
}
