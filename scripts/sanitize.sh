#!/usr/bin/env bash
# Builds the host's unit tests with AddressSanitizer and UndefinedBehaviorSanitizer (the CMake
# preset "sanitize", build dir build-sanitize) and runs them. Only the test target is built:
# the page bundle and the GTK program are not needed for the host logic.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$(nproc)" --target host_tests

# Any report fails the run: leaks, memory errors and undefined behaviour alike.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset sanitize -j"$(nproc)"
