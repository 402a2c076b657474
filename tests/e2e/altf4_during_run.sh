#!/usr/bin/env bash
# Alt+F4 in the middle of a run leads to the farewell window; the unfinished run leaves no record.
source "$(dirname "$0")/common.bash"
make_game_copy altf4
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
key Right          # any start control starts a run
sleep 1
keydown Right
sleep 1.5
keyup Right
screenshot "$WORK/run.png"
to_farewell alt+F4
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
[ -f "$WORK/Files/Setup.ini" ] || fail "settings not saved"
if [ -f "$WORK/Files/252/scores.dat" ]; then
  [ -s "$WORK/Files/252/scores.dat" ] && fail "an unfinished run was recorded"
fi
finish
