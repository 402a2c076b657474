#!/usr/bin/env bash
# F11 on the title and in a run saves two PNG files of the window's size; Escape held in the run opens
# the pause menu, Quit ends the run, and the run entered under a name is recorded with its quit flag.
# Then Alt+F4 at the name entry of a second quit run keeps that run too.
source "$(dirname "$0")/common.bash"
make_game_copy pause
SCORES="$WORK/Files/252/scores.dat"
hold() { focus; xdotool keydown "$1"; sleep "${2:-0.25}"; xdotool keyup "$1"; sleep 0.3; }
# Screenshots written in full: the log tells when each file is complete.
shots() { log_text | grep -cxF $'\tSaved Screenshot 1'; }

start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
size=$(window_size)
note "window $size"

key F11
for _ in $(seq 1 50); do [ "$(shots)" = "1" ] && break; sleep 0.2; done
[ "$(shots)" = "1" ] || fail "F11 on the title saved $(shots) files"

hold Right 0.5            # starts a run
sleep 0.5
key F11
for _ in $(seq 1 50); do [ "$(shots)" = "2" ] && break; sleep 0.2; done
[ "$(shots)" = "2" ] || fail "F11 in the run: $(shots) files"
for f in "$WORK/Files/"*.png; do
  s=$(identify -format '%wx%h' "$f")
  [ "$s" = "$size" ] || fail "screenshot $f is $s, the window $size"
done
[ "$(ls "$WORK/Files/"*.png | wc -l)" = "2" ] || fail "not two PNG files"

quit_run() {
  hold Escape 0.3           # the pause menu
  sleep 0.7
  screenshot "$WORK/pause-$1.png"
  hold Down                 # Quit
  hold space                # chosen
  sleep 2.5                 # the banner and its pause
  enter_name "$1"
}

quit_run Quitter
key Return
for _ in $(seq 1 30); do [ -s "$SCORES" ] && break; sleep 0.2; done
line1=$(tr -d '\r' <"$SCORES" | head -1)
note "record: $line1"
grep -q '^[0-9]*|Quitter|0|[0-9]*|0|0|0|1$' <<<"$line1" || fail "the quit run's record: $line1"

# A second run, quit, named and closed at the name entry by Alt+F4 held as a person holds it.
sleep 2
hold Right 0.5
sleep 1
quit_run Closer
to_farewell alt+F4 0.3
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
tr -d '\r' <"$SCORES" | grep -q '^[0-9]*|Closer|0|[0-9]*|0|0|0|1$' || fail "the run closed at the name entry was lost"
[ "$(tr -d '\r' <"$SCORES" | wc -l)" = "4" ] || fail "scores.dat does not hold two records"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
finish
