#!/usr/bin/env bash
# install-deps.sh -- installs the Debian packages that are missing, by purpose:
#   play    what building and playing the game needs (tools/play.sh installs only these)
#   test    what the quick test loop needs on top (tools/test.sh): an X server with the core fonts SDL's message
#           box needs, and the tools that drive it
#   full    what the full test run needs on top (tools/test.sh --full): clang, the arm64 headers, the
#           packaging checkers
#   assets  what remaking the pictures, sounds and font copies needs (tools/make_art.py, make_sounds.py,
#           copy_fonts.sh)
#   web     what the web version needs (tools/web.sh): Debian's Emscripten and binaryen, the tools that
#           unpack source packages, Chromium and Node with npm for its tests
# Usage: bash tools/install-deps.sh [play] [test] [full] [assets] [web] [all]   (no argument: play and test)
# Quiet and quick when everything is there. Runs apt-get as root, or through sudo; waits for another
# apt or dpkg to let go of the package lock instead of failing.
set -euo pipefail

PLAY_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libegl-dev
  libfreetype-dev libpng-dev zlib1g-dev
  libogg-dev libvorbis-dev libopenal-dev
  libgtest-dev
)
TEST_PACKAGES=(
  xvfb xdotool x11-utils imagemagick xfonts-base
)
FULL_PACKAGES=(
  ninja-build libstdc++-12-dev-arm64-cross clang llvm
  desktop-file-utils appstream lintian dpkg-dev file
  python3-numpy vorbis-tools
)
WEB_PACKAGES=(
  emscripten binaryen dpkg-dev python3 chromium nodejs cmake
)
ASSET_PACKAGES=(
  python3 python3-pil python3-numpy vorbis-tools sox
  fonts-open-sans fonts-dejavu-extra fonts-bebas-neue fonts-dotgothic16
)

wanted=()
[ $# -eq 0 ] && set -- play test
for purpose in "$@"; do
  case "$purpose" in
    play) wanted+=("${PLAY_PACKAGES[@]}") ;;
    test) wanted+=("${TEST_PACKAGES[@]}") ;;
    full) wanted+=("${FULL_PACKAGES[@]}") ;;
    assets) wanted+=("${ASSET_PACKAGES[@]}") ;;
    web)
      wanted+=("${WEB_PACKAGES[@]}")
      # A Node from elsewhere brings its own npm, which Debian's npm package would conflict with.
      command -v npm >/dev/null 2>&1 || wanted+=(npm) ;;
    all) wanted+=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FULL_PACKAGES[@]}" "${ASSET_PACKAGES[@]}") ;;
    *) echo "install-deps.sh: unknown list '$purpose' (play, test, full, assets, web or all)" >&2; exit 2 ;;
  esac
done

missing=()
have_dpkg=$(command -v dpkg-query >/dev/null 2>&1 && echo yes || echo no)
for p in "${wanted[@]}"; do
  if [ "$have_dpkg" = no ] || ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    case " ${missing[*]} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

by_hand() {
  echo "install-deps.sh: $1" >&2
  echo "Install these Debian packages (or your system's equivalents) by hand, then run this again:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
}

command -v apt-get >/dev/null 2>&1 || by_hand "this system has no apt-get."
if [ "$(id -u)" -eq 0 ]; then
  APT=(env DEBIAN_FRONTEND=noninteractive apt-get)
elif command -v sudo >/dev/null 2>&1; then
  APT=(sudo env DEBIAN_FRONTEND=noninteractive apt-get)
else
  by_hand "you are not root and sudo is not installed."
fi
# Another apt or dpkg (an automatic update, say) may hold the lock for a while: wait up to 10 minutes.
LOCK=(-o DPkg::Lock::Timeout=600)

echo "Installing the missing packages: ${missing[*]}"
# The package lists are refreshed only when one of the packages is unknown to them.
for p in "${missing[@]}"; do
  if ! apt-cache show "$p" >/dev/null 2>&1; then
    echo "Refreshing the package lists..."
    "${APT[@]}" "${LOCK[@]}" update
    break
  fi
done
# apt's own progress stays visible: a first install downloads several hundred megabytes.
"${APT[@]}" "${LOCK[@]}" install -y --no-install-recommends "${missing[@]}"
