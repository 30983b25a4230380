#!/usr/bin/env bash
# The benchmark in one command: installs the comparison programs (Debian packages), writes the
# benchmark documents, builds the floor and the viewer (Release), and prints the table of figures.
#
#   bench/run.sh [--runs N] [--only 1,2,5]
#   ORVELLE_BINARY=build/orvelle bench/run.sh     measure an existing build instead
set -euo pipefail
cd "$(dirname "$0")/.."

bench/setup.sh
node bench/gen_docs.mjs bench/out
make -s -C bench/floor OUT="$PWD/bench/out"

if [[ -z "${ORVELLE_BINARY:-}" ]]; then
  build="${ORVELLE_BUILD_DIR:-$PWD/bench/out/app-build}"
  echo "bench: building the viewer (Release) in $build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVELLE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
  export ORVELLE_BUILD_DIR="$build"
fi

# A throw-away home: nothing the programs write survives the run.
scratch=$(mktemp -d /tmp/orvelle-bench-home.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 -p "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" GDK_BACKEND=x11
unset WAYLAND_DISPLAY

# Only where bubblewrap cannot make its namespaces (some containers) does WebKit run unsandboxed.
if ! bwrap --ro-bind / / --dev /dev --proc /proc --unshare-user-try --unshare-pid --unshare-ipc \
    --unshare-net --unshare-uts true >/dev/null 2>&1; then
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- node bench/run.mjs "$@"
