# art_pad_glyphs.py -- the pad's buttons as small pictures for the prompts (padglyphs.png, 64 x 64 each,
# one 1024 x 64 row).
#
# The prompts draw a glyph in place of a button's name, as tall as the line's capitals or a little more,
# so each glyph reads by its shape and colour first: round face buttons in the standard layout's
# colours (A green, B red, X blue, Y yellow) with their letter, pill-shaped Back and Start with the
# arrows printed on them, a cross for the d-pad (one arm lit for a direction), bumpers, triggers and
# the left stick. The frame order is the game's (the pad glyph table in src/input/input_names.cpp).
import os

import numpy as np

import art_lib as L

G = 64          # one glyph's cell
S = 4           # supersampling
N = G * S

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# The game's own copy of its body font, so the letters come out the same on every machine.
LETTER_FONT = os.path.join(ROOT, "data", "Files", "Common", "SVBasicManual.ttf")

FACE_COLOURS = {"A": (60, 178, 72), "B": (214, 52, 48), "X": (40, 110, 220), "Y": (236, 196, 30)}
GREY = (128, 132, 146)
LIGHT_GREY = (206, 210, 222)
LABEL = (248, 248, 252)
DARK_LABEL = (40, 36, 52)
LIT = (255, 236, 90)
RIM = 2.2 * S   # outline width in supersampled pixels


def cell():
    return L.new_layer(N, N)


def finish(layer):
    return L.downsample(layer, S)


def round_button(letter):
    layer = cell()
    c = N / 2
    face = L.ellipse_mask(N, N, c, c, N * 0.44, N * 0.44)
    L.shaded_part(layer, face, FACE_COLOURS[letter], light=0.3, dark=0.3, d=3 * S, width=RIM, soft=2 * S)
    # Y's yellow is light: its letter is dark, the others' white.
    colour = DARK_LABEL if letter == "Y" else LABEL
    L.over(layer, colour, L.text_mask(N, N, letter, LETTER_FONT, int(N * 0.62), (c, c + N * 0.02), anchor="mm"))
    return finish(layer)


def pill(arrow_right):
    """Back (arrow to the left) and Start (arrow to the right): the small middle buttons of the layout."""
    layer = cell()
    body = L.rounded_rect_mask(N, N, N * 0.06, N * 0.22, N * 0.94, N * 0.78, N * 0.28)
    L.shaded_part(layer, body, GREY, light=0.35, dark=0.3, d=3 * S, width=RIM, soft=2 * S)
    c = N / 2
    w, h = N * 0.2, N * 0.19
    if arrow_right:
        pts = [(c - w * 0.8, c - h), (c + w * 1.0, c), (c - w * 0.8, c + h)]
    else:
        pts = [(c + w * 0.8, c - h), (c - w * 1.0, c), (c + w * 0.8, c + h)]
    L.over(layer, LABEL, L.polygon_mask(N, N, pts))
    return finish(layer)


def dpad(lit=None):
    """The d-pad's cross; lit names the arm a prompt means ("up", "down", "left", "right")."""
    layer = cell()
    a, b = N * 0.35, N * 0.65
    lo, hi = N * 0.06, N * 0.94
    arms = {
        "up": (a, lo, b, N / 2), "down": (a, N / 2, b, hi),
        "left": (lo, a, N / 2, b), "right": (N / 2, a, hi, b),
    }
    cross = np.maximum(L.rounded_rect_mask(N, N, a, lo, b, hi, N * 0.06),
                       L.rounded_rect_mask(N, N, lo, a, hi, b, N * 0.06))
    L.shaded_part(layer, cross, GREY, light=0.35, dark=0.3, d=3 * S, width=RIM, soft=2 * S)
    if lit:
        x0, y0, x1, y1 = arms[lit]
        L.over(layer, LIT, L.rounded_rect_mask(N, N, x0, y0, x1, y1, N * 0.06) * cross)
    # A small arrow on each arm, as moulded on the pad; the lit arm's is dark.
    c, t, g = N / 2, N * 0.09, N * 0.12
    tips = {
        "up": [(c, lo + g), (c - t, lo + g + t), (c + t, lo + g + t)],
        "down": [(c, hi - g), (c - t, hi - g - t), (c + t, hi - g - t)],
        "left": [(lo + g, c), (lo + g + t, c - t), (lo + g + t, c + t)],
        "right": [(hi - g, c), (hi - g - t, c - t), (hi - g - t, c + t)],
    }
    for arm, pts in tips.items():
        L.over(layer, DARK_LABEL if arm == lit else LIGHT_GREY, L.polygon_mask(N, N, pts))
    return finish(layer)


def shoulder(label, trigger):
    """LB, RB (wide bumpers) and LT, RT (taller triggers), each with its short name."""
    layer = cell()
    if trigger:
        body = L.rounded_rect_mask(N, N, N * 0.16, N * 0.06, N * 0.84, N * 0.94, N * 0.26)
    else:
        body = L.rounded_rect_mask(N, N, N * 0.03, N * 0.2, N * 0.97, N * 0.8, N * 0.2)
    L.shaded_part(layer, body, GREY, light=0.35, dark=0.3, d=3 * S, width=RIM, soft=2 * S)
    L.over(layer, LABEL, L.text_mask(N, N, label, LETTER_FONT, int(N * 0.46), (N / 2, N / 2), anchor="mm"))
    return finish(layer)


def stick():
    """The left stick seen from above: a ring around a dished cap, marked L."""
    layer = cell()
    c = N / 2
    ring = L.ellipse_mask(N, N, c, c, N * 0.45, N * 0.45)
    L.shaded_part(layer, ring, (90, 94, 108), light=0.3, dark=0.3, d=3 * S, width=RIM, soft=2 * S)
    cap = L.ellipse_mask(N, N, c, c, N * 0.33, N * 0.33)
    L.shaded_part(layer, cap, GREY, light=-0.2, dark=-0.3, d=4 * S, soft=3 * S)
    L.over(layer, LABEL, L.text_mask(N, N, "L", LETTER_FONT, int(N * 0.44), (c, c + N * 0.02), anchor="mm"))
    return finish(layer)


# The frames in order; the game names them by the same order.
FRAMES = [
    lambda: round_button("A"), lambda: round_button("B"), lambda: round_button("X"), lambda: round_button("Y"),
    lambda: pill(False), lambda: pill(True),
    lambda: dpad(), lambda: dpad("up"), lambda: dpad("down"), lambda: dpad("left"), lambda: dpad("right"),
    lambda: shoulder("LB", False), lambda: shoulder("RB", False),
    lambda: shoulder("LT", True), lambda: shoulder("RT", True),
    stick,
]


def make_pad_glyphs():
    sheet = np.zeros((G, G * len(FRAMES), 4), dtype=np.float32)
    for i, make in enumerate(FRAMES):
        sheet[:, i * G:(i + 1) * G] = make()
    # Faint edge pixels would be tinted black by filtering; they are left out.
    return L.to_image(sheet, min_alpha=8)
