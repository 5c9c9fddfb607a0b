// The player state and the game state: the zone alone writes them, snapshots
// count their sets and announce them on both sides, and the menu game mode
// gives a player the game's controller and nothing else.

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/HUD.h"
#include "Logging/LogCategory.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"
#include "VandrelGameState.h"
#include "VandrelLog.h"
#include "VandrelMenuGameMode.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Raises the log category to Verbose for one scope and restores it in the destructor, which also
// runs when an ASSERT leaves the test early. The category is shared, so a level left raised would
// add lines to tests that count them. The end of the scope restores the default and not the
// previous level, so an inner guard would also end the effect of an outer one.
struct FVerboseVandrel
{
	FVerboseVandrel() { LogVandrel.SetVerbosity(ELogVerbosity::Verbose); }
	~FVerboseVandrel() { LogVandrel.ResetToDefault(); }
};

// Runs a replication notification as the network layer does on a client.
void Notify(UObject* Object, const TCHAR* Name)
{
	const UFunction* Function = Object->GetClass()->FindFunctionByName(FName(Name));
	// A fatal assertion returns from this helper only. It keeps the null function from being
	// invoked, but the calling test goes on with its next line.
	ASSERT_NE(Function, nullptr) << FString(Name).ToUtf8();
	EXPECT_TRUE(Function->TryInvoke(Object)) << FString(Name).ToUtf8();
}

// Builds a bag with one stack of three for each rank, in cells counted from 0: {0, 1, 2} gives
// stacks of quality 0, 1 and 2 in cells 0, 1 and 2. The caller chooses Version so that a test can
// show the player state replacing it.
FVandrelBagSnapshot BagOfRanks(std::initializer_list<int32> Ranks, int32 Version)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 16;
	Bag.Version = Version;
	Bag.Copper = 12345;
	Bag.bCopperKnown = true;
	int32 Cell = 0;
	for (int32 Rank : Ranks)
	{
		FVandrelBagStack Stack;
		Stack.ItemId = FName(TEXT("copper_ore"));
		Stack.Quantity = 3;
		Stack.SlotIndex = Cell++;
		Stack.Quality = Rank;
		Bag.Stacks.Add(Stack);
	}
	return Bag;
}
} // namespace

// Keeps what the player state's delegates broadcast.
class UVandrelTestSheetListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelTestSheetListener, UObject)

public:
	// Bags are kept whole so that a test can compare the content that was broadcast; for the other
	// kinds the version number is enough.
	std::vector<FVandrelBagSnapshot> Bags;
	std::vector<int32> JournalVersions;
	std::vector<int32> BarVersions;
	std::vector<int32> ExperienceVersions;
	std::vector<int32> EquipmentVersions;
	std::vector<int32> ContentVersions;

	void HandleBag(const FVandrelBagSnapshot& Bag) { Bags.push_back(Bag); }
	void HandleJournal(const FVandrelJournalSnapshot& Journal) { JournalVersions.push_back(Journal.Version); }
	void HandleBar(const FVandrelBar& Bar) { BarVersions.push_back(Bar.Version); }
	void HandleExperience(const FVandrelExperience& Experience)
	{
		ExperienceVersions.push_back(Experience.Version);
	}
	void HandleEquipment(const FVandrelEquipmentSnapshot& Equipment)
	{
		EquipmentVersions.push_back(Equipment.Version);
	}
	// Listen does not bind this one, because the version comes from the game state. That test adds
	// it to each game state itself.
	void HandleContentVersion(int32 Version) { ContentVersions.push_back(Version); }

	void Listen(AVandrelPlayerState* State)
	{
		State->OnBagChanged.AddDynamic(this, &UVandrelTestSheetListener::HandleBag);
		State->OnJournalChanged.AddDynamic(this, &UVandrelTestSheetListener::HandleJournal);
		State->OnBarChanged.AddDynamic(this, &UVandrelTestSheetListener::HandleBar);
		State->OnExperienceChanged.AddDynamic(this, &UVandrelTestSheetListener::HandleExperience);
		State->OnEquipmentChanged.AddDynamic(this, &UVandrelTestSheetListener::HandleEquipment);
	}
	// Sums the broadcasts of every kind, so a test can show that a step announced nothing by
	// comparing the total before and after it.
	int32 Total() const
	{
		return static_cast<int32>(Bags.size() + JournalVersions.size() + BarVersions.size() +
		                          ExperienceVersions.size() + EquipmentVersions.size() +
		                          ContentVersions.size());
	}
};

IMPLEMENT_VANDREL_CLASS(UVandrelTestSheetListener, VandrelCoreTests)
{
	using ThisClass = UVandrelTestSheetListener;
	// Unreal's dynamic delegates call a handler by its reflected name, so a new handler needs an
	// entry here under its exact name as well as a binding to the delegate.
	Class.Function(TEXT("HandleBag"), &ThisClass::HandleBag)
	    .Function(TEXT("HandleJournal"), &ThisClass::HandleJournal)
	    .Function(TEXT("HandleBar"), &ThisClass::HandleBar)
	    .Function(TEXT("HandleExperience"), &ThisClass::HandleExperience)
	    .Function(TEXT("HandleEquipment"), &ThisClass::HandleEquipment)
	    .Function(TEXT("HandleContentVersion"), &ThisClass::HandleContentVersion);
}

TEST(VandrelPlayerState, ANewStateAndItsReplicatedValues)
{
	FVandrelTestZone Zone;
	AVandrelPlayerState* State = Zone.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	// Empty ids put the state back to not admitted; the ids given further down admit it, so the
	// test sees both answers.
	State->SetAdmittedCharacter(FString(), FString());
	EXPECT_FALSE(State->IsAdmitted());
	EXPECT_EQ(State->GetCharacterLevel(), 1);
	EXPECT_EQ(State->GetSoulDebt(), 0);
	EXPECT_TRUE(State->GetCallingId().IsNone());
	// Version 0 means that no snapshot has been set yet; the first set makes it 1.
	EXPECT_EQ(State->GetBag().Version, 0);
	EXPECT_EQ(State->GetJournal().Version, 0);
	EXPECT_EQ(State->GetBar().Version, 0);
	EXPECT_EQ(State->GetExperience().Version, 0);
	EXPECT_EQ(State->GetEquipment().Version, 0);
	EXPECT_FLOAT_EQ(State->GetNetUpdateFrequency(), 2.0f);
	State->SetAdmittedCharacter(TEXT("char-7"), TEXT("acct-3"));
	EXPECT_TRUE(State->IsAdmitted());
	EXPECT_EQ(State->GetAccountId(), FString(TEXT("acct-3")));

	// Who receives what: the look and the identity everyone; the sheet its owner only.
	struct FRepCase
	{
		const TCHAR* Name;
		ELifetimeCondition Condition;
		// Null when the property is expected to have no notification.
		const TCHAR* Notify;
	};
	const FRepCase Cases[] = {
	    {TEXT("CallingId"), COND_None, TEXT("OnRep_CallingId")},
	    {TEXT("PeopleId"), COND_None, TEXT("OnRep_PeopleId")},
	    {TEXT("CharacterLevel"), COND_None, nullptr},
	    {TEXT("SoulDebt"), COND_OwnerOnly, nullptr},
	    {TEXT("CharacterId"), COND_None, nullptr},
	    {TEXT("AccountId"), COND_OwnerOnly, nullptr},
	    {TEXT("Bag"), COND_OwnerOnly, TEXT("OnRep_Bag")},
	    {TEXT("Journal"), COND_OwnerOnly, TEXT("OnRep_Journal")},
	    {TEXT("Bar"), COND_OwnerOnly, TEXT("OnRep_Bar")},
	    {TEXT("Experience"), COND_OwnerOnly, TEXT("OnRep_Experience")},
	    {TEXT("Look"), COND_None, TEXT("OnRep_Look")},
	    {TEXT("Equipment"), COND_OwnerOnly, TEXT("OnRep_Equipment")},
	};
	for (const FRepCase& Case : Cases)
	{
		// Properties are looked up by their reflected names, so renaming one in the class means
		// changing the table too. The assertion also protects the dereferences below.
		const FProperty* Property = AVandrelPlayerState::StaticClass()->FindPropertyByName(FName(Case.Name));
		ASSERT_NE(Property, nullptr) << FString(Case.Name).ToUtf8();
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Net)) << FString(Case.Name).ToUtf8();
		// COND_OwnerOnly sends a value to the owning connection alone, while COND_None sets no
		// condition. A wrong entry would show one player's bag or account id to the others, or
		// hide a look that everyone should see.
		EXPECT_EQ(Property->GetRepCondition(), Case.Condition) << FString(Case.Name).ToUtf8();
		// A null entry becomes the empty name, so SoulDebt, for example, fails if somebody gives
		// it a notification without adding it here.
		EXPECT_EQ(Property->GetRepNotifyFunc(), Case.Notify != nullptr ? FName(Case.Notify) : FName())
		    << FString(Case.Name).ToUtf8();
	}
}

TEST(VandrelPlayerState, SnapshotsCountTheirSetsLogAndBroadcast)
{
	FVandrelTestZone Zone;
	AVandrelPlayerState* State = Zone.State();
	UVandrelTestSheetListener* Heard = NewObject<UVandrelTestSheetListener>();
	Heard->Listen(State);
	// The lines checked below are written at Verbose, so the category has to be raised before the
	// first set.
	FVerboseVandrel Verbose;
	FOutputDeviceCapture Capture;

	for (int32 Set = 0; Set < 4; ++Set)
	{
		// The same empty bag goes in four times. Equal content still counts as a set, so the
		// version goes from 0 to 4.
		State->SetBag(BagOfRanks({}, 0));
	}
	ASSERT_EQ(State->GetBag().Version, 4);
	// The incoming version 9 is ignored: the state counts on from its own 4 and stores 5.
	State->SetBag(BagOfRanks({0, 1, 2}, 9));
	const FVandrelBagSnapshot Stored = State->GetBag();
	EXPECT_EQ(Stored.Version, 5);
	EXPECT_EQ(Stored.Copper, 12345);
	EXPECT_TRUE(Stored.bCopperKnown);
	EXPECT_EQ(Stored.Stacks.Num(), 3);
	// The ranks are written one after another in stack order, so qualities 0, 1 and 2 show as
	// [012].
	EXPECT_TRUE(Capture.HasLine(VandrelLine(
	    TEXT("Verbose"), TEXT("bag is now version 5: 3 stack(s) in 16 slot(s), quality ranks [012]"))));
	// Four empty bags and this one make five broadcasts. The last must equal the stored bag,
	// version included, so the new version has to be in place before the listeners are called.
	ASSERT_EQ(Heard->Bags.size(), 5u);
	EXPECT_EQ(Heard->Bags.back(), Stored);
	// Setting from the stored snapshot itself keeps its content and still counts.
	State->SetBag(State->GetBag());
	EXPECT_EQ(State->GetBag().Version, 6);
	EXPECT_EQ(State->GetBag().Stacks.Num(), 3);

	FVandrelJournalSnapshot Journal;
	Journal.Quests.SetNum(2);
	State->SetJournal(Journal);
	// Setting an unchanged journal again counts and broadcasts just as the bag does, which gives
	// version 2.
	State->SetJournal(Journal);
	EXPECT_TRUE(Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("journal is now version 2: 2 quest(s)"))));

	FVandrelBar Bar;
	Bar.BarSlots = 10;
	Bar.Slots.SetNum(3);
	State->SetBar(Bar);
	EXPECT_TRUE(
	    Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("bar is now version 1: 3 slot(s) filled of 10"))));

	FVandrelExperience Experience;
	Experience.Total = 5400;
	Experience.Level = 7;
	Experience.LevelFloor = 5000;
	Experience.NextLevelAt = 6100;
	State->SetExperience(Experience);
	// Only the cap flag differs between the two sets, so the second log line must differ from the
	// first only in its version and the added cap note.
	Experience.bAtCap = true;
	State->SetExperience(Experience);
	EXPECT_TRUE(Capture.HasLine(
	    VandrelLine(TEXT("Verbose"), TEXT("experience is now version 1: 5400 at level 7 (5000 to 6100)"))));
	EXPECT_TRUE(Capture.HasLine(VandrelLine(
	    TEXT("Verbose"), TEXT("experience is now version 2: 5400 at level 7 (5000 to 6100, at the cap)"))));

	FVandrelEquipmentSnapshot Equipment;
	Equipment.Worn.SetNum(4);
	// The item level is held in tenths, so 41 is written as 4.1. StatsVersion appears as the
	// sheet's v12 and is separate from the snapshot's own count, which is 1 here.
	Equipment.ItemLevelTenths = 41;
	Equipment.StatsVersion = 12;
	State->SetEquipment(Equipment);
	EXPECT_TRUE(Capture.HasLine(
	    VandrelLine(TEXT("Verbose"), TEXT("equipment is now version 1: 4 worn, item level 4.1, sheet v12"))));

	// Each kind of snapshot has its own counter: the bag has reached 6 by now, while the bar and
	// the equipment are still at 1.
	EXPECT_EQ(Heard->JournalVersions, (std::vector<int32>{1, 2}));
	EXPECT_EQ(Heard->BarVersions, (std::vector<int32>{1}));
	EXPECT_EQ(Heard->ExperienceVersions, (std::vector<int32>{1, 2}));
	EXPECT_EQ(Heard->EquipmentVersions, (std::vector<int32>{1}));

	State->SetCalling(FName(TEXT("warden")));
	State->SetPeople(FName(TEXT("fenfolk")));
	EXPECT_TRUE(Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("calling is now warden"))));
	EXPECT_TRUE(Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("people is now fenfolk"))));

	FVandrelLook Look;
	Look.SetText(TEXT("hair"), TEXT("braid"));
	Look.SetNumber(TEXT("height"), 0.4);
	Look.Revision = 17;
	Look.ContentVersion = 3;
	// Twelve broadcasts so far: six bags, two journals, one bar, two experiences and one
	// equipment. Receiving a look must leave that total as it is.
	const int32 Broadcasts = Heard->Total();
	State->ReceiveLook(Look);
	EXPECT_EQ(State->GetLook(), Look);
	EXPECT_EQ(Heard->Total(), Broadcasts);
	// The revision is the one the look brought with it, not a count of sets as for the snapshots.
	// The two keys are hair and height.
	EXPECT_TRUE(Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("look is now revision 17 with 2 key(s)"))));

	// A level below 1 is stored as 1, and below a soul debt below 0 is stored as 0. The valid
	// values that follow show that the setters still take what is in range.
	State->SetCharacterLevel(0);
	EXPECT_EQ(State->GetCharacterLevel(), 1);
	State->SetCharacterLevel(-4);
	EXPECT_EQ(State->GetCharacterLevel(), 1);
	State->SetCharacterLevel(12);
	EXPECT_EQ(State->GetCharacterLevel(), 12);
	State->SetSoulDebt(-5);
	EXPECT_EQ(State->GetSoulDebt(), 0);
	State->SetSoulDebt(250);
	EXPECT_EQ(State->GetSoulDebt(), 250);
}

TEST(VandrelPlayerState, AClientCopyRefusesEverySetterAndNotifiesWhatArrives)
{
	FVandrelTestZone Zone;
	AVandrelPlayerState* State = Zone.State();
	State->SetCharacterLevel(5);
	State->SetSoulDebt(40);
	FVandrelLook ZoneLook;
	ZoneLook.SetText(TEXT("hair"), TEXT("braid"));
	ZoneLook.Revision = 4;
	State->ReceiveLook(ZoneLook);
	// From here on the state has no authority and acts as a client's copy. The level, debt and
	// look must be set before this line, since the setters would refuse them after it.
	State->SetRole(ROLE_SimulatedProxy);

	UVandrelTestSheetListener* Heard = NewObject<UVandrelTestSheetListener>();
	Heard->Listen(State);
	FOutputDeviceCapture Capture;
	FVandrelLook Other;
	Other.Revision = 99;
	// The values offered differ from the stored ones wherever a getter is checked below, so a
	// setter that let one through would be seen.
	State->SetAdmittedCharacter(TEXT("char-x"), TEXT("acct-x"));
	State->SetCalling(FName(TEXT("x")));
	State->SetPeople(FName(TEXT("x")));
	State->SetBag(BagOfRanks({1}, 0));
	State->SetJournal(FVandrelJournalSnapshot());
	State->SetBar(FVandrelBar());
	State->SetExperience(FVandrelExperience());
	State->SetEquipment(FVandrelEquipmentSnapshot());
	State->ReceiveLook(Other);
	const TCHAR* Setters[] = {
	    TEXT("SetAdmittedCharacter"), TEXT("SetCalling"), TEXT("SetPeople"),     TEXT("SetBag"),
	    TEXT("SetJournal"),           TEXT("SetBar"),     TEXT("SetExperience"), TEXT("SetEquipment"),
	    TEXT("ReceiveLook")};
	for (const TCHAR* Setter : Setters)
	{
		// Each refused setter must warn exactly once and give its own name, so a warning copied
		// from another setter fails for both names.
		EXPECT_EQ(
		    Capture.CountLine(VandrelLine(
		        TEXT("Warning"), FString::Printf(TEXT("%s called without authority; ignored"), Setter))),
		    1)
		    << FString(Setter).ToUtf8();
	}
	// The level and the soul debt are refused as well, but without a warning: the number of lines
	// must stay at nine, one for each setter in the list above.
	const int32 Warnings = Capture.Num();
	State->SetCharacterLevel(9);
	State->SetSoulDebt(0);
	EXPECT_EQ(Capture.Num(), Warnings);
	EXPECT_EQ(Warnings, 9);
	EXPECT_EQ(State->GetCharacterId(), FString(TEXT("char-7")));
	EXPECT_EQ(State->GetCharacterLevel(), 5);
	EXPECT_EQ(State->GetSoulDebt(), 40);
	// The look is still the zone's revision 4, not the 99 that was offered.
	EXPECT_EQ(State->GetLook(), ZoneLook);
	EXPECT_EQ(State->GetBag().Version, 0);
	EXPECT_EQ(Heard->Total(), 0);

	// What arrives is announced by its notification: the snapshots broadcast,
	// calling, people and look only log.
	FVerboseVandrel Verbose;
	// Drops the nine warnings so that the count below covers the notifications alone.
	Capture.Clear();
	const TCHAR* SnapshotNotifies[] = {TEXT("OnRep_Bag"), TEXT("OnRep_Journal"), TEXT("OnRep_Bar"),
	                                   TEXT("OnRep_Experience"), TEXT("OnRep_Equipment")};
	for (const TCHAR* Name : SnapshotNotifies)
	{
		// The notification is called directly, with no new value written first. It announces what
		// the state already holds and does not advance the version.
		Notify(State, Name);
	}
	EXPECT_EQ(Heard->Total(), 5);
	EXPECT_EQ(Capture.Num(), 5);
	Notify(State, TEXT("OnRep_CallingId"));
	Notify(State, TEXT("OnRep_PeopleId"));
	Notify(State, TEXT("OnRep_Look"));
	// Still five: the three notifications above wrote log lines but reached no listener.
	EXPECT_EQ(Heard->Total(), 5);
	EXPECT_TRUE(Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("calling is now None"))));
	EXPECT_TRUE(Capture.HasLine(VandrelLine(TEXT("Verbose"), TEXT("look is now revision 4 with 1 key(s)"))));
	// This is the bag as it was before any set. Had the refused one been stored, the line would
	// show one stack in 16 slots.
	EXPECT_TRUE(Capture.HasLine(VandrelLine(
	    TEXT("Verbose"), TEXT("bag is now version 0: 0 stack(s) in 0 slot(s), quality ranks []"))));
}

TEST(VandrelGameState, TheContentVersionIsAnnouncedOncePerChange)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	AVandrelGameState* Zone = World->SpawnActor<AVandrelGameState>();
	EXPECT_TRUE(Zone->GetRegionId().IsNone());
	EXPECT_EQ(Zone->GetContentVersion(), 0);
	EXPECT_EQ(Zone->GetEcosystemTick(), 0);
	EXPECT_FLOAT_EQ(Zone->GetNetUpdateFrequency(), 1.0f);
	UVandrelTestSheetListener* Heard = NewObject<UVandrelTestSheetListener>();
	Zone->OnContentVersionChanged.AddDynamic(Heard, &UVandrelTestSheetListener::HandleContentVersion);

	FOutputDeviceCapture Capture;
	// The region goes in before the version because the announcement names the region held at that
	// moment.
	Zone->SetRegionId(FName(TEXT("saltmarsh")));
	Zone->SetEcosystemTick(77);
	// 0 is already the current version, so this is no change and nothing is written.
	Zone->SetContentVersion(0);
	EXPECT_EQ(Capture.Num(), 0);
	Zone->SetContentVersion(42);
	// The second 42 changes nothing, so one log line and one broadcast are expected for the two
	// calls.
	Zone->SetContentVersion(42);
	EXPECT_EQ(Capture.GetLines(),
	          TArray<FString>{TEXT("LogVandrel: zone saltmarsh now serving content version 42")});
	EXPECT_EQ(Heard->ContentVersions, (std::vector<int32>{42}));
	EXPECT_EQ(Zone->GetEcosystemTick(), 77);

	// A client's copy: its setters change nothing; an arriving version is
	// announced with the region it holds at that moment.
	AVandrelGameState* Copy = World->SpawnActor<AVandrelGameState>();
	Copy->SetRole(ROLE_SimulatedProxy);
	// The same listener hears both game states, so its list runs on from 42 and ends as 42, 43.
	Copy->OnContentVersionChanged.AddDynamic(Heard, &UVandrelTestSheetListener::HandleContentVersion);
	Capture.Clear();
	Copy->SetRegionId(FName(TEXT("x")));
	Copy->SetContentVersion(5);
	Copy->SetEcosystemTick(5);
	EXPECT_TRUE(Copy->GetRegionId().IsNone());
	EXPECT_EQ(Copy->GetContentVersion(), 0);
	EXPECT_EQ(Copy->GetEcosystemTick(), 0);
	// Unlike the player state's snapshot setters, these refuse without a warning.
	EXPECT_EQ(Capture.Num(), 0);
	// The setter refuses on a copy, so the test writes the value straight into the property, as
	// replication would, and then runs the notification itself.
	const FProperty* Version =
	    AVandrelGameState::StaticClass()->FindPropertyByName(FName(TEXT("ContentVersion")));
	ASSERT_NE(Version, nullptr);
	// Notify below finds the function by name whether or not the property is linked to it, so the
	// link needs its own check.
	EXPECT_EQ(Version->GetRepNotifyFunc(), FName(TEXT("OnRep_ContentVersion")));
	*Version->GetValuePtrAs<int32>(Copy) = 43;
	Notify(Copy, TEXT("OnRep_ContentVersion"));
	// The refused region left the copy without one, so the line says None. A client that receives
	// the version before the region would write the same.
	EXPECT_EQ(Capture.GetLines(),
	          TArray<FString>{TEXT("LogVandrel: zone None now serving content version 43")});
	EXPECT_EQ(Heard->ContentVersions, (std::vector<int32>{42, 43}));
}

TEST(VandrelMenuGameMode, APlayerGetsTheGameControllerAndNoPawnOrHud)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	UGameInstance* GameInstance = NewObject<UGameInstance>();
	GameInstance->SetWorld(World);
	GameInstance->Init();
	AGameModeBase* Mode = World->SpawnActor<AVandrelMenuGameMode>();
	FString Error;
	Mode->InitGame(TEXT("MainMenu"), FString(), Error);
	EXPECT_FALSE(Mode->PrimaryActorTick.bCanEverTick);
	EXPECT_EQ(Mode->HUDClass.Get(), nullptr);
	EXPECT_EQ(Mode->DefaultPawnClass.Get(), nullptr);

	{
		// The guard ends with this block, so the block after it runs at the default level.
		FVerboseVandrel Verbose;
		FOutputDeviceCapture Capture;
		// In Unreal the last argument asks for a controller at once. It is false here so that the
		// next step can spawn one through the game mode with a player name in the options.
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
		ASSERT_NE(Player, nullptr);
		ASSERT_TRUE(Player->SpawnPlayActor(TEXT("?Name=Aria"), Error, World));
		// The cast gives null for any other controller class, so the check after it is what proves
		// that the menu uses the game's own controller.
		auto* PC = Cast<AVandrelPlayerController>(Player->PlayerController);
		ASSERT_NE(PC, nullptr);
		EXPECT_EQ(PC->GetPawn(), nullptr);
		EXPECT_EQ(PC->GetHUD(), nullptr);
		// A pawn or HUD could exist in the world without belonging to this controller, so every
		// actor is looked at as well.
		for (AActor* Actor : World->GetActors())
		{
			EXPECT_EQ(Cast<APawn>(Actor), nullptr);
			EXPECT_EQ(Cast<AHUD>(Actor), nullptr);
		}
		EXPECT_TRUE(Capture.HasLine(VandrelLine(
		    TEXT("Verbose"),
		    FString::Printf(TEXT("menu: no HUD for %s, because the shell is a widget"), *PC->GetName()))));

		// Asked for a pawn directly, it still spawns nothing.
		Capture.Clear();
		EXPECT_EQ(Mode->SpawnDefaultPawnAtTransform(PC, FTransform()), nullptr);
		// Without a controller the call must still get through and write its line, with fixed
		// words in place of the name.
		Mode->SpawnDefaultPawnAtTransform(nullptr, FTransform());
		Mode->InitializeHUDForPlayer(nullptr);
		// The whole list is compared, so the three calls must write one line each, in call order,
		// and nothing else.
		EXPECT_EQ(
		    Capture.GetLines(),
		    (TArray<FString>{
		        VandrelLine(
		            TEXT("Verbose"),
		            FString::Printf(TEXT("menu: no pawn for %s, because a menu is a widget over a camera"),
		                            *PC->GetName())),
		        VandrelLine(
		            TEXT("Verbose"),
		            TEXT("menu: no pawn for a controller with no name, because a menu is a widget over "
		                 "a camera")),
		        VandrelLine(
		            TEXT("Verbose"),
		            TEXT("menu: no HUD for a controller with no name, because the shell is a widget"))}));
	}
	{
		// Below Verbose nothing is written and still nothing is spawned.
		FOutputDeviceCapture Capture;
		// The null result is checked here for the call without a controller, and shows that the
		// refusal does not depend on the log level.
		EXPECT_EQ(Mode->SpawnDefaultPawnAtTransform(nullptr, FTransform()), nullptr);
		EXPECT_EQ(Capture.Num(), 0);
	}
	GameInstance->Shutdown();
	GameInstance->ConditionalBeginDestroy();
}
