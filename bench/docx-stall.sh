#!/usr/bin/env bash
# Prints the page's longest stall during a large Word export (bench/docx-stall.mjs) against
# build/orvelle, inside a private X server and D-Bus session with a throw-away home.
#   bench/docx-stall.sh [--runs N] [--sections N] [--idle SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/docx-stall.mjs "$@"
