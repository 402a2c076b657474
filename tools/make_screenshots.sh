#!/usr/bin/env bash
# make_screenshots.sh [GAME_DIR] -- plays the real game under X and keeps two pictures for the AppStream
# metainfo in data/packaging/screenshots/: a run under way (run.png) and the title screen with the runs
# played (title.png). GAME_DIR is the runnable game folder (default build/game); it is copied first, so
# its own settings and scores stay as they were. Needs a display in DISPLAY (Xvfb will do), xdotool and
# ImageMagick.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$(cd "${1:-$root/build/game}" && pwd)"
out="$root/data/packaging/screenshots"
mkdir -p "$out"
# The end-to-end tests' steps: a private game copy, the window, keys, the name entry.
set -- "$game" "$root"
source "$root/tests/e2e/common.bash"
set +u

make_game_copy shots
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3

records() { if [ -f "$WORK/Files/252/scores.dat" ]; then tr -d '\r' <"$WORK/Files/252/scores.dat" | wc -l; else echo 0; fi; }

# play_run NAME JUMPS [SHOT]: starts a run (with a screenshot soon after when SHOT is given), jumps left and
# right JUMPS times, then walks off the tower until a rock ends the run, and enters NAME.
play_run() {
  local name="$1" jumps="$2" shot="${3:-}" step before
  before=$(records)
  hold Right
  sleep 1.5
  keydown Up; sleep 0.3; keyup Up
  sleep 0.4
  [ -n "$shot" ] && screenshot "$shot"
  for step in $(seq 1 "$jumps"); do
    hold Right; keydown Up; sleep 0.4; keyup Up
    hold Left; keydown Up; sleep 0.4; keyup Up
  done
  keydown Left; sleep 20; keyup Left
  for step in 1 2 3 4 5 6; do
    sleep 5
    enter_name "$name"
    key Return
    sleep 1
    [ "$(records)" -gt "$before" ] && break
  done
}
# One name for every run: the name entry starts from the last one, so nothing has to be erased.
play_run Pilko 0 "$out/run.png"
play_run Pilko 3
play_run Pilko 6
sleep 4
screenshot "$out/title.png"
to_farewell Escape
leave_farewell
stop_game
rm -rf "$WORK"
# No time stamps or other chunks that would change the files from one making to the next.
mogrify -strip "$out/run.png" "$out/title.png"
identify "$out/run.png" "$out/title.png"
