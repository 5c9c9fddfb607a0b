#!/usr/bin/env bash
# Sets up and runs every test: the ordinary build with warnings as errors, then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

"$root/tools/setup.sh" --packages-only
"$root/tools/check-format.sh"

"$root/tools/setup.sh" build -DVANDREL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600

"$root/tools/setup.sh" build-asan -DVANDREL_WERROR=ON -DVANDREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900
