#!/usr/bin/env bash
# Fails unless the body assembler is the only code of the game that dresses a
# body: member calls of the six dressing setters, comments left out, appear more
# than three times in the MetaHuman assembler, exactly once (a
# SetSkeletalMeshAsset) in the player pawn's construction-time body
# (AVandrelCharacter::ConfigureSkeletalBody), exactly once in the creatures'
# construction-time rigged body (WearRiggedBody of VandrelCreature.cpp), and
# nowhere else in the game's sources. Tests and test programs are not the
# game's sources.
#   OnlyTheAssemblerDresses.sh <Source folder>
set -euo pipefail
source_dir=$1
setters='(->|\.)[[:space:]]*(SetSkeletalMeshAsset|SetSkeletalMesh|SetSkinnedAssetAndUpdate|SetGroomAsset|SetMorphTarget|SetLeaderPoseComponent)[[:space:]]*\('
assembler=VandrelBody/Private/VandrelMetaHumanAssembler.cpp
pawn=VandrelCore/Private/Pawns/VandrelCharacter.cpp
creature=VandrelCore/Private/Pawns/VandrelCreature.cpp

# The file without its comments (the preprocessor's tokenizer, no includes or macros expanded).
stripped() { cpp -fpreprocessed -dD -E -P "$1" 2>/dev/null; }

status=0
for required in "$assembler" "$pawn" "$creature"; do
	if [ ! -f "$source_dir/$required" ]; then
		echo "dressing-setters: $required is missing, so the check would see nothing" >&2
		exit 1
	fi
done

cd "$source_dir"
while IFS= read -r -d '' file; do
	file=${file#./}
	count=$(stripped "$file" | { grep -oE "$setters" || true; } | wc -l)
	case "$file" in
	"$assembler")
		if [ "$count" -le 3 ]; then
			echo "dressing-setters: $file calls the dressing setters $count time(s); the assembler is what dresses" >&2
			status=1
		fi
		;;
	"$pawn")
		# Each call with the function whose body holds it.
		calls=$(stripped "$file" | awk -v setters="$setters" '
			/^[A-Za-z].*::[A-Za-z_0-9]+\(/ { match($0, /::[A-Za-z_0-9]+\(/); where = substr($0, RSTART + 2, RLENGTH - 3) }
			{ line = $0; while (match(line, setters)) { print where " " substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH) } }')
		if [ "$count" -ne 1 ] || ! grep -qE '^ConfigureSkeletalBody (->|\.)[[:space:]]*SetSkeletalMeshAsset' <<<"$calls"; then
			echo "dressing-setters: $file may call SetSkeletalMeshAsset once, in ConfigureSkeletalBody; it calls:" >&2
			echo "$calls" >&2
			status=1
		fi
		;;
	"$creature")
		# Each call with the function (a free one here) whose body holds it.
		calls=$(stripped "$file" | awk -v setters="$setters" '
			/^[A-Za-z][^;]*\(/ { match($0, /[A-Za-z_0-9:]+\(/); where = substr($0, RSTART, RLENGTH - 1) }
			{ line = $0; while (match(line, setters)) { print where " " substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH) } }')
		if [ "$count" -ne 1 ] || ! grep -qE '^WearRiggedBody (->|\.)[[:space:]]*SetSkeletalMeshAsset' <<<"$calls"; then
			echo "dressing-setters: $file may call SetSkeletalMeshAsset once, in WearRiggedBody; it calls:" >&2
			echo "$calls" >&2
			status=1
		fi
		;;
	*)
		if [ "$count" -ne 0 ]; then
			echo "dressing-setters: $file calls a dressing setter; only the body assembler dresses a body:" >&2
			stripped "$file" | grep -nE "$setters" >&2
			status=1
		fi
		;;
	esac
done < <(find . \( -name Tests -o -name NetTests -o -name TestPeer -o -name Fuzz -o -name Bench \) -prune -o \
	\( -name '*.cpp' -o -name '*.h' \) -print0)
exit $status
