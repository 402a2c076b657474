# common.bash -- shared steps of the end-to-end tests: a private copy of the game folder, starting the real
# binary under X, driving it with xdotool and reading its files.
# Sourced by the tests; $1 of each test is build/game, $2 the source tree.

set -u
GAME_SRC="$1"
TITLE='#252 : Vodod Pilko devuze the Vornspires'
WORK=""
GAME_PID=""
GAME_RC=""

fail() { echo "FAIL: $*"; [ -n "$WORK" ] && [ -f "$WORK/Files/Debug.txt" ] && { echo "--- Debug.txt"; cat "$WORK/Files/Debug.txt"; }; stop_game; exit 1; }
note() { echo "-- $*"; }

# A private copy of the game folder, so tests never share Setup.ini or scores.dat.
make_game_copy() {
  WORK=$(mktemp -d "/tmp/vodod-e2e-$1.XXXX")
  cp -r "$GAME_SRC/vodod-pilko" "$GAME_SRC/Files" "$WORK/"
  rm -f "$WORK/Files/Setup.ini" "$WORK/Files/252/scores.dat" "$WORK/Files/Debug.txt" "$WORK/Files/252/crash.dat"
}

# Starts the game from another folder (it must find its own folder itself).
start_game() {
  GAME_RC=""
  rm -f "$WORK/Files/Debug.txt"
  (cd / && exec "$WORK/vodod-pilko") >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
}

stop_game() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill -9 "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; fi
  GAME_PID=""
}

# wait_for_log "text" seconds: waits until Debug.txt holds a line equal to text.
wait_for_log() {
  local text="$1" secs="${2:-30}" i
  for i in $(seq 1 $((secs * 10))); do
    if [ -f "$WORK/Files/Debug.txt" ] && tr -d '\r' <"$WORK/Files/Debug.txt" | grep -qxF -- "$text"; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for '$text'"
    sleep 0.1
  done
  game_stacks
  fail "no log line '$text' after ${secs}s"
}

# The id of the game's window (title matched exactly), read from the X server's window tree.
window_id() {
  local hex
  hex=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$TITLE\":" 'index($0, t) { print $1; exit }')
  [ -n "$hex" ] || return 1
  printf '%d\n' "$hex"
}

# Where the game is, when it is stuck: every thread's stack.
game_stacks() {
  [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null && command -v gdb >/dev/null &&
    { ps --ppid "$GAME_PID" -o pid,etime,args 2>/dev/null;
      timeout 30 gdb -p "$GAME_PID" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(#|Thread)'; }
}

# Up to 120 s, as the loading waits: a starved X server shows a window as slowly as it draws one.
wait_for_window() {
  local i
  local deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    WIN=$(window_id) && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
  done
  game_stacks
  fail "no window titled '$TITLE'"
}

# window_size: prints "WIDTHxHEIGHT" of the game's window
# The farewell screen opens a window of its own, so every step looks the window up again.
refresh_window() { local id; id=$(window_id) && WIN=$id; return 0; }

window_size() {
  refresh_window
  xdotool getwindowgeometry "$WIN" 2>/dev/null | awk '/Geometry/ {print $2}'
}

focus() { refresh_window; xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN" 2>/dev/null; }
key() { focus; xdotool key --delay 80 "$@"; }
keydown() { focus; xdotool keydown "$@"; }
keyup() { xdotool keyup "$@"; }
type_text() { focus; xdotool type --delay 120 "$1"; }

screenshot() { refresh_window; import -window "$WIN" "$1" 2>/dev/null || import -window root "$1"; }

# Mean brightness (0..1) of a picture, to tell a drawn screen from a black one.
brightness() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }

# wait_exit seconds: waits for the game to end and sets GAME_RC.
wait_exit() {
  local secs="${1:-20}" i
  for i in $(seq 1 $((secs * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then wait "$GAME_PID"; GAME_RC=$?; GAME_PID=""; return 0; fi
    sleep 0.1
  done
  fail "the game did not end within ${secs}s"
}

# point VX VY: moves the pointer to a position of the 1280 x 960 drawing area of the 800 x 600 window.
point() { refresh_window; xdotool mousemove --window "$WIN" $(( $1 * 800 / 1280 )) $(( $2 * 600 / 960 )); sleep 0.3; }
click_at() { point "$1" "$2"; xdotool click 1; sleep 0.5; }
hold() { focus; xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; }

# enter_name NAME: clears the name entry's field and types NAME. The entry takes one Backspace a frame
# however many came, so each is held for a few frames on its own; a second round clears what a first
# round sent before the entry opened left standing.
enter_name() {
  local round i
  focus
  for round in 1 2; do
    for i in $(seq 1 10); do xdotool keydown BackSpace; sleep 0.1; xdotool keyup BackSpace; sleep 0.05; done
  done
  type_text "$1"
}

# name_the_run NAME: a run walked off the tower ends with a rock, and the name entry waits behind the
# banner's pause. Gives the rocks time, then enters NAME, until the record is in $SCORES; 1 if it never is.
name_the_run() {
  local attempt
  for attempt in 1 2 3 4 5 6; do
    sleep 5
    enter_name "$1"
    key Return
    sleep 1
    [ -s "$SCORES" ] && return 0
    note "no record yet (attempt $attempt)"
  done
  return 1
}

# to_farewell KEYS [SECONDS]: holds KEYS briefly as a person does (Escape on the title, alt+F4 anywhere;
# 0.2 s unless SECONDS says), again if a slow frame missed it, until the farewell window (640 x 480) is up.
to_farewell() {
  local attempt i
  for attempt in 1 2 3; do
    keydown "$1"; sleep "${2:-0.2}"; keyup "$1"
    for i in $(seq 1 100); do log_text | grep -qxF "Closing Up" && break; sleep 0.1; done
    log_text | grep -qxF "Closing Up" && break
  done
  for i in $(seq 1 150); do [ "$(window_size)" = "640x480" ] && break; sleep 0.1; done
  [ "$(window_size)" = "640x480" ] || fail "no farewell window after $1 (size $(window_size))"
}

# leave_farewell [SECONDS]: a fresh key on the farewell window, pressed again until the game has ended,
# which may then take SECONDS more to exit (10 unless said); sets GAME_RC.
leave_farewell() {
  local i j
  sleep 0.3
  for i in $(seq 1 10); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    keydown space; sleep 0.15; keyup space
    for j in $(seq 1 10); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  done
  wait_exit "${1:-10}"
}

# answer_box [PID]: where the desktop can show it (the X server has the fonts SDL's box needs), the game's
# message box is answered as a player would: the box's own window is given the focus and Return, the key
# of its one button, until the process (the game's by default) has ended. Sending the key to whatever
# window has the focus would reach the first copy's window, not the box.
answer_box() {
  local pid="${1:-$GAME_PID}" i box
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    # 0x600002 "Vodod Pilko": ()  867x199+206+275  +206+275
    box=$(xwininfo -root -tree 2>/dev/null | awk '/"Vodod Pilko": \(/ {print $1; exit}')
    if [ -n "$box" ]; then
      box=$(printf '%d' "$box")
      xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box" 2>/dev/null
      xdotool key --window "$box" Return 2>/dev/null
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ] && xdotool key Return 2>/dev/null
    fi
    sleep 0.2
  done
}

log_text() { tr -d '\r' <"$WORK/Files/Debug.txt"; }
setup_text() { tr -d '\r' <"$WORK/Files/Setup.ini"; }

finish() { stop_game; rm -rf "$WORK"; echo "PASS"; exit 0; }
