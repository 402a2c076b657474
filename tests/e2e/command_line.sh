#!/usr/bin/env bash
# The command line: --version and --help answer and end; anything else (but one replay option with its
# file) prints the usage on stderr and ends with exit code 2, before the game opens a window or touches a file.
source "$(dirname "$0")/common.bash"

make_game_copy args
OUT="$WORK/stdout.txt"
ERR="$WORK/stderr.txt"
snapshot() { (cd "$WORK" && find . ! -name 'std*.txt' -printf '%p %s %T@\n' | sort); }

# run ARGS...: runs the copy with a time limit (a game that started instead of refusing would hang).
run() {
  GAME_RC=0
  (cd / && exec timeout 10 "$WORK/vodod-pilko" "$@") >"$OUT" 2>"$ERR" || GAME_RC=$?
}

run --version
[ "$GAME_RC" = "0" ] || fail "--version: exit code $GAME_RC"
grep -qx "vodod-pilko $(cat "$2/VERSION")" "$OUT" || fail "--version printed: $(cat "$OUT")"
run --help
[ "$GAME_RC" = "0" ] || fail "--help: exit code $GAME_RC"
grep -q '^Usage: vodod-pilko' "$OUT" || fail "--help prints no usage"

before=$(snapshot)
# One argument the game does not know, alone or beside one it knows, in either order.
while IFS='|' read -r label args; do
  # shellcheck disable=SC2086
  run $args
  [ "$GAME_RC" = "2" ] || fail "$label: exit code $GAME_RC, not 2"
  grep -q '^Usage: vodod-pilko' "$ERR" || fail "$label: no usage on stderr: $(cat "$ERR")"
  [ ! -s "$OUT" ] || fail "$label: printed on stdout: $(cat "$OUT")"
  note "$label: $(head -n 1 "$ERR")"
done <<'CASES'
unknown long option|--fullscreen
unknown short option|-x
option with a value glued on|--help=1
a bare word|Setup.ini
after --version|--version --bogus
before --help|--bogus --help
a replay option without its file|--replay
two replays at once|--replay a.rpl --verify-replay b.rpl
CASES
[ "$before" = "$(snapshot)" ] || { diff <(echo "$before") <(snapshot); fail "a refused start wrote files"; }
finish
