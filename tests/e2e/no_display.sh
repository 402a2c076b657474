#!/usr/bin/env bash
# Started where no window can be shown (over ssh: DISPLAY unset, or naming a display that is not
# there), the game says so in one sentence on stderr and exits 1, writing nothing (a display that is
# named is asked for again for 3 s). A display that comes up a moment after the game started (a
# session still starting) is waited for.
source "$(dirname "$0")/common.bash"
make_game_copy nodisplay
before=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)
ERR=$(mktemp /tmp/vodod-e2e-nodisplay-err.XXXX)

for display in unset ":1999"; do
  note "DISPLAY $display"
  if [ "$display" = unset ]; then
    (cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY "$WORK/vodod-pilko") 2>"$ERR" >/dev/null &
  else
    (cd / && exec env -u WAYLAND_DISPLAY DISPLAY="$display" "$WORK/vodod-pilko") 2>"$ERR" >/dev/null &
  fi
  GAME_PID=$!
  wait_exit 20
  [ "$GAME_RC" = "1" ] || fail "exit code $GAME_RC, not 1 (DISPLAY $display)"
  ours=$(grep -c '^Vodod Pilko: ' "$ERR")
  note "stderr: $(cat "$ERR")"
  [ "$ours" = "1" ] || fail "not one sentence of ours on stderr (DISPLAY $display)"
  grep -q 'display' "$ERR" || fail "the sentence does not speak of the display"
  after=$(cd "$WORK" && find . -printf '%p %s %T@\n' | sort)
  [ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after"); fail "files written without a display"; }
done
rm -f "$ERR"

note "a display that comes up a moment after the game started"
late=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then late=$n; break; fi
done
[ -n "$late" ] || fail "no free display number"
export DISPLAY=":$late"
start_game
sleep 0.5
Xvfb ":$late" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
late_pid=$!
trap 'kill "$late_pid" 2>/dev/null' EXIT
wait_for_window
wait_for_log "Finished Loading" 60
to_farewell alt+F4 0.3
leave_farewell 20
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC on the late display"
finish
