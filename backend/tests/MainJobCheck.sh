#!/usr/bin/env bash
# A bounded run of the main job against a build folder: the local back-end, the
# zone and the development client come up, the client is signed in on its card
# with the seeded account and sent in by PLAY, the zone redeems its ticket once
# and seats the seeded character, and all three stop cleanly. Everything it
# writes goes to a folder it removes.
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

# A second run on the same database seats the character where the first left
# it, not where the seed put it; the first run's logs are kept beside the new.
bash "$1/tools/main.sh" --no-build --build-dir "$2" --run-dir "$run" --zone-port 0 --for 1 >"$run/again.out" 2>&1 ||
	{ cat "$run/again.out"; tail -n 40 "$server_log"; fail "the second run failed"; }
resumed=$(grep -m1 " resumed at .* from where character c0ffee00-0000-4000-8000-000000000001 left" "$server_log") ||
	fail "the second run did not resume the character"
grep -q "(saved in dezazar at 2026-09-01T10:30:00.000Z)" <<<"$resumed" &&
	fail "the second run seated the character at the seed's position: $resumed"
ls "$run/zone/Saved/Logs/"VandrelServer-backup-*.log >/dev/null 2>&1 || fail "the first run's zone log was not kept"
