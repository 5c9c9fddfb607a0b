#!/usr/bin/env bash
# Builds and runs the benchmarks (never part of the tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" build-bench -DVANDREL_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
find "$root/build-bench" -type f -name '*Bench' -perm -u+x | sort | while read -r b; do
	echo "== $(basename "$b")"
	"$b" "$@"
done
