#!/usr/bin/env bash
# Fails when a game program carries any of the local back-end: its namespace or
# its database library.
#   NotInGamePrograms.sh PROGRAM...
set -euo pipefail
for program in "$@"; do
	symbols=$(nm -C "$program")
	found=$(grep -E 'VandrelBackend::|sqlite3_' <<<"$symbols" | head -5 || true)
	if [ -n "$found" ]; then
		printf '%s contains local back-end code:\n%s\n' "$program" "$found" >&2
		exit 1
	fi
	echo "$program: none of the local back-end"
done
