#!/usr/bin/env bash
# Sets up, builds and runs the main job: the dedicated zone server on its map.
# It waits for the server's ready line, stops it with SIGTERM and shows its
# clean shut-down from the log (Saved/Logs/VandrelServer.log).
#   tools/main.sh [MAP_URL]    (default: Dezazar?zone=dezazar)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" build
cd "$root"
log="$root/Saved/Logs/VandrelServer.log"
rm -f "$log"
"$root/build/Source/Programs/VandrelServer" "${1:-Dezazar?zone=dezazar}" -unattended &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT

deadline=$((SECONDS + 60))
until grep -q "VandrelServer ready:" "$log" 2>/dev/null; do
	if ! kill -0 "$server" 2>/dev/null; then
		wait "$server" && code=0 || code=$?
		echo "main: the zone server ended before it was ready (exit code $code)" >&2
		exit 1
	fi
	if ((SECONDS > deadline)); then
		echo "main: the zone server wrote no ready line within 60 seconds" >&2
		exit 1
	fi
	sleep 0.1
done

kill -TERM "$server"
wait "$server" && code=0 || code=$?
trap - EXIT
echo "main: the zone server stopped with exit code $code; its log:"
grep -E "LogInit|LogExit" "$log"
exit "$code"
