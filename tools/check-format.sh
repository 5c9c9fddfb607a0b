#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from .clang-format, naming
# each such file and the command that formats it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
report=$(git ls-files -z -- '*.cpp' '*.h' '*.hpp' |
	xargs -0 -r -n 32 -P "$(nproc)" clang-format --dry-run -Werror 2>&1 >/dev/null || true)
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((${#bad[@]})); then
	echo "check-format: ${#bad[@]} file(s) differ from .clang-format:" >&2
	for f in "${bad[@]}"; do echo "  $f    (fix: clang-format -i $f)" >&2; done
	exit 1
elif [ -n "$report" ]; then
	printf 'check-format: clang-format failed:\n%s\n' "$report" >&2
	exit 1
fi
echo "check-format: every C++ file matches .clang-format"
