# sound_loudness.py -- loudness and true peak of the game's sounds (EBU R128 / ITU-R BS.1770), numpy only
#
# Integrated loudness: K-weighting (a high shelf for the head, a high-pass below the bass), mean square per
# 400 ms block with 75 % overlap, an absolute gate at -70 LUFS and a relative gate 10 LU below the loudness
# of the blocks above the absolute gate. Momentary loudness is one 400 ms block; a short effect is heard
# as the loudest of them. True peak is the peak of the signal upsampled four times.
#
# Every sound of the game is set to one loudness plan when it is made (make_sounds.py): the music by its
# integrated loudness, the short effects by their loudest 400 ms, so that at the same volume settings the
# title track, the in-game track and the sequencer's songs sound equally loud and the effects a little
# louder. The files are made at -17 LUFS; the game's volume curve (src/util/volume.cpp) plays the default
# volumes (master and music at 50) 6 dB down, so that the game plays at about -23 LUFS as it starts.
#
# Signals are float arrays in -1..1, of shape (n,) for mono or (n, channels); the rate is in Hz.
# Usage: tools/sound_loudness.py FILE.wav|FILE.ogg ...   prints each file's figures.
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

SILENCE = -70.0          # LUFS of the absolute gate; also what silence reports
BLOCK = 0.4              # seconds of one gating block (momentary loudness)
HOP = 0.1                # seconds between blocks: 75 % overlap
OVERSAMPLE = 4

MUSIC_LUFS = -17.0       # integrated loudness of every music track, and of the songs at full volume
# An effect's loudest 400 ms: the music's own loudest moments run about 2 LU above its average, and an
# effect a little above them is heard over the music without jumping out of it.
EFFECT_LUFS = MUSIC_LUFS + 3.0
DEFAULT_VOLUME_GAIN_DB = -6.02   # the game's volume curve at master and music (or sound) 50: a level of 0.5
MIX_LUFS = MUSIC_LUFS + DEFAULT_VOLUME_GAIN_DB   # the music as the game plays it at the default volumes
TRUE_PEAK_CEILING = -1.0   # dBTP; no sound goes above it, whatever its loudness would ask


def as_channels(signal):
    data = np.asarray(signal, dtype=np.float64)
    return data[:, None] if data.ndim == 1 else data


def biquad_response(b, a, freqs, rate):
    z = np.exp(-2j * np.pi * freqs / rate)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weighting_stages(rate):
    """The two biquads of the K-weighting at any rate, from their analogue definitions (at 48 kHz they
    give the coefficients printed in BS.1770)."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10.0 ** (gain_db / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0), \
            (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1.0 + k / q + k * k
    highpass = (1.0, -2.0, 1.0), (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    return shelf, highpass


def k_weight(signal, rate):
    """K-weighted copy of the signal. The filters are applied through one FFT over the signal followed by
    a second of silence, which holds their decay; the result equals running the two biquads."""
    data = as_channels(signal)
    n = len(data)
    size = n + int(rate)
    freqs = np.fft.rfftfreq(size, 1.0 / rate)
    response = np.ones(len(freqs), dtype=np.complex128)
    for b, a in k_weighting_stages(rate):
        response *= biquad_response(b, a, freqs, rate)
    out = np.empty_like(data)
    for c in range(data.shape[1]):
        out[:, c] = np.fft.irfft(np.fft.rfft(data[:, c], size) * response, size)[:n]
    return out


def block_powers(signal, rate, block=BLOCK, hop=HOP):
    """Mean square of the K-weighted signal over each block, summed over the channels (all weighted 1:
    the game's sounds are mono or stereo). A signal shorter than one block counts as one block padded
    with silence, as it is heard."""
    weighted = k_weight(signal, rate)
    length, step = int(round(block * rate)), int(round(hop * rate))
    if len(weighted) < length:
        weighted = np.concatenate([weighted, np.zeros((length - len(weighted), weighted.shape[1]))])
    energy = np.concatenate([np.zeros(1), np.cumsum(np.sum(weighted * weighted, axis=1))])
    starts = np.arange(0, len(weighted) - length + 1, step)
    return (energy[starts + length] - energy[starts]) / length


def lufs(power):
    """Loudness of a mean square (or of an array of them); silence gives -inf."""
    with np.errstate(divide='ignore'):
        return -0.691 + 10.0 * np.log10(power)


def integrated_loudness(signal, rate):
    powers = block_powers(signal, rate)
    loud = powers[lufs(powers) > SILENCE]
    if len(loud) == 0:
        return SILENCE
    gated = loud[lufs(loud) > lufs(np.mean(loud)) - 10.0]
    return float(lufs(np.mean(gated)))


def max_momentary_loudness(signal, rate):
    """The loudest 400 ms of the signal, in 10 ms steps."""
    return max(SILENCE, float(lufs(np.max(block_powers(signal, rate, hop=0.01)))))


def true_peak(signal, rate):
    """Peak in dBTP: the signal upsampled four times by a windowed-sinc interpolator (12 taps a phase)."""
    data = as_channels(signal)
    taps_per_phase = 12
    n = np.arange(taps_per_phase * OVERSAMPLE) - (taps_per_phase * OVERSAMPLE - 1) / 2.0
    kernel = np.sinc(n / OVERSAMPLE) * np.kaiser(len(n), 8.0)
    peak = float(np.max(np.abs(data))) if len(data) else 0.0
    for c in range(data.shape[1]):
        for phase in range(OVERSAMPLE):
            taps = kernel[phase::OVERSAMPLE]
            taps = taps / np.sum(taps)
            peak = max(peak, float(np.max(np.abs(np.convolve(data[:, c], taps)))))
    return 20.0 * np.log10(peak) if peak > 0 else -np.inf


def gain_to(signal, rate, target, measure):
    """The gain in dB that brings measure(signal) to target without the true peak passing the ceiling.
    Rounded to 0.01 dB, so that the last bits of a float sum never change the files made."""
    loudness_gain = target - measure(signal, rate)
    peak_gain = TRUE_PEAK_CEILING - true_peak(signal, rate)
    return round(min(loudness_gain, peak_gain), 2)


def scaled(signal, gain_db):
    return np.asarray(signal) * 10.0 ** (gain_db / 20.0)


def level_music(signal, rate):
    return scaled(signal, gain_to(signal, rate, MUSIC_LUFS, integrated_loudness))


def level_effect(signal, rate):
    return scaled(signal, gain_to(signal, rate, EFFECT_LUFS, max_momentary_loudness))


def read_wav(path):
    """(signal, rate) of a 16-bit PCM WAV file."""
    with wave.open(path, 'rb') as source:
        if source.getsampwidth() != 2:
            raise ValueError('%s: only 16-bit WAV files are measured' % path)
        frames = source.readframes(source.getnframes())
        data = np.frombuffer(frames, dtype='<i2').astype(np.float64) / 32768.0
        return data.reshape(-1, source.getnchannels()), source.getframerate()


def read_sound(path):
    """(signal, rate) of a WAV file, or of an Ogg Vorbis file decoded by oggdec (vorbis-tools)."""
    if not path.lower().endswith('.ogg'):
        return read_wav(path)
    with tempfile.TemporaryDirectory() as tmp:
        decoded = os.path.join(tmp, 'decoded.wav')
        subprocess.run(['oggdec', '-Q', '-b', '16', '-o', decoded, path], check=True)
        return read_wav(decoded)


def describe(signal, rate):
    return 'integrated %6.1f LUFS, loudest 400 ms %6.1f LUFS, true peak %5.1f dBTP' % (
        integrated_loudness(signal, rate), max_momentary_loudness(signal, rate), true_peak(signal, rate))


def main():
    if len(sys.argv) < 2:
        print('usage: sound_loudness.py FILE.wav|FILE.ogg ...', file=sys.stderr)
        return 2
    for path in sys.argv[1:]:
        signal, rate = read_sound(path)
        print('%-40s %s' % (path, describe(signal, rate)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
