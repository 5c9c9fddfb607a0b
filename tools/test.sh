#!/usr/bin/env bash
# Sets up and runs every test: the format check, the ordinary build with
# warnings as errors (which compiles every module header on its own too), then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the tests that start a thread or a second process under ThreadSanitizer
# (tools/tsan.sh). Each fuzz target's seed corpus is replayed by the first two
# (the *CorpusReplays tests).
#
# A build's tests run while the next tree builds at a lower priority: a test
# run leaves cores idle (its longest tests end alone), which the build fills.
# The tests are written to pass on a busy machine. Each stage's wall and CPU
# seconds are printed as it ends ("test.sh: <stage>: ...").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

# Runs a stage, then prints its wall time and the CPU time of all it ran.
stage() {
	local name=$1
	shift
	local TIMEFORMAT="test.sh: $name: %R s wall, %U s user + %S s system"
	time "$@"
}

# A test run in the background, its output kept in <tree>/ctest.out until it
# is waited for.
tests_pid=
tests_tree=
start_tests() {
	tests_tree=$1
	shift
	(stage "tests in $tests_tree" env "$@" ctest --test-dir "$root/$tests_tree" --output-on-failure \
		-j "$jobs" --timeout 900) >"$root/$tests_tree/ctest.out" 2>&1 &
	tests_pid=$!
}
# Waits for the test run in the background; prints its output; fails as it did.
wait_tests() {
	local status=0
	wait "$tests_pid" || status=$?
	tests_pid=
	cat "$root/$tests_tree/ctest.out"
	rm -f "$root/$tests_tree/ctest.out"
	return "$status"
}
# A stage that fails while tests run still shows how they ended.
trap 'if [ -n "$tests_pid" ]; then wait_tests || true; fi' EXIT

"$root/tools/setup.sh" --packages-only
stage "format check" "$root/tools/check-format.sh"

# The test programs start from precompiled headers (half of this build's
# compile time) and their own sources compile at -O1; the libraries and
# programs compile plainly, at the build's -O2.
stage "ordinary build" "$root/tools/setup.sh" build -DVANDREL_WERROR=ON -DVANDREL_LINE_TABLES=ON -DVANDREL_PCH_TESTS=ON \
	-DVANDREL_TEST_OPTIMIZATION=-O1 -DVANDREL_LLD=ON
start_tests build

# The header-alone check and each source naming the headers it uses are
# properties of the sources, already proved by the first build; the sanitizer
# builds skip the one and start every source from precompiled headers.
stage "AddressSanitizer build" nice -n 10 "$root/tools/setup.sh" build-asan -DVANDREL_WERROR=ON -DVANDREL_SANITIZE=ON \
	-DCMAKE_BUILD_TYPE=Debug -DVANDREL_HEADER_CHECK=OFF -DVANDREL_LINE_TABLES=ON -DVANDREL_PCH=ON -DVANDREL_LLD=ON
wait_tests
start_tests build-asan ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

stage "ThreadSanitizer build" nice -n 10 "$root/tools/tsan.sh" build
wait_tests
stage "tests in build-tsan" "$root/tools/tsan.sh" test
