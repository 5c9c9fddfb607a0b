#!/usr/bin/env bash
# Builds the fuzz targets (every */Fuzz/*Fuzz.cpp of a module under Engine/,
# Source/, launcher/ and backend/) with clang's libFuzzer and runs each for a
# bounded time (--seconds, or FUZZ_SECONDS; default 60) starting from its seed
# corpus in the repository
# (Fuzz/Corpus/<target>) and keeping what it finds in
# build-fuzz/corpus/<target>. --parallel (or FUZZ_PARALLEL; default 1) runs
# that many targets at once, each writing build-fuzz/logs/<target>.log; the
# runs are niced, as they share the machine with builds.
# A failure leaves its input as build-fuzz/<target>-crash-* (or leak-, oom-,
# timeout-); add it to the seed corpus once it is mended, so that the tests'
# replay keeps trying it. Never part of the tests.
#   tools/fuzz.sh [--seconds N] [--parallel N] [target-name...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
parallel=${FUZZ_PARALLEL:-1}
while (($#)); do
	case $1 in
	--seconds) seconds=$2; shift 2 ;;
	--parallel) parallel=$2; shift 2 ;;
	--*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
	*) break ;;
	esac
done
if ! [[ $seconds =~ ^[1-9][0-9]*$ && $parallel =~ ^[1-9][0-9]*$ ]]; then
	echo "fuzz: --seconds and --parallel take a whole number above 0" >&2
	exit 2
fi
build="$root/build-fuzz"

# Every module's targets: the engine's, the game's, the launcher's and the
# local back-end's, whatever targets each has.
mapfile -t sources < <(find "$root/Engine" "$root/Source" "$root/launcher" "$root/backend" \
	-path '*/Fuzz/*Fuzz.cpp' 2>/dev/null | sort)
if (($#)); then
	targets=("$@")
else
	targets=()
	for s in "${sources[@]}"; do targets+=("$(basename "$s" .cpp)"); done
fi

CC=clang CXX=clang++ VANDREL_BUILD_TARGETS="${targets[*]}" "$root/tools/setup.sh" build-fuzz \
	-DVANDREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_WERROR=ON -DVANDREL_HEADER_CHECK=OFF

seed_of() {
	for s in "${sources[@]}"; do
		if [ "$(basename "$s" .cpp)" = "$1" ]; then
			echo "$(dirname "$s")/Corpus/$1"
			return
		fi
	done
}

run_one() {
	local t=$1 exe corpus seed
	exe=$(find "$build" -type f -name "$t" -perm -u+x | head -n1)
	corpus="$build/corpus/$t"
	seed=$(seed_of "$t")
	mkdir -p "$corpus"
	local dirs=("$corpus")
	[ -n "$seed" ] && [ -d "$seed" ] && dirs+=("$seed")
	echo "== $t for ${seconds}s"
	if [ -z "$exe" ]; then
		echo "fuzz: no target named $t"
		return 1
	fi
	if ! nice -n 10 "$exe" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
		-print_final_stats=1 -artifact_prefix="$build/$t-" "${dirs[@]}"; then
		echo "fuzz: $t found a failure; see $build/$t-*"
		return 1
	fi
}

status=0
if ((parallel <= 1)); then
	for t in "${targets[@]}"; do run_one "$t" || status=1; done
	exit $status
fi

mkdir -p "$build/logs"
for t in "${targets[@]}"; do
	while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
	rm -f "$build/logs/$t.failed"
	(run_one "$t" >"$build/logs/$t.log" 2>&1 || touch "$build/logs/$t.failed") &
done
wait
for t in "${targets[@]}"; do
	if [ -e "$build/logs/$t.failed" ]; then
		echo "fuzz: $t found a failure; see $build/logs/$t.log and $build/$t-*"
		status=1
	else
		runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || true)
		echo "fuzz: $t: no failure in ${seconds}s (${runs:-?} runs)"
	fi
done
exit $status
