// What a freshly constructed zone game mode holds before any world, option or
// bundle reaches it: the game's classes, its region and ceiling, the
// timing defaults, nothing counted, nothing refused, no feature keeper, and
// the ten host interfaces in their order.

#include "VandrelCharacter.h"
#include "VandrelChatHost.h"
#include "VandrelChoiceHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelGameMode.h"
#include "VandrelGameState.h"
#include "VandrelGatherHost.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelTalkHost.h"
#include "VandrelVendorHost.h"

#include <gtest/gtest.h>

TEST(VandrelGameModeConstruction, TheClassDefaultsHoldOnlyDefaultsAndNoKeeper)
{
	// The class default object is built without a world, and no match has been set up on it. What
	// it holds comes from construction and class defaults alone, which is why it can be read
	// without starting a zone.
	AVandrelGameMode* Fresh = AVandrelGameMode::StaticClass()->GetDefaultObject<AVandrelGameMode>();
	ASSERT_NE(Fresh, nullptr);
	EXPECT_TRUE(Fresh->GetRegionId().IsNone());
	EXPECT_EQ(Fresh->GetMaxPlayers(), 150);
	EXPECT_EQ(Fresh->GetTelemetrySessions().GetHeartbeatSeconds(), 300.0);
	// Zero could be a real time, so a negative value marks that no line has been written.
	EXPECT_EQ(Fresh->TargetState.LastUnsentClaimLineAt, -1.0) << "no target claim yet";
	// These compare for the exact class, so a subclass put in its place would fail too.
	EXPECT_EQ(Fresh->GameStateClass.Get(), AVandrelGameState::StaticClass());
	EXPECT_EQ(Fresh->PlayerControllerClass.Get(), AVandrelPlayerController::StaticClass());
	EXPECT_EQ(Fresh->PlayerStateClass.Get(), AVandrelPlayerState::StaticClass());
	EXPECT_EQ(Fresh->DefaultPawnClass.Get(), AVandrelCharacter::StaticClass());

	// Gathers the counters of several state objects into one list for a single loop. A new counter
	// belongs here as well, and its place in the list is the number a failure prints.
	const int64 Counters[] = {
	    Fresh->SeatState.StatsApplied,
	    Fresh->SeatState.StatsMissing,
	    Fresh->SeatState.BagReadsNotSent,
	    Fresh->SeatState.BarReadsNotSent,
	    Fresh->DepartureState.DeparturesWithPosition,
	    Fresh->DepartureState.DeparturesWithoutPosition,
	    Fresh->DepartureState.DeparturesNotSent,
	    Fresh->PositionSaveState.PositionSavePasses,
	    Fresh->CraftState.CraftsNotSent,
	    Fresh->CraftState.CraftSuccesses,
	    Fresh->CraftState.CraftFailures,
	    Fresh->TalkState.JournalReadsNotSent,
	    Fresh->TalkState.QuestCopperOwed,
	    Fresh->SettlementState.SettlementsGivenUp,
	    Fresh->SwingState.AttacksLanded,
	    Fresh->SwingState.AttacksKilled,
	    Fresh->TargetState.SightTraces,
	    Fresh->TargetState.UnsentClaimsSinceLine,
	    Fresh->PositionSaveState.GetPositionSaveVerdicts(EVandrelPositionSaveVerdict::FirstSample),
	    Fresh->AdmissionState.GetResumeCount(EVandrelResumeVerdict::Resumed),
	    Fresh->SettlementState.SettlementsInFlight()};
	for (size_t Index = 0; Index < std::size(Counters); ++Index)
	{
		// The index counts from 0 in the list above: "counter 0" is StatsApplied, "counter 13" is
		// SettlementsGivenUp and "counter 20" is SettlementsInFlight().
		EXPECT_EQ(Counters[Index], 0) << "counter " << Index;
	}
	// Walks the table by its own extents, so a row or column added later is covered without a
	// change here.
	for (const auto& Row : Fresh->SettlementState.Settlements)
	{
		for (const int64 Count : Row)
		{
			EXPECT_EQ(Count, 0);
		}
	}
	// Held by pointer so that the maps are looked at in place, not copied. They must have no
	// entries at all: a word entered with a count of 0 would fail.
	for (const TMap<FName, int64>* Refusals :
	     {&Fresh->CraftState.CraftRefusals, &Fresh->TalkState.TalkRefusals,
	      &Fresh->VendorState.VendorRefusals, &Fresh->ChoiceState.ChoiceRefusals,
	      &Fresh->SwingState.AttackRefusals, &Fresh->CastState.CastRefusalsByWord})
	{
		EXPECT_EQ(Refusals->Num(), 0);
	}
	EXPECT_EQ(Fresh->NumPlayerRecords(), 0);
	EXPECT_EQ(Fresh->AdmissionState.NumPendingAdmissions(), 0);
	EXPECT_TRUE(Fresh->SettlementState.GetPendingSettlements().IsEmpty());
	EXPECT_EQ(Fresh->SeatState.SheetVersionFloor.Num(), 0);
	// The keepers are asked for in two ways, by a yes or no or by a pointer that must be null,
	// depending on what the game mode offers for each.
	EXPECT_FALSE(Fresh->HasQuestZoneKeeper());
	EXPECT_EQ(Fresh->GetQuestZone(), nullptr);
	EXPECT_EQ(Fresh->GetGatherZone(), nullptr);
	EXPECT_EQ(Fresh->GetEquipZone(), nullptr);
	EXPECT_FALSE(Fresh->HasLootKeeper());
	EXPECT_FALSE(Fresh->HasHuntKeeper());
	EXPECT_FALSE(Fresh->HasRespawnKeeper());
	EXPECT_FALSE(Fresh->IsAllowingUnticketed());
}

TEST(VandrelGameModeConstruction, TheTenHostInterfacesAreFoundInTheirOrder)
{
	UClass* Class = AVandrelGameMode::StaticClass();
	AVandrelGameMode* Fresh = Class->GetDefaultObject<AVandrelGameMode>();
	// The order of this table is itself what is tested. A host interface added to the class needs
	// a row at the matching place, and moving one in the class means moving it here.
	const std::pair<const char*, UClass*> Hosts[] = {
	    {"craft", UVandrelCraftHost::StaticClass()},   {"combat", UVandrelCombatHost::StaticClass()},
	    {"chat", UVandrelChatHost::StaticClass()},     {"talk", UVandrelTalkHost::StaticClass()},
	    {"vendor", UVandrelVendorHost::StaticClass()}, {"loot", UVandrelLootHost::StaticClass()},
	    {"gather", UVandrelGatherHost::StaticClass()}, {"logout", UVandrelLogoutHost::StaticClass()},
	    {"choice", UVandrelChoiceHost::StaticClass()}, {"equip", UVandrelEquipHost::StaticClass()}};
	const char* Previous = nullptr;
	for (const auto& [Name, Host] : Hosts)
	{
		ASSERT_TRUE(Class->ImplementsInterface(Host)) << Name;
		// Gives the address of the interface's native part inside the object. Seen as a char
		// pointer, it can be compared by its position in memory.
		const char* Address = static_cast<const char*>(Class->GetInterfaceAddress(Fresh, Host));
		ASSERT_NE(Address, nullptr) << Name;
		// The native sides lie in the object in the order the class names them.
		if (Previous != nullptr)
		{
			// Strictly less, so two interfaces reported at the same address would fail as well as
			// two in the wrong order. The first row has no predecessor and is only checked for
			// being there.
			EXPECT_LT(Previous, Address) << Name;
		}
		Previous = Address;
	}
}
