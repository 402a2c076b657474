#!/usr/bin/python3
# make_sounds.py -- renders every sound and music track of the game into data/Files
#
# Usage: tools/make_sounds.py [--only NAME ...]   (names: badgeget 002 003 004 005 Theme Ingame samples)
#        tools/make_sounds.py --measure [--song-player PATH]
# (samples: the music sequencer's sample sets in Files/252/music/)
# Every sound is set to the loudness plan of sound_loudness.py as it is made, and its figures are printed.
# --measure only measures the files as they are; with --song-player (build/game/song-player) it also
# renders the two songs over a few seeds and measures them, which is how the sample sets' level is checked.
# Needs numpy and, for the music, oggenc and oggdec (vorbis-tools). The output is deterministic: the same
# scripts always give the same samples.
import argparse
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sound_effects   # noqa: E402
import sound_loudness  # noqa: E402
import sound_music     # noqa: E402
import sound_samples   # noqa: E402
from sound_synth import RATE, write_wav   # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMON = os.path.join(ROOT, 'data', 'Files', 'Common')
GAME = os.path.join(ROOT, 'data', 'Files', '252')

EFFECTS = {
    'badgeget': (os.path.join(COMMON, 'badgeget.wav'), sound_effects.badge_jingle),
    '002': (os.path.join(GAME, '002.wav'), sound_effects.jump_one),
    '003': (os.path.join(GAME, '003.wav'), sound_effects.jump_two),
    '004': (os.path.join(GAME, '004.wav'), sound_effects.rock_hit),
    '005': (os.path.join(GAME, '005.wav'), sound_effects.game_over),
}
MUSIC = {
    'Theme': (os.path.join(GAME, 'Theme.ogg'), sound_music.title_music),
    'Ingame': (os.path.join(GAME, 'Ingame.ogg'), sound_music.ingame_music),
}


SONGS = ('skyward', 'undertow')
SONG_SEEDS = (1, 2, 3, 4)
SONG_SECONDS = 120
SONG_PLAYER_VOLUME = 0.5   # song-player renders at the game's default volumes, master and music at 50


def encode_ogg(path, stereo):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'music.wav')
        write_wav(wav, stereo, channels=2)
        subprocess.run(['oggenc', '-Q', '-q', '4', '-s', '252', '-o', path, wav], check=True)


def write_music(path, stereo):
    """Encodes the levelled track. The encoder's ringing can lift the true peak a little: if the decoded
    file passes the ceiling, the track is encoded again that much quieter."""
    stereo = sound_loudness.level_music(stereo, RATE)
    for _ in range(3):
        encode_ogg(path, stereo)
        decoded, rate = sound_loudness.read_sound(path)
        over = sound_loudness.true_peak(decoded, rate) - sound_loudness.TRUE_PEAK_CEILING
        if over <= 0:
            break
        stereo = sound_loudness.scaled(stereo, -round(over + 0.05, 2))


def report(path):
    signal, rate = sound_loudness.read_sound(path)
    print('%-36s %s' % (os.path.relpath(path, ROOT), sound_loudness.describe(signal, rate)))


def measure_songs(song_player):
    """Renders each song over a few seeds with the game's own sequencer and prints its loudness, as heard
    at full music volume (the renders are made at the default volumes and lifted by that)."""
    lift = -20.0 * math.log10(SONG_PLAYER_VOLUME)
    figures = []
    with tempfile.TemporaryDirectory() as tmp:
        for song in SONGS:
            for seed in SONG_SEEDS:
                out = os.path.join(tmp, '%s-%d.wav' % (song, seed))
                subprocess.run([song_player, os.path.join(GAME, 'music', song + '.ini'), '--seed', str(seed),
                                '--seconds', str(SONG_SECONDS), '--render', out], check=True)
                signal, rate = sound_loudness.read_wav(out)
                loudness = sound_loudness.integrated_loudness(signal, rate) + lift
                peak = sound_loudness.true_peak(signal, rate) + lift
                figures.append(loudness)
                print('song %-9s seed %d, %d s   integrated %6.1f LUFS, true peak %5.1f dBTP at full volume'
                      % (song, seed, SONG_SECONDS, loudness, peak))
    print('songs on average %.1f LUFS at full volume (music tracks: %.1f LUFS)'
          % (sum(figures) / len(figures), sound_loudness.MUSIC_LUFS))


def measure(song_player):
    for path, _ in list(EFFECTS.values()) + list(MUSIC.values()):
        report(path)
    for path in sound_samples.paths(os.path.join(GAME, 'music')):
        report(path)
    if song_player:
        measure_songs(song_player)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--only', nargs='*', default=None)
    parser.add_argument('--measure', action='store_true', help='only measure the sounds as they are')
    parser.add_argument('--song-player', help='the song-player program, to measure the songs with')
    args = parser.parse_args()
    if args.measure:
        measure(args.song_player)
        return
    wanted = set(args.only) if args.only else set(EFFECTS) | set(MUSIC) | {'samples'}
    os.makedirs(COMMON, exist_ok=True)
    os.makedirs(GAME, exist_ok=True)
    for name, (path, make) in EFFECTS.items():
        if name in wanted:
            write_wav(path, sound_loudness.level_effect(make(), RATE))
            report(path)
    for name, (path, make) in MUSIC.items():
        if name in wanted:
            write_music(path, make())
            report(path)
    if 'samples' in wanted:
        for path in sound_samples.write_all(os.path.join(GAME, 'music')):
            report(path)
    if args.song_player:
        measure_songs(args.song_player)


if __name__ == '__main__':
    main()
