"""Drawing helpers shared by the stand-in picture modules."""

from PIL import Image, ImageDraw, ImageFilter, ImageFont

KLEE_ONE = "/usr/share/fonts/truetype/klee/KleeOne-SemiBold.ttf"
NOTO_SANS_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"


def font(size, path=KLEE_ONE):
    return ImageFont.truetype(path, size)


def vertical_gradient(size, top, bottom):
    """An RGBA image fading from colour `top` to colour `bottom` (RGBA tuples)."""
    width, height = size
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width, y)], fill=colour)
    return image


def glow(image, radius):
    """A soft copy of `image` for halos drawn under shapes."""
    return image.filter(ImageFilter.GaussianBlur(radius))


def supersampled(size, factor, draw_function):
    """Draws at `factor` times the size and scales down, for smooth edges."""
    big = Image.new("RGBA", (size[0] * factor, size[1] * factor), (0, 0, 0, 0))
    draw_function(big, factor)
    return big.resize(size, Image.LANCZOS)
