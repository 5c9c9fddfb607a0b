#!/usr/bin/env bash
# Fails unless each client program defines the body assembler's code and each
# server program defines none of it: the assembler module is client-only, so a
# dedicated zone finds no assembler and draws no bodies.
#   BodyAssemblerSymbols.sh <nm> <client program>... -- <server program>...
set -euo pipefail
nm=$1
shift

holds() { "$nm" -C --defined-only "$1" | grep -c 'UVandrelMetaHumanAssembler::' || true; }

status=0
side=client
for program in "$@"; do
	if [ "$program" = -- ]; then
		side=server
		continue
	fi
	count=$(holds "$program")
	if [ "$side" = client ] && [ "$count" -eq 0 ]; then
		echo "body-assembler: the client program $program holds no body assembler; link VandrelBody into it" >&2
		status=1
	elif [ "$side" = server ] && [ "$count" -ne 0 ]; then
		echo "body-assembler: the server program $program holds the client-only body assembler" \
			"($count symbols); VandrelBody must not be linked into it" >&2
		status=1
	fi
done
exit $status
