#!/usr/bin/env bash
# Unpacks the built Debian package into a throw-away root and checks it:
# what it installs under /usr, its dependencies, its AppStream data and
# desktop entries, and that the two programs it holds start and find their
# data.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(ls "$build"/lumivane_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no lumivane_*.deb in $build (make package builds it)"
dpkg-deb --info "$deb" >/dev/null || fail "$deb is not a Debian package"
root=$work/root
dpkg -x "$deb" "$root"

for f in usr/lib/lumivane/lumivane usr/lib/lumivane/editor usr/lib/lumivane/default.lv3 \
         usr/lib/lumivane/night.lv3 usr/lib/lumivane/airport.lv3 usr/lib/lumivane/HELP/index.htm \
         usr/share/applications/lumivane.desktop \
         usr/share/applications/lumivane-editor.desktop \
         usr/share/icons/hicolor/scalable/apps/lumivane.svg \
         usr/share/icons/hicolor/scalable/apps/lumivane-editor.svg \
         usr/share/metainfo/lumivane.metainfo.xml usr/share/xscreensaver/config/lumivane.xml; do
  [ -f "$root/$f" ] || fail "the package does not install /$f"
done
for link in lumivane:lumivane lumivane-editor:editor; do
  name=${link%%:*}
  [ -L "$root/usr/bin/$name" ] || fail "/usr/bin/$name is not a link"
  [ "$(readlink "$root/usr/bin/$name")" = "../lib/lumivane/${link#*:}" ] \
    || fail "/usr/bin/$name points elsewhere"
done
if dpkg-deb --contents "$deb" | grep -Eq ' \./(build|tests|bench|home|root|tmp)/'; then
  fail "the package holds files outside /usr"
fi

depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libqt6network6 libqt6multimedia6 libgif7 fonts-arphic-uming \
  fonts-liberation fonts-unifont fonts-dejavu-core xfonts-wqy xfonts-base; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
grep -q "libwebp" <<<"$depends" || fail "Depends lacks libwebp: $depends"
recommends=$(dpkg-deb --field "$deb" Recommends)
grep -q "ffmpeg" <<<"$recommends" || fail "Recommends lacks ffmpeg: $recommends"

appstreamcli validate --no-net "$root/usr/share/metainfo/lumivane.metainfo.xml" >/dev/null \
  || fail "the AppStream data is not valid"
for entry in lumivane lumivane-editor; do
  desktop-file-validate "$root/usr/share/applications/$entry.desktop" \
    || fail "$entry.desktop is not valid"
done

# The packaged program runs from its link and finds its data beside itself.
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  timeout 60 "$root/usr/bin/lumivane" --quit-after-start --log "$work/watch.log" \
  || fail "the packaged program did not start and end cleanly"
grep -qx 'OK' "$work/watch.log" || fail "the packaged program did not load its data"
# The packaged editor runs from its link and finds no error in the shipped
# data.
timeout 30 "$root/usr/bin/lumivane-editor" --help >/dev/null || fail "lumivane-editor --help failed"
for data in default night airport; do
  status=0
  findings=$(XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime \
    timeout 60 "$root/usr/bin/lumivane-editor" --check "$root/usr/lib/lumivane/$data.lv3") || status=$?
  [ "$status" -eq 0 ] || fail "the packaged editor's check of $data.lv3 exited $status: $findings"
done
echo "package: $(basename "$deb") checked ($depends)"
