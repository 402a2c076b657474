# sound_loudness_test.py -- the loudness meter that levels the game's sounds reads the reference signals
# right, and the game's sounds are at the levels it set them to
#
# Run: python3 -m unittest discover -s tests/tools -p '*_test.py'   (needs numpy)
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))

import sound_loudness as meter   # noqa: E402


def sine(dbfs, seconds, rate, freq=997.0, channels=2):
    """A sine whose peak is dbfs, on every channel."""
    t = np.arange(int(seconds * rate)) / rate
    wave = 10.0 ** (dbfs / 20.0) * np.sin(2 * np.pi * freq * t)
    return np.stack([wave] * channels, axis=1)


def steps(rate, *parts):
    return np.concatenate([sine(dbfs, seconds, rate) for dbfs, seconds in parts])


class IntegratedLoudness(unittest.TestCase):
    def test_reference_signals(self):
        # The stereo sine cases of EBU Tech 3341: a sine at -23 dBFS on both channels reads -23 LUFS,
        # and quieter passages before and after it fall under the gates.
        cases = [
            ('sine at -23 dBFS', lambda r: sine(-23, 20, r), 48000, -23.0),
            ('sine at -33 dBFS', lambda r: sine(-33, 20, r), 48000, -33.0),
            ('relative gate', lambda r: steps(r, (-36, 10), (-23, 60), (-36, 10)), 48000, -23.0),
            ('absolute gate', lambda r: steps(r, (-72, 10), (-36, 10), (-23, 60), (-36, 10), (-72, 10)),
             48000, -23.0),
            ('at the game\'s 44.1 kHz', lambda r: sine(-23, 20, r), 44100, -23.0),
            ('mono at 22.05 kHz, one channel', lambda r: sine(-20, 10, r, channels=1)[:, 0], 22050, -23.0),
        ]
        for name, make, rate, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(meter.integrated_loudness(make(rate), rate), expected, delta=0.1)

    def test_silence_reads_the_absolute_gate(self):
        self.assertEqual(meter.integrated_loudness(np.zeros((44100, 2)), 44100), meter.SILENCE)


class ShortSounds(unittest.TestCase):
    def test_a_sound_shorter_than_a_block_counts_with_the_silence_around_it(self):
        rate = 44100
        steady = meter.max_momentary_loudness(sine(-20, 2, rate, channels=1), rate)
        burst = meter.max_momentary_loudness(sine(-20, 0.1, rate, channels=1), rate)
        self.assertAlmostEqual(burst - steady, 10 * np.log10(0.1 / 0.4), delta=0.15)

    def test_the_loudest_block_wins(self):
        rate = 44100
        signal = steps(rate, (-40, 3), (-20, 1), (-40, 3))
        self.assertAlmostEqual(meter.max_momentary_loudness(signal, rate),
                               meter.integrated_loudness(sine(-20, 5, rate), rate), delta=0.1)


class TruePeak(unittest.TestCase):
    def test_finds_the_peak_between_samples(self):
        # A quarter-rate sine sampled 45 degrees off its crests: every sample is 3 dB below the peak.
        rate = 48000
        n = np.arange(rate)
        signal = 0.5 * np.sin(2 * np.pi * n / 4 + np.pi / 4)
        self.assertAlmostEqual(20 * np.log10(np.max(np.abs(signal))), -9.03, delta=0.01)
        self.assertAlmostEqual(meter.true_peak(signal, rate), 20 * np.log10(0.5), delta=0.2)


class Levelling(unittest.TestCase):
    def test_music_meets_the_target_and_a_peaky_sound_stops_at_the_ceiling(self):
        rate = 44100
        music = sine(-6, 10, rate) * (1 + 0.5 * np.sin(np.linspace(0, 20, 10 * rate)))[:, None] / 1.5
        levelled = meter.level_music(music, rate)
        self.assertAlmostEqual(meter.integrated_loudness(levelled, rate), meter.MUSIC_LUFS, delta=0.05)

        clicks = np.zeros((5 * rate, 2))
        clicks[::rate // 2] = 0.01   # very little energy, so the loudness asks for far more than fits
        levelled = meter.level_music(clicks, rate)
        self.assertLess(meter.integrated_loudness(levelled, rate), meter.MUSIC_LUFS)
        self.assertAlmostEqual(meter.true_peak(levelled, rate), meter.TRUE_PEAK_CEILING, delta=0.05)


ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
GAME = os.path.join(ROOT, 'data', 'Files', '252')
TRACKS = [os.path.join(GAME, name) for name in ('Theme.ogg', 'Ingame.ogg')]
EFFECTS = [os.path.join(ROOT, 'data', 'Files', 'Common', 'badgeget.wav')] + \
          [os.path.join(GAME, '%03d.wav' % n) for n in (2, 3, 4, 5)]


def have_oggdec():
    return any(os.access(os.path.join(folder, 'oggdec'), os.X_OK)
               for folder in os.environ.get('PATH', '').split(os.pathsep))


class GameSounds(unittest.TestCase):
    """The sounds in data/Files as make_sounds.py left them: each at its level, none over the ceiling, and
    the songs, played by the game's own sequencer at the default volumes, at the loudness of the game."""

    def check_peak(self, signal, rate):
        self.assertLessEqual(meter.true_peak(signal, rate), meter.TRUE_PEAK_CEILING + 0.05)

    def test_tracks_are_at_the_music_level(self):
        if not have_oggdec():
            self.skipTest('oggdec (vorbis-tools) is not installed')
        for path in TRACKS:
            with self.subTest(os.path.basename(path)):
                signal, rate = meter.read_sound(path)
                self.assertAlmostEqual(meter.integrated_loudness(signal, rate), meter.MUSIC_LUFS, delta=0.3)
                self.check_peak(signal, rate)

    def test_effects_are_a_little_above_the_music(self):
        # An effect stops below its level only where its true peak reached the ceiling first.
        for path in EFFECTS:
            with self.subTest(os.path.basename(path)):
                signal, rate = meter.read_sound(path)
                loudest = meter.max_momentary_loudness(signal, rate)
                self.assertLessEqual(loudest, meter.EFFECT_LUFS + 0.1)
                self.assertGreater(loudest, meter.MUSIC_LUFS + 1.0)
                if loudest < meter.EFFECT_LUFS - 0.1:
                    self.assertAlmostEqual(meter.true_peak(signal, rate), meter.TRUE_PEAK_CEILING, delta=0.1)
                self.check_peak(signal, rate)

    def test_songs_at_the_default_volumes_play_at_the_mix_level(self):
        # The song player renders through the game's sequencer, mixer and volume curve at the default
        # volumes; CMake names it in VP_SONG_PLAYER. The sequencer's random choices make some sections
        # fuller than others, so one render is within about 1.5 LU of the plan.
        player = os.environ.get('VP_SONG_PLAYER')
        if not player or not os.access(player, os.X_OK):
            self.skipTest('VP_SONG_PLAYER names no song player')
        with tempfile.TemporaryDirectory() as tmp:
            for song in ('skyward', 'undertow'):
                with self.subTest(song):
                    out = os.path.join(tmp, song + '.wav')
                    subprocess.run([player, os.path.join(GAME, 'music', song + '.ini'), '--seed', '1',
                                    '--seconds', '60', '--render', out], check=True)
                    signal, rate = meter.read_wav(out)
                    self.assertAlmostEqual(meter.integrated_loudness(signal, rate), meter.MIX_LUFS, delta=1.5)


if __name__ == '__main__':
    unittest.main()
