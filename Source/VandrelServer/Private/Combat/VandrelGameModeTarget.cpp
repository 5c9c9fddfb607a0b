// The zone's judgement of what a swing or a cast is aimed at. The client's
// claim is trusted for nothing: the zone works out what the claimed pawn is,
// whether this zone ever sent it to the requester, whose side it is on,
// whether it is dead, how far it stands on the ground plane, whether it is in
// front of the acting pawn and whether a wall stands between them. Sight
// traces cost the most, so they are spent last and counted. With nothing
// chosen the nearest suitable pawn in sight is taken (the soft pick); a cast's
// target is resolved here by the row's target kind as well.

#include "CollisionQueryParams.h"
#include "Components/CapsuleComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/HitResult.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Character.h"
#include "HAL/PlatformTime.h"
#include "VandrelCatalogueEntry.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelFacing.h"
#include "VandrelGameMode.h"
#include "VandrelGeometry.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelSides.h"
#include "VandrelTargetClaim.h"
#include "VandrelTargetJudgement.h"

#include <limits>

namespace
{
const FName SightTraceTag(TEXT("VandrelTargetSight"));
const FName GroundTraceTag(TEXT("VandrelCastGround"));
const FName SoftArcRow(TEXT("combat_soft_target_arc_degrees"));
const FName EnemyKind(TEXT("enemy"));
const FName AllyKind(TEXT("ally"));
const FName SelfKind(TEXT("self"));
const FName NoneKind(TEXT("none"));
const FName GroundKind(TEXT("ground"));
// PickSoftTarget compares this word by its text to recognise a pick that failed only on sight, so
// both picks must write this same constant.
const TCHAR* const NotInLineOfSightWord = TEXT("not_in_line_of_sight");
// Each candidate costs at most two traces, so one soft pick spends at most eight however crowded
// the zone is. When the four nearest are all hidden, a visible fifth is not looked at.
constexpr int32 MostSoftCandidates = 4;

// Written once per process: several zones of one process share it.
bool bSaidUnreadableSide = false;

// Null or rootless actors give the world origin rather than a failure, so a distance measured from
// the result is only meaningful for an actor with a root.
FVector RootLocation(const AActor* Actor)
{
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// Falls back to the X axis, so the cone tests still get a unit direction when there is no root.
FVector RootForward(const AActor* Actor)
{
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
}

FName PeopleOf(const APawn* Pawn)
{
	const AVandrelPlayerState* State =
	    Pawn != nullptr ? Pawn->GetPlayerState<AVandrelPlayerState>() : nullptr;
	return State != nullptr ? State->GetPeopleId() : NAME_None;
}

// A character counts as a player only once its player state carries a character id; a pawn without
// a state, or with an empty id, gets no target kind from JudgeAllySide unless it is the caster, a
// creature or a person.
bool IsPlayerCharacter(const AActor* Actor)
{
	const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Actor);
	const AVandrelPlayerState* State =
	    Character != nullptr ? Character->GetPlayerState<AVandrelPlayerState>() : nullptr;
	return State != nullptr && !State->GetCharacterId().IsEmpty();
}

// Health is judged only when the maximum is positive: 0 of 100 is dead, while 0 of 0, a pawn whose
// health has not been set up, is not. The pointer must not be null.
bool IsDeadCharacter(const AVandrelCharacter* Character)
{
	return Character->GetMaxHealth() > 0.f && Character->GetHealth() <= 0.f;
}

FString AbilityName(const FVandrelAbility& Row)
{
	const FString Display = Row.DisplayName.ToString();
	return Display.IsEmpty() ? Row.Id.ToString() : Display;
}
} // namespace

// The side of a people in the creation catalogue; empty when unreadable.
FString AVandrelGameMode::SideOfPeople(const UVandrelContentClient* Content, FName PeopleId)
{
	return Content != nullptr ? VandrelCatalogue::SideOfPeople(Content->GetPeoples(), PeopleId) : FString();
}

// A creature's or person's display name, a player's name, else "that".
FString AVandrelGameMode::TargetSentenceName(const AActor* Actor)
{
	if (const AVandrelCreature* Creature = Cast<AVandrelCreature>(Actor))
	{
		return Creature->GetDisplayName();
	}
	if (const AVandrelNpc* Person = Cast<AVandrelNpc>(Actor))
	{
		return Person->GetDisplayName();
	}
	if (const APawn* Pawn = Cast<APawn>(Actor))
	{
		const APlayerState* State = Pawn->GetPlayerState();
		if (State != nullptr && !State->GetPlayerName().IsEmpty())
		{
			return State->GetPlayerName();
		}
	}
	return TEXT("that");
}

// The facts of one concrete target; OutUnsent is raised (and nothing else
// gathered) for a pawn the requester's connection was never sent.
FVandrelTargetFacts AVandrelGameMode::JudgeAllySide(APlayerController* Controller, APawn* Acting,
                                                    AActor* Target, bool bForFriend, float MinRangeCm,
                                                    float ReachCm, bool bFacingRequired, float ArcDegrees,
                                                    bool& OutUnsent)
{
	// Sent, facing and sight start out true, so a target that returns early below is not also
	// reported as unsent, turned away from or hidden. Only a measured failure clears them.
	FVandrelTargetFacts Facts;
	Facts.bAllyIntent = bForFriend;
	Facts.MinimumRangeCentimetres = MinRangeCm;
	Facts.ReachCentimetres = ReachCm;
	Facts.bSentToRequester = true;
	Facts.bFacingOk = true;
	Facts.bInSight = true;
	OutUnsent = false;
	// A chosen target that has since been destroyed ends here with its kind unset and OutUnsent
	// false, so the callers do not count it as an unsent claim.
	if (Target == nullptr || !IsValid(Target))
	{
		return Facts;
	}
	// This test has to come first: the caster is usually a player character too and would
	// otherwise be classed as Player and have its side compared with itself.
	if (Target == Acting)
	{
		Facts.Kind = EVandrelTargetKind::Caster;
	}
	else if (Cast<AVandrelCreature>(Target) != nullptr)
	{
		Facts.Kind = EVandrelTargetKind::Creature;
	}
	else if (Cast<AVandrelNpc>(Target) != nullptr)
	{
		Facts.Kind = EVandrelTargetKind::Person;
	}
	else if (IsPlayerCharacter(Target))
	{
		Facts.Kind = EVandrelTargetKind::Player;
	}
	else
	{
		return Facts;
	}

	const UNetConnection* Connection = Controller != nullptr ? Controller->GetNetConnection() : nullptr;
	// An actor channel on the requester's own connection is the evidence that this zone sent it
	// the pawn. Whether there is a connection at all is passed separately, so that case is decided
	// by the helper and not by a null pointer here.
	Facts.bSentToRequester = VandrelTarget::IsClaimSeenByRequester(
	    Connection != nullptr, Connection != nullptr && Connection->HasActorChannel(Target));
	if (!Facts.bSentToRequester)
	{
		// Returning before side, death and distance are read keeps the refusal from telling the
		// requester anything about a pawn it was never shown.
		OutUnsent = true;
		return Facts;
	}

	// Sides come from the peoples of two player states, so creatures, persons and the caster
	// itself leave bSideKnown and bSameSide at their defaults.
	if (Facts.Kind == EVandrelTargetKind::Player)
	{
		const UVandrelContentClient* Content = GetContentClient();
		const FName ActingPeople = PeopleOf(Acting);
		const FName TargetPeople = PeopleOf(Cast<APawn>(Target));
		VandrelCombat::CompareSides(ActingPeople, TargetPeople, SideOfPeople(Content, ActingPeople),
		                            SideOfPeople(Content, TargetPeople), Facts.bSideKnown, Facts.bSameSide);
		if (!Facts.bSideKnown && bForFriend && !bSaidUnreadableSide)
		{
			bSaidUnreadableSide = true;
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: an ally cast chose a player whose side this zone cannot read (peoples %s "
			            "and %s, "
			            "catalogue %s); refused invalid_target and never treated as a friend (said once)"),
			       *RegionText(), *ActingPeople.ToString(), *TargetPeople.ToString(),
			       Content != nullptr && Content->GetPeoples().Num() > 0 ? TEXT("read") : TEXT("not read"));
		}
	}

	// A person matches neither branch and keeps the default bDead.
	if (const AVandrelCreature* Creature = Cast<AVandrelCreature>(Target))
	{
		Facts.bDead = Creature->GetState() == EVandrelCreatureState::Dead;
	}
	else if (const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Target))
	{
		Facts.bDead = IsDeadCharacter(Character);
	}

	float Distance = 0.f;
	// The unlimited reach makes this answer the angle alone, while Distance comes back for
	// TargetReason to hold against the reach and the minimum range. A target 900 cm straight ahead
	// of a 300 cm swing is thus facing but too far. An ability that needs no facing passes 360
	// degrees.
	Facts.bFacingOk = VandrelCombat::IsInFacingCone(RootLocation(Acting), RootForward(Acting),
	                                                RootLocation(Target), std::numeric_limits<float>::max(),
	                                                bFacingRequired ? ArcDegrees : 360.0f, Distance);
	Facts.DistanceCentimetres = Distance;
	Facts.bFacingRequired = bFacingRequired;

	// Only a target that passes every cheaper test is traced. One that fails keeps bInSight true,
	// so its refusal names the real cause and not a wall nobody looked for.
	if (VandrelCombat::IsTargetValid(Facts))
	{
		Facts.bInSight = TraceTargetSight(Acting, Target);
	}
	return Facts;
}

// Counts and reports a claim already found unsent; it decides nothing, as the refusal comes from
// the facts in the caller. Slot 0 counts casts and slot 1 swings. The line limit is shared by all
// requesters of this game mode, so one player's flood also holds back the lines of others.
void AVandrelGameMode::JudgeTargetClaim(APlayerController* Controller, bool bCast, const APawn* Claimed)
{
	++TargetState.UnsentClaims[bCast ? 0 : 1];
	const double Now = FPlatformTime::Seconds();
	// A negative time means no line was written yet. Held-back claims are reported by the next
	// claim after the interval, not by a timer, so their number waits until such a claim comes.
	if (TargetState.LastUnsentClaimLineAt >= 0.0 &&
	    Now - TargetState.LastUnsentClaimLineAt < FVandrelTargetState::UnsentClaimLineSeconds)
	{
		++TargetState.UnsentClaimsSinceLine;
		return;
	}
	TargetState.LastUnsentClaimLineAt = Now;
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	UE_LOG(
	    LogVandrelServer, Warning,
	    TEXT("zone %s: character %s claimed a %s target this zone never sent to it (%s); refused target_gone "
	         "(%lld more such claim(s) since the last line; at most one line per %.0f s)"),
	    *RegionText(), State != nullptr ? *State->GetCharacterId() : TEXT("(unadmitted)"),
	    bCast ? TEXT("cast") : TEXT("swing"), Claimed != nullptr ? *Claimed->GetName() : TEXT("None"),
	    TargetState.UnsentClaimsSinceLine, FVandrelTargetState::UnsentClaimLineSeconds);
	TargetState.UnsentClaimsSinceLine = 0;
}

// One trace to the target's root, and a second one higher up when the first is blocked.
bool AVandrelGameMode::TraceTargetSight(const APawn* Viewer, const AActor* Target)
{
	const UWorld* World = GetWorld();
	if (World == nullptr)
	{
		// With no world there is nothing to trace against, and the target counts as seen.
		return true;
	}
	// Viewer and target are both ignored, so whatever the trace hits stands between them. The
	// false asks for simple collision instead of per-triangle tests.
	FCollisionQueryParams Query(SightTraceTag, false, Viewer);
	Query.AddIgnoredActor(Target);
	FCollisionResponseContainer Responses(ECR_Block);
	// Pawn-typed bodies (characters, creatures, persons) never hide anything;
	// world geometry and any other body does, even one sitting on a creature.
	Responses.SetResponse(ECC_Pawn, ECR_Ignore);
	const FCollisionResponseParams Response(Responses);

	const FVector Start = Viewer != nullptr ? Viewer->GetPawnViewLocation() : FVector::ZeroVector;
	const FVector End = RootLocation(Target);
	// Counted per trace and not per call: a clear first line adds one, a blocked one adds two.
	++TargetState.SightTraces;
	if (!World->LineTraceTestByChannel(Start, End, ECC_Visibility, Query, Response))
	{
		return true;
	}
	++TargetState.SightTraces;
	float HalfHeight = 0.f;
	if (const ACharacter* Character = Cast<ACharacter>(Target))
	{
		if (const UCapsuleComponent* Capsule = Character->GetCapsuleComponent())
		{
			HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
		}
	}
	// The capsule's root is its centre, so a half height of 90 cm puts this point 72 cm above it,
	// near the head yet inside the capsule. That lets a target behind a low wall be seen. A target
	// that is no ACharacter has a half height of 0, and the second trace repeats the first.
	const FVector Raised = End + FVector(0.0, 0.0, 0.8 * static_cast<double>(HalfHeight));
	return !World->LineTraceTestByChannel(Start, Raised, ECC_Visibility, Query, Response);
}

// The nearest candidate in reach and cone that is in sight, trying at most four.
AActor* AVandrelGameMode::PickNearestInSight(const APawn* Viewer, TArray<FVector> Points,
                                             TArray<AActor*> Actors, float ReachCm, float MinRangeCm,
                                             bool bFacingRequired, float ArcDegrees, bool& OutHidden)
{
	// Both arrays are taken by value because hidden candidates are struck from them below;
	// PickGroundTarget still needs its full list afterwards to explain a failed pick. Points[i]
	// must belong to Actors[i].
	OutHidden = false;
	const FVector Origin = RootLocation(Viewer);
	const FVector Facing = RootForward(Viewer);
	for (int32 Tried = 0; Tried < MostSoftCandidates; ++Tried)
	{
		const int32 Index = VandrelGeometry::NearestPointInCone(
		    Origin, Facing, Points, ReachCm, MinRangeCm, bFacingRequired, FMath::Min(ArcDegrees, 360.0f));
		if (Index < 0)
		{
			return nullptr;
		}
		AActor* Candidate = Actors.IsValidIndex(Index) ? Actors[Index] : nullptr;
		if (Candidate != nullptr && TraceTargetSight(Viewer, Candidate))
		{
			return Candidate;
		}
		// Stays raised even when a farther candidate is then found in sight, so it means something
		// only when the result is null.
		OutHidden = true;
		// Point and actor leave at the same index; removing just one would pair every later point
		// with the wrong actor.
		Points.RemoveAt(Index);
		if (Actors.IsValidIndex(Index))
		{
			Actors.RemoveAt(Index);
		}
	}
	return nullptr;
}

// Offers every living creature of the world to the pick, with no minimum range and facing always
// required. OutMeasured is the number offered, not the number in reach, so it can be positive when
// nothing stood in the cone.
AVandrelCreature* AVandrelGameMode::PickSoftSwingTarget(const APawn* Acting, float ReachCm, float ArcDegrees,
                                                        int32& OutMeasured, bool& OutHidden)
{
	OutMeasured = 0;
	OutHidden = false;
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	TArray<FVector> Points;
	TArray<AActor*> Actors;
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		AVandrelCreature* Creature = *It;
		if (IsValid(Creature) && Creature->GetState() != EVandrelCreatureState::Dead)
		{
			++OutMeasured;
			Points.Add(RootLocation(Creature));
			Actors.Add(Creature);
		}
	}
	return Cast<AVandrelCreature>(
	    PickNearestInSight(Acting, Points, Actors, ReachCm, 0.f, true, ArcDegrees, OutHidden));
}

// The chosen creature judged, or the soft pick; null with OutWord set when
// a target word refuses it, null with no word when nothing stood in the cone.
AVandrelCreature* AVandrelGameMode::JudgeTargetSight(APlayerController* Controller, APawn* Pawn,
                                                     const FVandrelTargetChoice& Claim, float ReachCm,
                                                     float ArcDegrees, const TCHAR*& OutWord,
                                                     FString& OutSentence, int32& OutMeasured)
{
	OutWord = nullptr;
	OutSentence.Empty();
	OutMeasured = 0;
	// A choice whose pawn is null still goes this way and is judged as it stands; it never turns
	// into a soft pick of some other creature.
	if (Claim.bChosen)
	{
		bool bUnsent = false;
		const FVandrelTargetFacts Facts =
		    JudgeAllySide(Controller, Pawn, Claim.Pawn, false, 0.f, ReachCm, true, ArcDegrees, bUnsent);
		if (bUnsent)
		{
			// This only counts and logs. The word sent back comes from TargetReason, which reads
			// the same facts.
			JudgeTargetClaim(Controller, false, Claim.Pawn);
		}
		OutWord = VandrelCombat::TargetReason(Facts);
		if (OutWord != nullptr)
		{
			OutSentence = VandrelCombat::TargetRefusalText(OutWord, Facts, TargetSentenceName(Claim.Pawn),
			                                               TEXT("a swing"));
			return nullptr;
		}
		return Cast<AVandrelCreature>(Claim.Pawn);
	}
	bool bHidden = false;
	AVandrelCreature* Picked = PickSoftSwingTarget(Pawn, ReachCm, ArcDegrees, OutMeasured, bHidden);
	// Hidden with no pick means at least one creature passed reach and cone but not sight. Without
	// that flag the result is null with no word, which the caller must tell apart from a refusal.
	if (Picked == nullptr && bHidden)
	{
		OutWord = NotInLineOfSightWord;
		OutSentence = FString::Printf(TEXT("nothing within %.1f m in front of you is in your line of sight"),
		                              ReachCm / 100.0f);
	}
	return Picked;
}

// The soft pick's arc for an ability without its own; false (and 0) without a positive row.
bool AVandrelGameMode::GetSoftTargetArc(const UVandrelContentClient* Content, float& OutArcDegrees)
{
	OutArcDegrees = 0.f;
	double Value = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(SoftArcRow, Value) && Value > 0.0)
	{
		OutArcDegrees = static_cast<float>(Value);
		return true;
	}
	// Version 0 means no bundle has arrived, so a missing row is not worth a line yet and the
	// single warning is kept for a bundle that really lacks it.
	if (Content != nullptr && Content->GetContentVersion() > 0 &&
	    VandrelZone::SayOnce(TargetState.bSaidNoSoftArc))
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: content version %d carries no positive balance_config row %s, so the soft pick for "
		        "an ability with no arc of its own searches every direction, as before D-187 (said once; the "
		        "gauge reads zero)"),
		    *RegionText(), Content->GetContentVersion(), *SoftArcRow.ToString());
	}
	return false;
}

// Both sides readable and the same.
bool AVandrelGameMode::IsFriendOfCaster(const APawn* Caster, const AVandrelPlayerState* Other) const
{
	if (Other == nullptr)
	{
		return false;
	}
	const UVandrelContentClient* Content = GetContentClient();
	const FName CasterPeople = PeopleOf(Caster);
	const FName OtherPeople = Other->GetPeopleId();
	bool bKnown = false;
	bool bSame = false;
	VandrelCombat::CompareSides(CasterPeople, OtherPeople, SideOfPeople(Content, CasterPeople),
	                            SideOfPeople(Content, OtherPeople), bKnown, bSame);
	// An unreadable side is never friendship: bSame alone would not tell whether the sides could
	// be compared.
	return bKnown && bSame;
}

// Resolves a cast's target by the row's target kind, writing it into the
// cast or a word into the facts; the sentence of a refused chosen target.
FString AVandrelGameMode::PickSoftTarget(APlayerController* Controller, APawn* Caster,
                                         const FVandrelAbility& Row, const FVandrelTargetChoice& Choice,
                                         const UVandrelContentClient* Content, FVandrelZoneCast& Cast,
                                         FVandrelCastFacts& Facts)
{
	// Self, none and ground casts ignore the player's choice entirely, so a chosen pawn is neither
	// judged nor refused for them.
	if (Row.TargetKind != EnemyKind && Row.TargetKind != AllyKind)
	{
		PickGroundTarget(Caster, Row, Cast, Facts);
		return FString();
	}
	if (!Choice.bChosen)
	{
		float SoftArc = 0.f;
		const bool bSoftArc = GetSoftTargetArc(Content, SoftArc);
		// The arc is replaced in a copy so that the soft arc holds for this one pick; the row
		// itself, which a chosen target is judged by, keeps its own arc or none.
		FVandrelAbility Copy = Row;
		bool bFacing = false;
		float Arc = 0.f;
		VandrelCombat::ChooseFacingArc(Row.bHasFacingArc, Row.FacingArcDegrees, bSoftArc, SoftArc, bFacing,
		                               Arc);
		Copy.bHasFacingArc = bFacing;
		Copy.FacingArcDegrees = Arc;
		PickGroundTarget(Caster, Copy, Cast, Facts);
		// An ally cast that fell back to the caster is not a soft target, as nobody was picked.
		Cast.bSoftTarget = Cast.EnemyTarget.IsValid() ||
		                   (Cast.FriendlyTarget.IsValid() && Cast.FriendlyTarget.Get() != Caster);
		if (Facts.TargetWord != nullptr && FString(Facts.TargetWord) == NotInLineOfSightWord)
		{
			return FString::Printf(TEXT("nothing within %.1f m to cast %s at is in your line of sight"),
			                       Row.RangeM, *AbilityName(Row));
		}
		return FString();
	}

	const bool bForFriend = Row.TargetKind != EnemyKind;
	bool bUnsent = false;
	// Facing follows the row alone here: an ability without an arc may hit a chosen target behind
	// the caster, although its soft pick is narrowed by the balance row. Ranges turn from metres
	// to centimetres, 30 becoming 3000.
	const FVandrelTargetFacts TargetFacts =
	    JudgeAllySide(Controller, Caster, Choice.Pawn, bForFriend, Row.MinRangeM * 100.0f,
	                  Row.RangeM * 100.0f, Row.bHasFacingArc, Row.FacingArcDegrees, bUnsent);
	if (bUnsent)
	{
		JudgeTargetClaim(Controller, true, Choice.Pawn);
	}
	// An ally cast aimed at something that cannot be helped may land on the caster instead. This
	// must run before TargetReason, which could refuse that same target, and must exclude unsent
	// pawns, whose claim would otherwise become a successful self cast.
	if (Row.TargetKind == AllyKind && TargetFacts.bSentToRequester &&
	    VandrelCombat::TargetPassesToCast(TargetFacts.Kind, TargetFacts.bSideKnown, TargetFacts.bSameSide))
	{
		Cast.FriendlyTarget = ::Cast<AVandrelCharacter>(Caster);
		return FString();
	}
	const TCHAR* Word = VandrelCombat::TargetReason(TargetFacts);
	if (Word != nullptr)
	{
		Facts.TargetWord = Word;
		return VandrelCombat::TargetRefusalText(Word, TargetFacts, TargetSentenceName(Choice.Pawn),
		                                        AbilityName(Row));
	}
	Cast.bChosenTarget = true;
	if (Row.TargetKind == EnemyKind)
	{
		Cast.EnemyTarget = ::Cast<AVandrelCreature>(Choice.Pawn);
	}
	else
	{
		Cast.FriendlyTarget = ::Cast<AVandrelCharacter>(Choice.Pawn);
	}
	return FString();
}

// Resolves every target kind without a choice, not just ground: self and none give the caster,
// ground gives a point, enemy and ally search. A failed enemy search leaves its cause in Facts,
// while an ally search always ends with a target if the caster is an AVandrelCharacter.
void AVandrelGameMode::PickGroundTarget(APawn* Caster, const FVandrelAbility& Row, FVandrelZoneCast& Cast,
                                        FVandrelCastFacts& Facts)
{
	const float ReachCm = Row.RangeM * 100.0f;
	const float MinRangeCm = Row.MinRangeM * 100.0f;
	const FVector Origin = RootLocation(Caster);
	const FVector Facing = RootForward(Caster);
	if (Row.TargetKind == SelfKind || Row.TargetKind == NoneKind)
	{
		Cast.FriendlyTarget = ::Cast<AVandrelCharacter>(Caster);
		return;
	}
	UWorld* World = GetWorld();
	if (Row.TargetKind == GroundKind)
	{
		// Flattening keeps a tilted facing from shortening the throw. A facing straight up or down
		// normalises to zero, which leaves the point at the caster.
		const FVector Direction = FVector(Facing.X, Facing.Y, 0.0).GetSafeNormal();
		FVector Point = Origin + Direction * static_cast<double>(ReachCm);
		Point.Z = Origin.Z;
		if (World != nullptr)
		{
			FHitResult Hit;
			const FCollisionQueryParams Query(GroundTraceTag, false, Caster);
			// Looks for ground from 5 m above to 20 m below the caster's height. On a miss the
			// point stays level with the caster's root, and the cast still gets a ground point.
			if (World->LineTraceSingleByChannel(Hit, Point + FVector(0.0, 0.0, 500.0),
			                                    Point - FVector(0.0, 0.0, 2000.0), ECC_WorldStatic, Query))
			{
				Point = Hit.ImpactPoint;
			}
		}
		Cast.GroundPoint = Point;
		Cast.bHasGroundPoint = true;
		return;
	}

	const bool bEnemy = Row.TargetKind == EnemyKind;
	TArray<FVector> Points;
	TArray<AActor*> Actors;
	if (World != nullptr)
	{
		if (bEnemy)
		{
			for (TActorIterator<AVandrelCreature> It(World); It; ++It)
			{
				AVandrelCreature* Creature = *It;
				if (IsValid(Creature) && Creature->GetState() != EVandrelCreatureState::Dead)
				{
					Points.Add(RootLocation(Creature));
					Actors.Add(Creature);
				}
			}
		}
		else
		{
			for (TActorIterator<AVandrelCharacter> It(World); It; ++It)
			{
				AVandrelCharacter* Character = *It;
				// The caster is left out because it would stand at distance zero from itself and
				// come before its friends; it is the fallback further down instead. Validity is
				// tested before the calls that read the character.
				if (Character == Caster || !IsValid(Character) || !IsPlayerCharacter(Character) ||
				    IsDeadCharacter(Character) ||
				    !IsFriendOfCaster(Caster, Character->GetPlayerState<AVandrelPlayerState>()))
				{
					continue;
				}
				Points.Add(RootLocation(Character));
				Actors.Add(Character);
			}
		}
	}
	bool bHidden = false;
	AActor* Picked = PickNearestInSight(Caster, Points, Actors, ReachCm, MinRangeCm, Row.bHasFacingArc,
	                                    Row.FacingArcDegrees, bHidden);
	if (Picked != nullptr)
	{
		if (bEnemy)
		{
			Cast.EnemyTarget = ::Cast<AVandrelCreature>(Picked);
		}
		else
		{
			Cast.FriendlyTarget = ::Cast<AVandrelCharacter>(Picked);
		}
		return;
	}
	// With no friend picked the caster takes the cast, even if friends were hidden behind a wall,
	// so an ally cast never reports lost sight from here.
	if (Row.TargetKind == AllyKind)
	{
		Cast.FriendlyTarget = ::Cast<AVandrelCharacter>(Caster);
		return;
	}
	if (bHidden)
	{
		Facts.TargetWord = NotInLineOfSightWord;
		return;
	}
	bool bWithinReach = false;
	bool bInCone = false;
	// Points is still complete, so this finds why no creature fitted. With reach 500 cm, minimum
	// 200 cm and a 90 degree arc, one at 900 cm gives bNoTarget, one 300 cm behind gives
	// bNotFacing, and one 100 cm ahead gives bTooClose, which wins over bNotFacing when both are
	// present. An empty list gives bNoTarget.
	for (const FVector& Point : Points)
	{
		float Distance = 0.f;
		if (VandrelCombat::IsInFacingCone(Origin, Facing, Point, ReachCm, 360.0f, Distance))
		{
			bWithinReach = true;
			float Ignored = 0.f;
			if (VandrelCombat::IsInFacingCone(Origin, Facing, Point, ReachCm,
			                                  Row.bHasFacingArc ? Row.FacingArcDegrees : 360.0f, Ignored))
			{
				bInCone = true;
			}
		}
	}
	if (!bWithinReach)
	{
		Facts.bNoTarget = true;
	}
	else if (bInCone)
	{
		Facts.bTooClose = true;
	}
	else
	{
		Facts.bNotFacing = true;
	}
}
