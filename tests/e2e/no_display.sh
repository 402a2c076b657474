#!/usr/bin/env bash
# Started where no window can be shown (over ssh: DISPLAY unset, or naming a display that is not
# there), the game says so in one sentence on stderr and exits 1 at once, writing nothing.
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
finish
