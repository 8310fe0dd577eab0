#!/usr/bin/env bash
# Installs the Debian packages Lumivane needs to build, run and test.
# Idempotent: when everything is present it prints nothing and exits 0.
set -euo pipefail

packages=(
  # build (fontconfig's headers: the signs fix how their faces render)
  g++ make cmake qt6-base-dev libgl-dev libfontconfig-dev
  # animated GIF and WebP export; MP4 export runs the ffmpeg program,
  # whose ffprobe the tests read the videos with
  libgif-dev libwebp-dev ffmpeg
  # reading GTFS feeds (zip files) for the route import; zlib for the test
  # that reads the compressed bitmap font files itself
  libzip-dev zlib1g-dev
  # the optional sounds (key beeps, the flip-dot clatter)
  qt6-multimedia-dev
  # fonts the signs and controller use at run time
  fonts-arphic-uming fonts-liberation fonts-unifont fonts-dejavu-core
  # bitmap fonts for signs set dot for dot (WenQuanYi Bitmap Song, X's
  # fixed faces); a second Chinese face, which the tests use to show that
  # other fonts never change the signs
  xfonts-wqy xfonts-base fonts-arphic-ukai
  # end-to-end tests in a real X window; the test closes windows through
  # its X connection (xcb)
  xvfb xauth xdotool libxcb1-dev
  # the installation test checks the desktop entry and AppStream data; the
  # package works out its dependencies with dpkg-shlibdeps
  desktop-file-utils appstream dpkg-dev
  # the fuzz run: clang with libFuzzer, and the symbolizer for its reports
  clang libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "setup: installing ${missing[*]}"
# A fresh machine may still be running its own package updates: wait for
# the package lock rather than fail.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
