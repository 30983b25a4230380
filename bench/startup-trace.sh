#!/usr/bin/env bash
# Traced start-ups of one or more viewer binaries, interleaved round by round: for each run the
# milestones (ms since exec) and the page's stages, as ORVELLE_TRACE=1 prints them. "rendered-ahead"
# is the helper's HTML of the start-up document in the host ("-" when the page renders it itself,
# and then it has a markdown stage), "requested" is
# the web process asking for the page (the time before it mostly the web process' start);
# script-load is the page's own clock when its script began (the document, then fetching and
# compiling the script), modules the libraries' and modules' top-level code, wiring the steps.
#
#   bench/startup-trace.sh [--runs N] [--doc FILE] BINARY...
#   (default: 5 runs of bench/out/readme.md with build/orvelle)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
doc=bench/out/readme.md
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --doc) doc=$2; shift 2 ;;
    *) break ;;
  esac
done
binaries=("$@")
((${#binaries[@]})) || binaries=("$PWD/build/orvelle")
[[ -f "$doc" ]] || node bench/gen_docs.mjs bench/out >/dev/null
doc=$(realpath "$doc")

# One run: start the viewer, wait for the painted milestone (at most 30 s), end it, summarise.
one_run() {
  local binary=$1 log pid
  log=$(mktemp)
  ORVELLE_TRACE=1 "$binary" "$doc" 2>"$log" >/dev/null &
  pid=$!
  for _ in $(seq 1 300); do grep -q " document-painted$" "$log" && break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v load="$(cut -d' ' -f1 /proc/loadavg)" '
    /^trace /{m[$3]=$2}
    /^trace-stage /{s[$2]=s[$2] (s[$2] == "" ? "" : "/") int($3)}
    END{printf "load %s  rendered-ahead %s  requested %d  loaded %d  ready %d  presented %d  rendered %d  painted %d  | script-load %s modules %s wiring %s | markdown %s sanitize %s post %s insert %s\n",
        load, ("prerendered" in m) ? int(m["prerendered"]) : "-", m["page-requested"], m["page-loaded"], m["page-ready"], m["window-presented"], m["document-rendered"], m["document-painted"],
        s["script-load"], s["modules"], s["wiring"], s["markdown"], s["sanitize"], s["post"], s["insert"]}' "$log"
  rm -f "$log"
}

rounds() {
  for round in $(seq 1 "$runs"); do
    for binary in "${binaries[@]}"; do
      printf '%-40s r%-2s %s\n' "$binary" "$round" "$(one_run "$binary")"
    done
  done
}

if [[ "${ORVELLE_TRACE_INSIDE:-}" == 1 ]]; then
  rounds
else
  source bench/lib/private-session.sh
  export ORVELLE_TRACE_INSIDE=1
  in_private_session "$0" --runs "$runs" --doc "$doc" "${binaries[@]}"
fi
