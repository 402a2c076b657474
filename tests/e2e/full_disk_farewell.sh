#!/usr/bin/env bash
# The player's folder on a full disk: leaving through the farewell window, the failed save is shown in
# the window and printed on stderr, the exit code is still 0, and the settings saved before stay whole.
# Needs root for a small tmpfs; elsewhere the test is skipped (exit 77).
source "$(dirname "$0")/common.bash"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to mount a tmpfs"; exit 77; }
MOUNT=$(mktemp -d /tmp/vodod-e2e-fulldisk.XXXX)
SHOTS=$(mktemp -d /tmp/vodod-e2e-fulldisk-shots.XXXX)
mount -t tmpfs -o size=48m tmpfs "$MOUNT" || { echo "SKIP: no tmpfs here"; rmdir "$MOUNT"; exit 77; }
cleanup() { stop_game; umount "$MOUNT" 2>/dev/null; rmdir "$MOUNT" 2>/dev/null; rm -rf "$SHOTS"; }
trap cleanup EXIT
WORK="$MOUNT/game"
mkdir -p "$WORK"
cp -r "$GAME_SRC/vodod-pilko" "$GAME_SRC/Files" "$WORK/"
rm -f "$WORK/Files/Setup.ini" "$WORK/Files/252/scores.dat" "$WORK/Files/Debug.txt" "$WORK/Files/252/crash.dat"

# The game's output goes beside the screenshots: the full disk would swallow it.
(cd / && exec "$WORK/vodod-pilko") >"$SHOTS/out.txt" 2>&1 &
GAME_PID=$!
wait_for_window
wait_for_log "Finished Loading" 120
sleep 3
key Tab; sleep 1; key Tab; sleep 1   # a Setup.ini saved while there was room
[ -s "$WORK/Files/Setup.ini" ] || fail "no Setup.ini saved before the disk filled"
saved=$(setup_text)

dd if=/dev/zero of="$MOUNT/filler" bs=1M 2>/dev/null || true   # until the disk is full
# Not to_farewell: it waits for "Closing Up" in a log the full disk may not take.
focus; xdotool keydown Escape; sleep 0.2; xdotool keyup Escape
for _ in $(seq 1 150); do [ "$(window_size)" = "640x480" ] && break; sleep 0.1; done
[ "$(window_size)" = "640x480" ] || fail "no farewell window"
sleep 1
screenshot "$SHOTS/farewell.png"
read -r red blue < <(convert "$SHOTS/farewell.png" -crop 640x24+0+346 +repage -format '%[fx:mean.r] %[fx:mean.b]\n' info:)
note "the farewell's failure line: red $red, blue $blue"
awk -v r="$red" -v b="$blue" 'BEGIN { exit !(r > b) }' || fail "the farewell window does not show the failed save"
[ -n "${KEEP_SHOTS:-}" ] && cp "$SHOTS/farewell.png" "$KEEP_SHOTS/farewell-full-disk.png"
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
note "stderr: $(grep -v '^error: XDG' "$SHOTS/out.txt" | head -3)"
grep -q "Could not save Setup.ini (No space left on device)" "$SHOTS/out.txt" || fail "stderr does not tell the failed save"
[ "$(setup_text)" = "$saved" ] || fail "the settings saved before were damaged"
echo "PASS"
exit 0
