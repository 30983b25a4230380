#!/usr/bin/env bash
# The frame after each insertion as a long document of one kind of block arrives (see arrival-growth.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib/private-session.sh
in_private_session node bench/arrival-growth.mjs "$@"
