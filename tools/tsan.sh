#!/usr/bin/env bash
# Builds every test under ThreadSanitizer (build-tsan) and runs them all: a
# third run, which tools/test.sh makes after its two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

"$root/tools/setup.sh" --packages-only
# Races: any report fails the run (halt_on_error), except those inside the
# uninstrumented system libraries, whose own memory calls are not watched and
# which tools/tsan.supp names with its reasons.
"$root/tools/setup.sh" build-tsan -DVANDREL_WERROR=ON -DVANDREL_SANITIZE_THREAD=ON \
	-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_HEADER_CHECK=OFF -DVANDREL_LINE_TABLES=ON -DVANDREL_PCH=ON
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$root/tools/tsan.supp" \
	ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" --timeout 900
