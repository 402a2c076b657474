#!/bin/sh
# make_test_tone.sh -- the seamless one-second tone the audio tests loop in place of a music track
#
# 441 whole cycles of a sine in exactly 44100 stereo frames, so the end joins the start without a
# step; encoded as Ogg Vorbis like the game's tracks. Needs sox and oggenc (vorbis-tools).
set -e
here=$(dirname "$0")
out="$here/../tests/data/tone_1s.ogg"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -r 44100 -n -r 44100 -c 2 -b 16 "$tmp/tone.wav" synth 44100s sine 441 vol 0.5
oggenc -Q -q 4 -s 1 -o "$out" "$tmp/tone.wav"
echo "wrote $out"
