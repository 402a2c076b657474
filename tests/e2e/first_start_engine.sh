#!/usr/bin/env bash
# A first start on a machine whose OpenGL draws in software (Xvfb's GLX is Mesa's llvmpipe) settles on
# the software renderer, says why in the log and keeps the choice in Setup.ini at once; neither it nor
# the four starts after it declare the machine slow.
source "$(dirname "$0")/common.bash"
make_game_copy firststart

# A private X server with GLX, so the renderer is Mesa's software one whatever display the tests got.
for n in $(seq 161 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
done
Xvfb ":$n" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
XPID=$!
trap 'kill $XPID 2>/dev/null' EXIT
export DISPLAY=":$n"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

why_prefix=$'\tOpenGL draws in software on this machine ('
for start in 1 2 3 4 5; do
  note "start $start"
  start_game
  wait_for_window
  wait_for_log "Finished Loading" 120
  log_text | grep -qxF $'\tUsing DirectX 7 Driver' || fail "start $start is not on the software renderer"
  if [ "$start" = 1 ]; then
    log_text | grep -qF -- "$why_prefix" || fail "the first start does not say why it chose its engine"
    setup_text | grep -qxF 'GFX Engine = DX7' || fail "the choice is not in Setup.ini at once: $(setup_text)"
  else
    log_text | grep -qF -- "$why_prefix" && fail "start $start chose again over the settings"
  fi
  log_text | grep -qxF "Settings Overwritten, Set to Default Lower Limits at 30fps." &&
    fail "start $start declared the machine slow"
  sleep 3
  to_farewell Escape
  leave_farewell
  [ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC (start $start)"
  setup_text | grep -q '^ESS' && fail "Setup.ini declares the machine slow after start $start"
  setup_text | grep -qxF 'GFX Engine = DX7' || fail "Setup.ini lost the engine after start $start"
done
finish
