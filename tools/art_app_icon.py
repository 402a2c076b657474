# art_app_icon.py -- the game's application icon: the desktop's hicolor set (16 to 256 px) in
# data/icons/ and the window icon data/Files/252/icon.png.
#
# From 48 px up it is put together from the game's own pictures (Pilko, the blocks, a rock and a star,
# all drawn by this art script) on a rounded night-sky tile, so run it after them, and shrunk from the
# 256 px picture. Shrunk further, those pictures turn to mud; the 16, 22, 24 and 32 px icons are therefore
# drawn for their own pixel grid: the same scene cut down to Pilko's helmeted head beside a step of
# three flat blocks, every edge on a whole pixel.
import os

import numpy as np
from PIL import Image, ImageDraw

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
WINDOW_ICON_SIZE = 64
BIG = 256

# The small icons, one layout per size in whole pixels: the tile's corner radius, the block size, the
# three blocks' top-left corners (left step, right step, the block on top of it), the head's centre and
# radius, and where a star goes (if there is room).
SMALL_LAYOUTS = {
    16: dict(corner=3, block=6, blocks=[(2, 9), (8, 9), (8, 3)], head=(4.5, 5.0, 3.6), star=None),
    22: dict(corner=4, block=8, blocks=[(3, 12), (11, 12), (11, 4)], head=(7.0, 7.5, 4.6), star=None),
    24: dict(corner=4, block=9, blocks=[(3, 13), (12, 13), (12, 4)], head=(7.5, 8.0, 5.0),
             star=None),
    32: dict(corner=6, block=12, blocks=[(4, 17), (16, 17), (16, 5)], head=(10.0, 10.5, 6.6),
             star=(26, 3)),
}
SMALL_SS = 8    # supersampling of the small icons: only the round shapes use it, straight edges stay whole
SKY_TOP, SKY_BOTTOM = (24, 30, 110), (70, 26, 120)
SMALL_EDGE = (16, 12, 40)
# Each block: fill, lit top-left edge, shaded bottom-right edge (the game's cyan, green and brick).
SMALL_BLOCKS = [((40, 160, 170), (130, 225, 225), (16, 84, 96)),
                ((104, 170, 72), (176, 230, 140), (46, 96, 36)),
                ((150, 70, 52), (210, 128, 96), (84, 34, 28))]
HELMET, HELMET_RIM, FACE, EYE = (236, 240, 250), (150, 160, 190), (176, 112, 64), (30, 20, 30)


def _cell(path, index, cell, columns):
    img = Image.open(path).convert("RGBA")
    x, y = (index % columns) * cell, (index // columns) * cell
    return img.crop((x, y, x + cell, y + cell))


def _tile():
    """Rounded square with a vertical night-sky gradient, drawn at 4x and shrunk for smooth corners."""
    s = BIG * 4
    top, bottom = np.array([24, 30, 110], np.float32), np.array([70, 26, 120], np.float32)
    t = np.linspace(0.0, 1.0, s, dtype=np.float32)[:, None]
    rgb = top * (1 - t) + bottom * t
    arr = np.zeros((s, s, 4), np.uint8)
    arr[..., :3] = np.repeat(rgb[:, None, :], s, axis=1).astype(np.uint8)
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle((8, 8, s - 9, s - 9), radius=s // 6, fill=255)
    arr[..., 3] = np.asarray(mask)
    return Image.fromarray(arr, "RGBA").resize((BIG, BIG), Image.LANCZOS)


def make_icon(game_folder):
    icon = _tile()
    star = Image.open(os.path.join(game_folder, "star.png")).convert("RGBA")
    for (x, y, size) in [(36, 40, 22), (92, 22, 14), (200, 56, 18), (150, 96, 10)]:
        icon.alpha_composite(star.resize((size, size), Image.LANCZOS), (x, y))
    # A stair of blocks rising to the right, Pilko standing on the second step.
    block_cells = [_cell(os.path.join(game_folder, "build.png"), i, 64, 16) for i in (0, 3, 6, 9)]
    steps = [(28, 188), (92, 188), (92, 140), (156, 188), (156, 140), (156, 92)]
    for n, (x, y) in enumerate(steps):
        icon.alpha_composite(block_cells[n % len(block_cells)].resize((56, 56), Image.LANCZOS), (x, y))
    hero = _cell(os.path.join(game_folder, "pilko.png"), 0, 128, 8).resize((120, 120), Image.LANCZOS)
    icon.alpha_composite(hero, (54, 28))
    rock = Image.open(os.path.join(game_folder, "arock.png")).convert("RGBA").resize((64, 64), Image.LANCZOS)
    icon.alpha_composite(rock, (176, 14))
    # Keep the icon inside its rounded tile.
    tile_alpha = _tile().getchannel("A")
    arr = np.asarray(icon).copy()
    arr[..., 3] = np.minimum(arr[..., 3], np.asarray(tile_alpha))
    return Image.fromarray(arr, "RGBA")


def make_small_icon(size):
    """The simplified icon drawn straight at one of the sizes of SMALL_LAYOUTS."""
    lay = SMALL_LAYOUTS[size]
    ss = SMALL_SS
    n = size * ss
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)

    def box(x0, y0, x1, y1, colour):
        """Fills whole pixels x0..x1-1, y0..y1-1."""
        draw.rectangle((x0 * ss, y0 * ss, x1 * ss - 1, y1 * ss - 1), fill=colour + (255,))

    def disc(cx, cy, r, colour):
        draw.ellipse(((cx - r) * ss, (cy - r) * ss, (cx + r) * ss - 1, (cy + r) * ss - 1), fill=colour + (255,))

    # The night sky, two bands at 16 px and a smooth ramp above, inside a rounded tile.
    for y in range(size):
        t = y / (size - 1)
        colour = tuple(int(round(a * (1 - t) + b * t)) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        box(0, y, size, y + 1, colour)
    tile = Image.new("L", (n, n), 0)
    ImageDraw.Draw(tile).rounded_rectangle((0, 0, n - 1, n - 1), radius=lay["corner"] * ss, fill=255)

    if lay["star"]:
        sx, sy = lay["star"]
        box(sx, sy - 1, sx + 1, sy + 2, (200, 210, 255))
        box(sx - 1, sy, sx + 2, sy + 1, (200, 210, 255))
        box(sx, sy, sx + 1, sy + 1, (255, 255, 255))

    b = lay["block"]
    for (x, y), (fill, lit, shade) in zip(lay["blocks"], SMALL_BLOCKS):
        box(x, y, x + b, y + b, SMALL_EDGE)                     # a one-pixel outline parts the blocks
        box(x + 1, y + 1, x + b - 1, y + b - 1, shade)
        box(x + 1, y + 1, x + b - 2, y + b - 2, lit)
        box(x + 2, y + 2, x + b - 2, y + b - 2, fill)
        if b >= 9:                                               # a cross groove, as on the game's tiles
            mid = x + b // 2
            box(mid, y + 2, mid + 1, y + b - 2, shade)
            box(x + 2, y + b // 2, x + b - 2, y + b // 2 + 1, shade)

    # Pilko's head: a round helmet with its rim, the brown face inside with two eyes.
    cx, cy, r = lay["head"]
    disc(cx, cy, r, SMALL_EDGE)
    disc(cx, cy, r - 1, HELMET_RIM)
    disc(cx - 0.3, cy - 0.3, r - 1.6, HELMET)
    face_r = r * 0.55
    disc(cx + 0.5, cy + 0.6, face_r, FACE)
    ex, ey = int(cx + 0.5 - face_r * 0.45), int(cy + 0.6 - face_r * 0.3)
    gap, tall = (2, 1) if size < 24 else (2, 2) if size < 32 else (3, 2)
    box(ex, ey, ex + 1, ey + tall, EYE)
    box(ex + gap, ey, ex + gap + 1, ey + tall, EYE)
    if size >= 24:   # a glint on the helmet's glass; at 16 px it would only blur the rim
        gx, gy = int(cx - r * 0.6), int(cy - r * 0.6)
        box(gx, gy, gx + 1, gy + 1, (255, 255, 255))

    arr = np.asarray(img).copy()
    arr[..., 3] = np.minimum(arr[..., 3], np.asarray(tile))
    small = Image.fromarray(arr, "RGBA").resize((size, size), Image.BOX)
    return small


def write_icons(root):
    game_folder = os.path.join(root, "data", "Files", "252")
    big = make_icon(game_folder)
    written = []
    for size in SIZES:
        if size in SMALL_LAYOUTS:
            img = make_small_icon(size)
        else:
            img = big if size == BIG else big.resize((size, size), Image.LANCZOS)
        folder = os.path.join(root, "data", "icons", "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "vodod-pilko.png")
        img.save(path, optimize=True)
        written.append(path)
        if size == WINDOW_ICON_SIZE:
            window_icon = os.path.join(game_folder, "icon.png")
            img.save(window_icon, optimize=True)
            written.append(window_icon)
    return written
