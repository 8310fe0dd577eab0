#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks it as a
# desktop user would meet it: the program directory, the bin/ links, the
# desktop entries and icons, a start from another working directory, and the
# editor's checks of the shipped data.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

timeout 300 cmake --install "$build" --prefix "$prefix" >/dev/null

for f in lib/lumivane/lumivane lib/lumivane/editor lib/lumivane/lumivane_sound.so \
         lib/lumivane/default.lv3 \
         lib/lumivane/night.lv3 lib/lumivane/airport.lv3 lib/lumivane/HELP/index.htm \
         share/applications/lumivane.desktop share/icons/hicolor/scalable/apps/lumivane.svg \
         share/applications/lumivane-editor.desktop \
         share/icons/hicolor/scalable/apps/lumivane-editor.svg \
         share/metainfo/lumivane.metainfo.xml share/xscreensaver/config/lumivane.xml; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
for program in lumivane editor; do
  [ -x "$prefix/lib/lumivane/$program" ] || fail "lib/lumivane/$program is not executable"
done
# bin/NAME -> ../lib/lumivane/PROGRAM, relative, so the prefix can move.
for link in lumivane:lumivane lumivane-editor:editor; do
  name=${link%%:*}
  [ -L "$prefix/bin/$name" ] || fail "bin/$name is not a link"
  [ "$(readlink "$prefix/bin/$name")" = "../lib/lumivane/${link#*:}" ] || fail "bin/$name points elsewhere"
done
[ -x "$prefix/libexec/xscreensaver/lumivane" ] || fail "XScreenSaver cannot find the program"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/setup-deps.sh installs it)"
# Each entry is valid and starts its program by the name of its bin/ link,
# with the icon installed under that name.
for entry in lumivane:lumivane lumivane-editor:'lumivane-editor %f'; do
  name=${entry%%:*}
  desktop=$prefix/share/applications/$name.desktop
  desktop-file-validate "$desktop" || fail "$name.desktop is not valid"
  grep -qx "Exec=${entry#*:}" "$desktop" || fail "$name.desktop: Exec is not ${entry#*:}"
  grep -qx "Icon=$name" "$desktop" || fail "$name.desktop: Icon is not $name"
  [ -L "$prefix/bin/$name" ] || fail "$name.desktop starts $name, which bin/ lacks"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$name.svg" ] || fail "no icon $name.svg"
done
grep -qx 'Name\[zh_TW\]=Lumivane 資料檔編輯器' "$prefix/share/applications/lumivane-editor.desktop" \
  || fail "the editor's entry lacks its Chinese name"
for icon in lumivane lumivane-editor; do
  svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
  grep -q '<svg' "$svg" && grep -q '</svg>' "$svg" || fail "$icon.svg is not an SVG picture"
done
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

# The editor, started through its link from elsewhere: its usage, and its
# checks of every shipped data set find no error (warnings are allowed).
usage=$(timeout 30 "$prefix/bin/lumivane-editor" --help) || fail "lumivane-editor --help failed"
grep -q -- '--check' <<<"$usage" || fail "lumivane-editor --help printed: $usage"
for data in default night airport; do
  status=0
  findings=$(XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
    timeout 60 "$prefix/bin/lumivane-editor" --check "$prefix/lib/lumivane/$data.lv3") || status=$?
  [ "$status" -eq 0 ] || fail "lumivane-editor --check $data.lv3 exited $status: $findings"
  grep -q ': error: ' <<<"$findings" && fail "$data.lv3 has errors: $findings"
done
# A file it cannot read is status 2, not a clean bill.
status=0
timeout 60 "$prefix/bin/lumivane-editor" --check "$work/missing.lv3" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "lumivane-editor --check on a missing file exited $status, not 2"
echo "installation checked in $prefix"
