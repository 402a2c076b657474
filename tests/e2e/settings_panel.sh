#!/usr/bin/env bash
# The settings panel in the real binary: Tab opens it over the title; two clicks on the engine row and
# Apply reopen the display on the software slot; the music slider dragged to its left end and Tab leave
# music volume 0; a key held over player 1's jump cell rebinds it and then starts a run; the next start
# comes up on the software slot.
source "$(dirname "$0")/common.bash"
make_game_copy settings
# The player's own engine choice, which the first start keeps whatever this machine's OpenGL is.
printf '%s\r\n' '[Graphics]' 'GFX Engine = OpenGL' >"$WORK/Files/Setup.ini"

count_log() { log_text | grep -cxF -- "$1"; }

start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
point 640 700
screenshot "$WORK/title.png"
key Tab
sleep 1.5
screenshot "$WORK/panel.png"
diff_pixels=$(compare -metric AE -fuzz 5% "$WORK/title.png" "$WORK/panel.png" null: 2>&1 | cut -d' ' -f1)
note "pixels changed by the panel: $diff_pixels"
[ "${diff_pixels%.*}" -gt 20000 ] 2>/dev/null || fail "the panel did not show (changed pixels: $diff_pixels)"

# The engine row's icon sits at (20, 184) on the panel, which rests 20 lower.
click_at 36 220
click_at 36 220
# Apply: its box starts at (18, 258) on the panel.
click_at 30 290
for _ in $(seq 1 600); do [ "$(count_log "Applying Graphical Settings")" -ge 2 ] && \
  [ "$(log_text | tail -1)" = "-=-=-=-=-=-=-=-=-=-=-=-=-=-" ] && break; sleep 0.1; done
[ "$(count_log "Applying Graphical Settings")" = "2" ] || fail "Apply did not reopen the display"
log_text | sed -n '/Changed Graphics Mode ingame./,$p' | grep -qxF $'\tUsing DirectX 7 Driver' \
  || fail "the second display block does not use the software slot"
setup_text | grep -qxF "GFX Engine = DX7" || fail "Setup.ini: $(setup_text | head -4)"
wait_for_window
sleep 2

# The music slider: its box runs from x 998 for 100 units at y 186 on a 1280-wide area (panel at 20).
key Tab
sleep 1.5
point 1050 198
xdotool mousedown 1
sleep 0.3
point 1001 198   # 3 units right of the left edge: 3, stored as 0
sleep 0.3
xdotool mouseup 1
sleep 0.3
point 640 700
key Tab
sleep 1
setup_text | grep -qxF "Music = 0" || fail "music volume not 0: $(setup_text | grep Music)"

# Player 1's jump cell is at (300, 10) on the panel; W held over it binds W.
key Tab
sleep 1.5
point 324 54
keydown w
sleep 0.5
keyup w
point 640 700
sleep 0.3
key Tab
sleep 1.5
setup_text | grep -qxF "Key=0,87" || fail "W not bound to player 1's jump: $(setup_text | grep Key=0,)"
screenshot "$WORK/title-again.png"

# W now starts a run: Escape during a run does not lead to the farewell window as it does on the title.
keydown w
sleep 0.5
keyup w
sleep 2
screenshot "$WORK/run.png"
hold Escape
sleep 2
[ "$(window_size)" = "640x480" ] && fail "W did not start a run (Escape reached the farewell window)"
to_farewell alt+F4
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"

note "second start"
start_game
wait_for_window
wait_for_log "Finished Loading" 60
log_text | grep -qxF $'\tUsing DirectX 7 Driver' || fail "the next start is not on the software slot"
[ "$(count_log "Applying Graphical Settings")" = "1" ] || fail "more than one display block at start"
setup_text | grep -qxF "Key=0,87" || fail "the binding was lost"
sleep 3
to_farewell Escape
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC on the second start"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
finish
