#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test layer: host logic (CTest), page logic
# (Vitest) and end to end (the real binary under WebDriver in a private X server).
# Every layer runs even when an earlier one fails; the exit status is non-zero if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."

# The test build points the website at a local address, where the update tests serve their
# manifest; the end-to-end tests learn the same address from ORVELLE_E2E_WEBSITE.
website=http://127.0.0.1:47321
export ORVELLE_E2E_WEBSITE=$website

section() { printf '\n===== %s =====\n' "$*"; }

section "set-up"
bash scripts/setup.sh --test || exit 1

section "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLE_WEBSITE_BASE_URL="$website" || exit 1
cmake --build build -j"$(nproc)" || exit 1

declare -A result
run_layer() {
  local name=$1
  shift
  section "$name"
  if "$@"; then result[$name]=passed; else result[$name]=FAILED; fi
}

# The page layer: the type checker over the page and its tests, then Vitest; both run.
page_tests() {
  local status=0
  npx tsc --noEmit -p tsconfig.json || status=1
  npx vitest run || status=1
  return $status
}

run_layer "host tests" ctest --test-dir build --output-on-failure
run_layer "host sanitizers" bash scripts/sanitize.sh
run_layer "host fuzzing" bash scripts/fuzz.sh
run_layer "page tests" page_tests
# The package's own checks (desktop entry, AppStream, lintian); the end-to-end layer then runs
# its binary from a scratch unpacking.
rm -f build-package/orvelle_*.deb
run_layer "package" env ORVELLE_WEBSITE_BASE_URL="$website" bash scripts/package.sh
run_layer "end-to-end tests" bash tests/e2e/run.sh

section "summary"
status=0
for name in "host tests" "host sanitizers" "host fuzzing" "page tests" "package" "end-to-end tests"; do
  printf '%-18s %s\n' "$name" "${result[$name]}"
  [[ ${result[$name]} == passed ]] || status=1
done
exit $status
