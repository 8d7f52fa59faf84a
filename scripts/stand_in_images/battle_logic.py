"""Pictures of the battle-logic editor: the delete action (a waste bin)."""

from stand_in_images.ui_kit import icon


def _rgba(code, alpha=255):
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


def _bin_body(c):
    # A tapering pail under its lid.
    c.polygon([(0.24, 0.34), (0.76, 0.34), (0.70, 0.90), (0.30, 0.90)])


def _bin_lid(c):
    c.rounded(0.16, 0.20, 0.84, 0.32, 0.03)
    c.rounded(0.38, 0.10, 0.62, 0.22, 0.03)


def _bin_details(c):
    # Grooves down the pail and the hollow of the handle.
    for x_top, x_bottom in ((0.38, 0.40), (0.50, 0.50), (0.62, 0.60)):
        c.line([(x_top, 0.44), (x_bottom, 0.80)], 0.035)
    c.rounded(0.44, 0.14, 0.56, 0.19, 0.01)


IMAGES = {
    "actions/delete.png": lambda: icon(
        [(_bin_body, _rgba("#FFB0A0"), _rgba("#B8402E")), (_bin_lid, _rgba("#E8EEF4"), _rgba("#7C8896"))],
        _bin_details),
}
