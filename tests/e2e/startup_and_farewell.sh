#!/usr/bin/env bash
# The real binary from start to end: its window and title, the log header, the crash marker gone after
# loading, the title screen, Tab writing Setup.ini, Escape to the farewell window and a key to exit 0.
source "$(dirname "$0")/common.bash"
make_game_copy startup
start_game
wait_for_window
[ "$(xdotool getwindowname "$WIN")" = "$TITLE" ] || fail "window title"
wait_for_log "Finished Loading" 60
[ -e "$WORK/Files/252/crash.dat" ] && fail "crash.dat left after loading"
[ "$(window_size)" = "800x600" ] || fail "window is $(window_size), not 800x600"

expected_header=$'Tobrisk\'s Quorndale Engine\n----------------------------\nWeek #252\n----------------------------\n#252 : Vodod Pilko devuze the Vornspires\n----------------------------\n\nLoading'
[ "$(log_text | head -8)" = "$expected_header" ] || fail "log header: $(log_text | head -8)"
head -c 200 "$WORK/Files/Debug.txt" | grep -q $'\r$' || fail "log lines do not end in CR LF"

sleep 3   # the splash lasts 2.5 s from the display set-up
screenshot "$WORK/title.png"
b=$(brightness "$WORK/title.png")
note "title screen brightness $b"
awk -v b="$b" 'BEGIN { exit !(b > 0.05) }' || fail "title screen looks black"

# Where OpenGL draws in software, the first start chooses the software renderer and keeps that at once;
# otherwise nothing is written before Tab.
if log_text | grep -qF $'\tOpenGL draws in software on this machine ('; then
  engine=DX7
  setup_text | grep -qxF "GFX Engine = DX7" || fail "the engine chosen was not saved: $(setup_text)"
  rm -f "$WORK/Files/Setup.ini"
else
  engine=OpenGL
  [ -e "$WORK/Files/Setup.ini" ] && fail "Setup.ini written before Tab"
fi
key Tab
sleep 1
[ -f "$WORK/Files/Setup.ini" ] || fail "Tab did not write Setup.ini"
setup_text | head -5 | tr '\n' '|' | grep -qxF "[Graphics]|Fullscreen = False|GFX Engine = $engine|Width=800|Height=600|" \
  || fail "Setup.ini: $(setup_text)"
key Tab
sleep 0.5

to_farewell Escape
sleep 0.5
screenshot "$WORK/farewell.png"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/
leave_farewell
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
[ "$(log_text | tail -1)" = "Play again, soon!!" ] || fail "log does not end with the goodbye"
log_text | grep -qxF "Closing Up" || fail "no 'Closing Up' in the log"
setup_text | grep -qxF "[Controls]" || fail "Setup.ini lacks its controls"
setup_text | grep -qxF "Key=10,90" || fail "Setup.ini lacks the default Z binding"
finish
