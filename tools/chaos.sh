#!/usr/bin/env bash
# Runs the zone's chaos run again and again with a fresh seed each time, for a
# bounded time (CHAOS_SECONDS, 300 by default), against the local back-end
# (never part of the tests, which run it once with its fixed seed). Each run
# prints its seed first; a failing seed is replayed with
#   VANDREL_CHAOS_SEED=<seed> build/Source/VandrelServer/VandrelServerModuleTests --gtest_filter='VandrelZoneChaos.*'
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests="$root/build/Source/VandrelServer/VandrelServerModuleTests"
[ -x "$tests" ] || { echo "chaos: build first (tools/setup.sh build)" >&2; exit 2; }
until=$(($(date +%s) + ${CHAOS_SECONDS:-300}))
runs=0
while [ "$(date +%s)" -lt "$until" ]; do
	seed=$(od -An -N6 -tu8 /dev/urandom | tr -d ' ')
	runs=$((runs + 1))
	echo "chaos: run $runs, seed $seed"
	if ! VANDREL_CHAOS_SEED=$seed "$tests" --gtest_filter='VandrelZoneChaos.*' --gtest_brief=1; then
		echo "chaos: seed $seed FAILED after $runs run(s); replay it with VANDREL_CHAOS_SEED=$seed" >&2
		exit 1
	fi
done
echo "chaos: $runs run(s), every one passed"
