#!/usr/bin/env bash
# Today's daily tower in a real window: D on the title starts it, the run goes to the daily chart (its
# own file, with the day) and not to the main chart, the title then shows that chart, and the run's
# replay checks out from the command line. A date that is no day is refused with exit code 2.
source "$(dirname "$0")/common.bash"
make_game_copy daily
rm -f "$WORK/Files/252/daily-scores.dat"
SCORES="$WORK/Files/252/daily-scores.dat"
MAIN="$WORK/Files/252/scores.dat"

"$WORK/vodod-pilko" --daily 2026-02-30 >"$WORK/bad.txt" 2>&1
rc=$?
[ "$rc" = "2" ] || fail "--daily with no such day: exit code $rc"
grep -q "YYYY-MM-DD" "$WORK/bad.txt" || fail "--daily with no such day says: $(cat "$WORK/bad.txt")"

today=$(date +%Y%m%d)
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
screenshot "$WORK/title-daily-choices.png"

hold d
sleep 1
# The hero walks off the tower, where the rocks end the run soon.
keydown Left
sleep 20
keyup Left
name_the_run "Daily" || fail "no daily-scores.dat after the daily run"
line1=$(tr -d '\r' <"$SCORES" | head -1)
note "daily record: $line1"
grep -q "^[0-9]*|Daily|0|[0-9]*|$today|0|0|0$" <<<"$line1" || fail "daily record line 1: $line1"
[ -e "$MAIN" ] && fail "the daily run went to scores.dat too"
sleep 2
screenshot "$WORK/title-daily-chart.png"

to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"

replays=("$WORK"/Files/252/replays/*.rpl)
[ -f "${replays[0]}" ] || fail "the daily run has no replay"
[ "${#replays[@]}" = "1" ] || fail "${#replays[@]} replays after one run"
out=$("$WORK/vodod-pilko" --verify-replay "${replays[0]}" 2>&1)
rc=$?
note "$out"
[ "$rc" = "0" ] || fail "--verify-replay of the daily run: exit code $rc ($out)"
score=$(cut -d'|' -f1 <<<"$line1")
grep -q "^replay: score $score, recorded $score, frames [0-9]*$" <<<"$out" || fail "verify says: $out"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
finish
