#!/usr/bin/env bash
# Large documents in the viewer built in build/: first screen, completion, stalls (see progressive.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/progressive.mjs "$@"
