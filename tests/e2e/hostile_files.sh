#!/usr/bin/env bash
# The game among hostile files: a Setup.ini of random bytes, a scores.dat of random bytes with a
# 5,000-character line, a song file with a 100 MB line and cut-off pictures; then, on a second start,
# no Common/ folder at all (its fonts, icons, logos and jingle then load as nothing). Each time it
# must reach the title, play a run and leave with exit code 0 through the farewell window (closed
# during the run: with the pictures of the hero and the rock cut off, no rock can end it).
source "$(dirname "$0")/common.bash"
make_game_copy hostile
FILES="$WORK/Files"
head -c 4000 /dev/urandom >"$FILES/Setup.ini"
{ head -c 3000 /dev/urandom; printf '\n'; head -c 5000 /dev/zero | tr '\0' '7'; printf '|\r\n'; head -c 3000 /dev/urandom; } \
  >"$FILES/252/scores.dat"
mkdir -p "$FILES/252/music"
{ printf '[DRUMS]\n"'; head -c 100000000 /dev/zero | tr '\0' '1'; printf '"\n'; } >"$FILES/252/music/song.ini"
for png in "$FILES"/252/*.png "$FILES"/Common/*.png; do
  truncate -s $(( $(stat -c %s "$png") / 2 )) "$png"
done

# play_and_leave: reach the title, walk in a run for a few seconds, close the window, leave.
play_and_leave() {
  start_game
  wait_for_window
  wait_for_log "Finished Loading" 120
  sleep 3
  key Right
  sleep 1
  keydown Right
  sleep 3
  keyup Right
  keydown Left
  sleep 3
  keyup Left
  to_farewell alt+F4
  leave_farewell 30
  [ "$GAME_RC" = "0" ] || { cat "$WORK/stdout.txt"; fail "exit code $GAME_RC"; }
  if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:' "$WORK/stdout.txt"; then
    cat "$WORK/stdout.txt"
    fail "a sanitizer report"
  fi
}

play_and_leave
[ -f "$FILES/Setup.ini" ] || fail "no Setup.ini written"
[ -f "$FILES/252/scores.dat" ] || fail "scores.dat is gone"

note "second start, without Common/"
rm -rf "$FILES/Common"
play_and_leave
rm -f "$FILES/252/music/song.ini"
finish
