#pragma once

// The zone's respawn keeper: a player whose character died is put down (its
// movement stopped and switched off, its timed modifiers cleared, its death
// stamped on the creatures that fought it, a player_died event queued), a wake
// is held for it with a deadline from the content rows and the starts its
// people arrive at, and the keeper's 0.25-second pass wakes it on the first
// start that takes its capsule, or where it lies, with every pool refilled to
// the row's fraction. A player who leaves while down departs from that start.
//
// The book of fallen players is keyed by the controller's object index (the
// pawn's without one); each entry also remembers which controller it was made
// for, so that a new controller given a departed one's index before the pass
// sweeps the old entry out is never answered with it.
//
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Math/Vector.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelRespawnRows.h"
#include "VandrelStartChoice.h"

class AActor;
class AController;
class APlayerController;
class AVandrelCharacter;
class AVandrelGameMode;
class FVandrelLoot;
class UWorld;

// How a death ended, in the order the page lists them.
enum class EVandrelRespawnResult : uint8
{
	Woke = 0,
	WokeInPlace = 1,
	LeftFirst = 2,
	NoRow = 3,
};

enum class EVandrelDownVerdict : uint8
{
	Alive = 0,
	Wait = 1,
	Wake = 2,
	NoRow = 3,
};

// A wake held for one fallen player.
struct FVandrelZoneDown
{
	// Empty for a player who was not admitted.
	FString CharacterId;
	// Tried in this order at the wake; chosen at the death.
	TArray<FVandrelArrivalStart> Starts;
	// Platform seconds at the death.
	double DownAt = 0.0;
	double DelaySeconds = 0.0;
	double HealthFraction = 0.0;
	TWeakObjectPtr<AVandrelCharacter> Pawn;
	// The controller the entry was made for; none for a pawn without one.
	TWeakObjectPtr<AController> Controller;
	bool bHadController = false;
};

struct FVandrelHoldResult
{
	bool bHeld = false;
	bool bAlreadyDown = false;
	bool bNoRow = false;
	int32 StampedRows = 0;
	int32 TakesInFlight = 0;
};

class FVandrelRespawn : public TSharedFromThis<FVandrelRespawn>
{
public:
	using FListStarts = TFunction<TArray<FVandrelArrivalStart>(APlayerController*)>;
	// The loot keeper, whose corpses the keeper reads; null while the zone has none.
	using FFindLoot = TFunction<FVandrelLoot*()>;
	// From a character id to the number of creatures whose row of it was stamped died.
	using FStamper = TFunction<int32(const FString&)>;

	FVandrelRespawn(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId, FListStarts InListStarts,
	                FFindLoot InFindLoot);

	// Binds the keeper to the pawn's death, once however often it is announced.
	void ListenForPawn(APlayerController* Controller, AVandrelCharacter* Pawn);
	// The pawn's death.
	void PutDown(AVandrelCharacter* Pawn, AActor* Killer, double SecondsToDie);
	FVandrelHoldResult Hold(int32 Key, const FVandrelZoneDown& Down, bool bRowsCanWake,
	                        const FStamper& Stamper, const FVandrelLoot* Loot);
	// One pass of the keeper: every held wake whose deadline has come wakes.
	void Tick();
	void Wake(const FVandrelZoneDown& Down, AVandrelCharacter* Pawn);
	// Controller left: a held wake of it is counted left_first and dropped.
	void HandleLeftWhileDown(APlayerController* Controller);
	// The first start of Controller's held wake; false (OutLocation untouched)
	// while none is held for it or the wake has no start.
	bool WakePointOf(const APlayerController* Controller, FVector& OutLocation) const;
	void WriteMetrics(FString& Page, const FString& Region) const;

	FName GetRegionId() const { return RegionId; }
	int32 NumDown() const { return DownBook.Num(); }
	const FVandrelZoneDown* FindDown(int32 Key) const { return DownBook.Find(Key); }
	int64 GetResultCount(EVandrelRespawnResult Result) const
	{
		return ResultCounts[static_cast<int32>(Result)];
	}

	// The down key of a pawn: its controller's object index, else its own.
	static int32 KeyOf(const AVandrelCharacter* Pawn);

private:
	// The entry of Controller's index made for Controller itself, or null.
	const FVandrelZoneDown* FindFor(const APlayerController* Controller) const;

	TWeakObjectPtr<AVandrelGameMode> GameMode;
	FName RegionId;
	FListStarts ListStarts;
	FFindLoot FindLoot;
	TMap<int32, FVandrelZoneDown> DownBook;
	int64 ResultCounts[4] = {};
	bool bSaidNoRow = false;
};

namespace VandrelRespawn
{
EVandrelDownVerdict JudgeDown(bool bDead, bool bRowsCanWake, double DownAt, double DelaySeconds, double Now);
// Where a departure records a player: the first start of a held wake that has
// one, else where the pawn stands or lies.
FVector DeparturePoint(const FVandrelZoneDown* Down, const FVector& PawnLocation);
// Marks CharacterId's attribution row died on every creature of World; how many had one.
int32 StampDied(UWorld* World, const FString& CharacterId);
// "woke", "woke_in_place", "left_first", "no_row"; "unknown" for any other value.
const TCHAR* EndWord(EVandrelRespawnResult Result);
void WriteRespawns(FString& Page, const FString& Region, const int64 (&Counts)[4]);
} // namespace VandrelRespawn
