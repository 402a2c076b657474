# sound_samples.py -- the sequencer's sample sets: two drum kits and the bass, lead and accompaniment voices
#
# Every pitched sample sounds the note C at playback rate 1.0: the bass samples C2 (65.41 Hz), the lead
# and accompaniment samples C4 (261.63 Hz). The sequencer reaches other notes by playing them faster or
# slower (up to three times), so the tones keep their harmonics well below the Nyquist limit of the
# samples' own rate, and every sample fades out to exact silence at its end.
#
# Samples are mono 16-bit WAV at 22050 Hz: the songs only need short notes, and small files load fast.
import os

import numpy as np

from sound_loudness import MUSIC_LUFS, TRUE_PEAK_CEILING, max_momentary_loudness, true_peak
from sound_synth import normalize, note_freq, noise

SAMPLE_RATE = 22050
BASS_PITCH = note_freq('C2')
TONE_PITCH = note_freq('C4')
TOP_PARTIAL = 3500.0   # highest partial at rate 1.0, so rate 3.0 stays below 11 kHz


def t_of(seconds):
    return np.arange(int(round(seconds * SAMPLE_RATE))) / SAMPLE_RATE


def filtered_noise(n, seed, low=0.0, high=SAMPLE_RATE / 2):
    """Band-limited noise at the sample rate (the shared filter works at 44.1 kHz: resample its bins)."""
    spectrum = np.fft.rfft(noise(n, seed))
    freqs = np.fft.rfftfreq(n, 1.0 / SAMPLE_RATE)
    gain = np.ones_like(freqs)
    if low > 0:
        gain *= 1.0 / (1.0 + (low / np.maximum(freqs, 1.0)) ** 4)
    if high < SAMPLE_RATE / 2:
        gain *= 1.0 / (1.0 + (freqs / high) ** 4)
    return np.fft.irfft(spectrum * gain, n)


def harmonics(freq, t, amps, decay=0.0):
    """Sum of harmonics k * freq with amplitude amps[k-1]; upper ones fade faster when decay > 0."""
    out = np.zeros(len(t))
    for k, amp in enumerate(amps, start=1):
        if amp == 0 or k * freq > TOP_PARTIAL:
            continue
        part = amp * np.sin(2 * np.pi * k * freq * t)
        if decay > 0 and k > 1:
            part *= np.exp(-t * decay * (k - 1))
        out += part
    return out


def envelope(t, attack, hold, release):
    """Linear attack, flat hold, exponential release that reaches exact zero at the end."""
    env = np.ones(len(t))
    if attack > 0:
        env = np.minimum(env, t / attack)
    tail = t > attack + hold
    env[tail] = np.exp(-(t[tail] - attack - hold) / release * 4.0)
    return finish(env)


def finish(signal):
    """Ends every sample at exact silence over its last 5 ms, so a cut-off never clicks."""
    n = min(len(signal), int(0.005 * SAMPLE_RATE))
    if n > 0:
        signal = signal.copy()
        signal[-n:] *= np.linspace(1.0, 0.0, n)
    return signal


def saw(count):
    return [1.0 / k for k in range(1, count + 1)]


def square(count):
    return [1.0 / k if k % 2 else 0.0 for k in range(1, count + 1)]


# ---------------------------------------------------------------- drum kit 1: the beat
# 1 kick, 2 snare, 3 closed hat, 4 open hat, 5 crash, 6 low tom, 7 high tom, 8 clap

def kick():
    t = t_of(0.4)
    pitch = 50.0 + 110.0 * np.exp(-t / 0.03)
    body = np.tanh(2.2 * np.sin(2 * np.pi * np.cumsum(pitch) / SAMPLE_RATE) * np.exp(-t / 0.18))
    click = filtered_noise(len(t), 21, 1500, 8000) * np.exp(-t / 0.003) * 0.3
    return finish(body + click)


def snare():
    t = t_of(0.3)
    body = (np.sin(2 * np.pi * 190 * t) + 0.5 * np.sin(2 * np.pi * 330 * t)) * np.exp(-t / 0.05)
    rattle = filtered_noise(len(t), 22, 1000, 9000) * np.exp(-t / 0.09)
    return finish(0.55 * body + rattle)


def hat(seconds, seed):
    t = t_of(seconds)
    return finish(filtered_noise(len(t), seed, 6500) * np.exp(-t / (seconds / 4.0)))


def crash():
    t = t_of(1.5)
    wash = filtered_noise(len(t), 25, 3000)
    return finish(wash * np.exp(-t / 0.5) * (1 + 0.2 * np.sin(2 * np.pi * 7 * t)))


def tom(freq, seed):
    t = t_of(0.45)
    pitch = freq * (1.0 + 0.5 * np.exp(-t / 0.04))
    body = np.sin(2 * np.pi * np.cumsum(pitch) / SAMPLE_RATE) * np.exp(-t / 0.16)
    skin = filtered_noise(len(t), seed, 200, 3000) * np.exp(-t / 0.02) * 0.3
    return finish(body + skin)


def clap():
    t = t_of(0.3)
    bursts = sum(np.exp(-np.maximum(t - d, 0) / 0.006) * (t >= d) for d in (0.0, 0.011, 0.022))
    tail = np.exp(-np.maximum(t - 0.03, 0) / 0.08) * (t >= 0.03)
    return finish(filtered_noise(len(t), 28, 900, 5000) * (bursts + 0.7 * tail))


# ---------------------------------------------------------------- drum kit 2: hand percussion
# 1 low conga, 2 rim, 3 shaker, 4 tambourine, 5 bell, 6 high conga, 7 woodblock, 8 finger snap

def conga(freq, seed):
    t = t_of(0.35)
    pitch = freq * (1.0 + 0.15 * np.exp(-t / 0.02))
    body = np.sin(2 * np.pi * np.cumsum(pitch) / SAMPLE_RATE) * np.exp(-t / 0.11)
    slap = filtered_noise(len(t), seed, 800, 5000) * np.exp(-t / 0.008) * 0.4
    return finish(body + slap)


def rim():
    t = t_of(0.12)
    tone = np.sin(2 * np.pi * 1700 * t) + 0.6 * np.sin(2 * np.pi * 2450 * t)
    return finish(tone * np.exp(-t / 0.012) + filtered_noise(len(t), 32, 2000) * np.exp(-t / 0.004) * 0.5)


def shaker():
    t = t_of(0.16)
    shape = np.minimum(t / 0.03, 1.0) * np.exp(-t / 0.05)
    return finish(filtered_noise(len(t), 33, 5000, 10000) * shape)


def tambourine():
    t = t_of(0.35)
    jingle = filtered_noise(len(t), 34, 5500) * (1 + 0.6 * np.sin(2 * np.pi * 31 * t))
    return finish(jingle * np.exp(-t / 0.09))


def bell():
    t = t_of(0.8)
    tone = sum(a * np.sin(2 * np.pi * f * t) for f, a in ((880, 1.0), (1330, 0.6), (2210, 0.4), (3010, 0.2)))
    return finish(tone * np.exp(-t / 0.25) * 0.6)


def woodblock():
    t = t_of(0.15)
    tone = np.sin(2 * np.pi * 1050 * t) + 0.4 * np.sin(2 * np.pi * 2640 * t)
    return finish(tone * np.exp(-t / 0.025))


def snap():
    t = t_of(0.18)
    return finish(filtered_noise(len(t), 38, 1800, 7000) * np.exp(-t / 0.02))


# ---------------------------------------------------------------- bass voices (C2 at rate 1.0)

def bass_pluck():
    t = t_of(0.7)
    tone = harmonics(BASS_PITCH, t, saw(40), 9.0) + 0.7 * np.sin(2 * np.pi * BASS_PITCH * t)
    return tone * envelope(t, 0.004, 0.25, 0.35)


def bass_round():
    t = t_of(0.7)
    tone = np.sin(2 * np.pi * BASS_PITCH * t) + 0.35 * np.sin(2 * np.pi * 2 * BASS_PITCH * t)
    tone += 0.12 * np.sin(2 * np.pi * 3 * BASS_PITCH * t)
    return tone * envelope(t, 0.01, 0.3, 0.3)


def bass_square():
    t = t_of(0.6)
    tone = harmonics(BASS_PITCH, t, square(31), 5.0)
    return tone * envelope(t, 0.005, 0.2, 0.3)


def bass_fm():
    t = t_of(0.7)
    index = 2.5 * np.exp(-t / 0.08)
    tone = np.sin(2 * np.pi * BASS_PITCH * t + index * np.sin(2 * np.pi * BASS_PITCH * t))
    return tone * envelope(t, 0.003, 0.2, 0.4)


# ---------------------------------------------------------------- lead voices (C4 at rate 1.0)

def lead_square():
    t = t_of(0.8)
    tone = harmonics(TONE_PITCH, t, square(13), 1.2) * (1 + 0.06 * np.sin(2 * np.pi * 5.5 * t))
    return tone * envelope(t, 0.008, 0.35, 0.35)


def lead_bell():
    t = t_of(0.9)
    index = 1.8 * np.exp(-t / 0.3)
    tone = np.sin(2 * np.pi * TONE_PITCH * t + index * np.sin(2 * np.pi * 3.5 * TONE_PITCH * t))
    return tone * envelope(t, 0.002, 0.05, 0.8)


def lead_flute():
    t = t_of(0.8)
    tone = np.sin(2 * np.pi * TONE_PITCH * t) + 0.25 * np.sin(2 * np.pi * 2 * TONE_PITCH * t)
    tone *= 1 + 0.04 * np.sin(2 * np.pi * 5 * t)
    breath = filtered_noise(len(t), 41, 800, 3000) * 0.08
    return (tone + breath) * envelope(t, 0.04, 0.35, 0.35)


def lead_saw():
    t = t_of(0.8)
    tone = harmonics(TONE_PITCH, t, saw(13), 2.0) + 0.6 * harmonics(TONE_PITCH * 1.005, t, saw(13), 2.0)
    return tone * envelope(t, 0.01, 0.3, 0.4)


# ---------------------------------------------------------------- accompaniment voices (C4 at rate 1.0)

def acc_pad():
    t = t_of(1.2)
    partials = [1.0 / k ** 1.6 for k in range(1, 11)]
    tone = sum(harmonics(TONE_PITCH * d, t, partials) for d in (0.996, 1.0, 1.004))
    return tone * envelope(t, 0.15, 0.5, 0.5)


def acc_piano():
    t = t_of(1.0)
    tone = harmonics(TONE_PITCH, t, [1.0, 0.5, 0.25, 0.3, 0.1, 0.08], 3.0)
    tone *= 1 + 0.05 * np.sin(2 * np.pi * 4 * t)
    return tone * envelope(t, 0.004, 0.02, 0.9)


def acc_pluck():
    t = t_of(0.6)
    tone = harmonics(TONE_PITCH, t, square(13), 10.0) * np.exp(-t / 0.15)
    return tone * envelope(t, 0.002, 0.4, 0.15)


def acc_organ():
    t = t_of(0.9)
    tone = sum(a * np.sin(2 * np.pi * m * TONE_PITCH * t) for m, a in ((0.5, 0.5), (1, 1.0), (2, 0.5), (3, 0.25), (4, 0.2)))
    return tone * envelope(t, 0.02, 0.5, 0.3)


KITS = {
    'd1': [kick, snare, lambda: hat(0.08, 23), lambda: hat(0.4, 24), crash,
           lambda: tom(95, 26), lambda: tom(150, 27), clap],
    'd2': [lambda: conga(140, 31), rim, shaker, tambourine, bell,
           lambda: conga(210, 36), woodblock, snap],
}
PITCHED = {
    'bass': [bass_pluck, bass_round, bass_square, bass_fm],
    'lead': [lead_square, lead_bell, lead_flute, lead_saw],
    'accompany': [acc_pad, acc_piano, acc_pluck, acc_organ],
}
# Level of each kind: the loudest 400 ms at rate 1.0, in LUFS (sound_loudness.py). Every pitched sample
# of a kind is set to its kind's level, so whichever sample a section draws, the part keeps its loudness.
# A drum kit is scaled as a whole to put its loudest sound at the level: its sounds keep the balance
# their shapes give them (each made at the same peak), the hats below the kick.
LEVELS = {'d1': -9.0, 'd2': -14.0, 'bass': -9.0, 'lead': -10.0, 'accompany': -10.0}
# The sequencer sums five parts at the music volume, where a track is one sound: this trim brings the
# songs, rendered at full music volume, to the music tracks' loudness. The levels above only balance the
# parts; untrimmed, they give songs of about -7.4 LUFS, as measured over the renders of
# make_sounds.py --measure --song-player build/game/song-player (measure again after changing them).
SONG_TRIM = MUSIC_LUFS - (-7.4)


def write_mono(path, signal):
    import wave
    pcm = (np.clip(signal, -1.0, 1.0) * 32767.0).round().astype('<i2')
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(pcm.tobytes())


def file_name(kind, n):
    return ('%s-%d.wav' if kind in KITS else '%s%d.wav') % (kind, n)


def paths(folder):
    """Every sample file of the sets, in the order they are written."""
    kinds = [(kind, len(makers)) for kind, makers in list(KITS.items()) + list(PITCHED.items())]
    return [os.path.join(folder, file_name(kind, n)) for kind, count in kinds for n in range(1, count + 1)]


def loudest(signal):
    return max_momentary_loudness(signal, SAMPLE_RATE)


def levelled_kit(kind):
    sounds = [normalize(make(), 1.0) for make in KITS[kind]]
    gain = LEVELS[kind] + SONG_TRIM - max(loudest(sound) for sound in sounds)
    return [capped(sound, gain) for sound in sounds]


def levelled_voices(kind):
    sounds = [make() for make in PITCHED[kind]]
    return [capped(sound, LEVELS[kind] + SONG_TRIM - loudest(sound)) for sound in sounds]


def capped(signal, gain_db):
    """The signal scaled by gain_db (rounded, so float noise never changes a file), but never lifted past
    the true-peak ceiling."""
    gain_db = round(min(gain_db, TRUE_PEAK_CEILING - true_peak(signal, SAMPLE_RATE)), 2)
    return signal * 10.0 ** (gain_db / 20.0)


def write_all(folder):
    """Writes every sample set into folder (the game's music/ folder); returns the paths written."""
    os.makedirs(folder, exist_ok=True)
    written = []
    for kind in list(KITS) + list(PITCHED):
        sounds = levelled_kit(kind) if kind in KITS else levelled_voices(kind)
        for n, sound in enumerate(sounds, start=1):
            path = os.path.join(folder, file_name(kind, n))
            write_mono(path, sound)
            written.append(path)
    return written
