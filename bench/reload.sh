#!/usr/bin/env bash
# Times the silent reload against a normal open in the viewer built in build/ (see reload.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/reload.mjs "$@"
