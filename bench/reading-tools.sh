#!/usr/bin/env bash
# Prints find-in-page figures on the 1 MB document (bench/reading-tools.mjs) against build/orvelle,
# inside a private X server and D-Bus session with a throw-away home.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d /tmp/orvelle-bench-home.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 -p "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" GDK_BACKEND=x11
unset WAYLAND_DISPLAY
if ! bwrap --ro-bind / / --dev /dev --proc /proc --unshare-user-try --unshare-pid --unshare-ipc \
    --unshare-net --unshare-uts true >/dev/null 2>&1; then
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- node bench/reading-tools.mjs
