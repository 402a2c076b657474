#!/usr/bin/env bash
# Full screen from the settings panel: Apply gives a window of the screen's size, the screen's own
# resolution stays as it was, and Alt+F4 from there still reaches the farewell window and exits 0.
source "$(dirname "$0")/common.bash"
make_game_copy fullscreen

screen_size() { xdpyinfo | awk '/dimensions:/ {print $2; exit}'; }

before=$(screen_size)
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
key Tab
sleep 1.5
click_at 36 66     # the full-screen row's icon at (20, 30) on the panel
click_at 30 290    # Apply
for _ in $(seq 1 600); do [ "$(log_text | grep -cxF "Applying Graphical Settings")" -ge 2 ] && \
  [ "$(log_text | tail -1)" = "-=-=-=-=-=-=-=-=-=-=-=-=-=-" ] && break; sleep 0.1; done
setup_text | grep -qxF "Fullscreen = True" || fail "Setup.ini: $(setup_text | head -3)"
for _ in $(seq 1 50); do [ "$(window_size)" = "$before" ] && break; sleep 0.1; done
[ "$(window_size)" = "$before" ] || fail "full-screen window is $(window_size), the screen $before"
[ "$(screen_size)" = "$before" ] || fail "the screen changed to $(screen_size)"
sleep 1
screenshot "$WORK/fullscreen.png"
b=$(brightness "$WORK/fullscreen.png")
note "full-screen brightness $b"
awk -v b="$b" 'BEGIN { exit !(b > 0.03) }' || fail "the full-screen picture looks black"

to_farewell alt+F4
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
[ "$(screen_size)" = "$before" ] || fail "the screen was left at $(screen_size)"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
finish
