// A player's character sheet between a zone and two clients: only the zone
// writes it. Its snapshots reach the owner whole, with the zone's version and
// an announcement on both sides; another client sees the public part only; a
// client's copy refuses every write of its own.

#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRecordCourier.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Keeps what each snapshot delegate of one player state announced.
class UVandrelSheetListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelSheetListener, UObject)

public:
	// Binds one handler to each of the five snapshot delegates. A further snapshot kind needs a
	// list, a handler, a binding here, a term in Total and a registration in the class block
	// below; without the term its announcements would go uncounted.
	void Listen(AVandrelPlayerState* State)
	{
		State->OnBagChanged.AddDynamic(this, &UVandrelSheetListener::HandleBag);
		State->OnJournalChanged.AddDynamic(this, &UVandrelSheetListener::HandleJournal);
		State->OnBarChanged.AddDynamic(this, &UVandrelSheetListener::HandleBar);
		State->OnExperienceChanged.AddDynamic(this, &UVandrelSheetListener::HandleExperience);
		State->OnEquipmentChanged.AddDynamic(this, &UVandrelSheetListener::HandleEquipment);
	}
	// Counts announcements of all kinds together, so a round that writes each of the five
	// snapshots once adds 5. The sum can't tell five bags from one of each kind, which is why the
	// first test also checks the size of each list.
	int32 Total() const
	{
		return static_cast<int32>(Bags.size() + Journals.size() + Bars.size() + Experiences.size() +
		                          Equipments.size());
	}

	// Each handler appends a copy, so a list keeps the announcements in the order they came: the
	// entry at index 0 is the first one heard, at index 1 the second.
	std::vector<FVandrelBagSnapshot> Bags;
	std::vector<FVandrelJournalSnapshot> Journals;
	std::vector<FVandrelBar> Bars;
	std::vector<FVandrelExperience> Experiences;
	std::vector<FVandrelEquipmentSnapshot> Equipments;

	void HandleBag(const FVandrelBagSnapshot& Bag) { Bags.push_back(Bag); }
	void HandleJournal(const FVandrelJournalSnapshot& Journal) { Journals.push_back(Journal); }
	void HandleBar(const FVandrelBar& Bar) { Bars.push_back(Bar); }
	void HandleExperience(const FVandrelExperience& Experience) { Experiences.push_back(Experience); }
	void HandleEquipment(const FVandrelEquipmentSnapshot& Equipment) { Equipments.push_back(Equipment); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelSheetListener, VandrelCoreNetTests)
{
	using ThisClass = UVandrelSheetListener;
	Class.Function(TEXT("HandleBag"), &ThisClass::HandleBag)
	    .Function(TEXT("HandleJournal"), &ThisClass::HandleJournal)
	    .Function(TEXT("HandleBar"), &ThisClass::HandleBar)
	    .Function(TEXT("HandleExperience"), &ThisClass::HandleExperience)
	    .Function(TEXT("HandleEquipment"), &ThisClass::HandleEquipment);
}

namespace
{
// A sample with every field away from its default, as the zone stored it the
// Version-th time.
template <typename SnapshotType> SnapshotType Stored(int32 Version)
{
	// The default actors are two null pointers, which will do because the samples of the five
	// snapshot kinds name no actor. The sample's own version is then replaced: the bag sample
	// carries 3, and Stored<FVandrelBagSnapshot>(2) is that same bag with version 2.
	SnapshotType Snapshot = MakeVandrelRecordSample<SnapshotType>(FVandrelRecordSampleActors());
	Snapshot.Version = Version;
	return Snapshot;
}

// Everything a copy of the sheet holds, for comparing a copy with itself.
struct FSheet
{
	// Copies the values out of the state, so a sheet taken before a write still shows the old
	// values after it. The look is represented by its revision and its number of values, not by
	// the values themselves.
	explicit FSheet(const AVandrelPlayerState* State)
	    : CallingId(State->GetCallingId()), PeopleId(State->GetPeopleId()), Level(State->GetCharacterLevel()),
	      SoulDebt(State->GetSoulDebt()), CharacterId(State->GetCharacterId()),
	      AccountId(State->GetAccountId()), Bag(State->GetBag()), Journal(State->GetJournal()),
	      Bar(State->GetBar()), Experience(State->GetExperience()), Equipment(State->GetEquipment()),
	      LookRevision(State->GetLook().Revision), LookValues(State->GetLook().Values.Num())
	{
	}
	// Compares member by member, so a getter added to the constructor and stored in a field joins
	// every comparison below without further work.
	bool operator==(const FSheet&) const = default;

	FName CallingId;
	FName PeopleId;
	int32 Level;
	int64 SoulDebt;
	FString CharacterId;
	FString AccountId;
	FVandrelBagSnapshot Bag;
	FVandrelJournalSnapshot Journal;
	FVandrelBar Bar;
	FVandrelExperience Experience;
	FVandrelEquipmentSnapshot Equipment;
	int32 LookRevision;
	int32 LookValues;
};

// A zone that seats two players: the first owns the sheet under test, the
// second sees it from outside.
class VandrelPlayerStateNet : public ::testing::Test
{
protected:
	// The map's own game mode stays and only its controller and player state classes are
	// exchanged, which has to come before the first join because a login creates both objects. A
	// failed assertion here keeps the test body from running, so the bodies use Owner, Other and
	// ZoneState without checking them.
	void SetUp() override
	{
		ASSERT_TRUE(Net.IsListening());
		AGameModeBase* Mode = Net.ZoneWorld->GetAuthGameMode();
		ASSERT_NE(Mode, nullptr);
		VandrelNetTest::SeatGameClasses(Net, *Mode, nullptr);
		AVandrelPlayerController* OwnerOnZone = VandrelNetTest::JoinSeated(Net, Owner, TEXT("?Name=Aria"));
		ASSERT_NE(OwnerOnZone, nullptr);
		// Joins only after the first player is seated: JoinSeated finds a controller by the number
		// of connections there were before its own join, so two joins at once would confuse the
		// two.
		ASSERT_NE(VandrelNetTest::JoinSeated(Net, Other, TEXT("?Name=Bran")), nullptr);
		ZoneState = OwnerOnZone->GetPlayerState<AVandrelPlayerState>();
		ASSERT_NE(ZoneState, nullptr);
		// A seated controller on the zone doesn't mean that the player state has reached the
		// clients. The tests dereference both copies at once, so the wait for them belongs here.
		ASSERT_TRUE(Net.StepUntil([&] { return OwnerCopy() != nullptr && OtherCopy() != nullptr; }));
	}

	// Looks the copy up anew on every call by the zone's object; the result is null as long as
	// this client has no copy.
	AVandrelPlayerState* OwnerCopy() const { return Owner->Copy<AVandrelPlayerState>(Net.Zone, ZoneState); }
	AVandrelPlayerState* OtherCopy() const { return Other->Copy<AVandrelPlayerState>(Net.Zone, ZoneState); }

	FNetLoopback Net;
	FNetTestClient* Owner = nullptr;
	FNetTestClient* Other = nullptr;
	AVandrelPlayerState* ZoneState = nullptr;
};
} // namespace

TEST_F(VandrelPlayerStateNet, TheZonesWritesReachTheOwnerWholeAndAnotherClientOnlyThePublicPart)
{
	// The two roles confirm the setup that the rest relies on: the first client owns this sheet,
	// the second only watches it.
	EXPECT_EQ(OwnerCopy()->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_EQ(OtherCopy()->GetLocalRole(), ROLE_SimulatedProxy);
	UVandrelSheetListener* OnZone = NewObject<UVandrelSheetListener>();
	UVandrelSheetListener* OnOwner = NewObject<UVandrelSheetListener>();
	UVandrelSheetListener* OnOther = NewObject<UVandrelSheetListener>();
	// Listening starts before the first write, so the totals count from zero and the first round's
	// announcements are in them.
	OnZone->Listen(ZoneState);
	OnOwner->Listen(OwnerCopy());
	OnOther->Listen(OtherCopy());

	// None of the writes before the loop raises an announcement the listener hears, so the count
	// after round 1 is 5 and not more.
	ZoneState->SetAdmittedCharacter(TEXT("char-21"), TEXT("acct-21"));
	ZoneState->SetCalling(FName(TEXT("vaktare")));
	ZoneState->SetPeople(FName(TEXT("reedfolk")));
	ZoneState->SetSoulDebt(250);
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("feminine"));
	// A look keeps the revision it is given, unlike the snapshots, whose version the zone counts:
	// the other client is expected to show 8.
	Look.Revision = 8;
	ZoneState->ReceiveLook(Look);
	// Twice over: each write raises the zone's version by one, whatever the
	// given snapshot carries. The level, public, is written last, so a client
	// that shows it has had everything of that round meant for it.
	for (int32 Round = 1; Round <= 2; ++Round)
	{
		// 77 is far from any version the zone reaches here. The first write has to turn it into 1
		// and the second into 2, so a zone that kept the given number would fail the comparisons
		// below.
		ZoneState->SetBag(Stored<FVandrelBagSnapshot>(77));
		ZoneState->SetJournal(Stored<FVandrelJournalSnapshot>(77));
		ZoneState->SetBar(Stored<FVandrelBar>(77));
		ZoneState->SetExperience(Stored<FVandrelExperience>(77));
		ZoneState->SetEquipment(Stored<FVandrelEquipmentSnapshot>(77));
		// Gives level 4 in round 1 and 5 in round 2. The value changes each round, so the wait
		// below can't be satisfied by what the round before left behind.
		ZoneState->SetCharacterLevel(3 + Round);
		// The zone announces each write at once.
		EXPECT_EQ(OnZone->Total(), 5 * Round);
		// Each round is waited out before the next one writes. Otherwise the second write could
		// overtake the first before it was sent, and the owner might never announce version 1.
		ASSERT_TRUE(Net.StepUntil(
		    [&]
		    {
			    return OwnerCopy()->GetCharacterLevel() == 3 + Round &&
			           OtherCopy()->GetCharacterLevel() == 3 + Round && OnOwner->Total() == 5 * Round;
		    }))
		    << "round " << Round << ": " << OnOwner->Total() << " announcements on the owner";
	}

	// The owner holds the zone's snapshots whole at version 2, announced once a
	// round, with the same values on the zone.
	AVandrelPlayerState* Mine = OwnerCopy();
	EXPECT_EQ(Mine->GetBag(), Stored<FVandrelBagSnapshot>(2));
	EXPECT_EQ(Mine->GetJournal(), Stored<FVandrelJournalSnapshot>(2));
	EXPECT_EQ(Mine->GetBar(), Stored<FVandrelBar>(2));
	EXPECT_EQ(Mine->GetExperience(), Stored<FVandrelExperience>(2));
	EXPECT_EQ(Mine->GetEquipment(), Stored<FVandrelEquipmentSnapshot>(2));
	EXPECT_EQ(Mine->GetAccountId(), TEXT("acct-21"));
	EXPECT_EQ(Mine->GetSoulDebt(), 250);
	// Compares the whole sheet with the zone's, including the ids, the level and the look, which
	// the lines above don't check on the owner's copy.
	EXPECT_TRUE(FSheet(Mine) == FSheet(ZoneState));
	for (const UVandrelSheetListener* Side : {OnZone, OnOwner})
	{
		// These are fatal assertions because the loop below indexes entries 0 and 1 of every list
		// and would read past the end of a shorter one.
		ASSERT_EQ(Side->Bags.size(), 2u);
		ASSERT_EQ(Side->Journals.size(), 2u);
		ASSERT_EQ(Side->Bars.size(), 2u);
		ASSERT_EQ(Side->Experiences.size(), 2u);
		ASSERT_EQ(Side->Equipments.size(), 2u);
		for (int32 Version = 1; Version <= 2; ++Version)
		{
			EXPECT_EQ(Side->Bags[Version - 1], Stored<FVandrelBagSnapshot>(Version));
			EXPECT_EQ(Side->Journals[Version - 1], Stored<FVandrelJournalSnapshot>(Version));
			EXPECT_EQ(Side->Bars[Version - 1], Stored<FVandrelBar>(Version));
			EXPECT_EQ(Side->Experiences[Version - 1], Stored<FVandrelExperience>(Version));
			EXPECT_EQ(Side->Equipments[Version - 1], Stored<FVandrelEquipmentSnapshot>(Version));
		}
	}

	// Another client: who the character is and how it looks, nothing of its sheet.
	AVandrelPlayerState* Theirs = OtherCopy();
	EXPECT_EQ(Theirs->GetCharacterId(), TEXT("char-21"));
	EXPECT_EQ(Theirs->GetCallingId(), FName(TEXT("vaktare")));
	EXPECT_EQ(Theirs->GetPeopleId(), FName(TEXT("reedfolk")));
	EXPECT_EQ(Theirs->GetCharacterLevel(), 5);
	EXPECT_EQ(Theirs->GetLook().Revision, 8);
	EXPECT_EQ(Theirs->GetLook().Values.Num(), 1);
	EXPECT_TRUE(Theirs->GetAccountId().IsEmpty());
	EXPECT_EQ(Theirs->GetSoulDebt(), 0);
	// The stored samples differ from a default-built record, so equality with one shows that
	// nothing of them was kept on this client.
	EXPECT_EQ(Theirs->GetBag(), FVandrelBagSnapshot());
	EXPECT_EQ(Theirs->GetJournal(), FVandrelJournalSnapshot());
	EXPECT_EQ(Theirs->GetBar(), FVandrelBar());
	EXPECT_EQ(Theirs->GetExperience(), FVandrelExperience());
	EXPECT_EQ(Theirs->GetEquipment(), FVandrelEquipmentSnapshot());
	// The level of round 2 was seen on this client before this point, so an announcement sent
	// along with the rounds would have been counted by now.
	EXPECT_EQ(OnOther->Total(), 0);
}

TEST_F(VandrelPlayerStateNet, AClientsCopyRefusesEveryWriteOfItsOwn)
{
	ZoneState->SetAdmittedCharacter(TEXT("char-21"), TEXT("acct-21"));
	// The given version 0 becomes 1 on this first write, which is what the wait below looks for.
	// The stored bag also gives the refused SetBag something to wipe on the owner's copy.
	ZoneState->SetBag(Stored<FVandrelBagSnapshot>(0));
	ZoneState->SetCharacterLevel(4);
	ASSERT_TRUE(Net.StepUntil(
	    [&] { return OwnerCopy()->GetBag().Version == 1 && OtherCopy()->GetCharacterLevel() == 4; }));
	const FSheet ZoneBefore(ZoneState);

	// One setter with a write to try. Setter is also the name the expected warning starts with,
	// and bSaysSo tells whether a refusal is logged: the level and the soul debt are refused
	// silently.
	struct FWriteCase
	{
		const TCHAR* Setter;
		// Holds plain lambdas as well as the one that captures Look by reference; Look is declared
		// before the list and outlives it.
		std::function<void(AVandrelPlayerState*)> Write;
		bool bSaysSo;
	};
	FVandrelLook Look;
	Look.SetText(TEXT("base_body"), TEXT("masculine"));
	Look.Revision = 30;
	const std::vector<FWriteCase> Cases = {
	    {TEXT("SetAdmittedCharacter"),
	     [](AVandrelPlayerState* S) { S->SetAdmittedCharacter(TEXT("mine"), TEXT("me")); }, true},
	    {TEXT("SetCalling"), [](AVandrelPlayerState* S) { S->SetCalling(FName(TEXT("ashwalker"))); }, true},
	    {TEXT("SetPeople"), [](AVandrelPlayerState* S) { S->SetPeople(FName(TEXT("hillfolk"))); }, true},
	    {TEXT("SetCharacterLevel"), [](AVandrelPlayerState* S) { S->SetCharacterLevel(60); }, false},
	    {TEXT("SetSoulDebt"), [](AVandrelPlayerState* S) { S->SetSoulDebt(9); }, false},
	    {TEXT("SetBag"), [](AVandrelPlayerState* S) { S->SetBag(FVandrelBagSnapshot()); }, true},
	    {TEXT("SetJournal"),
	     [](AVandrelPlayerState* S) { S->SetJournal(Stored<FVandrelJournalSnapshot>(1)); }, true},
	    {TEXT("SetBar"), [](AVandrelPlayerState* S) { S->SetBar(Stored<FVandrelBar>(1)); }, true},
	    {TEXT("SetExperience"),
	     [](AVandrelPlayerState* S) { S->SetExperience(Stored<FVandrelExperience>(1)); }, true},
	    {TEXT("SetEquipment"),
	     [](AVandrelPlayerState* S) { S->SetEquipment(Stored<FVandrelEquipmentSnapshot>(1)); }, true},
	    {TEXT("ReceiveLook"), [&Look](AVandrelPlayerState* S) { S->ReceiveLook(Look); }, true},
	};
	// Runs the same cases on the owner's copy and on the onlooker's: owning the sheet gives a
	// client no right to write it.
	for (AVandrelPlayerState* Copy : {OwnerCopy(), OtherCopy()})
	{
		UVandrelSheetListener* Heard = NewObject<UVandrelSheetListener>();
		Heard->Listen(Copy);
		for (const FWriteCase& Case : Cases)
		{
			// Taken afresh for each case, so a write that did get through fails its own case and
			// not the ones after it.
			const FSheet Before(Copy);
			// Lives for one case only, and no frame is stepped meanwhile, so the count below
			// covers the lines of this one write.
			FOutputDeviceCapture Capture;
			Case.Write(Copy);
			EXPECT_TRUE(FSheet(Copy) == Before) << Str(Case.Setter);
			// The count is exact: a second line fails a case that warns, and any line at all fails
			// a silent one.
			EXPECT_EQ(Capture.Num(), Case.bSaysSo ? 1 : 0) << Str(Case.Setter);
			if (Case.bSaysSo)
			{
				EXPECT_TRUE(Capture.HasLine(VandrelLine(
				    TEXT("Warning"), FString(Case.Setter) + TEXT(" called without authority; ignored"))))
				    << Str(Case.Setter);
			}
		}
		EXPECT_EQ(Heard->Total(), 0);
	}
	// Nothing of it reached the zone, and the copies keep the zone's values.
	Net.Frames.StepFrames(30);
	// Something that must not happen offers no condition to wait for, so a fixed 30 frames give a
	// stray write time to arrive before the zone is compared.
	EXPECT_TRUE(FSheet(ZoneState) == ZoneBefore);
	EXPECT_EQ(OwnerCopy()->GetBag(), Stored<FVandrelBagSnapshot>(1));
	EXPECT_EQ(OtherCopy()->GetCharacterLevel(), 4);
}
