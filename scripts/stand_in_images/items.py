"""Item pictures: the icons of the bag's item kinds and equipment categories
(the item menu's delete action is the battle-logic editor's waste bin).

Drawn with the dialog kit's icon style (bold silhouettes, dark outline, light
top edge, soft shadow) so they sit beside the action icons on the same cards.
"""

import math

from .ui_kit import BLUE, GOLD, RED, SILVER, WOOD, _hex, icon

LEATHER = (_hex("#F0CF98"), _hex("#9A6630"))
GREEN = (_hex("#BDEB8C"), _hex("#468A2A"))
PURPLE = (_hex("#DCCBFF"), _hex("#6448BC"))
STEEL = (_hex("#E4ECF4"), _hex("#6A7C90"))


def _potion(c):
    c.ellipse(0.22, 0.36, 0.78, 0.92)
    c.rounded(0.40, 0.14, 0.60, 0.44, 0.03)


def _cork(c):
    c.rounded(0.37, 0.06, 0.63, 0.20, 0.03)


def _potion_details(c):
    # The liquid's surface.
    c.line([(0.27, 0.58), (0.73, 0.58)], 0.025)


def _book(c):
    c.rounded(0.18, 0.12, 0.82, 0.88, 0.04)


def _pages(c):
    c.polygon([(0.70, 0.16), (0.80, 0.16), (0.80, 0.86), (0.70, 0.86)])


def _book_details(c):
    c.line([(0.28, 0.14), (0.28, 0.86)], 0.03)
    c.rounded(0.38, 0.30, 0.62, 0.42, 0.02)


def _blade(c):
    c.polygon([(0.80, 0.10), (0.90, 0.20), (0.40, 0.70), (0.30, 0.60)])


def _guard(c):
    c.line([(0.20, 0.52), (0.48, 0.80)], 0.09)


def _grip(c):
    c.line([(0.30, 0.70), (0.16, 0.84)], 0.09)
    c.ellipse(0.08, 0.82, 0.20, 0.94)


def _blade_details(c):
    c.line([(0.80, 0.17), (0.38, 0.59)], 0.02)


def _shield(c):
    c.polygon([(0.16, 0.14), (0.50, 0.06), (0.84, 0.14), (0.80, 0.54), (0.50, 0.94), (0.20, 0.54)])


def _shield_boss(c):
    c.polygon([(0.50, 0.18), (0.72, 0.24), (0.68, 0.52), (0.50, 0.78), (0.32, 0.52), (0.28, 0.24)])


def _pick_handle(c):
    c.line([(0.24, 0.88), (0.54, 0.30)], 0.10)


def _pick_head(c):
    c.arc(0.54, 0.66, 0.38, -155, -25, 0.10)


def _armor(c):
    c.polygon([(0.30, 0.10), (0.42, 0.16), (0.58, 0.16), (0.70, 0.10), (0.90, 0.24), (0.82, 0.44),
               (0.74, 0.40), (0.74, 0.90), (0.26, 0.90), (0.26, 0.40), (0.18, 0.44), (0.10, 0.24)])


def _armor_details(c):
    c.line([(0.50, 0.22), (0.50, 0.84)], 0.025)
    c.line([(0.34, 0.58), (0.66, 0.58)], 0.025)


def _shafts(c):
    for dx in (-0.14, 0.0, 0.14):
        c.line([(0.50 + dx - 0.16, 0.88), (0.50 + dx + 0.10, 0.26)], 0.05)


def _heads(c):
    for dx in (-0.14, 0.0, 0.14):
        tip = (0.50 + dx + 0.14, 0.12)
        c.arrow_head(tip, math.degrees(math.atan2(-0.62, 0.26)), 0.16, 0.08)


def _fletching(c):
    for dx in (-0.14, 0.0, 0.14):
        x, y = 0.50 + dx - 0.16, 0.88
        c.polygon([(x - 0.05, y - 0.02), (x + 0.05, y - 0.22), (x + 0.09, y - 0.18), (x + 0.03, y + 0.02)])


ITEM_ICONS = {
    "item": lambda: icon([(_potion, *GREEN), (_cork, *WOOD)], _potion_details),
    "book": lambda: icon([(_book, *PURPLE), (_pages, _hex("#FFF8E6"), _hex("#D8C8A0"))], _book_details),
    "weapon": lambda: icon([(_blade, *STEEL), (_guard, *GOLD), (_grip, *WOOD)], _blade_details),
    "shield": lambda: icon([(_shield, *BLUE), (_shield_boss, *SILVER)]),
    "artisanTool": lambda: icon([(_pick_handle, *WOOD), (_pick_head, *STEEL)]),
    "armor": lambda: icon([(_armor, *LEATHER)], _armor_details),
    "ammunition": lambda: icon([(_shafts, *WOOD), (_heads, *STEEL), (_fletching, *RED)]),
}

IMAGES = {f"itemIcons/{name}.png": draw for name, draw in ITEM_ICONS.items()}
