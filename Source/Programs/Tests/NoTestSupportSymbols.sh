#!/usr/bin/env bash
# Fails when a shipping program holds code or data of the test support: every
# strong external symbol the test-support library defines is looked for among
# the program's defined symbols. A control program that links the test support
# must show some of them, so the check is known to see what it looks for.
#   NoTestSupportSymbols.sh <nm> <test-support library> <control program> <program>...
set -euo pipefail
nm=$1
library=$2
control=$3
shift 3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Code (T), initialised and zeroed data (D, B) and read-only data (R); weak
# symbols are the inline functions of shared headers and prove nothing.
"$nm" -g --defined-only "$library" | awk 'NF >= 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$scratch/support"
if [ ! -s "$scratch/support" ]; then
	echo "no-test-support: $library defines no symbol; nothing to look for" >&2
	exit 1
fi

defined() { "$nm" --defined-only "$1" | awk 'NF >= 3 {print $3}' | sort -u; }

defined "$control" >"$scratch/control"
if [ "$(comm -12 "$scratch/support" "$scratch/control" | wc -l)" -eq 0 ]; then
	echo "no-test-support: the control $control holds none of the test support's symbols," \
		"so the check would see nothing (is it stripped?)" >&2
	exit 1
fi

status=0
for program in "$@"; do
	defined "$program" >"$scratch/program"
	if [ ! -s "$scratch/program" ]; then
		echo "no-test-support: $program has no symbol table to check" >&2
		status=1
		continue
	fi
	comm -12 "$scratch/support" "$scratch/program" >"$scratch/held"
	if [ -s "$scratch/held" ]; then
		echo "no-test-support: $program holds $(wc -l <"$scratch/held") symbol(s) of the test support:" >&2
		c++filt <"$scratch/held" | sed 's/^/  /' >&2
		status=1
	else
		echo "no-test-support: $program holds none of the $(wc -l <"$scratch/support") symbols of the test support"
	fi
done
exit $status
