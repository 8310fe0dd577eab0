#!/usr/bin/env bash
# Runs a test program inside a virtual X server. Where none can be started
# here, says so and exits 77, which CTest counts as skipped. A missing tool
# is a failure: the setup script installs them.
#   run-under-xvfb.sh PROGRAM [ARGS...]
set -u
for tool in xvfb-run Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (scripts/setup-deps.sh installs it)"
    exit 1
  fi
done
screen=(-s "-screen 0 1280x1024x24 -nolisten tcp")
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
if ! timeout 60 xvfb-run -a -e "$errors" "${screen[@]}" true >/dev/null 2>&1; then
  echo "SKIP: no X server could be started here: $(tr '\n' ' ' < "$errors")"
  exit 77
fi
xvfb-run -a "${screen[@]}" env QT_QPA_PLATFORM=xcb "$@"
