/*
 * Builds spawn tags and draws whole numbers of at least 1.
 */
#include "VandrelSpawnDraws.h"

#include "Containers/UnrealString.h"

namespace VandrelCreatures
{
FName SpawnTag(FName DefinitionId)
{
	return FName(*(FString(TEXT("spawn:")) + DefinitionId.ToString()));
}

// Bounds 0 and 3 draw from 1 to 3; 5 and 2 return 5 without advancing the stream.
int32 DrawInRange(int32 Lower, int32 Upper, FRandomStream& Stream)
{
	const int32 Low = Lower < 1 ? 1 : Lower;
	if (Upper < Low)
	{
		return Low;
	}
	return Stream.RandRange(Low, Upper);
}
} // namespace VandrelCreatures
