// What the interface of a zone client shows of actors it does not own, once
// they leave: a creature, a person and another player the zone sends walk out
// of the client's view (or are destroyed on the zone), the client's copies go
// and are collected, and the HUD goes on ticking with no dot, plate or target
// frame of them; back in view, the new copies are shown again.

#include "Components/Border.h"
#include "Components/TextBlock.h"
#include "Engine/TargetPoint.h"
#include "Engine/Texture2D.h"
#include "EngineUtils.h"
#include "GameFramework/GameModeBase.h"
#include "NetTestHarness.h"
#include "UObject/Package.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreaturePlates.h"
#include "VandrelHudWidget.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUIZoneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The client's copy of a zone actor of class T, or null.
template <typename T> T* CopyOf(const FVandrelUIZone& Zone, const AActor* ZoneActor)
{
	UNetDriver* Driver = Zone.Controller->GetWorld()->GetNetDriver();
	return Driver != nullptr ? Cast<T>(Driver->FindActor(Zone.Net->Zone->GetNetId(ZoneActor))) : nullptr;
}

// A loopback zone seating the game's own classes, a player's game joined to
// it with its HUD, and three actors the zone stands around the player: a
// wolf ahead, the warden behind and Bran, another player, to the right.
struct FHeldActorsZone : FVandrelUIZone
{
	AVandrelCreature* Wolf = nullptr;
	AVandrelNpc* Warden = nullptr;
	AVandrelCharacter* Bran = nullptr;
	AVandrelPlayerState* BranState = nullptr;
	UVandrelHudWidget* Hud = nullptr;
	UVandrelCreaturePlates* Plates = nullptr;

	FHeldActorsZone() : FVandrelUIZone(FIntPoint(1280, 720))
	{
		HoldFixtureContent();
		if (!IsListening())
		{
			return;
		}
		UseMode<AGameModeBase>();
		if (!Join([&] { return Listener->GetHud() != nullptr; }))
		{
			return;
		}
		Hud = Listener->GetHud();
		Plates = GameInstance->GetSubsystem<UVandrelCreaturePlates>();
		SetUpMinimap();
		StandActors(OnZone->GetPawn()->GetActorLocation());
	}

	// The client's map facts: a minimap of 24,000 uu around the origin, north
	// up, so that a tenth of it (2,400 uu) lies across the disc.
	void SetUpMinimap()
	{
		UTexture2D* Map = NewObject<UTexture2D>(CreatePackage(TEXT("/Game/Test/T_Map_HeldActors")),
		                                        UTexture2D::StaticClass(), FName(TEXT("T_Map_HeldActors")));
		TArray<FColor> Pixels;
		Pixels.Init(FColor(0x2F, 0x4F, 0x3A), 16 * 16);
		Map->SetPixels(16, 16, Pixels);
		ATargetPoint* Facts = Controller->GetWorld()->SpawnActor<ATargetPoint>(ATargetPoint::StaticClass());
		for (const TCHAR* Tag : {TEXT("north_yaw:0"), TEXT("map_extent_uu:24000"), TEXT("map_centre_uu:0,0"),
		                         TEXT("minimap:/Game/Test/T_Map_HeldActors.T_Map_HeldActors")})
		{
			Facts->Tags.Add(FName(Tag));
		}
		Hud->SetUpMinimap();
	}

	void StandActors(const FVector& Here)
	{
		UWorld* World = Net->ZoneWorld;
		FActorSpawnParameters Deferred;
		Deferred.bDeferConstruction = true;
		Deferred.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		const FTransform Ahead(FRotator::ZeroRotator, Here + FVector(300.0, 0.0, 0.0));
		Wolf = World->SpawnActor<AVandrelCreature>(AVandrelCreature::StaticClass(), Ahead, Deferred);
		FVandrelCreatureDefinition Creature;
		Creature.Id = FName(TEXT("myrvarg"));
		Creature.DisplayName = FText::FromString(TEXT("Mire Wolf"));
		Creature.Stats.Add(FName(TEXT("health")), 120.0f);
		Wolf->InitialiseFromDefinition(Creature, 7);
		Wolf->FinishSpawning(Ahead);
		const FTransform Behind(FRotator::ZeroRotator, Here + FVector(-360.0, 0.0, 0.0));
		Warden = World->SpawnActor<AVandrelNpc>(AVandrelNpc::StaticClass(), Behind, Deferred);
		FVandrelNpcDefinition Person;
		Person.Id = FName(TEXT("warden_osk"));
		Person.DisplayName = TEXT("Warden Osk");
		Warden->InitialiseFromContent(Person);
		Warden->FinishSpawning(Behind);
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		Bran = World->SpawnActor<AVandrelCharacter>(Here + FVector(0.0, 240.0, 0.0), FRotator::ZeroRotator,
		                                            Parameters);
		BranState = World->SpawnActor<AVandrelPlayerState>(AVandrelPlayerState::StaticClass());
		BranState->SetPlayerName(TEXT("Bran"));
		Bran->SetPlayerState(BranState);
	}

	// Every one of the three has arrived on the client, and Bran's state there names his pawn.
	bool AllArrived() const
	{
		const AVandrelPlayerState* State = CopyOf<AVandrelPlayerState>(*this, BranState);
		const AVandrelCharacter* Pawn = CopyOf<AVandrelCharacter>(*this, Bran);
		return CopyOf<AVandrelCreature>(*this, Wolf) != nullptr &&
		       CopyOf<AVandrelNpc>(*this, Warden) != nullptr && Pawn != nullptr && State != nullptr &&
		       State->GetPawn() == Pawn;
	}

	// Plates over actors of the client's world (the loopback zone, a listen
	// world of this process, wears its own).
	template <typename KeyT, typename ValueT> int32 ClientPlates(const TMap<KeyT, ValueT>& Hung) const
	{
		int32 Count = 0;
		for (const auto& Entry : Hung)
		{
			const AActor* Actor = Entry.Key.Get();
			Count += Actor != nullptr && Entry.Value.IsValid() && Actor->GetWorld() == Controller->GetWorld();
		}
		return Count;
	}

	// What the HUD shows: minimap dots (creatures, other players), plates
	// (creatures, persons) and the target frame's name, or "-" while it is hidden.
	std::string Shown() const
	{
		int32 Creatures = 0;
		int32 Players = 0;
		for (const FVandrelMinimapMark& Mark : Hud->GetMinimapMarks())
		{
			++(Mark.bOtherPlayer ? Players : Creatures);
		}
		const bool bTarget = Hud->HudTargetPlate != nullptr &&
		                     Hud->HudTargetPlate->GetVisibility() != ESlateVisibility::Collapsed;
		return "dots " + std::to_string(Creatures) + "+" + std::to_string(Players) + ", plates " +
		       std::to_string(ClientPlates(Plates->Plates)) + "+" +
		       std::to_string(ClientPlates(Plates->PersonPlates)) + ", target " +
		       (bTarget ? Hud->HudTargetName->GetText().ToString().ToUtf8() : std::string("-"));
	}
};
} // namespace

TEST(VandrelHeldActorsZone, WhatLeavesTheClientsViewOrTheZoneLeavesNoDotPlateOrTargetBehind)
{
	FHeldActorsZone Zone;
	ASSERT_NE(Zone.Hud, nullptr) << Zone.Log.Dump();
	ASSERT_NE(Zone.Plates, nullptr);
	ASSERT_GT(Zone.Hud->GetMinimapUuPerDiscUnit(), 0.0f) << Zone.Log.Dump();
	ASSERT_TRUE(Zone.StepUntil([&] { return Zone.AllArrived(); })) << Zone.Log.Dump();
	// Past the 15,000 uu a client sees, still over the zone's ground (the
	// wolf walks with no controller, so it would fall off its edge).
	const FVector Far(18000.0, 0.0, 0.0);

	// Two ways to go, each with the wolf selected: out of view (the zone's
	// actors stay, the client's copies go a grace period later; a person,
	// dormant, stays with the client) and destroyed on the zone.
	for (const bool bDestroyed : {false, true})
	{
		SCOPED_TRACE(bDestroyed ? "destroyed on the zone" : "out of the client's view");
		const TArray<AActor*> Standing = bDestroyed ? TArray<AActor*>{Zone.Wolf, Zone.Warden, Zone.Bran}
		                                            : TArray<AActor*>{Zone.Wolf, Zone.Bran};
		Zone.Controller->SelectPawn(CopyOf<AVandrelCreature>(Zone, Zone.Wolf), EVandrelSelectSource::Click);
		Zone.Net->Frames.StepFrames(2);
		ASSERT_EQ(Zone.Shown(), "dots 1+1, plates 1+1, target Mire Wolf");
		TArray<TWeakObjectPtr<AActor>> Copies;
		for (AActor* Actor : Standing)
		{
			Copies.Add(CopyOf<AActor>(Zone, Actor));
		}
		for (AActor* Actor : Standing)
		{
			if (bDestroyed)
			{
				Actor->Destroy();
			}
			else
			{
				Actor->SetActorLocation(Actor->GetActorLocation() + Far);
			}
		}
		ASSERT_TRUE(Zone.StepUntil(
		    [&]
		    {
			    for (const TWeakObjectPtr<AActor>& Copy : Copies)
			    {
				    if (Copy.IsValid())
				    {
					    return false;
				    }
			    }
			    return true;
		    }));
		// The copies were collected in the frame they went; the HUD ticks on
		// over what the client still holds (Bran's state among them).
		Zone.Net->Frames.StepFrames(3);
		EXPECT_EQ(Zone.Shown(),
		          bDestroyed ? "dots 0+0, plates 0+0, target -" : "dots 0+0, plates 0+1, target -");
		EXPECT_EQ(Zone.Controller->GetSelectedPawn(), nullptr);
		const AVandrelPlayerState* State = CopyOf<AVandrelPlayerState>(Zone, Zone.BranState);
		ASSERT_NE(State, nullptr);
		EXPECT_EQ(State->GetPawn(), nullptr);

		if (!bDestroyed)
		{
			// Back in view: new copies, shown again.
			for (AActor* Actor : Standing)
			{
				Actor->SetActorLocation(Actor->GetActorLocation() - Far);
			}
			ASSERT_TRUE(Zone.StepUntil([&] { return Zone.AllArrived(); }));
			Zone.Net->Frames.StepFrames(2);
			EXPECT_EQ(Zone.Shown(), "dots 1+1, plates 1+1, target -");
		}
	}
}
