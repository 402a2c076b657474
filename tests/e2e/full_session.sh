#!/usr/bin/env bash
# A whole session as a player has it, for the sanitizer build above all: start, the settings panel
# opened and closed with Tab, a run, the pause menu opened by a held Escape, Quit chosen in it, the name
# entry and the farewell window. The game must exit 0 and print no sanitizer report.
source "$(dirname "$0")/common.bash"
make_game_copy session
SCORES="$WORK/Files/252/scores.dat"
# A key held as a person holds it: the game looks at held keys once a frame, and a sanitizer build
# has slow frames.
hold() { focus; xdotool keydown "$1"; sleep "${2:-0.3}"; xdotool keyup "$1"; sleep 0.3; }
# Mean brightness (0..1) of the top left of a picture, where the settings panel darkens the title
# (whose backdrop keeps changing its colours, so a count of changed pixels cannot tell).
panel_area() { convert "$1" -crop 60%x25%+0+0 -colorspace Gray -format '%[fx:mean]' info:; }
darker() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b - 0.1) }'; }

start_game
wait_for_window
wait_for_log "Finished Loading" 120
sleep 4

# The settings panel over the title: Tab opens it (and saves Setup.ini), Tab closes it (and saves again).
screenshot "$WORK/title.png"
rm -f "$WORK/Files/Setup.ini"
key Tab
sleep 2
screenshot "$WORK/panel.png"
[ -s "$WORK/Files/Setup.ini" ] || fail "Tab did not save Setup.ini"
title=$(panel_area "$WORK/title.png")
opened=$(panel_area "$WORK/panel.png")
note "brightness of the panel's place: title $title, panel open $opened"
darker "$opened" "$title" || fail "the settings panel did not show"
rm -f "$WORK/Files/Setup.ini"
key Tab
sleep 2
screenshot "$WORK/closed.png"
[ -s "$WORK/Files/Setup.ini" ] || fail "the second Tab did not save Setup.ini"
closed=$(panel_area "$WORK/closed.png")
note "brightness of the panel's place after closing it: $closed"
darker "$opened" "$closed" || fail "the settings panel did not close"

# A run: Right starts it and walks a little.
hold Right 0.5
sleep 1
hold Right 1

# Escape held opens the pause menu; Down highlights Quit and Vodod chooses it. Only that choice ends a
# run with the quit flag of its record set, checked below.
hold Escape 0.5
sleep 1.5
hold Down
hold space
sleep 3                    # the banner and its pause

# The name entry: the record is written when Return ends it.
for attempt in 1 2 3 4 5; do
  enter_name "Sanitized"
  sleep 1
  key Return
  for _ in $(seq 1 30); do [ -s "$SCORES" ] && break; sleep 0.2; done
  [ -s "$SCORES" ] && break
  note "no record yet (attempt $attempt)"
  sleep 2
done
[ -s "$SCORES" ] || fail "no scores.dat after the run"
line1=$(tr -d '\r' <"$SCORES" | head -1)
note "record: $line1"
grep -q '^[0-9]*|Sanitized|0|[0-9]*|0|0|0|1$' <<<"$line1" || fail "the quit run's record: $line1"

# Escape at the title opens the farewell window, any key ends it; on a busy machine the title may still
# be sliding its panels in, so Escape is pressed again until the game has begun closing up.
sleep 2
to_farewell Escape
log_text | grep -qxF "Closing Up" || fail "Escape at the title did not lead to the farewell"
leave_farewell 30
[ "$GAME_RC" = "0" ] || { cat "$WORK/stdout.txt"; fail "exit code $GAME_RC"; }
if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$WORK/stdout.txt"; then
  cat "$WORK/stdout.txt"
  fail "a sanitizer report"
fi
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null
finish
