#!/usr/bin/env bash
# The song player's paths are the command line's own: a song and a --render file named relative to the
# folder it was started from are read and written there, whatever folder it changes to for the samples.
source "$(dirname "$0")/common.bash"
make_game_copy songs
cp "$GAME_SRC/song-player" "$WORK/"
MUSIC="$WORK/Files/252/music"
before=$(cd "$WORK/Files" && find . -printf '%p %s\n' | sort)

# render FOLDER ARGS...: runs the player from FOLDER, its output kept for a failure's message.
render() {
  local folder="$1"
  shift
  (cd "$folder" && exec timeout 60 "$WORK/song-player" "$@") >"$WORK/player-out.txt" 2>&1 ||
    fail "song-player $* in $folder: exit code $? ($(cat "$WORK/player-out.txt"))"
}
wav_ok() { [ "$(head -c 4 "$1" 2>/dev/null)" = RIFF ] && [ "$(stat -c %s "$1")" -gt 44 ]; }

mkdir -p "$WORK/start/audio"
render "$WORK/start" "$MUSIC/skyward.ini" --seconds 1 --render out.wav
wav_ok "$WORK/start/out.wav" || fail "--render out.wav did not write start/out.wav"
render "$WORK/start" "$MUSIC/skyward.ini" --seconds 1 --render audio/x.wav
wav_ok "$WORK/start/audio/x.wav" || fail "--render audio/x.wav did not write start/audio/x.wav"
# The song named relative to the starting folder too, from inside the data tree and from beside it.
render "$WORK/Files/252" music/skyward.ini --seconds 1 --render ../../start/inside.wav
wav_ok "$WORK/start/inside.wav" || fail "a song and render path relative to Files/252 went astray"
render "$WORK" Files/252/music/undertow.ini --seconds 1 --render start/beside.wav
wav_ok "$WORK/start/beside.wav" || fail "a song and render path relative to the game folder went astray"
cmp -s "$WORK/start/out.wav" "$WORK/start/audio/x.wav" || fail "the same song rendered twice differs"

[ "$before" = "$(cd "$WORK/Files" && find . -printf '%p %s\n' | sort)" ] ||
  fail "the player wrote into the data tree: $(diff <(echo "$before") <(cd "$WORK/Files" && find . -printf '%p %s\n' | sort))"
finish
