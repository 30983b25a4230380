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
  # Warnings are the test build's gate; a Release-only false positive must not stop a measurement.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVELLE_BUILD_TESTS=OFF \
    -DORVELLE_WARNINGS_AS_ERRORS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
  export ORVELLE_BUILD_DIR="$build"
fi

source bench/lib/private-session.sh
in_private_session node bench/run.mjs "$@"
