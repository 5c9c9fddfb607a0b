#pragma once

// A creature's hunt, on the zone only: every frame an idle hunter looks for
// the nearest living player within its notice distance, chases them, bites
// within its reach at its interval, and gives up when they die or leave or
// when the chase draws it beyond its leash from where it stood up; then it
// walks home and is idle again. A player who hits an idle hunter is chased
// whatever the distance.

#include "Components/ActorComponent.h"
#include "Containers/UnrealString.h"
#include "Math/Vector.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelHuntRecords.h"

class APawn;
class AVandrelCreature;
struct FVandrelHunterStats;
struct FVandrelHunters;

class UVandrelHunterComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(UVandrelHunterComponent, UActorComponent)

public:
	UVandrelHunterComponent();

	// The numbers of a "pack_hunter" whose row carries every one positive;
	// false with the reason otherwise, and the profile all zero.
	static bool HasHuntProfile(FName AiProfile, const TFunction<float(FName)>& ReadStat,
	                           FVandrelHuntProfile& OutProfile, FString& OutReason);
	// Sets a creature just stood up to hunt when its row makes it a hunter;
	// a pack hunter lacking numbers is warned once per creature id.
	static void ReadHuntProfile(FVandrelHunters& Hunters, AVandrelCreature* Creature);
	// "leashed", "target_dead", "target_left"; "started" for anything else.
	static const TCHAR* HuntEndWord(uint8 End);
	static void WriteMetrics(FString& Page, const FString& Region, const FVandrelHunterStats& Stats);

	void TickComponent(float DeltaTime, ELevelTick TickType,
	                   FActorComponentTickFunction* ThisTickFunction) override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// An idle hunter chases a living player who hit it.
	void TurnOnAttacker(APawn* Attacker);
	// One bite of Target, facing it, with its cue and the creature's damage.
	void Bite(AVandrelCreature* Creature, AActor* Target);

	FVandrelHuntProfile Profile;
	FVector Home = FVector::ZeroVector;
	EVandrelHuntPhase Phase = EVandrelHuntPhase::Idle;
	TWeakObjectPtr<APawn> Target;
	// Platform seconds from which the next bite may come.
	double NextBiteAt = 0.0;
	bool bCounted = false;
	TWeakPtr<FVandrelHunterStats> Stats;
};
