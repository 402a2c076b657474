#!/usr/bin/env bash
# SIGTERM and SIGINT end the game within 2 s with exit code 0, on the title screen, in a run and at the
# name entry, with Setup.ini saved and every finished run kept (the run in progress adds nothing; a run
# that has ended is recorded under the name typed so far).
source "$(dirname "$0")/common.bash"
make_game_copy signals
SCORES="$WORK/Files/252/scores.dat"
zeros=$(printf '0|%.0s' $(seq 1 29))0
printf '%s\r\n' "900|Older|0|100|0|0|0|0" "$zeros" "1200|Newer|0|200|0|0|0|0" "$zeros" >"$SCORES"

# signal_ends NAME: sends the signal and waits at most 2 s for the exit.
signal_ends() {
  local sig="$1" i
  kill "-$sig" "$GAME_PID"
  for i in $(seq 1 20); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && { game_stacks; fail "still running 2 s after SIG$sig"; }
  wait "$GAME_PID"; GAME_RC=$?; GAME_PID=""
  [ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC after SIG$sig"
  [ -f "$WORK/Files/Setup.ini" ] || fail "no Setup.ini after SIG$sig"
  setup_text | grep -qx "Width=[0-9]*" || fail "Setup.ini is not whole after SIG$sig"
  [ "$(tr -d '\r' <"$SCORES" | grep -c '|')" -ge 4 ] || fail "scores.dat lost records after SIG$sig"
  tr -d '\r' <"$SCORES" | grep -q '^1200|Newer|' || fail "the newer run is gone after SIG$sig"
}

for sig in TERM INT; do
  note "SIG$sig on the title screen"
  rm -f "$WORK/Files/Setup.ini"
  start_game
  wait_for_window
  wait_for_log "Finished Loading" 60
  sleep 3
  signal_ends "$sig"
  log_text | grep -qx "Closing Up" || fail "no goodbye in the log after SIG$sig"
done

note "SIGTERM in a run"
rm -f "$WORK/Files/Setup.ini"
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
key z
sleep 3
signal_ends TERM

note "SIGTERM at the name entry"
start_game
wait_for_window
wait_for_log "Finished Loading" 60
sleep 3
key z
sleep 2
press() { focus; xdotool keydown "$1"; sleep "${2:-0.25}"; xdotool keyup "$1"; sleep 0.3; }
press Escape 0.3; sleep 0.7   # the pause menu
press Down                    # Quit
press space                   # chosen
sleep 2.5                # the banner and its pause
enter_name "Sig"
sleep 0.5
signal_ends TERM
# Quit from the pause menu, or a rock earlier: either way the ended run is kept under its name.
tr -d '\r' <"$SCORES" | grep -q '^[0-9]*|Sig|0|[0-9]*|0|0|0|[01]$' || fail "the ended run was not recorded: $(tr -d '\r' <"$SCORES")"
finish
