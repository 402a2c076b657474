#!/usr/bin/env bash
# A build folder the player may not write (here a read-only mount): the game says so at once on stderr,
# keeps its scores in the player's folder under XDG_DATA_HOME instead, its settings and log in the XDG
# config and state folders, starting with the runs and settings the read-only folder holds, and leaves
# that folder untouched. Needs root for the mount; elsewhere the test is skipped (exit 77).
source "$(dirname "$0")/common.bash"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to mount a read-only folder"; exit 77; }
MOUNT=$(mktemp -d /tmp/vodod-e2e-readonly.XXXX)
HOMEDIR=$(mktemp -d /tmp/vodod-e2e-readonly-home.XXXX)
mount -t tmpfs -o size=48m tmpfs "$MOUNT" || { echo "SKIP: no tmpfs here"; exit 77; }
cleanup() { stop_game; umount "$MOUNT" 2>/dev/null; rmdir "$MOUNT" 2>/dev/null; rm -rf "$HOMEDIR"; }
trap cleanup EXIT
cp -r "$GAME_SRC/vodod-pilko" "$GAME_SRC/Files" "$MOUNT/"
rm -f "$MOUNT/Files/Setup.ini" "$MOUNT/Files/252/scores.dat" "$MOUNT/Files/Debug.txt" "$MOUNT/Files/running.lock"
# What the player had while the folder could be written: three runs and a volume of their own.
best="0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0"
printf '%s\r\n' "310|Ada|0|65000000003|0|0|0|0" "$best" "220|Ben|0|65000000002|0|0|0|0" "$best" \
  "130|Cy|0|65000000001|0|0|0|0" "$best" >"$MOUNT/Files/252/scores.dat"
printf '[Audio]\r\nMaster = 37\r\n' >"$MOUNT/Files/Setup.ini"
mount -o remount,ro "$MOUNT" || { echo "SKIP: cannot make the mount read-only"; exit 77; }
before=$(cd "$MOUNT" && find . -printf '%p %s %T@\n' | sort)

# The common steps read $WORK/Files/: here that is the state folder, where the log must go.
WORK="$HOMEDIR/w"
mkdir -p "$WORK"
ln -s "$HOMEDIR/state/vodod-pilko" "$WORK/Files"
(cd / && exec env XDG_DATA_HOME="$HOMEDIR/xdg" XDG_CONFIG_HOME="$HOMEDIR/config" XDG_STATE_HOME="$HOMEDIR/state" \
   "$MOUNT/vodod-pilko") >"$HOMEDIR/out.txt" 2>&1 &
GAME_PID=$!
wait_for_window
wait_for_log "Finished Loading" 120
note "stderr: $(grep -v '^error: XDG' "$HOMEDIR/out.txt")"
grep -q "cannot be written: your scores are kept in $HOMEDIR/xdg/vodod-pilko/, your settings in $HOMEDIR/config/vodod-pilko/Setup.ini and the log in $HOMEDIR/state/vodod-pilko/Debug.txt" "$HOMEDIR/out.txt" ||
  fail "stderr does not say where the player's files go"
log_text | grep -qF "cannot be written" || fail "the log does not say it"
sleep 3
to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
[ -s "$HOMEDIR/config/vodod-pilko/Setup.ini" ] || fail "no Setup.ini in the player's config folder"
# The first start in the player's folder took over the runs and settings the game's folder held.
tr -d '\r' <"$HOMEDIR/config/vodod-pilko/Setup.ini" | grep -qx "Master = 37" || fail "the volume was not taken over"
for name in Ada Ben Cy; do
  tr -d '\r' <"$HOMEDIR/xdg/vodod-pilko/252/scores.dat" | grep -q "^[0-9]*|$name|" || fail "the run of $name was not taken over"
done
after=$(cd "$MOUNT" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the read-only folder changed"
echo "PASS"
exit 0
