// The arrival start: a new player arrives at a start tagged with its arrival
// marker, as far as possible from every other player. The same choice, as a
// list, is where a fallen player wakes.

#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerStart.h"
#include "VandrelGameMode.h"
#include "VandrelServerLog.h"

#include <algorithm>
#include <limits>

namespace
{
FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

// Ordinal order of code units, letter case counting.
bool NameBefore(const APlayerStart* A, const APlayerStart* B)
{
	// Digits compare as characters, not as numbers: PlayerStart10 comes before PlayerStart2.
	return A->GetName().GetStd() < B->GetName().GetStd();
}
} // namespace

// The start Controller's arrival counts at when it has no pawn yet.
const APlayerStart* AVandrelGameMode::FindChosenStart(const APlayerController* Controller) const
{
	const TWeakObjectPtr<APlayerStart>* Chosen =
	    AdmissionState.ChosenStarts.Find(FVandrelPlayerKey(const_cast<APlayerController*>(Controller)));
	// The map holds weak pointers, so a start destroyed since it was chosen reads as null, just
	// like a player with no entry.
	return Chosen != nullptr ? Chosen->Get() : nullptr;
}

// The start rules for Controller: every start, those tagged with its
// arrival marker, farthest from the other players first.
void AVandrelGameMode::ChoosePlayerStartFor(AController* Controller, FVandrelStartChoice& OutChoice) const
{
	// Cleared first so that a reused OutChoice keeps nothing from an earlier call. With no world
	// the caller gets this empty choice back.
	OutChoice = FVandrelStartChoice();
	const UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	// The engine's maps have no play-from-here start, so the rules always run.
	TArray<APlayerStart*> Starts;
	for (TActorIterator<APlayerStart> It(World); It; ++It)
	{
		if (APlayerStart* Start = *It; Start != nullptr && !Start->IsActorBeingDestroyed())
		{
			Starts.Add(Start);
		}
	}
	// Sorting by name first makes the result independent of the order in which the world lists its
	// actors. The later sort by distance is stable, so this order decides between starts that are
	// equally far.
	std::stable_sort(Starts.begin(), Starts.end(), NameBefore);
	OutChoice.StartCount = Starts.Num();

	APlayerController* PlayerController = Cast<APlayerController>(Controller);
	const FName* Marker = AdmissionState.ArrivalMarkers.Find(FVandrelPlayerKey(PlayerController));
	// All starts are candidates unless the marker matches at least one, so an unknown marker never
	// leaves a player without a place.
	TArray<APlayerStart*> Candidates = Starts;
	if (Marker != nullptr)
	{
		// Set even when no start matches: a marker with bMarkerMatched false is how
		// ChoosePlayerStart_Implementation knows to log an unmatched arrival.
		OutChoice.ArrivalMarker = *Marker;
		TArray<APlayerStart*> Tagged;
		bool bAnyTagged = false;
		for (APlayerStart* Start : Starts)
		{
			// Only decides which message is logged below. A map that tags other starts gets a
			// warning; a map without tags is an ordinary case.
			bAnyTagged = bAnyTagged || !Start->PlayerStartTag.IsNone();
			if (Start->PlayerStartTag == *Marker)
			{
				Tagged.Add(Start);
			}
		}
		const FString Who = Controller != nullptr ? Controller->GetName() : FString(TEXT("None"));
		if (Tagged.Num() > 0)
		{
			Candidates = Tagged;
			OutChoice.bMarkerMatched = true;
		}
		else if (bAnyTagged)
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: no PlayerStart tagged %s, though this map tags others -- %s will be placed "
			            "among "
			            "all %d start(s) instead"),
			       *RegionText(), *Marker->ToString(), *Who, Starts.Num());
		}
		else
		{
			UE_LOG(
			    LogVandrelServer, Log,
			    TEXT("zone %s: this map tags no PlayerStart, so the arrival marker %s is not used and %s is "
			         "placed among all %d start(s)"),
			    *RegionText(), *Marker->ToString(), *Who, Starts.Num());
		}
	}

	// Where everybody else is: a pawn where it stands, a player still without
	// one at the start chosen for it.
	TArray<FVector> Others;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		const APlayerController* Other = It->Get();
		// The controller being placed is left out, or its own pawn or earlier start would push it
		// away from places that are free.
		if (Other == nullptr || Other == Controller)
		{
			continue;
		}
		if (const APawn* OtherPawn = Other->GetPawn())
		{
			Others.Add(OtherPawn->GetActorLocation());
		}
		else if (const APlayerStart* Start = FindChosenStart(Other))
		{
			Others.Add(Start->GetActorLocation());
		}
	}
	OutChoice.bNobodyElseHere = Others.Num() == 0;

	TArray<TPair<APlayerStart*, double>> Ranked;
	for (APlayerStart* Start : Candidates)
	{
		// Stays at the largest double when there is nobody else, so all candidates tie and the
		// first by name wins.
		double Nearest = std::numeric_limits<double>::max();
		for (const FVector& Other : Others)
		{
			// Height is ignored, so a player on the floor above a start counts as standing on it.
			// Only the nearest player matters: with others 300 and 1200 away, a start ranks as 300
			// and loses to one whose nearest player is 500 away.
			Nearest = std::min(Nearest, FVector::Dist2D(Start->GetActorLocation(), Other));
		}
		Ranked.Add(TPair<APlayerStart*, double>(Start, Nearest));
	}
	std::stable_sort(Ranked.begin(), Ranked.end(),
	                 [](const TPair<APlayerStart*, double>& A, const TPair<APlayerStart*, double>& B)
	                 { return A.Value > B.Value; });
	// Both arrays are filled in one pass, so the same index in each means the same start.
	for (const TPair<APlayerStart*, double>& Each : Ranked)
	{
		OutChoice.Candidates.Add(Each.Key);
		OutChoice.Distances.Add(Each.Value);
	}
}

AActor* AVandrelGameMode::ChoosePlayerStart_Implementation(AController* Player)
{
	FVandrelStartChoice Choice;
	ChoosePlayerStartFor(Player, Choice);
	// Asked before the empty list is looked at, because a missing world also yields no candidates
	// and would be logged as a map without starts.
	if (GetWorld() == nullptr)
	{
		return Super::ChoosePlayerStart_Implementation(Player);
	}
	if (Choice.Candidates.Num() == 0)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: no PlayerStart in this map -- every player will be spawned at the world origin, on "
		        "top of each other"),
		    *RegionText());
		return Super::ChoosePlayerStart_Implementation(Player);
	}
	APlayerStart* Start = Choice.Candidates[0];
	const double Distance = Choice.Distances[0];
	APlayerController* PlayerController = Cast<APlayerController>(Player);
	if (PlayerController != nullptr)
	{
		// Recorded here so that the next choice, made for another player, counts this start as
		// occupied until the pawn exists. A repeated choice replaces the entry.
		AdmissionState.ChosenStarts.Add(FVandrelPlayerKey(PlayerController),
		                                TWeakObjectPtr<APlayerStart>(Start));
	}
	const FString Who = Player != nullptr ? Player->GetName() : FString(TEXT("None"));
	const FString Nearby = Choice.bNobodyElseHere
	                           ? FString(TEXT("nobody else is here"))
	                           : FString::Printf(TEXT("nearest other player %.1f uu away"), Distance);
	FString Arrival;
	if (Choice.bMarkerMatched)
	{
		Arrival = FString::Printf(TEXT("arriving as %s"), *Choice.ArrivalMarker.ToString());
	}
	else if (!Choice.ArrivalMarker.IsNone())
	{
		Arrival =
		    FString::Printf(TEXT("arrival marker %s matched no start"), *Choice.ArrivalMarker.ToString());
	}
	else
	{
		Arrival = TEXT("carries no arrival marker");
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: start %s chosen for %s at %s, %s, %s"), *RegionText(),
	       *Start->GetName(), *Who, *LocationText(Start->GetActorLocation()), *Nearby, *Arrival);
	// The first candidate is the farthest one, so when it is closer than StartSpacing every other
	// candidate is too. A distance equal to StartSpacing gives no warning.
	if (!Choice.bNobodyElseHere && Distance < StartSpacing)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: %s is being spawned %.1f uu from another player, closer than the %.0f uu two "
		            "capsules "
		            "occupy -- this map has %d start(s) and the %d this player could use are all taken, so "
		            "the two "
		            "will shove each other apart on arrival"),
		       *RegionText(), *Who, Distance, StartSpacing, Choice.StartCount, Choice.Candidates.Num());
	}
	return Start;
}

// The same as a list of places, best first (what a fallen player wakes at).
TArray<FVandrelArrivalStart> AVandrelGameMode::ListArrivalStarts(APlayerController* Controller) const
{
	// Runs the same rules but records nothing in ChosenStarts, so asking for the list does not
	// reserve a start.
	FVandrelStartChoice Choice;
	ChoosePlayerStartFor(Controller, Choice);
	TArray<FVandrelArrivalStart> Places;
	// Candidates are copied in rank order, so the first place is the best. The list is empty when
	// there is no world or no start.
	for (const APlayerStart* Start : Choice.Candidates)
	{
		FVandrelArrivalStart Place;
		Place.StartName = FName(Start->GetName());
		// An actor without a root component has no location of its own, so the zero vector is
		// given explicitly.
		Place.Location =
		    Start->GetRootComponent() != nullptr ? Start->GetActorLocation() : FVector::ZeroVector;
		Place.Rotation = Start->GetActorRotation();
		Places.Add(Place);
	}
	return Places;
}
