#!/usr/bin/env bash
# Runs the end-to-end tests (all of them, or the files given) against build/orvelle inside one
# private X server and one private D-Bus session, with a throw-away home so local storage starts
# empty. When it ends, the X server and the bus end too, and with them anything left running.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [[ ! -x build/orvelle ]]; then
  echo "e2e: build/orvelle is missing; build first (cmake --build build)" >&2
  exit 1
fi

scratch=$(mktemp -d /tmp/orvelle-e2e-home.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 -p "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
# xdotool needs X11; a Wayland display inherited from a desktop session would win otherwise.
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
export ORVELLE_E2E_WEBSITE="${ORVELLE_E2E_WEBSITE:-http://127.0.0.1:47321}"

# WebKit runs its web processes under bubblewrap. Only where bubblewrap cannot make its
# namespaces here (some containers) is the sandbox turned off.
if ! bwrap --ro-bind / / --dev /dev --proc /proc --unshare-user-try --unshare-pid --unshare-ipc \
    --unshare-net --unshare-uts true >/dev/null 2>&1; then
  echo "e2e: bubblewrap cannot create its sandbox here; running WebKit without it"
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

targets=("$@")
((${#targets[@]})) || targets=(tests/e2e/)

# One file at a time: the viewer is a single-instance application on the one session bus.
# The time limit (per file as well as per test) only backs up the tests' own bounds, which
# follow the work done rather than the clock: a busy or small machine is slow, not broken.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- \
  node --test --test-concurrency=1 --test-timeout=1200000 --test-reporter=spec "${targets[@]}"
