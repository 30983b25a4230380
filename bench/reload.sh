#!/usr/bin/env bash
# Times the silent reload against a normal open in the viewer built in build/ (see reload.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/orvelle-bench-reload.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 -p "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" GDK_BACKEND=x11
unset WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- node bench/reload.mjs "$@"
