#!/bin/sh
# Prometheus' own checker on a metrics page: the page must parse, and the only
# lint it may raise is the abbreviated unit of the swing's two row families,
# whose names the operators' dashboards already know.
# Usage: CheckMetricsPage.sh <promtool> <page>
out=$("$1" check metrics < "$2" 2>&1)
rc=$?
if [ "$rc" -eq 0 ]; then
	exit 0
fi
if [ "$rc" -ne 3 ]; then
	echo "$out"
	exit 1
fi
other=$(echo "$out" | grep -v \
	-e '^vandrel_zone_basic_attack_interval_ms metric names should not contain abbreviated units$' \
	-e '^vandrel_zone_basic_attack_reach_m metric names should not contain abbreviated units$')
if [ -n "$other" ]; then
	echo "$out"
	exit 1
fi
exit 0
