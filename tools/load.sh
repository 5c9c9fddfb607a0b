#!/usr/bin/env bash
# Builds and runs the load benchmark (the tests run it once, small): a zone and its
# players as bots in processes of their own on this machine. Arguments go to
# VandrelLoad, for example: tools/load.sh --clients=1,50,150,500 --rate=8000
# or, against another build's load programs in the same run:
# tools/load.sh --against=../main/build-bench --rounds=2 (--help for pairing
# side by side, pinning to cores and the zone's own arguments)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANDREL_BUILD_TARGETS=VandrelLoad "$root/tools/setup.sh" build-bench -DVANDREL_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
"$root/build-bench/Source/Programs/VandrelLoad" "$@"
