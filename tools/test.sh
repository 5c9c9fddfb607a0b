#!/usr/bin/env bash
# Sets up and runs every test: the format check, the ordinary build with
# warnings as errors (which compiles every module header on its own too), then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then
# under ThreadSanitizer (tools/tsan.sh). Each fuzz target's seed corpus is
# replayed by the first two (the *CorpusReplays tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

"$root/tools/setup.sh" --packages-only
"$root/tools/check-format.sh"

"$root/tools/setup.sh" build -DVANDREL_WERROR=ON -DVANDREL_LINE_TABLES=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600

# The header-alone check and each source naming the headers it uses are
# properties of the sources, already proved by the first build; the sanitizer
# builds skip the one and start every source from precompiled headers.
"$root/tools/setup.sh" build-asan -DVANDREL_WERROR=ON -DVANDREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
	-DVANDREL_HEADER_CHECK=OFF -DVANDREL_LINE_TABLES=ON -DVANDREL_PCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900

"$root/tools/tsan.sh"
