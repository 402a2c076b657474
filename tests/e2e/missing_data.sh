#!/usr/bin/env bash
# The bare program without its data tree: it stops at once with a message on stderr and exit code 1,
# and writes nothing anywhere (no log, no settings, no player folder).
source "$(dirname "$0")/common.bash"

WORK=$(mktemp -d /tmp/vodod-e2e-bare.XXXX)
OUT=$(mktemp /tmp/vodod-e2e-bare-out.XXXX)
mkdir -p "$WORK/games"
cp "$GAME_SRC/vodod-pilko" "$WORK/games/"
touch "$WORK/games/vodod-pilko"
sleep 1
before=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)

(cd "$WORK/games" && exec env -u VODOD_PILKO_DATA HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg" ./vodod-pilko) 2>"$OUT" &
GAME_PID=$!
answer_box
wait_exit 10
[ "$GAME_RC" = "1" ] || fail "exit code $GAME_RC, not 1"
note "stderr: $(cat "$OUT")"
grep -q "data folder" "$OUT" || fail "no message on stderr"
after=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after"); fail "files appeared or changed"; }

# A data tree named by the environment that is not there is the same stop.
(cd "$WORK/games" && exec env VODOD_PILKO_DATA="$WORK/nowhere" HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg" ./vodod-pilko) 2>"$OUT" &
GAME_PID=$!
answer_box
wait_exit 10
[ "$GAME_RC" = "1" ] || fail "exit code $GAME_RC with a missing VODOD_PILKO_DATA"
grep -q "VODOD_PILKO_DATA" "$OUT" || fail "the message does not name VODOD_PILKO_DATA"
after=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "files appeared with a missing VODOD_PILKO_DATA"
# A data tree without its game folder cannot be played either.
mkdir -p "$WORK/games/Files/Common"
before=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)
(cd "$WORK" && exec env -u VODOD_PILKO_DATA HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg" games/vodod-pilko) 2>"$OUT" &
GAME_PID=$!
answer_box
wait_exit 10
[ "$GAME_RC" = "1" ] || fail "exit code $GAME_RC without the game folder"
grep -q "Files/252" "$OUT" || fail "the message does not name the missing game folder: $(cat "$OUT")"
after=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "files appeared without the game folder"
rm -f "$OUT"
finish
