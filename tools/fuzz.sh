#!/usr/bin/env bash
# Builds the fuzz targets (every */Fuzz/*Fuzz.cpp of a module) with clang's
# libFuzzer and runs each for a bounded time (FUZZ_SECONDS, default 60). Never
# part of the tests.
#   tools/fuzz.sh [target-name...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build="$root/build-fuzz"

if (($#)); then
	targets=("$@")
else
	mapfile -t targets < <(find "$root/Engine" "$root/Source" "$root/launcher" -path '*/Fuzz/*Fuzz.cpp' -printf '%f\n' 2>/dev/null |
		sed 's/\.cpp$//' | sort)
fi

CC=clang CXX=clang++ VANDREL_BUILD_TARGETS="${targets[*]}" "$root/tools/setup.sh" build-fuzz \
	-DVANDREL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_WERROR=ON

status=0
for t in "${targets[@]}"; do
	exe=$(find "$build" -type f -name "$t" -perm -u+x | head -n1)
	corpus="$build/corpus/$t"
	mkdir -p "$corpus"
	echo "== $t for ${seconds}s"
	if ! "$exe" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
		-artifact_prefix="$build/$t-" "$corpus"; then
		echo "fuzz: $t found a failure; see $build/$t-*"
		status=1
	fi
done
exit $status
