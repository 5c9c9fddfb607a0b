#!/usr/bin/env bash
# A bounded run of the main job against a build folder: the local back-end, the
# zone and the development client come up, the client is signed in on its card
# with the seeded account and sent in by PLAY, the zone redeems its ticket once
# and seats the seeded character, and all three stop cleanly; a second run,
# stopped by Ctrl-C, seats the character where the first left it. Everything it
# writes goes to a folder it removes.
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
if ((code != 0)); then
	for log in "$run"/Logs/*.log "$run"/zone/Saved/Logs/*.log "$run"/client/Saved/Logs/*.log; do
		[ -e "$log" ] && { echo "---- $log"; tail -n 40 "$log"; }
	done
	exit "$code"
fi
fail() { echo "MainJobCheck: $1" >&2; exit 1; }
grep -q "main: everything is up" "$run/main.out" || fail "nothing said everything is up"
grep -q "PLAY pressed: seated as Ysolde" "$run/main.out" || fail "the seeded character was not seated"
for name in "the development client" "the zone server" "the local back-end"; do
	grep -q "main: $name stopped cleanly" "$run/main.out" || fail "$name did not stop cleanly"
done
server_log="$run/zone/Saved/Logs/VandrelServer.log"
grep -q " is playing Ysolde (character c0ffee00-0000-4000-8000-000000000001)" "$server_log" ||
	fail "the zone did not seat Ysolde"
! grep -q "NO TICKET" "$server_log" || fail "the zone let a client in without a ticket"
[ "$(grep -c "(character.redeem_ticket" "$run/Logs/VandrelLocalBackend.log")" = 1 ] ||
	fail "the ticket was not redeemed exactly once"
[ ! -e "$run/backend/password" ] || fail "the password file was left behind"
grep -q "sheets: recorded the departure of character c0ffee00-0000-4000-8000-000000000001" "$server_log" ||
	fail "the zone did not record the departure"

# A second run on the same database, stopped as Ctrl-C stops it (SIGINT to its
# process group: job control gives the run a group of its own), seats the
# character where the first left it, not where the seed put it; the first run's
# logs are kept beside the new.
set -m
bash "$1/tools/main.sh" --no-build --build-dir "$2" --run-dir "$run" --zone-port 0 >"$run/again.out" 2>&1 &
main=$!
set +m
deadline=$((SECONDS + 180))
until grep -q "main: Ctrl-C stops all three" "$run/again.out"; do
	if ! kill -0 "$main" 2>/dev/null; then
		cat "$run/again.out"
		fail "the second run ended before it was up"
	fi
	if ((SECONDS > deadline)); then
		kill -TERM -- -"$main"
		fail "the second run was not up within 180 seconds"
	fi
	sleep 0.1
done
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
((code == 0)) || { cat "$run/again.out"; fail "Ctrl-C ended the second run with exit code $code"; }
for name in "the development client" "the zone server" "the local back-end"; do
	grep -q "main: $name stopped cleanly" "$run/again.out" || fail "Ctrl-C did not stop $name cleanly"
done
resumed=$(grep -m1 " resumed at .* from where character c0ffee00-0000-4000-8000-000000000001 left" "$server_log") ||
	fail "the second run did not resume the character"
grep -q "(saved in dezazar at 2026-09-01T10:30:00.000Z)" <<<"$resumed" &&
	fail "the second run seated the character at the seed's position: $resumed"
ls "$run/zone/Saved/Logs/"VandrelServer-backup-*.log >/dev/null 2>&1 || fail "the first run's zone log was not kept"
