#!/usr/bin/python3
"""make_corpus.py -- writes the seed corpora of the fuzz targets: small real files of each format.

Run from anywhere: /usr/bin/python3 tests/fuzz/make_corpus.py. Needs python3-pil and oggenc (vorbis-tools).
Regression inputs found by the fuzzers live beside the seeds as crash-* or leak-* files and are kept.
"""
import io
import math
import os
import shutil
import struct
import subprocess
import tempfile
import wave

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data", "Files")


def put(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def setup_seeds():
    put("setup", "saved.ini", crlf([
        "[Graphics]", "Fullscreen = False", "GFX Engine = OpenGL", "Width=800", "Height=600", "",
        "[Audio]", "Master = 50", "Sound = 50", "Music = 50", "AudioDriver = SDL Audio",
        "; AudioDriver = OpenAL", "; AudioDriver = SDL Audio", "; AudioDriver = Silent", "",
        "[Controls]", "Key=0,38", "Key=3,37", "Key=5,39", "Key=8,40", "Key=10,32", "Key=11,17"]))
    put("setup", "handwritten.ini", b"[graphics]\nfullscreen=on\ngfx engine = dx7\nwidth=-1024\n"
        b"height = abc\nESS=0 ; slow\nmaster=250\nkey=5\nKey = 99 , 330\nAudioDriver = Silent=x\n")
    put("setup", "empty.ini", b"")


def score_line(score, name, badges, stamp, quit_, best):
    line1 = "|".join(str(v) for v in (score, name, badges, stamp, 0, 0, 0, quit_))
    return [line1, "|".join(str(b) for b in best)]


def scores_seeds():
    lines = []
    lines += score_line(40960, "Player", 0, 748000000000, 0, [0] * 30)
    lines += score_line(128, "Somebody Else", 5, 747999999000, 1, [i % 4 for i in range(1, 30)] + [1])
    lines += score_line(-3, "", 65535, 100, 0, [0] * 30)
    put("scores", "three_runs.dat", crlf(lines))
    put("scores", "damaged.dat", b"9223372036854775807|  Spaced  |-2147483648|-1\n\n1|a|b\n|\n"
        b"5|x|y|z|1|2|3|4|5|6\r\n1|2|3")


def fields_seeds():
    # First byte: separator; second: field number + 8; then the text.
    for i, (sep, n, text) in enumerate([("=", 1, "key=value"), ("=", 2, "  key  =  value  "), ("|", 3, "a|b|"),
                                        ("|", 4, "a||c"), (",", 2, "5"), ("=", 3, "   "), ("|", 0, "x")]):
        put("fields", "seed%d" % i, sep.encode() + bytes([n + 8]) + text.encode())


def png_bytes(image, **options):
    out = io.BytesIO()
    image.save(out, "PNG", **options)
    return out.getvalue()


def image_seeds():
    for name in ("star.png", "bottom.png"):
        with open(os.path.join(DATA, "252", name), "rb") as f:
            data = f.read()
        put("image", name, data)
        put("image", "cut_" + name, data[: len(data) * 2 // 3])
    gradient = Image.new("RGBA", (12, 9))
    for y in range(9):
        for x in range(12):
            gradient.putpixel((x, y), (x * 20, y * 28, 90, 255 - x * 10))
    put("image", "rgba.png", png_bytes(gradient))
    put("image", "rgb_interlaced.png", png_bytes(gradient.convert("RGB"), interlace=1))
    put("image", "grey.png", png_bytes(gradient.convert("L")))
    put("image", "grey16.png", png_bytes(gradient.convert("L").convert("I")))
    palette = gradient.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=8)
    put("image", "palette_transparent.png", png_bytes(palette, transparency=0))
    put("image", "one_bit.png", png_bytes(gradient.convert("1")))


def wav_bytes(channels, width, rate, frames):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        samples = bytearray()
        for i in range(frames):
            v = math.sin(i * 0.3) * 0.6
            for _ in range(channels):
                if width == 1:
                    samples.append(int(128 + v * 127))
                else:
                    samples += struct.pack("<h", int(v * 32767))
        w.writeframes(bytes(samples))
    return out.getvalue()


def sound_seeds():
    put("sound", "mono8.wav", wav_bytes(1, 1, 11025, 300))
    put("sound", "stereo16.wav", wav_bytes(2, 2, 22050, 400))
    put("sound", "cut.wav", wav_bytes(1, 2, 44100, 200)[:300])
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "tone.wav")
        with open(source, "wb") as f:
            f.write(wav_bytes(1, 2, 8000, 1600))
        target = os.path.join(tmp, "tone.ogg")
        subprocess.run(["oggenc", "-Q", "-q", "-1", "-o", target, source], check=True)
        with open(target, "rb") as f:
            data = f.read()
        put("sound", "tone.ogg", data)
        put("sound", "cut.ogg", data[: len(data) // 2])


def song_seeds():
    music = os.path.join(DATA, "252", "music")
    for name in sorted(os.listdir(music)):
        if name.endswith(".ini"):
            with open(os.path.join(music, name), "rb") as f:
                put("song", name, f.read())


def fnv(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def pace_bytes(points, replay_hash=0x1234, score=900, stamp=1700000000):
    """A pace track as the game codes it: the hero's step from the last point, or the whole place."""
    out = b"VPPACE" + struct.pack("<HIQqqI", 1, 1, replay_hash, score, stamp, len(points))
    last = None
    for x, y, picture, facing in points:
        if last is None or not (-128 < x - last[0] <= 127 and -128 <= y - last[1] <= 127):
            out += struct.pack("<bii", -128, x, y)
        else:
            out += struct.pack("<bb", x - last[0], y - last[1])
        out += bytes([picture | (0x80 if facing < 0 else 0)])
        last = (x, y)
    return out + struct.pack("<Q", fnv(out))


def pace_seeds():
    climb = [(8192 + 2 * i, 163200 - 12 * min(i, 30) + 6 * max(0, i - 30), (i // 3) % 12, 1 if i % 80 < 60 else -1)
             for i in range(120)]
    put("pace", "climb.pace", pace_bytes(climb))
    put("pace", "jumps.pace", pace_bytes([(0, 0, 0, 1), (5000, -300, 12, -1), (5001, -299, 11, 1)]))
    put("pace", "cut.pace", pace_bytes(climb)[:200])


if __name__ == "__main__":
    setup_seeds()
    scores_seeds()
    fields_seeds()
    image_seeds()
    sound_seeds()
    song_seeds()
    pace_seeds()
