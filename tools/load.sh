#!/usr/bin/env bash
# Builds and runs the load benchmark (never part of the tests): a zone and its
# players as bots in processes of their own on this machine. Arguments go to
# VandrelLoad, for example: tools/load.sh --clients=1,50,150,500 --rate=8000
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANDREL_BUILD_TARGETS=VandrelLoad "$root/tools/setup.sh" build-bench -DVANDREL_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
"$root/build-bench/Source/Programs/VandrelLoad" "$@"
