#!/usr/bin/env bash
# What one change to a long document costs the page's frames, by kind of block (see frame-cost.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
export ORVELLE_E2E_WEBSITE="${ORVELLE_E2E_WEBSITE:-http://127.0.0.1:47321}"
in_private_session node bench/frame-cost.mjs "$@"
