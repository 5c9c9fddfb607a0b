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
