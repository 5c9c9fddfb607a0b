// Why a zone client sends nothing: every client's DescribeWhyNotSent
// sentences and CanAttempt lines in the order it tests its preconditions, and
// the borrowers' credential check, over four zones: one where everything is
// held, one without tokens, one without addresses, and a process without the
// clients to borrow from.

#include "VandrelChoiceClient.h"
#include "VandrelCraftClient.h"
#include "VandrelEncounterClient.h"
#include "VandrelEquipClient.h"
#include "VandrelExperienceClient.h"
#include "VandrelGatherClient.h"
#include "VandrelJournalClient.h"
#include "VandrelLootClient.h"
#include "VandrelSettlementClient.h"
#include "VandrelSheetClient.h"
#include "VandrelSocialClient.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Starts a zone in each of four states and compares what its clients answer with tables of
// expected texts. Start writes the token files and the ini, starts the game instance and returns
// the clients; each table row then calls one of them through a lambda and is checked against the
// column of the current state. The enumerators are the column indexes of StateNames, Expected and
// Line, so their order must match those arrays. Each Start shuts the former instance down, so
// clients from an earlier Start must not be used again.
enum EState
{
	Held,
	// The paths stay configured and the files are absent, so the tokens are missing but the
	// addresses are not.
	NoTokens,
	NoAddresses,
	// Token files and addresses are in place as in Held. The process is started as Development and
	// not as a dedicated server, and the sheet, settlement, encounter and social clients are then
	// not made.
	NoLenders,
	// Not a state: the length of the per-state arrays and the bound of the loops.
	StateCount,
};
const char* const StateNames[] = {"everything held", "no tokens", "no addresses", "no lenders"};

// Expected in all four columns of the character rows without an id where the client exists, which
// pins the id as the first thing tested.
const TCHAR* const IdEmpty =
    TEXT("the character id is empty, which is a bug in the caller and not a fault on this host");
const TCHAR* const NoSheet =
    TEXT("this process has no sheet client to borrow a credential from, which is a build or "
         "configuration fault (UVandrelSheetClient refuses to exist outside a dedicated server)");
const TCHAR* const NoToken = TEXT("this zone holds no usable service token");
const TCHAR* const NoAddress = TEXT("this zone has no address for character-service (no admission client)");
// The wording of equip, experience, gather and a loot take. Choice, craft and journal use NoSheet
// for the same condition, so the two texts are not interchangeable.
const TCHAR* const NoSheetForCharacter = TEXT("this process has no sheet client to borrow a character "
                                              "credential from (a build or configuration fault; a "
                                              "listen host takes this branch too)");
const TCHAR* const NoCharacterToken = TEXT("this zone holds no usable character-service token");
const TCHAR* const NoCharacterAddress = TEXT("this zone has no address for character-service");

// The sentence for a client that finds no unmet condition: its sender refused, yet the description
// sees no cause. It fills the Held column, except where a missing id or choice's idempotency key
// is named. Class is the client's name without the leading U.
FString Bug(const TCHAR* Sender, const TCHAR* Class)
{
	return FString::Printf(
	    TEXT("no cause this class can see -- %s and DescribeWhyNotSent disagree, which is a bug in %s"),
	    Sender, Class);
}

class VandrelZoneNotSent : public FZoneClientTest
{
protected:
	// The borrowers, found in the zone or (without lenders) made by hand.
	struct FClients
	{
		UVandrelChoiceClient* Choice = nullptr;
		UVandrelCraftClient* Craft = nullptr;
		UVandrelJournalClient* Journal = nullptr;
		UVandrelEquipClient* Equip = nullptr;
		UVandrelExperienceClient* Experience = nullptr;
		UVandrelGatherClient* Gather = nullptr;
		UVandrelLootClient* Loot = nullptr;
		// This and the settlement, encounter and social clients are looked up without a
		// replacement, so they are null in NoLenders and must not be called there.
		UVandrelSheetClient* Sheet = nullptr;
		UVandrelSettlementClient* Settlement = nullptr;
		UVandrelEncounterClient* Encounter = nullptr;
		UVandrelSocialClient* Social = nullptr;
	};

	// Returns the zone's own subsystem, or a new object with the game instance as its outer when
	// there is none. That lets a borrower be asked what it says in a process that makes no such
	// client.
	template <typename T> T* Borrower() const
	{
		T* Found = Client<T>();
		return Found != nullptr ? Found : NewObject<T>(GameInstance);
	}

	// Builds the zone for State from nothing. The files and the ini have to be complete before
	// StartZone, because the clients are made there, and they can be looked up only afterwards.
	FClients Start(EState State)
	{
		for (const char* Name : {"character.token", "economy.token", "ecosystem.token", "social.token"})
		{
			// The scratch folder outlives a state within one test, so without this the files
			// written for Held would still be there in NoTokens.
			DeleteFile(Name);
			if (State != NoTokens)
			{
				WriteFile(Name, "tok", Stamp(1));
			}
		}
		const auto Owner = [this, State](const std::string& Class, const std::string& Token)
		{
			std::vector<std::pair<std::string, std::string>> Keys{{"ServiceTokenPath", FilePath(Token)}};
			if (State == NoAddresses)
			{
				// The expected sentences call BaseUrl empty for this value, so a lone slash counts
				// as no address.
				Keys.emplace_back("BaseUrl", "/");
			}
			return ZoneSection(Class, Keys);
		};
		std::string Ini = Owner("VandrelSheetClient", "character.token") +
		                  Owner("VandrelSettlementClient", "economy.token") +
		                  Owner("VandrelEncounterClient", "ecosystem.token") +
		                  Owner("VandrelSocialClient", "social.token");
		// The character-service address comes from the admission client, not from the sheet
		// client's own section. Leaving this section out is what takes the address from the sheet
		// client and from those that borrow from it.
		if (State != NoAddresses)
		{
			Ini += ZoneSection("VandrelAdmissionClient", {{"BaseUrl", "http://127.0.0.1:1"}});
		}
		// The flavour decides which subsystems are made; it is the one thing that sets NoLenders
		// apart from Held.
		StartZone(Ini, State == NoLenders ? EProcessFlavour::Development : EProcessFlavour::DedicatedServer);
		FClients Clients;
		Clients.Choice = Borrower<UVandrelChoiceClient>();
		Clients.Craft = Borrower<UVandrelCraftClient>();
		Clients.Journal = Borrower<UVandrelJournalClient>();
		Clients.Equip = Borrower<UVandrelEquipClient>();
		Clients.Experience = Borrower<UVandrelExperienceClient>();
		Clients.Gather = Borrower<UVandrelGatherClient>();
		Clients.Loot = Borrower<UVandrelLootClient>();
		Clients.Sheet = Client<UVandrelSheetClient>();
		Clients.Settlement = Client<UVandrelSettlementClient>();
		Clients.Encounter = Client<UVandrelEncounterClient>();
		Clients.Social = Client<UVandrelSocialClient>();
		return Clients;
	}
};

TEST_F(VandrelZoneNotSent, EveryClientNamesTheFirstUnmetConditionInItsOrder)
{
	struct FRow
	{
		const char* Call;
		// Takes the clients as an argument because the rows are built once, before any zone is
		// started, and run against a new set of clients in each state.
		std::function<FString(const FClients&)> Describe;
		// Per state; empty where the client does not exist.
		FString Expected[StateCount];
	};
	// This sentence quotes the token's path, so it is built at run time. The folder is fixed when
	// the fixture is constructed, which keeps the text right for all four states.
	const FString EconomyToken =
	    TEXT("this zone holds no economy token (") + File("economy.token") + TEXT(")");
	// Columns follow EState. Loot has two rows because its argument picks the lender: true asks
	// about the sheet client's character credential, false about the settlement client's economy
	// credential. Held differs for choice alone among the rows with an id: it blames an empty
	// idempotency key instead of a disagreement.
	const FRow Rows[] = {
	    {"choice c1",
	     [](const FClients& C) { return C.Choice->DescribeWhyNotSent(TEXT("c1")); },
	     {TEXT("the idempotency key was empty, which is a bug in the caller"), NoToken, NoAddress, NoSheet}},
	    {"choice, no id",
	     [](const FClients& C) { return C.Choice->DescribeWhyNotSent(FString()); },
	     {IdEmpty, IdEmpty, IdEmpty, IdEmpty}},
	    {"craft c1",
	     [](const FClients& C) { return C.Craft->DescribeWhyNotSent(TEXT("c1")); },
	     {Bug(TEXT("Craft"), TEXT("VandrelCraftClient")), NoToken, NoAddress, NoSheet}},
	    {"craft, no id",
	     [](const FClients& C) { return C.Craft->DescribeWhyNotSent(FString()); },
	     {IdEmpty, IdEmpty, IdEmpty, IdEmpty}},
	    {"journal c1",
	     [](const FClients& C) { return C.Journal->DescribeWhyNotSent(TEXT("c1")); },
	     {Bug(TEXT("the sender"), TEXT("VandrelJournalClient")), NoToken, NoAddress, NoSheet}},
	    {"equip",
	     [](const FClients& C) { return C.Equip->DescribeWhyNotSent(); },
	     {Bug(TEXT("a send"), TEXT("VandrelEquipClient")), NoCharacterToken, NoCharacterAddress,
	      NoSheetForCharacter}},
	    {"experience",
	     [](const FClients& C) { return C.Experience->DescribeWhyNotSent(); },
	     {Bug(TEXT("Award"), TEXT("VandrelExperienceClient")), NoCharacterToken, NoCharacterAddress,
	      NoSheetForCharacter}},
	    {"gather",
	     [](const FClients& C) { return C.Gather->DescribeWhyNotSent(); },
	     {Bug(TEXT("Gather"), TEXT("VandrelGatherClient")), NoCharacterToken, NoCharacterAddress,
	      NoSheetForCharacter}},
	    {"loot, a take",
	     [](const FClients& C) { return C.Loot->DescribeWhyNotSent(true); },
	     {Bug(TEXT("Take"), TEXT("VandrelLootClient")), NoCharacterToken, NoCharacterAddress,
	      NoSheetForCharacter}},
	    {"loot, an economy call",
	     [](const FClients& C) { return C.Loot->DescribeWhyNotSent(false); },
	     {Bug(TEXT("the sender"), TEXT("VandrelLootClient")), EconomyToken,
	      TEXT("this zone has no address for economy-service (the settlement client's BaseUrl is empty)"),
	      TEXT("this process has no settlement client to borrow the economy credential from (a build or "
	           "configuration fault; a listen host takes this branch too)")}},
	    {"sheet c1",
	     [](const FClients& C) { return C.Sheet->DescribeWhyNotSent(TEXT("c1")); },
	     {Bug(TEXT("ReportDeparture"), TEXT("VandrelSheetClient")), NoToken, NoAddress, FString()}},
	    {"sheet, no id",
	     [](const FClients& C) { return C.Sheet->DescribeWhyNotSent(FString()); },
	     {IdEmpty, IdEmpty, IdEmpty, FString()}},
	    {"settlement c1",
	     [](const FClients& C) { return C.Settlement->DescribeWhyNotSent(TEXT("c1")); },
	     {Bug(TEXT("Settle"), TEXT("VandrelSettlementClient")),
	      TEXT("this zone holds no usable economy token"),
	      TEXT("this zone has no address for economy-service (BaseUrl is empty)"), FString()}},
	    {"settlement, no id",
	     [](const FClients& C) { return C.Settlement->DescribeWhyNotSent(FString()); },
	     {IdEmpty, IdEmpty, IdEmpty, FString()}},
	    {"encounter e1",
	     [](const FClients& C) { return C.Encounter->DescribeWhyNotSent(TEXT("e1")); },
	     {Bug(TEXT("the senders"), TEXT("VandrelEncounterClient")),
	      TEXT("this zone holds no usable ecosystem token"),
	      TEXT("this zone has no address for ecosystem-service (BaseUrl is empty)"), FString()}},
	    {"encounter, no id",
	     [](const FClients& C) { return C.Encounter->DescribeWhyNotSent(FString()); },
	     {TEXT("the encounter id is empty, which is a bug in the caller and not a fault on this host"),
	      TEXT("the encounter id is empty, which is a bug in the caller and not a fault on this host"),
	      TEXT("the encounter id is empty, which is a bug in the caller and not a fault on this host"),
	      FString()}},
	    {"social",
	     [](const FClients& C) { return C.Social->DescribeWhyNotSent(); },
	     {Bug(TEXT("the senders"), TEXT("VandrelSocialClient")),
	      TEXT("this zone holds no usable social token"),
	      TEXT("this zone has no address for social-service (BaseUrl is empty)"), FString()}},
	};
	for (int32 State = 0; State < StateCount; ++State)
	{
		const FClients Clients = Start(static_cast<EState>(State));
		for (const FRow& Row : Rows)
		{
			// An empty expectation marks a client that is null in this state; calling the lambda
			// would dereference it.
			if (Row.Expected[State].IsEmpty())
			{
				continue;
			}
			// Starting a zone logs too, for one the missing tokens, so the capture is emptied to
			// count just what describing adds.
			Log.Clear();
			EXPECT_EQ(Row.Describe(Clients), Row.Expected[State]) << StateNames[State] << ": " << Row.Call;
			EXPECT_EQ(Log.Num(), 0) << "describing logs nothing";
		}
	}
}

TEST_F(VandrelZoneNotSent, CanAttemptLogsOneVerboseLineForTheFirstUnmetCondition)
{
	struct FRow
	{
		const char* Call;
		// True means the attempt may go. Unlike DescribeWhyNotSent, this call logs its reason
		// instead of returning it.
		std::function<bool(const FClients&)> Attempt;
		// Per state: the line's text, empty for an attempt that may go; null where the client does not exist.
		const TCHAR* Line[StateCount];
	};
	// The NoLenders column is coarser than in the test above: craft and journal report a missing
	// service token, although the cause is the missing sheet client. A missing id is again named
	// before any other condition.
	const FRow Rows[] = {
	    {"sheet",
	     [](const FClients& C) { return C.Sheet->CanAttempt(TEXT("a sheet fetch")); },
	     {TEXT(""), TEXT("sheets: not attempting a sheet fetch -- this zone holds no service token"),
	      TEXT("sheets: not attempting a sheet fetch -- no admission client, so no address for "
	           "character-service"),
	      nullptr}},
	    {"craft c1",
	     [](const FClients& C) { return C.Craft->CanAttempt(TEXT("a craft"), TEXT("c1")); },
	     {TEXT(""), TEXT("crafts: not attempting a craft -- this zone holds no service token"),
	      TEXT("crafts: not attempting a craft -- no address for character-service"),
	      TEXT("crafts: not attempting a craft -- this zone holds no service token")}},
	    {"craft, no id",
	     [](const FClients& C) { return C.Craft->CanAttempt(TEXT("a craft"), FString()); },
	     {TEXT("crafts: not attempting a craft -- no character id"),
	      TEXT("crafts: not attempting a craft -- no character id"),
	      TEXT("crafts: not attempting a craft -- no character id"),
	      TEXT("crafts: not attempting a craft -- no character id")}},
	    {"journal c1",
	     [](const FClients& C) { return C.Journal->CanAttempt(TEXT("a journal read"), TEXT("c1")); },
	     {TEXT(""), TEXT("journal: not attempting a journal read -- this zone holds no service token"),
	      TEXT("journal: not attempting a journal read -- no address for character-service"),
	      TEXT("journal: not attempting a journal read -- this zone holds no service token")}},
	    {"journal, no id",
	     [](const FClients& C) { return C.Journal->CanAttempt(TEXT("a journal read"), FString()); },
	     {TEXT("journal: not attempting a journal read -- no character id"),
	      TEXT("journal: not attempting a journal read -- no character id"),
	      TEXT("journal: not attempting a journal read -- no character id"),
	      TEXT("journal: not attempting a journal read -- no character id")}},
	    {"encounter",
	     [](const FClients& C) { return C.Encounter->CanAttempt(TEXT("an encounter open")); },
	     {TEXT(""),
	      TEXT("encounters: not attempting an encounter open -- this zone holds no ecosystem token"),
	      TEXT("encounters: not attempting an encounter open -- no address for ecosystem-service"), nullptr}},
	    {"social",
	     [](const FClients& C) { return C.Social->CanAttempt(TEXT("a chat post")); },
	     {TEXT(""), TEXT("chat: not attempting a chat post -- this zone holds no social token"),
	      TEXT("chat: not attempting a chat post -- no address for social-service"), nullptr}},
	};
	for (int32 State = 0; State < StateCount; ++State)
	{
		const FClients Clients = Start(static_cast<EState>(State));
		for (const FRow& Row : Rows)
		{
			// Null and empty differ here: null skips the row, empty expects permission and
			// silence. The test must come before the pointer is made into an FString.
			if (Row.Line[State] == nullptr)
			{
				continue;
			}
			SCOPED_TRACE(std::string(StateNames[State]) + ": " + Row.Call);
			Log.Clear();
			const FString Line(Row.Line[State]);
			// Permission and the log line exclude each other: the call returns true exactly when
			// no line is expected.
			EXPECT_EQ(Row.Attempt(Clients), Line.IsEmpty());
			EXPECT_EQ(Log.Num(), Line.IsEmpty() ? 0 : 1);
			if (!Line.IsEmpty())
			{
				// Verbose lines reach the capture because SetUp raises the module's verbosity.
				EXPECT_TRUE(Log.HasLine(NetLine("Verbose", Line))) << Line.ToUtf8();
			}
		}
	}
}

TEST_F(VandrelZoneNotSent, ABorrowerHasACharacterCredentialOnlyWithASheetClientItsTokenAndAnAddress)
{
	for (int32 State = 0; State < StateCount; ++State)
	{
		SCOPED_TRACE(StateNames[State]);
		const FClients Clients = Start(static_cast<EState>(State));
		// One missing part is enough to refuse, so each of the other three states must give false
		// for all four borrowers.
		const bool bExpected = State == Held;
		EXPECT_EQ(Clients.Equip->HasCharacterCredential(), bExpected);
		EXPECT_EQ(Clients.Experience->HasCharacterCredential(), bExpected);
		EXPECT_EQ(Clients.Gather->HasCharacterCredential(), bExpected);
		EXPECT_EQ(Clients.Loot->HasCharacterCredential(), bExpected);
	}

	// A token minted after start: the sentence reads the token as held, the
	// credential check re-reads the file.
	const FClients Clients = Start(NoTokens);
	// Written after the zone started without the file, so no client has read it yet.
	WriteFile("character.token", "late-token", Stamp(20));
	// Has to come before HasCharacterCredential, which makes the token be read. In the other order
	// this would already find a token and give the sentence expected further down.
	EXPECT_EQ(Clients.Equip->DescribeWhyNotSent(), FString(NoCharacterToken));
	EXPECT_TRUE(Clients.Equip->HasCharacterCredential());
	// The same question gets a new answer: token and address are both held now, so no cause is
	// left to name.
	EXPECT_EQ(Clients.Equip->DescribeWhyNotSent(), Bug(TEXT("a send"), TEXT("VandrelEquipClient")));
	// The token ends up in the sheet client, the lender, and not in a copy of the borrower's own.
	EXPECT_EQ(Clients.Sheet->GetServiceToken(), FString(TEXT("Bearer late-token")));
}
} // namespace
