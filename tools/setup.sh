#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds one build tree.
#   tools/setup.sh [BUILD_DIR] [extra cmake arguments...]
#   tools/setup.sh --packages-only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root/tools/packages.txt")
missing=()
for p in "${wanted[@]}"; do
	dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
	echo "setup: installing ${missing[*]}"
	sudo_cmd=()
	[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
	"${sudo_cmd[@]}" apt-get update -q
	DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

[ "$build" = --packages-only ] && exit 0

cmake -S "$root" -B "$root/$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# VANDREL_BUILD_TARGETS (space-separated) builds only those targets.
targets=()
for t in ${VANDREL_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$root/$build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
