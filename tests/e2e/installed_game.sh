#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix that is then made read-only, played by a
# normal user with a temporary XDG_DATA_HOME. One recorded run and a restart: the run is still there,
# the player's files are in the user tree, and nothing under the prefix changed.
source "$(dirname "$0")/common.bash"
BUILD=$(cd "$GAME_SRC/.." && pwd)
WORK=$(mktemp -d /tmp/vodod-e2e-install.XXXX)
chmod 755 "$WORK"
PREFIX="$WORK/prefix"
XDG="$WORK/xdg"
USER_TREE="$XDG/vodod-pilko"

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
mkdir -p "$XDG" "$WORK/elsewhere" "$WORK/home/.config"
# The desktop names the player's pictures folder, where F11 saves.
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$WORK/home/.config/user-dirs.dirs"
if [ "$(id -u)" = 0 ]; then
  chown nobody "$XDG" "$WORK/elsewhere"
  chown -R nobody "$WORK/home"
  AS_PLAYER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  AS_PLAYER=()
fi
snapshot() { (cd "$PREFIX" && find . -printf '%p %M %s %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 md5sum); }
chmod -R a-w "$PREFIX"
snapshot >"$WORK/before.txt"

# common.bash reads the log from $WORK/Files: that is the user tree here.
ln -s "$USER_TREE" "$WORK/Files"
SCORES="$USER_TREE/252/scores.dat"
start_installed() {
  GAME_RC=""
  rm -f "$USER_TREE/Debug.txt"
  (cd "$WORK/elsewhere" && exec env -u VODOD_PILKO_DATA HOME="$WORK/home" XDG_DATA_HOME="$XDG" \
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

start_installed
wait_for_window
wait_for_log "Finished Loading" 60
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
for f in Setup.ini Debug.txt 252/scores.dat; do
  [ -f "$USER_TREE/$f" ] || fail "no $f in the user tree"
done
tr -d '\r' <"$USER_TREE/Debug.txt" | tail -1 | grep -qx 'Play again, soon!!' || fail "Debug.txt does not end with the farewell"
snapshot >"$WORK/after.txt"
diff "$WORK/before.txt" "$WORK/after.txt" || fail "the installed prefix changed"
[ -z "$(find "$WORK/elsewhere" -mindepth 1)" ] || fail "files were written in the folder the game started from"
restore_prefix
rm -f "$WORK/Files"
finish
