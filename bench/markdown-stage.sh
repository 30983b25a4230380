#!/usr/bin/env bash
# The markdown stage timed in Node and in WebKit; see bench/markdown-stage.mjs for the options.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -d node_modules ]] || npm ci --no-audit --no-fund --loglevel=error
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- \
  node bench/markdown-stage.mjs "$@"
