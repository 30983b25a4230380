#!/usr/bin/env bash
# Prints where the web process's memory goes with the 20 KB, 1 MB and 2,500-section documents
# shown (bench/page-memory.mjs) against build/orvelle, inside a private X server and D-Bus session.
#   bench/page-memory.sh [--runs N] [--only readme,big,sections]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/page-memory.mjs "$@"
