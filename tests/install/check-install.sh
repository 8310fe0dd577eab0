#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks it as a
# desktop user would meet it: the program directory, the bin/ link, the
# desktop entry and icon, and a start from another working directory.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

timeout 300 cmake --install "$build" --prefix "$prefix" >/dev/null

for f in lib/lumivane/lumivane lib/lumivane/default.lv3 lib/lumivane/night.lv3 \
         lib/lumivane/airport.lv3 lib/lumivane/HELP/index.htm \
         share/applications/lumivane.desktop share/icons/hicolor/scalable/apps/lumivane.svg \
         share/metainfo/lumivane.metainfo.xml share/xscreensaver/config/lumivane.xml; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/lib/lumivane/lumivane" ] || fail "the program is not executable"
[ -L "$prefix/bin/lumivane" ] || fail "bin/lumivane is not a link"
[ "$(readlink "$prefix/bin/lumivane")" = "../lib/lumivane/lumivane" ] || fail "bin/lumivane points elsewhere"
[ -x "$prefix/libexec/xscreensaver/lumivane" ] || fail "XScreenSaver cannot find the program"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/setup-deps.sh installs it)"
desktop-file-validate "$prefix/share/applications/lumivane.desktop" || fail "the desktop entry is not valid"
grep -q '^Exec=lumivane$' "$prefix/share/applications/lumivane.desktop" || fail "Exec is not lumivane"
grep -q '^Icon=lumivane$' "$prefix/share/applications/lumivane.desktop" || fail "Icon is not lumivane"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/setup-deps.sh installs it)"
appstreamcli validate --no-net "$prefix/share/metainfo/lumivane.metainfo.xml" >/dev/null \
  || fail "the AppStream data is not valid: $(appstreamcli validate --no-net "$prefix/share/metainfo/lumivane.metainfo.xml")"

# Started through the link from elsewhere, it finds its data beside itself.
mkdir -p "$work/config" "$work/runtime" "$work/elsewhere"
chmod 700 "$work/runtime"
cd "$work/elsewhere"
version=$(timeout 30 "$prefix/bin/lumivane" --version)
[[ $version == lumivane* ]] || fail "--version printed: $version"
XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  timeout 60 "$prefix/bin/lumivane" --quit-after-start --log "$work/watch.log" \
  || fail "the installed program did not start and end cleanly"
grep -qx 'OK' "$work/watch.log" || fail "the installed program did not load its data: $(cat "$work/watch.log")"
grep -q '^Error' "$work/watch.log" && fail "the installed program reported an error"
grep -q "^Directory=$prefix/lib/lumivane\$" "$work/config/Lumivane/Lumivane.ini" \
  || fail "the program directory is not the installed one"
echo "installation checked in $prefix"
