#!/usr/bin/env bash
# Alt+F4 held for 0.3 s, as a person does, on the title and in a run: the 640 x 480 farewell window
# comes up and stays until a fresh key, then the program exits 0. Closing during the engine test is no
# crash: no crash.dat is left and the next start still uses OpenGL.
source "$(dirname "$0")/common.bash"
make_game_copy altf4held

alt_f4_then_farewell() {
  to_farewell alt+F4 0.3
  sleep 1.5
  kill -0 "$GAME_PID" 2>/dev/null || fail "the farewell window did not wait for a fresh key ($1)"
  [ "$(window_size)" = "640x480" ] || fail "the farewell window went away by itself ($1)"
  leave_farewell
  [ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC ($1)"
}

for place in title run; do
  note "$place"
  start_game
  wait_for_window
  wait_for_log "Finished Loading" 60
  sleep 3
  if [ "$place" = run ]; then
    focus; xdotool keydown Right; sleep 0.5; xdotool keyup Right
    sleep 1
  fi
  alt_f4_then_farewell "$place"
  [ -f "$WORK/Files/Setup.ini" ] || fail "settings not saved ($place)"
done

note "engine test"
printf '%s\r\n' '[Graphics]' 'GFX Engine = OpenGL' >"$WORK/Files/Setup.ini"
start_game
wait_for_window
wait_for_log "Starting Engine Test" 60
alt_f4_then_farewell "engine test"
[ -f "$WORK/Files/252/crash.dat" ] && fail "closing during the engine test left crash.dat"
start_game
wait_for_log "Finished Loading" 60
log_text | grep -qxF $'\tUsing OpenGL Driver' || fail "the next start did not use OpenGL"
finish
