#!/usr/bin/env bash
# Prints find-in-page figures on the 1 MB document (bench/reading-tools.mjs) against build/orvelle,
# inside a private X server and D-Bus session with a throw-away home.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/reading-tools.mjs
