#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix that is then made read-only, played by a
# normal user with temporary XDG homes. One recorded run and a restart: the run is still there, the
# scores are in the user tree, the settings and log in the XDG config and state folders (an older
# version's Setup.ini and Debug.txt moved there from the user tree once), and nothing under the prefix
# changed.
source "$(dirname "$0")/common.bash"
BUILD=$(cd "$GAME_SRC/.." && pwd)
WORK=$(mktemp -d /tmp/vodod-e2e-install.XXXX)
chmod 755 "$WORK"
PREFIX="$WORK/prefix"
XDG="$WORK/xdg"
USER_TREE="$XDG/vodod-pilko"
CONFIG="$WORK/config/vodod-pilko"
STATE="$WORK/state/vodod-pilko"

note "installing into $PREFIX"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.txt" 2>&1 || { cat "$WORK/install.txt"; fail "cmake --install failed"; }
[ -x "$PREFIX/games/vodod-pilko" ] || fail "no program in games/"
[ -d "$PREFIX/share/games/vodod-pilko/252" ] || fail "no data tree in share/games/vodod-pilko"
for f in share/doc/vodod-pilko/LICENSE share/doc/vodod-pilko/LICENSE-ASSETS share/man/man6/vodod-pilko.6.gz \
         share/icons/hicolor/16x16/apps/vodod-pilko.png share/icons/hicolor/256x256/apps/vodod-pilko.png; do
  [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
ls "$PREFIX"/share/applications/*.desktop "$PREFIX"/share/metainfo/*.metainfo.xml >/dev/null || fail "no desktop entry or metainfo"
"$PREFIX/games/vodod-pilko" --version | grep -qx "vodod-pilko $(cat "$2/VERSION")" || fail "--version"
"$PREFIX/games/vodod-pilko" --help | grep -qF "$PREFIX/share/games/vodod-pilko/" || fail "--help names no data folder"

# The player: nobody when the test runs as root, else the user running it.
mkdir -p "$XDG" "$WORK/elsewhere" "$WORK/home/.config" "$WORK/config" "$WORK/state"
# An older version kept its settings and log in the user tree.
mkdir -p "$USER_TREE"
printf '[Graphics]\r\nWidth=800\r\nHeight=600\r\n\r\n[Audio]\r\nMusic = 37\r\n' >"$USER_TREE/Setup.ini"
printf 'the log of an older version\r\n' >"$USER_TREE/Debug.txt"
# The desktop names the player's pictures folder, where F11 saves.
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$WORK/config/user-dirs.dirs"
if [ "$(id -u)" = 0 ]; then
  chown -R nobody "$XDG" "$WORK/elsewhere" "$WORK/config" "$WORK/state"
  chown -R nobody "$WORK/home"
  AS_PLAYER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  AS_PLAYER=()
fi
snapshot() { (cd "$PREFIX" && find . -printf '%p %M %s %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 md5sum); }
chmod -R a-w "$PREFIX"
snapshot >"$WORK/before.txt"

# common.bash reads the log from $WORK/Files: that is the state folder here.
ln -s "$STATE" "$WORK/Files"
SCORES="$USER_TREE/252/scores.dat"
start_installed() {
  GAME_RC=""
  rm -f "$STATE/Debug.txt"
  (cd "$WORK/elsewhere" && exec env -u VODOD_PILKO_DATA HOME="$WORK/home" XDG_DATA_HOME="$XDG" \
     XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" \
     "${AS_PLAYER[@]}" "$PREFIX/games/vodod-pilko") >"$WORK/stdout.txt" 2>&1 &
  GAME_PID=$!
}
restore_prefix() { chmod -R u+w "$PREFIX" 2>/dev/null; }
# Escape on the title screen opens the farewell window, which logs its goodbye; any key there ends the
# game. On a busy machine a key can come too early for either, so each is given again until it worked.
quit_game() {
  local i
  for i in $(seq 1 30); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    if log_text | grep -qx 'Play again, soon!!'; then key space; else key Escape; fi
    sleep 1
  done
  wait_exit 10
}
trap restore_prefix EXIT

# --help names the places this player's files will have.
for f in "$CONFIG/Setup.ini" "$STATE/Debug.txt" "$USER_TREE/252/scores.dat"; do
  env HOME="$WORK/home" XDG_DATA_HOME="$XDG" XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state" \
    "$PREFIX/games/vodod-pilko" --help | grep -qF "$f" || fail "--help does not name $f"
done

start_installed
wait_for_window
wait_for_log "Finished Loading" 60
log_text | grep -qxF "$(printf '\tMoved Setup.ini from %s/ to %s/' "$USER_TREE" "$CONFIG")" ||
  fail "the log does not say Setup.ini moved"
[ ! -e "$USER_TREE/Setup.ini" ] && [ ! -e "$USER_TREE/Debug.txt" ] || fail "the old files are still in the user tree"
tr -d '\r' <"$CONFIG/Setup.ini" | grep -qx 'Music = 37' || fail "the moved Setup.ini lost its settings"
sleep 3
key F11
SHOTS="$WORK/home/Bilder/vodod-pilko"
for _ in $(seq 1 50); do log_text | grep -qxF $'\tSaved Screenshot 1' && break; sleep 0.2; done
shot=$(ls "$SHOTS"/*.png 2>/dev/null | head -1)
[ -n "$shot" ] || fail "F11 saved nothing in $SHOTS"
log_text | grep -qxF "$(printf '\tSaving Screenshot : %s' "$shot")" || fail "the log does not name $shot"
keydown Left
sleep 20
keyup Left
name_the_run "Tester" || true   # scores.dat is checked after the farewell
sleep 2
quit_game
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC"
[ -s "$SCORES" ] || fail "no scores.dat in the user tree"

note "second start"
start_installed
wait_for_window
wait_for_log "Finished Loading" 60
sleep 2
quit_game
[ "$GAME_RC" = "0" ] || fail "exit code $GAME_RC on the second start"
tr -d '\r' <"$SCORES" | head -1 | grep -q '|Tester|' || fail "the run was lost on the second start"
[ -f "$USER_TREE/252/scores.dat" ] || fail "no scores.dat in the user tree"
[ -f "$CONFIG/Setup.ini" ] && [ -f "$STATE/Debug.txt" ] || fail "no Setup.ini or Debug.txt in the XDG folders"
[ ! -e "$USER_TREE/Setup.ini" ] && [ ! -e "$USER_TREE/Debug.txt" ] || fail "Setup.ini or Debug.txt came back to the user tree"
tr -d '\r' <"$CONFIG/Setup.ini" | grep -qx 'Music = 37' || fail "the settings were not kept"
log_text | grep -q 'Moved' && fail "the second start moved something again"
tr -d '\r' <"$STATE/Debug.txt" | tail -1 | grep -qx 'Play again, soon!!' || fail "Debug.txt does not end with the farewell"
snapshot >"$WORK/after.txt"
diff "$WORK/before.txt" "$WORK/after.txt" || fail "the installed prefix changed"
[ -z "$(find "$WORK/elsewhere" -mindepth 1)" ] || fail "files were written in the folder the game started from"
restore_prefix
rm -f "$WORK/Files"
finish
