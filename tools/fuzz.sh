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

# The network targets set up a zone's connection or a client's world for every
# input, so each run covers some 17,000 to 39,000 features, and libFuzzer's
# entropic schedule keeps a frequency for each: without it they make a fifth
# to a quarter more runs (NetZoneReceiveFuzz 57,224 in two minutes against
# 48,253 with it, side by side). Most of a client target's run is its fresh
# world's set-up (the map's collision cells), so all four also run for four
# times as long.
network_targets=" NetZoneReceiveFuzz NetClientReceiveFuzz VandrelZoneReceiveFuzz VandrelClientReceiveFuzz "

run_one() {
	local t=$1 exe corpus seed time=$seconds
	local extra=()
	exe=$(find "$build" -type f -name "$t" -perm -u+x | head -n1)
	corpus="$build/corpus/$t"
	seed=$(seed_of "$t")
	mkdir -p "$corpus"
	local dirs=("$corpus")
	[ -n "$seed" ] && [ -d "$seed" ] && dirs+=("$seed")
	if [[ $network_targets == *" $t "* ]]; then
		time=$((seconds * 4))
		extra=(-entropic=0)
	fi
	echo "== $t for ${time}s"
	if [ -z "$exe" ]; then
		echo "fuzz: no target named $t"
		return 1
	fi
	if ! nice -n 10 "$exe" -max_total_time="$time" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
		-print_final_stats=1 "${extra[@]}" -artifact_prefix="$build/$t-" "${dirs[@]}"; then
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
		took=$(grep -o '^== [^ ]* for [0-9]*s' "$build/logs/$t.log" | grep -o '[0-9]*s$' || true)
		echo "fuzz: $t: no failure in ${took:-${seconds}s} (${runs:-?} runs)"
	fi
done
exit $status
