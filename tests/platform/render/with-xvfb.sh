#!/usr/bin/env bash
# Runs a command on a fresh virtual X display. Xvfb picks a free display number and writes it to
# the pipe once it accepts connections (-displayfd), so the command never starts before the
# server is ready, however busy the machine is. -noreset: by default the server resets when its last
# client leaves, and a test opening its window during that reset finds no display.
set -euo pipefail
dir=$(mktemp -d -t pushrun-xvfb.XXXXXX)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r -t 30 number <"$dir/display"; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
