#!/usr/bin/env bash
# Seats a crowd on the zone server program itself, on loopback: VandrelServer on
# the tests' map Landing with ?maxplayers=<n> (500 unless given) and
# -allowunticketed, its engine configuration as shipped (no client limit set),
# and <n> load bots (VandrelLoadBots) in processes of fifty, each bot joining
# from a loopback address of its own, each process started once the bots before
# it are seated. Prints how many were seated and how long it took; exits 1
# unless every one was (and keeps its folder then). Too heavy for the tests, which seat seventy.
#   tools/zone-crowd.sh [players]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
players=${1:-500}
VANDREL_BUILD_TARGETS="VandrelServer VandrelLoadBots" "$root/tools/setup.sh" build-bench \
	-DVANDREL_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
bin="$root/build-bench/Source/Programs"
work=$(mktemp -d "${TMPDIR:-/tmp}/vandrel-zone-crowd.XXXXXX")
pids=()
cleanup() {
	for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
	for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
	if [[ ${seated_all:-0} == 1 ]]; then rm -rf "$work"; else echo "kept for a look: $work" >&2; fi
}
trap cleanup EXIT INT TERM

# A project folder: the tests' maps, and a menu for the bots to start from.
project() {
	mkdir -p "$1/Saved"
	cp -r "$root/Source/VandrelServer/Tests/Fixtures/Content" "$1/"
	echo '{"GameMode": "/Script/Engine.GameModeBase", "Actors": []}' >"$1/Content/Maps/LoadMenu.json"
}
project "$work/zone"
cp -r "$root/Config" "$work/zone/"
# No prober listens for this run's zone.
printf '\n[/Script/VandrelServer.VandrelGameMode]\nBeaconPort=0\n' >>"$work/zone/Config/DefaultGame.ini"
log="$work/zone/Saved/Logs/VandrelServer.log"
(cd "$work/zone" && exec "$bin/VandrelServer" "Landing?maxplayers=$players" -Port=0 -allowunticketed -unattended \
	>"$work/zone.out" 2>&1) &
pids+=($!)
port=
for _ in $(seq 600); do
	port=$(grep -o 'listening on UDP port [0-9]*' "$log" 2>/dev/null | head -1 | grep -o '[0-9]*$' || true)
	[[ -n $port ]] && break
	sleep 0.1
done
[[ -n $port ]] || { echo "the zone did not start" >&2; exit 1; }
grep -o 'net: [0-9]* seats.*' "$log" || true

seated() { grep -c ' joined as VandrelPlayerController_' "$log" || true; }
start=$(date +%s.%N)
first=0
while ((first < players)); do
	count=$((players - first < 50 ? players - first : 50))
	bots="$work/bots$first"
	project "$bots"
	# A client spawns no game mode: the zone's, which the bots do not link, is named by none of their maps.
	sed -i 's|/Script/VandrelServer.VandrelGameMode|/Script/Engine.GameModeBase|' "$bots/Content/Maps/"*.json
	# The shipped configuration (the release the zone names), drawing no faster than the zone ticks.
	cp -r "$root/Config" "$bots/"
	printf '\n[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/LoadMenu\n\n[/Script/Engine.Engine]\nFrameRateLimit=30\n\n[/Script/Engine.Player]\nConfiguredInternetSpeed=8000\n' \
		>>"$bots/Config/DefaultEngine.ini"
	(cd "$bots" && exec "$bin/VandrelLoadBots" "-Zone=127.0.0.1:$port" "-Bots=$count" "-FirstBot=$first" -OwnAddresses \
		>"$bots.out" 2>&1) &
	pids+=($!)
	first=$((first + count))
	for _ in $(seq 1200); do
		(($(seated) >= first)) && break
		sleep 0.1
	done
	echo "$(seated) of $first seated"
	(($(seated) >= first)) || break
done
end=$(date +%s.%N)
now=$(seated)
printf '%d of %d seated in %s s (load average %s)\n' "$now" "$players" "$(awk "BEGIN { printf \"%.1f\", $end - $start }")" \
	"$(cut -d' ' -f1-3 /proc/loadavg)"
grep -c 'The zone is full\|too many connections are joining' "$log" | sed 's/^/refusals written: /' || true
((now == players)) && seated_all=1
((now == players))
