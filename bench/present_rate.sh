#!/usr/bin/env bash
# present_rate.sh -- presents per second of the game beside a reference loop in the same X server
#
#   bash bench/present_rate.sh [BUILD_DIR] [SECONDS]
#
# Starts a fresh copy of the game (no Setup.ini: the engine a new player gets) and bench's
# reference_loop side by side under the current DISPLAY, notes every frame each presents (through the
# present_probe library), and prints for the title screen and for a run (the climber walking and
# jumping, whatever befalls him) each program's presents per second, the ratio of the game's to the
# reference's and the 99th percentile of the game's interval between presents. A run that ends holds its
# banner for 1.5 s without presenting, as designed, so the run's figures also give the rate with such
# pauses (any interval over half a second) left out. Also prints which slot the game settled on and
# whether it declared the machine slow.
set -euo pipefail
BUILD="${1:-build}"
SECONDS_EACH="${2:-20}"
BUILD=$(cd "$BUILD" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "present_rate.sh: needs a display (DISPLAY)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/present-rate.XXXX)
trap 'kill $GAME $REF 2>/dev/null || true; wait 2>/dev/null; rm -rf "$WORK"' EXIT
cp -r "$BUILD/game/vodod-pilko" "$BUILD/game/Files" "$WORK/"
rm -f "$WORK/Files/Setup.ini" "$WORK/Files/Debug.txt" "$WORK/Files/252/scores.dat"
log() { tr -d '\r' 2>/dev/null <"$WORK/Files/Debug.txt" || true; }
now_ns() { date +%s%N; }

PRESENT_PROBE_LOG="$WORK/ref.txt" LD_PRELOAD="$BUILD/libpresent_probe.so" \
  "$BUILD/reference_loop" --seconds $((SECONDS_EACH * 2 + 120)) >/dev/null &
REF=$!
PRESENT_PROBE_LOG="$WORK/game.txt" LD_PRELOAD="$BUILD/libpresent_probe.so" "$WORK/vodod-pilko" >/dev/null 2>&1 &
GAME=$!
for _ in $(seq 1 1200); do log | grep -qxF "Finished Loading" && break; sleep 0.1; done
log | grep -qxF "Finished Loading" || { echo "the game did not finish loading" >&2; exit 1; }
sleep 4   # the splash, and the title's panels sliding in

win=$(xdotool search --name '^#252 : Vodod Pilko' | head -1)
title_from=$(now_ns); sleep "$SECONDS_EACH"; title_to=$(now_ns)

# A run: the start key, then the climber walks both ways and jumps.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown z; sleep 0.3; xdotool keyup z
sleep 1
run_from=$(now_ns)
end=$((SECONDS + SECONDS_EACH))
while [ $SECONDS -lt $end ]; do
  xdotool keydown Right; sleep 0.8; xdotool keydown Up; sleep 0.2; xdotool keyup Up Right
  xdotool keydown Left; sleep 0.8; xdotool keyup Left
done
run_to=$(now_ns)

echo "engine: $(log | grep -E $'^\tUsing .* Driver$' | tail -1 | tr -d '\t')"
log | grep -F 'OpenGL draws in software' | tr -d '\t' || true
log | grep -qxF "Settings Overwritten, Set to Default Lower Limits at 30fps." && echo "declared slow: yes" || echo "declared slow: no"
python3 - "$WORK/game.txt" "$WORK/ref.txt" "$title_from" "$title_to" "$run_from" "$run_to" <<'PY'
import sys
game = [int(l) for l in open(sys.argv[1]) if l.strip()]
ref = [int(l) for l in open(sys.argv[2]) if l.strip()]
def stats(times, a, b):
    inside = [t for t in times if a <= t < b]
    rate = len(inside) / ((b - a) / 1e9)
    gaps = sorted((y - x) / 1e6 for x, y in zip(inside, inside[1:]))
    p99 = gaps[min(len(gaps) - 1, int(0.99 * len(gaps)))] if gaps else float('nan')
    held = sum(g for g in gaps if g > 500) / 1e3
    in_play = len(inside) / ((b - a) / 1e9 - held) if (b - a) / 1e9 > held else float('nan')
    return rate, p99, in_play
for name, a, b in (("title", int(sys.argv[3]), int(sys.argv[4])), ("run", int(sys.argv[5]), int(sys.argv[6]))):
    g, gp, gplay = stats(game, a, b)
    r, rp, _ = stats(ref, a, b)
    print(f"RESULT bench=present_rate screen={name} game_fps={g:.2f} reference_fps={r:.2f} "
          f"ratio={g / r if r else float('nan'):.3f} game_p99_ms={gp:.1f} reference_p99_ms={rp:.1f} "
          f"game_fps_without_pauses={gplay:.2f}")
PY
