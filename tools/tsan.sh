#!/usr/bin/env bash
# Builds the tests that start a thread or a second process under
# ThreadSanitizer (build-tsan; cmake/VandrelThreadScope.cmake says which) and
# runs them: the third run of tools/test.sh.
#   tools/tsan.sh            build, then run
#   tools/tsan.sh build      build only
#   tools/tsan.sh test       run only (after a build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
step=${1:-all}

if [ "$step" != test ]; then
	"$root/tools/setup.sh" --packages-only
	"$root/tools/setup.sh" build-tsan -DVANDREL_WERROR=ON -DVANDREL_SANITIZE_THREAD=ON \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_HEADER_CHECK=OFF -DVANDREL_LINE_TABLES=ON -DVANDREL_PCH=ON -DVANDREL_LLD=ON
fi
# Races: any report fails the run (halt_on_error), except those inside the
# uninstrumented system libraries, whose own memory calls are not watched and
# which tools/tsan.supp names with its reasons.
if [ "$step" != build ]; then
	TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$root/tools/tsan.supp" \
		ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" --timeout 900
fi
