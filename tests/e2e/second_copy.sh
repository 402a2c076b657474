#!/usr/bin/env bash
# A second start for the same player's folder while the game runs tells the player so (stderr and a
# message box) and exits 1, leaving the first copy and its files alone; once the first has ended, or
# died by kill -9, the game starts again as usual.
source "$(dirname "$0")/common.bash"
make_game_copy second

start_game
wait_for_window
wait_for_log "Finished Loading" 120
FIRST=$GAME_PID
log_before=$(log_text)

(cd / && exec "$WORK/vodod-pilko") >"$WORK/second.txt" 2>&1 &
SECOND=$!
answer_box "$SECOND"
for _ in $(seq 1 100); do kill -0 "$SECOND" 2>/dev/null || break; sleep 0.1; done
kill -0 "$SECOND" 2>/dev/null && { kill -9 "$SECOND"; fail "the second copy did not stop"; }
wait "$SECOND"; rc=$?
[ "$rc" = "1" ] || fail "the second copy's exit code is $rc, not 1"
note "second copy: $(cat "$WORK/second.txt")"
grep -q "already running" "$WORK/second.txt" || fail "the second copy did not say why"
kill -0 "$FIRST" 2>/dev/null || fail "the first copy ended"
[ "$(log_text)" = "$log_before" ] || fail "the second copy wrote into the first one's log"

# A copy killed outright leaves no stale lock behind.
kill -9 "$FIRST"; wait "$FIRST" 2>/dev/null; GAME_PID=""
start_game
wait_for_window
wait_for_log "Finished Loading" 120
sleep 3
to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC after a killed copy"
finish
