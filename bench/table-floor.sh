#!/usr/bin/env bash
# What the web view itself pays for a long table (see table-floor.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/table-floor.mjs "$@"
