#!/usr/bin/env bash
# Sets up the machine, builds the viewer for real use and opens a document in it
# (the sample document unless another path is given).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_WEBSITE_BASE_URL=https://orvelle.app
cmake --build build -j"$(nproc)"

if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2
  exit 1
fi
exec build/orvelle "${1:-samples/welcome.md}"
