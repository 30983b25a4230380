#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ (the CMake preset "fuzz": clang, AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs each one. By default a short run of a few seconds per target, as part of the tests;
# --long runs each target for FUZZ_SECONDS (default 600).
# A failure leaves the input that broke a property in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --long ]]; then
  seconds=${FUZZ_SECONDS:-600}
else
  seconds=${FUZZ_SECONDS:-5}
fi

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }

build=build-fuzz
# build-fuzz/ once held a project of its own (fuzz/); its cache would refuse the preset. The
# grown corpus and the findings stay.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/fuzz$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

status=0
for target in header_path utf8 file_url dispatcher image_size; do
  corpus=$build/corpus/$target findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  log=$build/$target.log
  # The grown corpus is kept between runs; the seeds are read but never written.
  if "$build/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" -timeout=10 -rss_limit_mb=2048 "$corpus" "fuzz/seeds/$target" >"$log" 2>&1; then
    runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
    printf 'fuzz %-12s passed: %s runs in %ss\n' "$target" "$runs" "$seconds"
  else
    printf 'fuzz %-12s FAILED: see %s and %s\n' "$target" "$log" "$findings" >&2
    grep -hE 'property failed|ERROR|SUMMARY' "$log" | head -5 >&2 || true
    status=1
  fi
done
exit $status
