#!/usr/bin/env bash
# The main job: builds what it runs (the zone server, the development client, the
# local back-end and the driver of the client's screens), starts the local
# back-end on its seeded database, the zone server on its map configured against
# it, and the development client in a window on a virtual display of its own;
# brings the client in through its screens as a player would (the seeded
# account's e-mail and password typed into the sign-in card, then a click on
# PLAY: the client gets an admission ticket and the zone seats its character);
# with --second-player a second client, signed in with the seed's second
# account, joins the same zone the same way. It says what runs where, and keeps
# running until Ctrl-C (or SIGTERM, or the end of --for), which stops everything
# cleanly. A program that ends by itself (a client that crashed or quit) is
# said, and the others keep running for the players still in.
#
#   tools/main.sh [--for SECONDS] [--no-build] [--build-dir DIR] [--run-dir DIR]
#                 [--zone-port PORT] [--second-player] [--fresh]
#
#   --for SECONDS    a bounded run: stop everything that long after it is all up
#   --no-build       run what the build folder holds (for a check)
#   --build-dir DIR  the build folder (default build, below the checkout)
#   --run-dir DIR    where the programs keep their state and logs
#                    (default Saved/MainJob, below the checkout)
#   --zone-port N    the zone's UDP port (default 7777, the realm list's, with its
#                    beacon on tcp/7790; 0: any free port, and any free beacon port)
#   --second-player  also bring in a second player: a client of its own signed in
#                    with the seed's second account
#   --fresh          start the local back-end on a new database
#
# Each program keeps its previous log beside the new one, named
# <Program>-backup-<date>.log, so a second run never loses the first one's.
# The exit code is 0 when everything stopped cleanly when asked and nothing
# ended by itself with a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

for_seconds=""
build=1
build_dir=build
run_dir="$root/Saved/MainJob"
zone_port=7777
second_player=0
fresh=0
while (($#)); do
	case "$1" in
	--for) for_seconds=$2; shift 2 ;;
	--no-build) build=0; shift ;;
	--build-dir) build_dir=$2; shift 2 ;;
	--run-dir) run_dir=$2; shift 2 ;;
	--zone-port) zone_port=$2; shift 2 ;;
	--second-player) second_player=1; shift ;;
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
# configuration, content and engine content (the stand-in bodies, the
# creatures' material, the effects), and a Saved/ of its own (logs, saved config).
make_project() {
	mkdir -p "$1/Saved/Config" "$1/Saved/Logs" "$1/Engine/Plugins/Niagara"
	ln -sfn "$root/Config" "$1/Config"
	ln -sfn "$root/Content" "$1/Content"
	ln -sfn "$root/Engine/Content" "$1/Engine/Content"
	ln -sfn "$root/Engine/Plugins/Niagara/Content" "$1/Engine/Plugins/Niagara/Content"
}

logs="$run_dir/Logs"
metrics="$run_dir/Metrics"
mkdir -p "$logs" "$metrics" "$run_dir/backend"
make_project "$run_dir/zone"
make_project "$run_dir/client"
make_project "$run_dir/client2"
backend_log="$logs/VandrelLocalBackend.log"
driver_log="$logs/VandrelRoadDriver.log"
second_driver_log="$logs/VandrelRoadDriver-second.log"
server_out="$logs/VandrelServer-console.log"
client_out="$logs/VandrelDev-console.log"
second_out="$logs/VandrelDev-second-console.log"
server_log="$run_dir/zone/Saved/Logs/VandrelServer.log"
client_log="$run_dir/client/Saved/Logs/VandrelDev.log"
second_log="$run_dir/client2/Saved/Logs/VandrelDev.log"
for log in "$backend_log" "$driver_log" "$second_driver_log" "$server_out" "$client_out" "$second_out" \
	"$server_log" "$client_log" "$second_log"; do
	keep_previous "$log"
done
database="$run_dir/backend/local.db"
tokens="$run_dir/backend/tokens"
if ((fresh)); then
	rm -rf "$database" "$database-wal" "$database-shm" "$tokens"
fi
# The seeded accounts the clients sign in with (the seed's first and second);
# each password goes to the driver in a file of this run's own, not on a
# command line.
seed="$root/backend/seed/seed.json"
seeded() { sed -n "s/.*\"$1\": \"\\([^\"]*\\)\".*/\\1/p" "$seed" | sed -n "${2}p"; }
email=$(seeded email 1)
second_email=$(seeded email 2)
password_file="$run_dir/backend/password"
second_password_file="$run_dir/backend/password-second"
(umask 077 && seeded password 1 >"$password_file" && seeded password 2 >"$second_password_file")

pids=()
names=()
logs_of=()
said=()
failed=0
# Stops every program still running, the last started first (the clients, so
# the zone sees them leave, then the zone, the back-end last, so the zone can
# still record what it does on the way out).
stop_all() {
	local code=0 index pid status
	for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
		[ -z "${said[index]}" ] || continue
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
	rm -f "$password_file" "$second_password_file"
	((failed == 0)) || code=1
	return $code
}
trap 'stop_all; exit 1' ERR
trap 'echo; echo "main: stopping"; stop_all && exit 0 || exit 1' INT TERM

# Starts a program in a session of its own (Ctrl-C reaches only this script,
# which stops them in order): name, log to point at, then the command.
started() {
	pids+=("$1")
	names+=("$2")
	logs_of+=("$3")
	said+=("")
}

# Waits for a line in a file; its text, or a failure when the program ended or
# the deadline passed first.
wait_for() {
	local file=$1 text=$2 pid=$3 name=$4 times=${5:-1} deadline=$((SECONDS + 60)) count
	while count=$(grep -c -- "$text" "$file" 2>/dev/null) || true; ((${count:-0} < times)); do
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
	grep -- "$text" "$file" | sed -n "${times}p"
}

setsid "$backend_exe" --db "$database" --seed 1 --port 0 --tokens "$tokens" >"$backend_log" 2>&1 &
started $! "the local back-end" "$backend_log"
backend_pid=$!
ready=$(wait_for "$backend_log" "VandrelLocalBackend ready: " "$backend_pid" "the local back-end") ||
	{ stop_all; exit 1; }
backend_port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\).*|\1|p' <<<"$ready")
services="http://127.0.0.1:$backend_port/api"

# The zone's service addresses and token files (Source/VandrelNet/VandrelNet.md,
# "A zone's services"), its metrics folder and its beacon, as its saved configuration.
beacon_port=7790
((zone_port != 0)) || beacon_port=-1
cat >"$run_dir/zone/Saved/Config/Game.ini" <<EOF
; Written by tools/main.sh for this run: the local back-end at $services.
[/Script/VandrelServer.VandrelGameMode]
MetricsDirectory="$metrics"
BeaconPort=$beacon_port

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
# The development client is unreleased: it takes its player-side addresses as
# written. The second player's folder gets the same, whether this job starts
# that client or a player starts it on this machine's desktop.
for client in client client2; do
	cat >"$run_dir/$client/Saved/Config/Game.ini" <<EOF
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
done

# The zone admits only a client that brings a ticket, which character-service
# redeems once.
(cd "$run_dir/zone" && exec setsid "$server_exe" "Dezazar?zone=dezazar" "-Port=$zone_port" -unattended) \
	>"$server_out" 2>&1 &
started $! "the zone server" "$server_log"
zone_pid=$!
wait_for "$server_log" "VandrelServer ready: " "$zone_pid" "the zone server" >/dev/null || { stop_all; exit 1; }
zone_ready=$(grep -m1 "VandrelServer ready: " "$server_log")
port=$(sed -n 's/.*listening on UDP port \([0-9]*\).*/\1/p' <<<"$zone_ready")
beacon=$(wait_for "$server_log" "beacon: listening on tcp/" "$zone_pid" "the zone server") || { stop_all; exit 1; }
beacon_port=$(sed -n 's|.*listening on tcp/\([0-9]*\).*|\1|p' <<<"$beacon")

# A virtual display of this run's own for a client's window, so the driver's
# keys and clicks reach only it; sets $display.
start_display() {
	local fd_file="$run_dir/display-$1"
	rm -f "$fd_file"
	setsid /usr/bin/Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset 3>"$fd_file" 2>/dev/null &
	started $! "$2" "(no log)"
	local pid=$! deadline=$((SECONDS + 60))
	until [ -s "$fd_file" ]; do
		if ! kill -0 "$pid" 2>/dev/null || ((SECONDS > deadline)); then
			echo "main: $2 (Xvfb) did not start" >&2
			return 1
		fi
		sleep 0.1
	done
	display=":$(head -n 1 "$fd_file")"
}

# A development client on a project folder and a display, on the menu map,
# aimed at this run's zone (a development client trusts -VandrelZone=), brought
# in through its screens by the driver; its log at the default verbosity.
# Arguments: folder, display, console output, log, name, e-mail, password
# file, driver's log. Sets $client_pid.
bring_in() {
	(cd "$1" && DISPLAY=$2 exec setsid "$client_exe" "-VandrelZone=127.0.0.1:$port") >"$3" 2>&1 &
	started $! "$5" "$4"
	client_pid=$!
	"$driver_exe" --display "$2" --log "$4" --pid "$client_pid" --email "$6" --password-file "$7" >"$8" 2>&1 ||
		{ echo "main: $5 could not be brought in through its screens; see $8" >&2; cat "$8" >&2; return 1; }
	rm -f "$7"
	wait_for "$4" "LogNet: net: joined 127.0.0.1:$port" "$client_pid" "$5" >/dev/null
}

start_display first "the virtual display" || { stop_all; exit 1; }
first_display=$display
bring_in "$run_dir/client" "$first_display" "$client_out" "$client_log" "the development client" "$email" \
	"$password_file" "$driver_log" || { stop_all; exit 1; }
first_pid=$client_pid
seated=$(wait_for "$server_log" " is playing " "$zone_pid" "the zone server") || { stop_all; exit 1; }
character=$(sed -n 's/.* is playing \(.*\) (character .*/\1/p' <<<"$seated")
served=$(sed -n 's/.*content version \([0-9]*\).*/\1/p' <<<"$ready")
reloaded=$(wait_for "$server_log" "reloaded to content version " "$zone_pid" "the zone server") ||
	{ stop_all; exit 1; }
version=$(sed -n 's/.*reloaded to content version \([0-9]*\).*/\1/p' <<<"$reloaded")
if [ "$version" != "$served" ]; then
	echo "main: the zone runs content version $version, but the local back-end serves $served" >&2
	stop_all
	exit 1
fi
if ((second_player)); then
	start_display second "the second player's virtual display" || { stop_all; exit 1; }
	second_display=$display
	bring_in "$run_dir/client2" "$second_display" "$second_out" "$second_log" "the second player's client" \
		"$second_email" "$second_password_file" "$second_driver_log" || { stop_all; exit 1; }
	second_pid=$client_pid
	seated=$(wait_for "$server_log" " is playing " "$zone_pid" "the zone server" 2) || { stop_all; exit 1; }
	second_character=$(sed -n 's/.* is playing \(.*\) (character .*/\1/p' <<<"$seated")
fi
rm -f "$password_file" "$second_password_file"

cat <<EOF
main: everything is up
  local back-end      http://127.0.0.1:$backend_port (all seven services under /api/<service>), pid $backend_pid
                      database $database, service tokens in $tokens
                      log $backend_log
  zone server         127.0.0.1:$port (UDP), map Dezazar, region dezazar, pid $zone_pid
                      beacon on tcp/$beacon_port, metrics page in $metrics
                      log $server_log
  development client  signed in as $email on the card, PLAY pressed: seated as $character
                      on content version $version; its window (1280 x 720) is on the virtual
                      display $first_display; pid $first_pid; log $client_log
                      the driver's steps: $driver_log
EOF
if ((second_player)); then
	cat <<EOF
  second player       signed in as $second_email on the card, PLAY pressed: seated as
                      $second_character; its window is on the virtual display $second_display;
                      pid $second_pid; log $second_log
                      the driver's steps: $second_driver_log
EOF
else
	cat <<EOF
  a second player     can join from this machine's desktop: (cd $run_dir/client2 &&
                      $client_exe -VandrelZone=127.0.0.1:$port)
                      and sign in on the card as $second_email (its password is in
                      backend/seed/seed.json); or run this job with --second-player
EOF
fi
if [ -n "$for_seconds" ]; then
	echo "main: stopping after $for_seconds seconds"
	deadline=$((SECONDS + for_seconds))
else
	echo "main: Ctrl-C stops everything"
	deadline=""
fi

# A program that ends by itself is said once, and the others go on: a client
# that crashed or quit takes nobody else's world with it. When nothing of the
# game is left running, the job ends.
while [ -z "$deadline" ] || ((SECONDS < deadline)); do
	running=0
	for index in "${!pids[@]}"; do
		[ -z "${said[index]}" ] || continue
		if kill -0 "${pids[index]}" 2>/dev/null; then
			[[ "${names[index]}" == *"virtual display"* ]] || running=1
			continue
		fi
		wait "${pids[index]}" 2>/dev/null && status=0 || status=$?
		said[index]=$status
		((status == 0)) || failed=1
		how="exit code $status"
		((status <= 128)) || how="$how, killed by signal $((status - 128))"
		if [[ "${names[index]}" == *client* ]]; then
			echo "main: ${names[index]} ended by itself ($how; see ${logs_of[index]});" \
				"the zone and the local back-end keep running for the others -- Ctrl-C stops them" >&2
		else
			echo "main: ${names[index]} ended by itself ($how; see ${logs_of[index]});" \
				"what else runs keeps running -- Ctrl-C stops it" >&2
		fi
	done
	if ((!running)); then
		echo "main: nothing of the game is running any more" >&2
		stop_all || true
		exit 1
	fi
	sleep 0.2
done
stop_all && exit 0 || exit 1
