"""Pictures of the battle windows: the enemy's icon (a horned beast's head)."""

from stand_in_images.ui_kit import icon


def _rgba(code, alpha=255):
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


def _horns(c):
    c.polygon([(0.20, 0.40), (0.10, 0.10), (0.36, 0.30)])
    c.polygon([(0.80, 0.40), (0.90, 0.10), (0.64, 0.30)])


def _head(c):
    c.ellipse(0.18, 0.24, 0.82, 0.86)


def _face(c):
    # Slanted eyes and a jagged mouth.
    c.polygon([(0.30, 0.46), (0.46, 0.52), (0.32, 0.56)])
    c.polygon([(0.70, 0.46), (0.54, 0.52), (0.68, 0.56)])
    c.line([(0.34, 0.70), (0.42, 0.66), (0.50, 0.72), (0.58, 0.66), (0.66, 0.70)], 0.035)


IMAGES = {
    "actions/monster.png": lambda: icon(
        [(_horns, _rgba("#F4E8D0"), _rgba("#A89070")), (_head, _rgba("#E07A6A"), _rgba("#8C2E3A"))],
        _face),
}
