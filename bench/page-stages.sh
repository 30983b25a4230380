#!/usr/bin/env bash
# The page's rendering stages timed inside WebKit; see bench/page-stages.mjs for the options.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- \
  node bench/page-stages.mjs "$@"
