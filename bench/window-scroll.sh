#!/usr/bin/env bash
# Scrolling a complete long document: frame gaps, with or without a window (see window-scroll.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
export ORVELLE_E2E_WEBSITE="${ORVELLE_E2E_WEBSITE:-http://127.0.0.1:47321}"
in_private_session node bench/window-scroll.mjs "$@"
