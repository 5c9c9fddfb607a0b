#!/usr/bin/env bash
# The main job: builds what it runs (the zone server, the development client, the
# local back-end and the driver of the client's screens), starts the local
# back-end on its seeded database, the zone server on its map configured against
# it, and the development client in a window on a virtual display of its own;
# brings the client in through its screens as a player would (the seeded
# account's e-mail and password typed into the sign-in card, then a click on
# PLAY: the client gets an admission ticket and the zone seats its character);
# says what runs where, and keeps running until Ctrl-C (or SIGTERM), which stops
# all three cleanly.
#
#   tools/main.sh [--for SECONDS] [--no-build] [--build-dir DIR] [--run-dir DIR]
#                 [--zone-port PORT] [--fresh]
#
#   --for SECONDS   a bounded run: stop everything that long after it is all up
#   --no-build      run what the build folder holds (for a check)
#   --build-dir DIR the build folder (default build, below the checkout)
#   --run-dir DIR   where the programs keep their state and logs
#                   (default Saved/MainJob, below the checkout)
#   --zone-port N   the zone's UDP port (default 7777, the realm list's; 0: any free)
#   --fresh         start the local back-end on a new database
#
# Each program keeps its previous log beside the new one, named
# <Program>-backup-<date>.log, so a second run never loses the first one's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

for_seconds=""
build=1
build_dir=build
run_dir="$root/Saved/MainJob"
zone_port=7777
fresh=0
while (($#)); do
	case "$1" in
	--for) for_seconds=$2; shift 2 ;;
	--no-build) build=0; shift ;;
	--build-dir) build_dir=$2; shift 2 ;;
	--run-dir) run_dir=$2; shift 2 ;;
	--zone-port) zone_port=$2; shift 2 ;;
	--fresh) fresh=1; shift ;;
	*) echo "main: unknown switch $1 (see the head of tools/main.sh)" >&2; exit 2 ;;
	esac
done
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac
case "$run_dir" in /*) ;; *) run_dir="$(pwd)/$run_dir" ;; esac

if ((build)); then
	VANDREL_BUILD_TARGETS="VandrelLocalBackend VandrelServer VandrelDev VandrelRoadDriver" \
		"$root/tools/setup.sh" "$(realpath --relative-to="$root" "$build_dir")"
fi
backend_exe="$build_dir/backend/VandrelLocalBackend"
server_exe="$build_dir/Source/Programs/VandrelServer"
client_exe="$build_dir/Source/Programs/VandrelDev"
driver_exe="$build_dir/Source/Programs/VandrelRoadDriver"
for exe in "$backend_exe" "$server_exe" "$client_exe" "$driver_exe" /usr/bin/Xvfb /usr/bin/xdotool; do
	[ -x "$exe" ] || { echo "main: $exe is not built" >&2; exit 1; }
done

# Moves a log aside as the engine backs one up, so that it is kept.
keep_previous() {
	[ -e "$1" ] || return 0
	local stamp backup count=1
	stamp=$(date -r "$1" +%Y.%m.%d-%H.%M.%S)
	backup="${1%.log}-backup-$stamp.log"
	while [ -e "$backup" ]; do
		backup="${1%.log}-backup-$stamp-$((count++)).log"
	done
	mv "$1" "$backup"
}

# A project folder of its own for each game program: the checkout's
# configuration and content, and a Saved/ of its own (logs, saved config).
make_project() {
	mkdir -p "$1/Saved/Config" "$1/Saved/Logs"
	ln -sfn "$root/Config" "$1/Config"
	ln -sfn "$root/Content" "$1/Content"
}

logs="$run_dir/Logs"
mkdir -p "$logs" "$run_dir/backend"
make_project "$run_dir/zone"
make_project "$run_dir/client"
backend_log="$logs/VandrelLocalBackend.log"
driver_log="$logs/VandrelRoadDriver.log"
server_out="$logs/VandrelServer-console.log"
client_out="$logs/VandrelDev-console.log"
server_log="$run_dir/zone/Saved/Logs/VandrelServer.log"
client_log="$run_dir/client/Saved/Logs/VandrelDev.log"
for log in "$backend_log" "$driver_log" "$server_out" "$client_out" "$server_log" "$client_log"; do
	keep_previous "$log"
done
database="$run_dir/backend/local.db"
tokens="$run_dir/backend/tokens"
if ((fresh)); then
	rm -rf "$database" "$database-wal" "$database-shm" "$tokens"
fi
# The seeded account the client signs in with (the seed's first one); the
# password goes to the driver in a file of this run's own, not on a command line.
seed="$root/backend/seed/seed.json"
email=$(sed -n 's/.*"email": "\([^"]*\)".*/\1/p' "$seed" | head -n 1)
password_file="$run_dir/backend/password"
(umask 077 && sed -n 's/.*"password": "\([^"]*\)".*/\1/p' "$seed" | head -n 1 >"$password_file")

pids=()
names=()
stop_all() {
	local code=0 index pid
	# The client first, so the zone sees it leave; the back-end last, so the zone
	# can still record what it does on the way out.
	for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
		pid=${pids[index]}
		kill -TERM "$pid" 2>/dev/null || continue
		local deadline=$((SECONDS + 30))
		while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
		if kill -0 "$pid" 2>/dev/null; then
			echo "main: ${names[index]} did not stop within 30 seconds; killing it" >&2
			kill -KILL "$pid" 2>/dev/null || true
			code=1
		fi
		wait "$pid" 2>/dev/null && status=0 || status=$?
		if ((status != 0)); then
			echo "main: ${names[index]} stopped with exit code $status" >&2
			code=1
		else
			echo "main: ${names[index]} stopped cleanly"
		fi
	done
	pids=()
	rm -f "$password_file"
	return $code
}
trap 'stop_all; exit 1' ERR
trap 'echo; echo "main: stopping"; stop_all && exit 0 || exit 1' INT TERM

# Waits for a line in a file; its text, or a failure when the program ended or
# the deadline passed first.
wait_for() {
	local file=$1 text=$2 pid=$3 name=$4 deadline=$((SECONDS + 60))
	until grep -q -- "$text" "$file" 2>/dev/null; do
		if ! kill -0 "$pid" 2>/dev/null; then
			echo "main: $name ended before it was ready; see $file" >&2
			return 1
		fi
		if ((SECONDS > deadline)); then
			echo "main: $name wrote no \"$text\" within 60 seconds; see $file" >&2
			return 1
		fi
		sleep 0.1
	done
	grep -m1 -- "$text" "$file"
}

# Each program runs in a session of its own: Ctrl-C reaches only this script,
# which stops them in order.
setsid "$backend_exe" --db "$database" --seed 1 --port 0 --tokens "$tokens" >"$backend_log" 2>&1 &
pids+=($!)
names+=("the local back-end")
ready=$(wait_for "$backend_log" "VandrelLocalBackend ready: " "${pids[-1]}" "the local back-end") ||
	{ stop_all; exit 1; }
backend_port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\).*|\1|p' <<<"$ready")
services="http://127.0.0.1:$backend_port/api"

# The zone's service addresses and token files, as its saved configuration.
cat >"$run_dir/zone/Saved/Config/Game.ini" <<EOF
; Written by tools/main.sh for this run: the local back-end at $services.
[/Script/VandrelNet.VandrelAdmissionClient]
BaseUrl="$services/character"

[/Script/VandrelNet.VandrelSheetClient]
ServiceTokenPath="$tokens/character-service.token"

[/Script/VandrelNet.VandrelContentClient]
BaseUrl="$services/content"

[/Script/VandrelNet.VandrelSettlementClient]
BaseUrl="$services/economy"
ServiceTokenPath="$tokens/economy-service.token"

[/Script/VandrelNet.VandrelEncounterClient]
BaseUrl="$services/ecosystem"
ServiceTokenPath="$tokens/ecosystem-service.token"

[/Script/VandrelNet.VandrelSocialClient]
BaseUrl="$services/social"
ServiceTokenPath="$tokens/social-service.token"

[/Script/VandrelNet.VandrelTelemetryClient]
BaseUrl="$services/telemetry"
ServiceTokenPath="$tokens/telemetry-service.token"
EOF
# The development client is unreleased: it takes its player-side addresses as written.
cat >"$run_dir/client/Saved/Config/Game.ini" <<EOF
; Written by tools/main.sh for this run: the local back-end at $services.
[/Script/VandrelNet.VandrelAuthClient]
BaseUrl="$services/auth"

[/Script/VandrelNet.VandrelCharacterClient]
BaseUrl="$services/character"

[/Script/VandrelUI.VandrelCharacterCreateWidget]
BaseUrl="$services/character"

[/Script/VandrelNet.VandrelContentClient]
BaseUrl="$services/content"

[/Script/VandrelNet.VandrelBugReportClient]
BaseUrl="$services/social"

; The website's patch-notes feed is out of reach: the back-end serves a stand-in.
[/Script/VandrelNet.VandrelPatchNotesClient]
FeedUrl="$services/content/patch-notes.json"
EOF

# The zone admits only a client that brings a ticket, which character-service
# redeems once.
(cd "$run_dir/zone" && exec setsid "$server_exe" "Dezazar?zone=dezazar" "-Port=$zone_port" -unattended) \
	>"$server_out" 2>&1 &
pids+=($!)
names+=("the zone server")
wait_for "$server_log" "VandrelServer ready: " "${pids[-1]}" "the zone server" >/dev/null || { stop_all; exit 1; }
zone_ready=$(grep -m1 "VandrelServer ready: " "$server_log")
port=$(sed -n 's/.*listening on UDP port \([0-9]*\).*/\1/p' <<<"$zone_ready")

# The client's window lives on a virtual display of this run's own, so the
# driver's keys and click reach only it.
display_fd="$run_dir/display"
rm -f "$display_fd"
setsid /usr/bin/Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset 3>"$display_fd" 2>/dev/null &
pids+=($!)
names+=("the virtual display")
deadline=$((SECONDS + 60))
until [ -s "$display_fd" ]; do
	if ! kill -0 "${pids[-1]}" 2>/dev/null || ((SECONDS > deadline)); then
		echo "main: the virtual display (Xvfb) did not start" >&2
		stop_all
		exit 1
	fi
	sleep 0.1
done
display=":$(head -n 1 "$display_fd")"

# On the menu map, aimed at this run's zone (a development client trusts
# -VandrelZone=); the play screen's line is at Verbose, which the driver reads.
(cd "$run_dir/client" && DISPLAY=$display exec setsid "$client_exe" "-VandrelZone=127.0.0.1:$port" \
	"-LogCmds=LogVandrelUI Verbose, LogSlate Verbose") >"$client_out" 2>&1 &
pids+=($!)
names+=("the development client")
client_pid=${pids[-1]}
"$driver_exe" --display "$display" --log "$client_log" --pid "$client_pid" --email "$email" \
	--password-file "$password_file" >"$driver_log" 2>&1 ||
	{ echo "main: the client could not be brought in through its screens; see $driver_log" >&2; cat "$driver_log" >&2; stop_all; exit 1; }
rm -f "$password_file"
wait_for "$client_log" "LogNet: net: joined 127.0.0.1:$port" "$client_pid" "the development client" >/dev/null ||
	{ stop_all; exit 1; }
seated=$(wait_for "$server_log" " is playing " "${pids[1]}" "the zone server") || { stop_all; exit 1; }
character=$(sed -n 's/.* is playing \(.*\) (character .*/\1/p' <<<"$seated" | head -n 1)
served=$(sed -n 's/.*content version \([0-9]*\).*/\1/p' <<<"$ready")
reloaded=$(wait_for "$server_log" "reloaded to content version " "${pids[1]}" "the zone server") ||
	{ stop_all; exit 1; }
version=$(sed -n 's/.*reloaded to content version \([0-9]*\).*/\1/p' <<<"$reloaded" | head -n 1)
if [ "$version" != "$served" ]; then
	echo "main: the zone runs content version $version, but the local back-end serves $served" >&2
	stop_all
	exit 1
fi

cat <<EOF
main: everything is up
  local back-end      http://127.0.0.1:$backend_port (all seven services under /api/<service>)
                      database $database, service tokens in $tokens
                      log $backend_log
  zone server         127.0.0.1:$port (UDP), map Dezazar, region dezazar
                      log $server_log
  development client  signed in as $email on the card, PLAY pressed: seated as $character
                      on content version $version; its window (1280 x 720) is on the virtual
                      display $display; log $client_log
                      the driver's steps: $driver_log
EOF
if [ -n "$for_seconds" ]; then
	echo "main: stopping after $for_seconds seconds"
	deadline=$((SECONDS + for_seconds))
else
	echo "main: Ctrl-C stops all three"
	deadline=""
fi

while [ -z "$deadline" ] || ((SECONDS < deadline)); do
	for index in "${!pids[@]}"; do
		if ! kill -0 "${pids[index]}" 2>/dev/null; then
			echo "main: ${names[index]} ended by itself" >&2
			stop_all || true
			exit 1
		fi
	done
	sleep 0.2
done
stop_all && exit 0 || exit 1
