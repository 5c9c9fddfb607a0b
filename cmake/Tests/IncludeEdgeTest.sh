#!/usr/bin/env bash
# The include-edge check over a small planted tree: a tree whose includes keep
# to the edges passes (a module's own tests see its private headers; a core
# test may start the programs; an interface test may include the zone's public
# headers), and each forbidden include planted into it fails the check, which
# names the planting file and line. Removes the tree afterwards.
#   IncludeEdgeTest.sh <VandrelIncludeEdges program>
set -euo pipefail
check=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

plant() { # plant <path> <line>...: a file of the given lines
	mkdir -p "$(dirname "$scratch/$1")"
	local path=$1
	shift
	printf '%s\n' "$@" >"$scratch/$path"
}

plant Engine/Core/Public/CoreThing.h '#pragma once'
plant Engine/Core/Private/Misc/CoreSecret.h '#pragma once'
plant Engine/Core/Private/CoreThing.cpp '#include "CoreThing.h"' '#include "Misc/CoreSecret.h"' '#include <string>'
plant Engine/Core/Tests/CoreThingTest.cpp '#include "Misc/CoreSecret.h"' '#include "gtest/gtest.h"'
plant Source/VandrelCore/Public/Loot/VandrelLoot.h '#pragma once' '#include "CoreThing.h"'
plant Source/VandrelCore/Private/Loot/VandrelLootSecret.h '#pragma once'
plant Source/VandrelCore/Private/Loot/VandrelLoot.cpp '#include "VandrelLoot.h"' '#include "VandrelLootSecret.h"'
plant Source/VandrelCore/NetTests/VandrelDevTest.cpp '#include "ProgramTestSupport.h"' '#include "VandrelLootSecret.h"'
plant Source/Programs/Tests/ProgramTestSupport.h '#pragma once'
plant Source/VandrelNet/Public/Loot/VandrelLootClient.h '#pragma once' '#include "VandrelLoot.h"'
plant Source/VandrelServer/Public/Zone/VandrelZone.h '#pragma once' '#include "VandrelLootClient.h"'
plant Source/VandrelServer/Private/Keepers/VandrelLootKeeper.h '#pragma once' '#include "VandrelZone.h"'
plant Source/VandrelUI/Private/Loot/VandrelLootWindow.cpp '#include "VandrelLoot.h"' '#include "VandrelLootClient.h"'
plant Source/VandrelUI/Tests/VandrelLootWindowTest.cpp '#include "VandrelZone.h"'

if ! output=$("$check" "$scratch" "$scratch/stamp" 2>&1); then
	echo "include-edges: a tree whose includes keep to the edges failed:" >&2
	echo "$output" >&2
	exit 1
fi
if [ ! -f "$scratch/stamp" ]; then
	echo "include-edges: a passing check wrote no stamp" >&2
	exit 1
fi

# <planted file> | <its include, on line 3> | words the failure must say
cases=(
	"Engine/World/Private/MapThing.cpp|VandrelLoot.h|the engine includes game code"
	"Engine/Core/Tests/GameTest.cpp|VandrelLoot.h|the engine includes game code"
	"Source/VandrelCore/Private/Loot/VandrelLootWire.cpp|VandrelLootClient.h|the core module includes a module above it"
	"Source/VandrelUI/Private/Loot/VandrelLootZone.cpp|VandrelZone.h|the interface module includes the zone's module"
	"Source/VandrelNet/Private/Loot/VandrelLootRead.cpp|VandrelLootSecret.h|private header of Source/VandrelCore"
	"Source/VandrelUI/Tests/VandrelKeeperTest.cpp|VandrelLootKeeper.h|private header of Source/VandrelServer"
	"Engine/World/Private/WorldThing.cpp|Misc/CoreSecret.h|private header of Engine/Core"
	"Source/VandrelCore/Public/Loot/VandrelLootRows.h|VandrelLootSecret.h|a public header includes a private header"
)
status=0
for entry in "${cases[@]}"; do
	IFS='|' read -r file include words <<<"$entry"
	plant "$file" '// planted' '#include <string>' "#include \"$include\""
	rm -f "$scratch/stamp"
	if output=$("$check" "$scratch" "$scratch/stamp" 2>&1); then
		echo "include-edges: $file including $include passed" >&2
		status=1
	elif ! grep -qF "$file:3: #include \"$include\"" <<<"$output" || ! grep -qF "$words" <<<"$output"; then
		echo "include-edges: $file including $include failed without naming its file, line and edge ($words):" >&2
		echo "$output" >&2
		status=1
	elif [ "$(grep -c ':[0-9]*: #include' <<<"$output")" -ne 1 ]; then
		echo "include-edges: $file including $include failed on other lines too:" >&2
		echo "$output" >&2
		status=1
	elif [ -f "$scratch/stamp" ]; then
		echo "include-edges: a failing check wrote its stamp" >&2
		status=1
	fi
	rm "$scratch/$file"
done
[ $status -eq 0 ] && echo "include-edges: the kept tree passes, each of ${#cases[@]} forbidden includes fails by file and line"
exit $status
