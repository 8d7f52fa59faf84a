"""Pictures of the resource points: the chest and the four gathering kinds
(gathering, mining, logging, fishing), in the dialog kit's icon style."""

from .ui_kit import BLUE, GOLD, SILVER, WOOD, _hex, icon

GREEN = (_hex("#BDEB8C"), _hex("#468A2A"))
STONE = (_hex("#D8DDE4"), _hex("#6A7480"))
ORE = (_hex("#9FE7F2"), _hex("#2F8FA6"))
BARK = (_hex("#C9925A"), _hex("#6B3E18"))
WATER = (_hex("#A8D8FF"), _hex("#2E6FB8"))


def _chest_body(c):
    c.rounded(0.12, 0.42, 0.88, 0.86, 0.04)


def _chest_lid(c):
    c.rounded(0.12, 0.18, 0.88, 0.46, 0.14)


def _chest_bands(c):
    c.rounded(0.24, 0.18, 0.32, 0.86, 0.01)
    c.rounded(0.68, 0.18, 0.76, 0.86, 0.01)


def _chest_lock(c):
    c.rounded(0.42, 0.38, 0.58, 0.58, 0.03)


def _chest_details(c):
    c.line([(0.12, 0.46), (0.88, 0.46)], 0.025)
    c.ellipse(0.48, 0.45, 0.52, 0.50, 0)


def _leaf(c):
    c.polygon([(0.50, 0.08), (0.76, 0.30), (0.80, 0.56), (0.58, 0.78), (0.42, 0.78), (0.20, 0.56),
               (0.24, 0.30)])


def _stem(c):
    c.line([(0.50, 0.74), (0.50, 0.94)], 0.07)


def _leaf_details(c):
    c.line([(0.50, 0.20), (0.50, 0.74)], 0.025)
    c.line([(0.50, 0.44), (0.32, 0.32)], 0.02)
    c.line([(0.50, 0.58), (0.68, 0.44)], 0.02)


def _rock(c):
    c.polygon([(0.10, 0.86), (0.18, 0.52), (0.40, 0.34), (0.66, 0.38), (0.88, 0.60), (0.90, 0.86)])


def _crystal(c):
    c.polygon([(0.44, 0.50), (0.52, 0.12), (0.64, 0.44), (0.58, 0.62)])
    c.polygon([(0.30, 0.58), (0.34, 0.34), (0.44, 0.54)])


def _log(c):
    c.rounded(0.08, 0.40, 0.78, 0.80, 0.20)


def _log_end(c):
    c.ellipse(0.62, 0.38, 0.92, 0.82)


def _log_details(c):
    c.arc(0.77, 0.60, 0.08, 0, 359, 0.02)
    c.line([(0.20, 0.52), (0.50, 0.52)], 0.02)
    c.line([(0.26, 0.66), (0.56, 0.66)], 0.02)


def _rod(c):
    c.line([(0.14, 0.90), (0.78, 0.12)], 0.06)


def _line_and_float(c):
    c.line([(0.78, 0.12), (0.80, 0.58)], 0.02)
    c.ellipse(0.73, 0.56, 0.87, 0.70)


def _wave(c):
    c.rounded(0.40, 0.76, 0.96, 0.92, 0.08)


IMAGES = {
    "actions/chest.png": lambda: icon(
        [(_chest_body, *BARK), (_chest_lid, *WOOD), (_chest_bands, *GOLD), (_chest_lock, *SILVER)], _chest_details),
    "actions/collectionGathering.png": lambda: icon([(_stem, *BARK), (_leaf, *GREEN)], _leaf_details),
    "actions/collectionMining.png": lambda: icon([(_rock, *STONE), (_crystal, *ORE)]),
    "actions/collectionLogging.png": lambda: icon([(_log, *BARK), (_log_end, *WOOD)], _log_details),
    "actions/collectionFishing.png": lambda: icon([(_wave, *WATER), (_rod, *WOOD), (_line_and_float, *BLUE)]),
}
