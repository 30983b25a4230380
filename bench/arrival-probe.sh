#!/usr/bin/env bash
# What makes each frame dearer as a long document arrives (see arrival-probe.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/arrival-probe.mjs "$@"
