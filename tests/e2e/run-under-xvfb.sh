#!/usr/bin/env bash
# Runs a test program inside a virtual X server. Where none can be started
# here, says so and exits 77, which CTest counts as skipped. A missing tool
# is a failure: the setup script installs them.
#   run-under-xvfb.sh PROGRAM [ARGS...]
# The server picks a free display itself (-displayfd) and says which once it
# is ready, so tests run side by side never race for the same display
# number, as "xvfb-run -a" can.
set -u
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (scripts/setup-deps.sh installs it)"
    exit 1
  fi
done
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/errors" &
server=$!
display=
read -r -t 60 display <"$work/display"
if [ -z "$display" ]; then
  echo "SKIP: no X server could be started here: $(tr '\n' ' ' <"$work/errors")"
  exit 77
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
