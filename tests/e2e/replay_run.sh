#!/usr/bin/env bash
# A run played as a person plays it (keys held, a jump, a pause, walking off the tower until a rock
# hits), named and recorded: its replay is written beside scores.dat, --verify-replay plays it to the
# score scores.dat holds, and the chart watches it to its end banner without adding a record; watched
# with --replay, Escape ends it and the title screen follows.
source "$(dirname "$0")/common.bash"
make_game_copy replay
SCORES="$WORK/Files/252/scores.dat"
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3

keydown Right; sleep 1.5; keyup Right    # starts the run and walks
key Up; sleep 1                          # a jump
hold Escape; sleep 1.5                   # the pause menu ...
hold space; sleep 1                      # ... continues
keydown Left; sleep 20; keyup Left       # off the tower, where the rocks come thick and fast
name_the_run "Watcher" || fail "no scores.dat after the run"
recorded=$(tr -d '\r' <"$SCORES" | head -1 | cut -d'|' -f1)
note "recorded score $recorded"
shopt -s nullglob
replays=("$WORK"/Files/252/replays/*.rpl)
[ ${#replays[@]} = 1 ] || fail "expected one replay file, found ${#replays[@]}"
note "replay $(basename "${replays[0]}"), $(stat -c %s "${replays[0]}") bytes"

out=$("$WORK/vodod-pilko" --verify-replay "${replays[0]}" 2>"$WORK/verify-err.txt"); rc=$?
note "$out (exit $rc)"
[ "$rc" = 0 ] || { cat "$WORK/verify-err.txt"; fail "--verify-replay exit code $rc"; }
grep -qx "replay: score $recorded, recorded $recorded, frames [0-9]*" <<<"$out" || fail "verify said: $out"

# Verifying reads the game's data only: where the player's folder could not be made (the data folder
# named by VODOD_PILKO_DATA, a data home under /proc) it plays the run all the same, and it makes no
# player's folder where it could. Without the game's data it cannot play at all: exit code 2.
out=$(VODOD_PILKO_DATA="$WORK/Files" XDG_DATA_HOME=/proc "$WORK/vodod-pilko" --verify-replay "${replays[0]}" 2>"$WORK/verify-err.txt"); rc=$?
[ "$rc" = 0 ] || { cat "$WORK/verify-err.txt"; fail "--verify-replay without a player's folder: exit code $rc"; }
grep -qx "replay: score $recorded, recorded $recorded, frames [0-9]*" <<<"$out" || fail "verify said: $out"
VODOD_PILKO_DATA="$WORK/Files" XDG_DATA_HOME="$WORK/xdg" "$WORK/vodod-pilko" --verify-replay "${replays[0]}" >/dev/null 2>&1
[ ! -e "$WORK/xdg" ] || fail "verifying made $(find "$WORK/xdg" | head -3)"
VODOD_PILKO_DATA="$WORK/no-data" "$WORK/vodod-pilko" --verify-replay "${replays[0]}" >/dev/null 2>"$WORK/verify-err.txt"; rc=$?
[ "$rc" = 2 ] || fail "verifying without the game's data gave exit code $rc, not 2"
note "without the game's data: $(cat "$WORK/verify-err.txt")"

# A damaged copy is refused with exit code 2 and a reason.
head -c $(( $(stat -c %s "${replays[0]}") - 10 )) "${replays[0]}" >"$WORK/cut.rpl"
"$WORK/vodod-pilko" --verify-replay "$WORK/cut.rpl" >/dev/null 2>"$WORK/cut-err.txt"; rc=$?
[ "$rc" = 2 ] || fail "a cut replay gave exit code $rc"
grep -q "damaged" "$WORK/cut-err.txt" || fail "no reason for the cut replay: $(cat "$WORK/cut-err.txt")"

# The newest run is the chart's rightmost column; pointing at it shows its details, Return watches.
sleep 2
point 1266 875
screenshot "$WORK/replay-details.png"
key Return
wait_for_log "Watching the replay of Watcher, score $recorded" 20
sleep 2
screenshot "$WORK/replay-watching.png"
keydown space                             # four times faster to the end
for i in $(seq 1 60); do log_text | grep -q "Matches its record\|Does not match\|Stopped" && break; sleep 0.5; done
screenshot "$WORK/replay-end.png"
keyup space
log_text | grep -q "Matches its record: score $recorded, recorded $recorded" || fail "the watched replay did not match: $(log_text | tail -3)"
sleep 4
screenshot "$WORK/replay-back.png"
to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
[ "$(tr -d '\r' <"$SCORES" | wc -l)" = "2" ] || fail "watching added a record"

# Watched from the command line (the file named relative to the starting folder), Escape ends the replay
# and the title comes, as from the chart: the game goes on until Escape is pressed there once more.
rm -f "$WORK/Files/Debug.txt"
(cd "$WORK/Files/252" && exec "$WORK/vodod-pilko" --replay "replays/$(basename "${replays[0]}")") >"$WORK/stdout.txt" 2>&1 &
GAME_PID=$!
wait_for_window
wait_for_log "Watching the replay of Watcher, score $recorded" 60
sleep 2
keydown Escape; sleep 1; keyup Escape    # held over several frames, as a person holds it
for i in $(seq 1 50); do log_text | grep -q "Stopped" && break; sleep 0.2; done
log_text | grep -q "Stopped: score" || fail "Escape did not end the replay: $(log_text | tail -3)"
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended with the replay (exit code $(wait "$GAME_PID"; echo $?))"
log_text | grep -qxF "Closing Up" && fail "Escape that ended the replay also left the game"
[ "$(window_size)" = "800x600" ] || fail "no title window after the replay (size $(window_size))"
screenshot "$WORK/replay-then-title.png"
awk -v b="$(brightness "$WORK/replay-then-title.png")" 'BEGIN { exit !(b > 0.02) }' || fail "the title after the replay is black"
to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC after the command-line replay"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
finish
