#!/usr/bin/env bash
# How long the test suite takes, layer by layer, and which tests cost the most. Figures to read,
# not a test. Run after a build (cmake --build build).
#   bench/test-times.sh                 # every layer
#   bench/test-times.sh --cpus 0,1      # on two cores only (taskset), as on a small machine
#   bench/test-times.sh --skip e2e      # leave a layer out (host, page, e2e; may repeat)
set -uo pipefail
cd "$(dirname "$0")/.."

pin=()
skip=" "
while (($#)); do
  case $1 in
    --cpus) pin=(taskset -c "$2"); shift 2 ;;
    --skip) skip+="$2 "; shift 2 ;;
    *) echo "usage: $0 [--cpus LIST] [--skip host|page|e2e]..." >&2; exit 2 ;;
  esac
done

out=$(mktemp -d /tmp/orvelle-test-times.XXXXXX)
trap 'rm -rf "$out"' EXIT
declare -A seconds

timed() {
  local name=$1
  shift
  local started=$SECONDS
  "${pin[@]}" "$@" >"$out/$name.log" 2>&1 || echo "($name: some tests failed; rerun that layer to see which)"
  seconds[$name]=$((SECONDS - started))
}

if [[ $skip != *" host "* ]]; then
  timed host ctest --test-dir build
fi
if [[ $skip != *" page "* ]]; then
  timed typecheck npx tsc --noEmit -p tsconfig.json
  timed page npx vitest run --reporter=json --outputFile="$out/vitest.json"
  echo "slowest page tests (ms):"
  node -e '
    const report = require(process.argv[1]);
    const tests = report.testResults.flatMap((file) => file.assertionResults.map((test) =>
      [Math.round(test.duration ?? 0), file.name.replace(process.cwd() + "/", ""), test.title]));
    for (const [ms, file, title] of tests.sort((a, b) => b[0] - a[0]).slice(0, 10)) console.log(`  ${ms}\t${file}\t${title}`);
  ' "$out/vitest.json"
fi
if [[ $skip != *" e2e "* ]]; then
  for file in tests/e2e/*.test.mjs; do
    [[ $file == */updates.test.mjs && -n ${ORVELLE_SKIP_UPDATES:-} ]] && continue
    timed "e2e:$(basename "$file" .test.mjs)" tests/e2e/run.sh "$file"
  done
fi

echo "seconds per layer:"
for name in "${!seconds[@]}"; do
  printf '  %-28s %5d\n' "$name" "${seconds[$name]}"
done | sort -k2 -n -r
total=0
for name in "${!seconds[@]}"; do total=$((total + seconds[$name])); done
printf '  %-28s %5d\n' total "$total"
