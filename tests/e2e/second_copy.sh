#!/usr/bin/env bash
# A second start for the same player's folder while the game runs tells the player so (stderr and a
# message box) and exits 1, leaving the first copy and its files alone, and a signal ends it at once
# while its box waits; a lock that cannot be taken at all stops the start too; once the first has
# ended, or died by kill -9, the game starts again as usual.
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

# A refused copy whose message box waits for its OK still ends at once, with exit code 1, on a logout's
# SIGTERM or a Ctrl+C (where the X server lacks the box's fonts, it has ended before the signal).
for signal in TERM INT; do
  (cd / && exec "$WORK/vodod-pilko") >"$WORK/refused.txt" 2>&1 &
  REFUSED=$!
  for _ in $(seq 1 100); do
    kill -0 "$REFUSED" 2>/dev/null || break
    xwininfo -root -tree 2>/dev/null | grep -q '"Vodod Pilko": (' && break
    sleep 0.1
  done
  kill -s "$signal" "$REFUSED" 2>/dev/null
  for _ in $(seq 1 20); do kill -0 "$REFUSED" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$REFUSED" 2>/dev/null && { kill -9 "$REFUSED"; fail "a refused copy lived on after SIG$signal"; }
  wait "$REFUSED"; rc=$?
  [ "$rc" = "1" ] || fail "a refused copy ended with exit code $rc after SIG$signal, not 1"
  for _ in $(seq 1 20); do xwininfo -root -tree 2>/dev/null | grep -q '"Vodod Pilko": (' || break; sleep 0.1; done
  xwininfo -root -tree 2>/dev/null | grep -q '"Vodod Pilko": (' && fail "the message box stayed after SIG$signal"
done
kill -0 "$FIRST" 2>/dev/null || fail "the first copy ended"

# A copy killed outright leaves no stale lock behind.
kill -9 "$FIRST"; wait "$FIRST" 2>/dev/null; GAME_PID=""

# A folder in the lock file's place would let two copies run: the game refuses to start, and says why.
rm -f "$WORK/Files/running.lock"
mkdir "$WORK/Files/running.lock"
start_game
answer_box
for _ in $(seq 1 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game started with a folder for its lock"
wait "$GAME_PID"; rc=$?
GAME_PID=""
[ "$rc" = "1" ] || fail "a folder for the lock: exit code $rc, not 1"
note "folder for the lock: $(cat "$WORK/stdout.txt")"
grep -q "running.lock cannot be taken (it is a folder)" "$WORK/stdout.txt" || fail "the game did not say why it stopped"
rmdir "$WORK/Files/running.lock"

start_game
wait_for_window
wait_for_log "Finished Loading" 120
sleep 3
to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC after a killed copy"
finish
