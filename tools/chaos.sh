#!/usr/bin/env bash
# Runs the zone's chaos runs again and again with a fresh seed each time, for a
# bounded time (CHAOS_SECONDS, 300 by default), against the local back-end
# (never part of the tests): the one in one process on driven clocks, which
# the tests run once with its fixed seed, and the one of the real programs
# (the zone server, this test's own client and a development client, each in
# its own process), which only this command runs. Each run prints
# its seed first; a failing seed is replayed with
#   VANDREL_CHAOS_SEED=<seed> build/Source/VandrelServer/VandrelServerModuleTests --gtest_filter='VandrelZoneChaos.*'
#   VANDREL_CHAOS_SEED=<seed> build/Source/VandrelServer/VandrelServerZoneTests --gtest_filter='VandrelZoneBackendChaos.*' \
#       --gtest_also_run_disabled_tests
# (the line of the failing run names which).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests="$root/build/Source/VandrelServer/VandrelServerModuleTests"
programs="$root/build/Source/VandrelServer/VandrelServerZoneTests"
for exe in "$tests" "$programs"; do
	[ -x "$exe" ] || { echo "chaos: build first (tools/setup.sh build)" >&2; exit 2; }
done
until=$(($(date +%s) + ${CHAOS_SECONDS:-300}))
runs=0
while [ "$(date +%s)" -lt "$until" ]; do
	for pair in "$tests:VandrelZoneChaos.*" "$programs:VandrelZoneBackendChaos.*"; do
		exe=${pair%%:*}
		filter=${pair#*:}
		seed=$(od -An -N6 -tu8 /dev/urandom | tr -d ' ')
		runs=$((runs + 1))
		echo "chaos: run $runs, $filter, seed $seed"
		if ! VANDREL_CHAOS_SEED=$seed "$exe" --gtest_filter="$filter" --gtest_also_run_disabled_tests \
			--gtest_brief=1; then
			echo "chaos: $filter with seed $seed FAILED after $runs run(s); replay it with" \
				"VANDREL_CHAOS_SEED=$seed $exe --gtest_filter='$filter' --gtest_also_run_disabled_tests" >&2
			exit 1
		fi
	done
done
echo "chaos: $runs run(s), every one passed"
