#!/usr/bin/env bash
# own_display.bash SCRIPT ARGS... -- runs one end-to-end test on an X server of its own, so that the tests
# can run side by side without taking each other's keys, pointer and focus. Xvfb picks a free display
# number itself and says which once it takes connections; the server ends with the test, whose exit
# code is returned.
set -u
script="$1"
shift
number_file=$(mktemp /tmp/vodod-e2e-display.XXXX)
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$number_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
display=$(tr -dc '0-9' <"$number_file")
rm -f "$number_file"
if [ -z "$display" ]; then
  echo "FAIL: Xvfb did not start a display for this test"
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" bash "$script" "$@"
rc=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit "$rc"
