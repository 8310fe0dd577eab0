#!/usr/bin/env bash
# Runs a test program inside a virtual X server. Where none can be started
# here, says so and exits 77, which CTest counts as skipped.
#   run-under-xvfb.sh PROGRAM [ARGS...]
set -u
for tool in xvfb-run Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed; the end-to-end tests need a virtual X server and xdotool"
    exit 77
  fi
done
screen=(-s "-screen 0 1280x1024x24 -nolisten tcp")
if ! xvfb-run -a "${screen[@]}" true >/dev/null 2>&1; then
  echo "SKIP: no X server could be started here (xvfb-run failed)"
  exit 77
fi
exec xvfb-run -a "${screen[@]}" env QT_QPA_PLATFORM=xcb "$@"
