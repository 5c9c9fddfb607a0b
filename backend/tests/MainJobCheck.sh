#!/usr/bin/env bash
# A bounded run of the main job against a build folder: the local back-end, the
# zone and the development client come up, the client joins, and all three
# stop cleanly. Everything it writes goes to a folder it removes.
#   MainJobCheck.sh CHECKOUT BUILD_DIR
set -euo pipefail
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
bash "$1/tools/main.sh" --no-build --build-dir "$2" --run-dir "$run" --zone-port 0 --for 2 >"$run/main.out" 2>&1 &&
	code=0 || code=$?
cat "$run/main.out"
if ((code != 0)); then
	for log in "$run"/Logs/*.log "$run"/zone/Saved/Logs/*.log "$run"/client/Saved/Logs/*.log; do
		[ -e "$log" ] && { echo "---- $log"; tail -n 40 "$log"; }
	done
	exit "$code"
fi
grep -q "main: everything is up" "$run/main.out"
grep -q "main: the local back-end stopped cleanly" "$run/main.out"
