#!/usr/bin/env bash
# A whole session as a player has it, for the sanitizer build above all: start, a run, the settings
# panel opened and closed, the pause menu (Quit), the name entry and the farewell window. The game must
# exit 0 and print no sanitizer report.
source "$(dirname "$0")/common.bash"
make_game_copy session
SCORES="$WORK/Files/252/scores.dat"
start_game
wait_for_window
wait_for_log "Finished Loading" 120
sleep 3

# Right starts the run; the settings panel opens and closes (each Tab saves Setup.ini); then, in a
# program that has the pause menu, Escape opens it, Up picks Quit and Escape leaves with it.
key Right
sleep 1
keydown Right
sleep 1.5
keyup Right
key Tab
sleep 2
key Tab
sleep 1
[ -s "$WORK/Files/Setup.ini" ] || fail "Tab did not save Setup.ini"
if grep -aq 'Continue' "$WORK/vodod-pilko"; then
  key Escape
  sleep 1
  key Up
  sleep 0.5
  key Escape
  sleep 2
else
  note "this program has no pause menu yet: the run ends under the rocks"
fi

# Should the run still go on, walking off the tower ends it under the rocks.
keydown Left
sleep 20
keyup Left
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  sleep 5
  key $(printf 'BackSpace %.0s' $(seq 1 16))
  type_text "Sanitized"
  sleep 1
  key Return
  sleep 1
  [ -s "$SCORES" ] && break
  note "no record yet (attempt $attempt)"
done
[ -s "$SCORES" ] || fail "no scores.dat after the run"
line1=$(tr -d '\r' <"$SCORES" | head -1)
note "record: $line1"
grep -q '^[0-9]*|[^|]*Sanitized|' <<<"$line1" || fail "record line 1: $line1"
case "$line1" in
  *"|1") note "the run ended through Quit in the pause menu" ;;
  *) note "the run ended under the rocks (no pause menu to quit from)" ;;
esac

# Escape at the title opens the farewell window, any key ends it; on a busy machine the title may still
# be sliding its panels in, so try again until the program has ended.
sleep 2
for _ in 1 2 3 4 5; do
  key Escape; sleep 1; key space; sleep 2
  kill -0 "$GAME_PID" 2>/dev/null || break
done
wait_exit 30
[ "$GAME_RC" = "0" ] || { cat "$WORK/stdout.txt"; fail "exit code $GAME_RC"; }
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$WORK/stdout.txt"; then
  cat "$WORK/stdout.txt"
  fail "a sanitizer report"
fi
finish
