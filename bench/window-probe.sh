#!/usr/bin/env bash
# Whether a moving window of laid-out blocks is affordable (see window-probe.mjs); with
# --chunks [BLOCKS] [CHUNK] [rows], the attribute-keyed chunk rules timed as they would be used
# (window-chunks.mjs); with --memory DOCUMENT [--window N] [--rounds N], the memory a window
# would save (window-memory.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
if [[ "${1:-}" == --memory ]]; then
  shift
  in_private_session node bench/window-memory.mjs "$@"
elif [[ "${1:-}" == --chunks ]]; then
  shift
  in_private_session node bench/window-chunks.mjs "$@"
else
  in_private_session node bench/window-probe.mjs "$@"
fi
