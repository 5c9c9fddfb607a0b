#pragma once

// The kinds of key the zone's maps are keyed by, so that every feature matches
// players, characters and words the same way.
//
// - A player key is the engine's weak reference to the controller: a live
//   controller finds only its own record, and a record of a controller that
//   has gone stops matching any live one. Two records of two gone controllers
//   do not match each other either, so a lookup made with a dead key finds
//   nothing rather than another player's record; records are still removed at
//   logout, so the maps do not grow.
// - A character-id key is text compared ignoring letter case ("C-7" is "c-7");
//   the empty text is a key that matches only itself.
// - A name key is an FName (row ids, reason words, regions): names ignore case.
//   Counters of words read 0 for a word never counted.
//
// Game thread only.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

using FVandrelPlayerKey = TWeakObjectPtr<APlayerController>;

template <typename RecordType> using TVandrelPlayerMap = TMap<FVandrelPlayerKey, RecordType>;
template <typename RecordType> using TVandrelCharacterMap = TMap<FString, RecordType>;
using FVandrelWordCounts = TMap<FName, int64>;

namespace VandrelZone
{
// Adds one to Word's count (made at 0 when absent).
inline void CountWord(FVandrelWordCounts& Counts, FName Word)
{
	++Counts.FindOrAdd(Word, 0);
}
// Word's count; 0 for a word never counted.
inline int64 ReadCount(const FVandrelWordCounts& Counts, FName Word)
{
	const int64* Count = Counts.Find(Word);
	return Count != nullptr ? *Count : 0;
}
} // namespace VandrelZone
