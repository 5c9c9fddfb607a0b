#!/usr/bin/env bash
# A bounded run of the main job against a build folder: the local back-end, the
# zone and the development client come up, the client is signed in on its card
# with the seeded account and sent in by PLAY, the zone redeems its ticket once
# and seats the seeded character, the programs have the engine's content, the
# zone writes its metrics page into the run folder and its beacon takes a free
# port, the logs hold no per-frame traces, and all three stop cleanly. A second
# run, with a second player signed in with the seed's second account, seats
# the character where the first left it; when the first client is killed (as a
# crash ends it) the job says so and the zone keeps the second player in;
# Ctrl-C then stops the rest cleanly. Everything it writes goes to a folder it
# removes.
#   MainJobCheck.sh CHECKOUT BUILD_DIR
set -euo pipefail
# Under the address sanitizer the development client's desktop window loads
# libdbus through SDL, which keeps a kilobyte of its own state at exit that a
# leak checker can neither free nor name (the programs' window tests turn the
# check off for that program alone). The main job starts all three programs
# itself, so here the check is off for the run; the zone and the back-end are
# checked for leaks by their own whole-process tests.
if [[ "${ASAN_OPTIONS:-}" == *detect_leaks=1* ]]; then
	export ASAN_OPTIONS="${ASAN_OPTIONS//detect_leaks=1/detect_leaks=0}"
fi
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
bash "$1/tools/main.sh" --no-build --build-dir "$2" --run-dir "$run" --zone-port 0 --for 2 >"$run/main.out" 2>&1 &&
	code=0 || code=$?
cat "$run/main.out"
show_logs() {
	for log in "$run"/Logs/*.log "$run"/zone/Saved/Logs/*.log "$run"/client*/Saved/Logs/*.log; do
		[ -e "$log" ] && { echo "---- $log"; tail -n 40 "$log"; }
	done
	return 0
}
if ((code != 0)); then
	show_logs
	exit "$code"
fi
fail() { echo "MainJobCheck: $1" >&2; show_logs >&2; exit 1; }
grep -q "main: everything is up" "$run/main.out" || fail "nothing said everything is up"
grep -q "PLAY pressed: seated as Ysolde" "$run/main.out" || fail "the seeded character was not seated"
for name in "the development client" "the zone server" "the local back-end"; do
	grep -q "main: $name stopped cleanly" "$run/main.out" || fail "$name did not stop cleanly"
done
server_log="$run/zone/Saved/Logs/VandrelServer.log"
client_log="$run/client/Saved/Logs/VandrelDev.log"
grep -q " is playing Ysolde (character c0ffee00-0000-4000-8000-000000000001)" "$server_log" ||
	fail "the zone did not seat Ysolde"
! grep -q "NO TICKET" "$server_log" || fail "the zone let a client in without a ticket"
[ "$(grep -c "(character.redeem_ticket" "$run/Logs/VandrelLocalBackend.log")" = 1 ] ||
	fail "the ticket was not redeemed exactly once"
[ ! -e "$run/backend/password" ] || fail "the password file was left behind"
grep -q "sheets: recorded the departure of character c0ffee00-0000-4000-8000-000000000001" "$server_log" ||
	fail "the zone did not record the departure"
# The engine's content is beside the game's: the stand-in bodies and the
# creatures' material load in the zone and in the client.
for log in "$server_log" "$client_log"; do
	! grep -q " did not load\|Failed to load object '/Engine/" "$log" || fail "engine content did not load in $log"
done
# The zone's page is in the run folder, and said once.
[ -s "$run/Metrics/vandrel-zone-dezazar.prom" ] || fail "the zone wrote no metrics page into $run/Metrics"
[ "$(grep -c "the metrics page is $run/Metrics/vandrel-zone-dezazar.prom" "$server_log")" = 1 ] ||
	fail "the zone did not say once where its metrics page is"
# On any free port, the beacon takes any free port too, and the job names it.
beacon=$(sed -n 's|.*beacon: listening on tcp/\([0-9]*\)\..*|\1|p' "$server_log" | head -n 1)
[ -n "$beacon" ] && [ "$beacon" != 7790 ] || fail "the beacon did not take a free port: '$beacon'"
grep -q "beacon on tcp/$beacon, metrics page in $run/Metrics" "$run/main.out" ||
	fail "the job did not name the beacon's port and the metrics folder"
# The default logs tell the session, not each frame.
! grep -q "pawn VandrelCharacter_\|LogSlate: Verbose: \|LogVandrelUI: Verbose: " "$client_log" ||
	fail "the client's log holds Verbose traces"
# The summary tells how a second player joins from this machine.
grep -q "sign in on the card as tracker@vandrel.test" "$run/main.out" ||
	fail "the summary does not say how a second player joins"

# A second run on the same database with a second player, the seed's second
# account, which chooses its look in the creator on its first PLAY. Ysolde is
# seated where the first run left her, not where the seed put her; the first
# run's logs are kept beside the new.
set -m
bash "$1/tools/main.sh" --no-build --build-dir "$2" --run-dir "$run" --zone-port 0 --second-player \
	>"$run/again.out" 2>&1 &
main=$!
set +m
wait_for_line() {
	local deadline=$((SECONDS + $3))
	until grep -q -- "$2" "$1" 2>/dev/null; do
		if ! kill -0 "$main" 2>/dev/null; then
			cat "$run/again.out"
			fail "the second run ended before $4"
		fi
		if ((SECONDS > deadline)); then
			kill -TERM -- -"$main"
			cat "$run/again.out"
			fail "the second run did not see $4 within $3 seconds"
		fi
		sleep 0.1
	done
}
wait_for_line "$run/again.out" "main: Ctrl-C stops everything" 180 "everything up"
grep -q "PLAY pressed: seated as" "$run/again.out" && grep -q "Maren; its window is on" "$run/again.out" ||
	fail "the second player was not seated: $(cat "$run/again.out")"
grep -q " is playing Maren (character c0ffee00-0000-4000-8000-000000000002)" "$server_log" ||
	fail "the zone did not seat Maren"
resumed=$(grep -m1 " resumed at .* from where character c0ffee00-0000-4000-8000-000000000001 left" "$server_log") ||
	fail "the second run did not resume the character"
grep -q "(saved in dezazar at 2026-09-01T10:30:00.000Z)" <<<"$resumed" &&
	fail "the second run seated the character at the seed's position: $resumed"
ls "$run/zone/Saved/Logs/"VandrelServer-backup-*.log >/dev/null 2>&1 || fail "the first run's zone log was not kept"

# Ysolde's client ends as a crash ends it: the job says so, and the zone and
# the back-end stay for Maren, whose client keeps its connection.
first=$(sed -n 's/.*display :[0-9]*; pid \([0-9]*\); log .*/\1/p' "$run/again.out" | head -n 1)
[ -n "$first" ] || fail "the second run named no pid for the development client"
kill -KILL "$first"
wait_for_line "$run/again.out" "main: the development client ended by itself (exit code 137" 60 "the client's end said"
grep -q "the zone and the local back-end keep running for the others" "$run/again.out" ||
	fail "the job did not say the zone keeps running"
wait_for_line "$server_log" "connection of character c0ffee00-0000-4000-8000-000000000001 closed" 60 \
	"the zone saw Ysolde's connection close"
! grep -q "stopped cleanly\|stopping" "$run/again.out" || fail "the job stopped programs when a client ended"
! grep -q "Network failure" "$run/client2/Saved/Logs/VandrelDev.log" ||
	fail "the second player lost the zone when the first client ended"

# Ctrl-C (SIGINT to the run's process group: job control gave it a group of
# its own) stops the rest cleanly; the crashed client makes the exit code 1.
kill -INT -- -"$main"
deadline=$((SECONDS + 90))
while kill -0 "$main" 2>/dev/null; do
	if ((SECONDS > deadline)); then
		kill -TERM -- -"$main"
		fail "Ctrl-C did not end the second run within 90 seconds"
	fi
	sleep 0.1
done
wait "$main" && code=0 || code=$?
((code == 1)) || { cat "$run/again.out"; fail "the second run ended with exit code $code, not 1 for the crash"; }
for name in "the second player's client" "the zone server" "the local back-end"; do
	grep -q "main: $name stopped cleanly" "$run/again.out" || fail "Ctrl-C did not stop $name cleanly"
done
