# art_app_icon.py -- the game's application icon: the desktop's hicolor set (16 to 256 px) in
# data/icons/ and the window icon data/Files/252/icon.png, one picture drawn once at 256 px.
#
# It is put together from the game's own pictures (Pilko, the blocks, a rock and a star, all drawn by
# this art script) on a rounded night-sky tile, so run it after them. Each smaller size is shrunk from
# the 256 px picture.
import os

import numpy as np
from PIL import Image, ImageDraw

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
WINDOW_ICON_SIZE = 64
BIG = 256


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


def write_icons(root):
    game_folder = os.path.join(root, "data", "Files", "252")
    big = make_icon(game_folder)
    written = []
    for size in SIZES:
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
