// The service-token files of the five clients that own one: what each holds
// and says for a good, an empty, a missing and an unusable file, and how a
// file that changes on the zone host takes effect at the next use while one
// that never changes is read once. The sheet client's token is also followed
// onto the wire of its requests against a loopback fake.

#include "HttpTestFrame.h"
#include "LoopbackServiceFake.h"
#include "VandrelEncounterClient.h"
#include "VandrelSettlementClient.h"
#include "VandrelSheetClient.h"
#include "VandrelSocialClient.h"
#include "VandrelTelemetryClient.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One owner: its ini section, its lines and how to reach it.
struct FOwner
{
	// The class name without its leading U; ZoneSection adds the script path around it.
	std::string Section;
	// The Error line for an owner without a token. Its first %s takes the path, the second the
	// cause.
	const TCHAR* NoTokenLine;
	// The cause for a file that does not exist. It differs by owner because it names the owner's
	// ini section and service, while the causes for unusable content are shared by all five.
	const TCHAR* MissingFile;
	// The Log line for a token read from the file (%s).
	const TCHAR* ReadLine;
	// Looks the owner up in a running instance. It is a function and not a pointer because each
	// StartZone destroys the old clients and makes new ones.
	std::function<UVandrelServiceTokenOwner*(const UGameInstance*)> Find;
};

// Hides the concrete client type behind the common base, so that owners of different classes fit
// in one table.
template <typename T> std::function<UVandrelServiceTokenOwner*(const UGameInstance*)> Finder()
{
	return [](const UGameInstance* Instance) { return UGameInstance::GetSubsystem<T>(Instance); };
}

// The five owners with their texts written out in full, so a changed word in any client fails
// here. The sheet client's read line also names the address of character-service, which must equal
// the BaseUrl that StartWith configures.
std::vector<FOwner> Owners()
{
	return {
	    {"VandrelSheetClient",
	     TEXT("sheets: no service token (%s: %s), so this zone cannot ask character-service for anybody's "
	          "stats "
	          "and cannot record anybody leaving. Every pawn in this zone will carry zero for every stat. "
	          "Nothing is "
	          "being sent -- this is NOT a service outage."),
	     TEXT("that file does not exist; set ServiceTokenPath of [/Script/VandrelNet.VandrelSheetClient] to "
	          "a token file "
	          "for character-service (the local back-end writes character-service.token into its --tokens "
	          "folder; see \"A zone's "
	          "services\" in Source/VandrelNet/VandrelNet.md)"),
	     TEXT("sheets: a service token was read from %s; character-service at http://127.0.0.1:1"),
	     Finder<UVandrelSheetClient>()},
	    {"VandrelSettlementClient",
	     TEXT("settlements: no economy token (%s: %s), so no act this zone answers is settled with "
	          "economy-service: "
	          "a sale is paid late, a purchase is refused not_settleable, a craft's cost and a quest's "
	          "reward wait "
	          "for the sweep. Nothing is being sent -- this is NOT a service outage."),
	     TEXT("that file does not exist; set ServiceTokenPath of "
	          "[/Script/VandrelNet.VandrelSettlementClient] to a token file "
	          "for economy-service, one that grants economy:roll_loot and economy:settle (the local back-end "
	          "writes economy-service.token into its --tokens folder; see \"A zone's "
	          "services\" in Source/VandrelNet/VandrelNet.md)"),
	     TEXT("settlements: an economy token was read from %s"), Finder<UVandrelSettlementClient>()},
	    {"VandrelEncounterClient",
	     TEXT("encounters: no service token (%s: %s), so no fight this zone resolves reaches "
	          "ecosystem-service and "
	          "no world first can be written. Nothing is being sent -- this is NOT a service outage."),
	     TEXT("that file does not exist; set ServiceTokenPath of [/Script/VandrelNet.VandrelEncounterClient] "
	          "to a token file "
	          "for ecosystem-service, one that grants ecosystem:encounter (the local back-end writes "
	          "ecosystem-service.token into its --tokens folder; see \"A zone's "
	          "services\" in Source/VandrelNet/VandrelNet.md)"),
	     TEXT("encounters: a service token was read from %s"), Finder<UVandrelEncounterClient>()},
	    {"VandrelSocialClient",
	     TEXT("chat: no service token (%s: %s), so no line this zone accepts reaches social-service and no "
	          "player "
	          "hears another. Nothing is being sent -- this is NOT a service outage."),
	     TEXT("that file does not exist; set ServiceTokenPath of [/Script/VandrelNet.VandrelSocialClient] to "
	          "a token file "
	          "for social-service, one that grants social:read_state and social:write_state (the local "
	          "back-end writes social-service.token into its --tokens folder; see \"A zone's "
	          "services\" in Source/VandrelNet/VandrelNet.md)"),
	     TEXT("chat: a service token was read from %s"), Finder<UVandrelSocialClient>()},
	    {"VandrelTelemetryClient",
	     TEXT("telemetry: no telemetry token (%s: %s), so no session this zone hosts is sent: every start, "
	          "heartbeat "
	          "and end waits in the queue, vandrel_zone_session_events_pending climbs, and the hour is not "
	          "measured. "
	          "Nothing is being sent -- this is NOT a service outage."),
	     TEXT("that file does not exist; set ServiceTokenPath of [/Script/VandrelNet.VandrelTelemetryClient] "
	          "to a token file "
	          "for telemetry-service, one that grants telemetry:write (the local back-end writes "
	          "telemetry-service.token into its --tokens folder; see \"A zone's "
	          "services\" in Source/VandrelNet/VandrelNet.md)"),
	     TEXT("telemetry: a telemetry token was read from %s"), Finder<UVandrelTelemetryClient>()},
	};
}

// Expected for an empty file and for one with white space alone: after trimming, both hold
// nothing.
const TCHAR* const ReadNothing =
    TEXT("that file EXISTS and this process read nothing from it -- check that the zone's user may read it "
         "and that it is not empty");
// Expected for two tokens on two lines. Trimming removes white space at the ends, not inside, so
// the content is refused as a whole and the first line is not taken as the token.
const TCHAR* const NotOneToken = TEXT(
    "that file EXISTS and holds something other than one token (a token is visible ASCII characters with no "
    "white space or line break inside), so none of it is sent");

class VandrelZoneTokens : public FZoneClientTest
{
protected:
	// Starts a zone whose owner reads Path (every other owner reads nothing).
	UVandrelServiceTokenOwner* StartWith(const FOwner& Owner, const std::string& Path)
	{
		// The admission section is written for every owner, though it matters to the sheet
		// client's line, which prints the address.
		StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", "http://127.0.0.1:1"}}) +
		          ZoneSection(Owner.Section, {{"ServiceTokenPath", Path}}));
		// Valid until the next StartWith, which shuts this instance down.
		return Owner.Find(GameInstance);
	}
	// Fills the owner's template with path and cause and wraps it as a captured Error line.
	static FString NoTokenLine(const FOwner& Owner, const FString& Path, const TCHAR* Cause)
	{
		return NetLine("Error", FString::Printf(Owner.NoTokenLine, *Path, Cause));
	}
};

TEST_F(VandrelZoneTokens, EachOwnerHoldsTheTrimmedTokenOrSaysWhyItHasNone)
{
	struct FCase
	{
		const char* Name;
		// Null: no file.
		const char* Content;
		// The path itself is configured as empty. This has a cause of its own, apart from a path
		// that leads to no file.
		bool bEmptyPath;
		// The whole header value expected, with the "Bearer " prefix; null where the owner must
		// hold nothing.
		const TCHAR* Token;
	};
	// Traced for the first case: "tok-a1", a line break and three spaces are trimmed to "tok-a1"
	// and held as "Bearer tok-a1".
	const FCase Cases[] = {
	    {"a token, a line break and spaces", "tok-a1\n   ", false, TEXT("Bearer tok-a1")},
	    {"white space only", " \n\t  \n", false, nullptr},
	    {"an empty file", "", false, nullptr},
	    {"two lines", "tok-a1\ntok-b2\n", false, nullptr},
	    {"a missing file", nullptr, false, nullptr},
	    {"an empty path", nullptr, true, nullptr},
	};
	for (const FOwner& Owner : Owners())
	{
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(Owner.Section + ": " + Case.Name);
			// The same name serves every case and owner, so the file of the case before has to go;
			// otherwise "a missing file" would find the two lines.
			DeleteFile("owner.token");
			if (Case.Content != nullptr)
			{
				WriteFile("owner.token", Case.Content, Stamp(5));
			}
			// Must come before the start, because the token is read and its line logged while the
			// zone starts.
			Log.Clear();
			const UVandrelServiceTokenOwner* Client =
			    StartWith(Owner, Case.bEmptyPath ? "" : FilePath("owner.token"));
			ASSERT_NE(Client, nullptr);
			const FString Path = Case.bEmptyPath ? FString() : File("owner.token");
			EXPECT_EQ(Client->GetServiceTokenPath(), Path);
			EXPECT_EQ(Client->GetServiceToken(), FString(Case.Token != nullptr ? Case.Token : TEXT("")));
			// The stamp is kept even when the content is refused, so it tells whether there was a
			// file and not whether there is a token. Without a file it is MinValue.
			EXPECT_EQ(Client->GetServiceTokenStamp(),
			          Case.Content != nullptr ? Stamp(5) : FDateTime::MinValue());

			FString Expected;
			if (Case.Token != nullptr)
			{
				Expected = NetLine("", FString::Printf(Owner.ReadLine, *Path));
			}
			else if (Case.bEmptyPath)
			{
				Expected = NoTokenLine(Owner, TEXT("(no path configured)"),
				                       TEXT("no token path is configured at all"));
			}
			else if (Case.Content == nullptr)
			{
				Expected = NoTokenLine(Owner, Path, Owner.MissingFile);
			}
			else
			{
				// Of the contents that reach this branch, the two-line one alone contains "tok";
				// the others are blank.
				Expected = NoTokenLine(Owner, Path,
				                       Utf(Case.Content).Contains(TEXT("tok")) ? NotOneToken : ReadNothing);
			}
			EXPECT_EQ(Log.CountLine(Expected), 1) << Expected.ToUtf8();
			// The cases' tokens begin with "tok-", which the file name owner.token does not
			// contain, so the path in a line cannot trip this check.
			EXPECT_EQ(Log.CountContaining(TEXT("tok-")), 0) << "a token is never logged";
		}
	}
}

TEST_F(VandrelZoneTokens, AChangedFileIsReadAtTheNextUseAndAnUnchangedOneOnlyHasItsStampAsked)
{
	for (const FOwner& Owner : Owners())
	{
		SCOPED_TRACE(Owner.Section);
		DeleteFile("owner.token");
		// Written before the start, which reads it and records stamp 10 as the one later checks
		// compare with.
		WriteFile("owner.token", "first", Stamp(10));
		UVandrelServiceTokenOwner* Client = StartWith(Owner, FilePath("owner.token"));
		ASSERT_NE(Client, nullptr);
		const FString Read = NetLine("", FString::Printf(Owner.ReadLine, *File("owner.token")));
		// Checks the held token and the number of read lines so far. The count runs on through the
		// whole sequence: 0, 1, 2, 2, 3.
		const auto Holds = [&](const TCHAR* Token, int32 Reads)
		{
			EXPECT_EQ(Client->GetServiceToken(), FString(Token));
			EXPECT_EQ(Log.CountLine(Read), Reads);
		};
		// Drops the read made at the start, so the counts below begin at zero.
		Log.Clear();

		// New content under the same time stamp is not read: only the stamp is asked.
		WriteFile("owner.token", "second", Stamp(10));
		Client->ReloadServiceTokenIfChanged();
		Client->ReloadServiceTokenIfChanged();
		// The stamp is still 10, so the new content goes unnoticed and the first token stays.
		Holds(TEXT("Bearer first"), 0);
		// A rewritten file is read at the next use, once.
		WriteFile("owner.token", "second", Stamp(11));
		Client->ReloadServiceTokenIfChanged();
		Client->ReloadServiceTokenIfChanged();
		Holds(TEXT("Bearer second"), 1);
		// So is one whose time stamp moves back.
		WriteFile("owner.token", "third", Stamp(2));
		Client->ReloadServiceTokenIfChanged();
		Holds(TEXT("Bearer third"), 2);
		// A stamp that moved from 11 back to 2 was enough for a read: what counts is that it
		// differs, not that it is later.
		EXPECT_EQ(Client->GetServiceTokenStamp(), Stamp(2));

		// A deleted file empties the token at the next use, says so once, and
		// is not read again until it exists.
		DeleteFile("owner.token");
		Client->ReloadServiceTokenIfChanged();
		Client->ReloadServiceTokenIfChanged();
		// The read count stays at 2, since finding no file logs the missing-file line and not a
		// read line.
		Holds(TEXT(""), 2);
		EXPECT_EQ(Log.CountLine(NoTokenLine(Owner, File("owner.token"), Owner.MissingFile)), 1);
		// With the stamp back at MinValue, a file that appears later differs from it and is read
		// at the next use.
		EXPECT_EQ(Client->GetServiceTokenStamp(), FDateTime::MinValue());
		// One minted later is read at the first use after.
		WriteFile("owner.token", "fourth\n", Stamp(30));
		Client->ReloadServiceTokenIfChanged();
		Holds(TEXT("Bearer fourth"), 3);
	}
}

TEST_F(VandrelZoneTokens, TheSheetClientsRequestsCarryTheTokenTheFileHoldsAtEachRequest)
{
	FLoopbackServiceFake Fake;
	FLoopbackService& Character = Fake.AddService("character");
	Character.On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(204, ""));
	Character.On("GET", "/characters/{}")
	    .Answer(FFakeAnswer::Json(200, R"({"id":"c1","level":1,"stats_version":1,"stats":{"health":1}})"));
	WriteFile("character.token", "rotation-1\n  ", Stamp(10));
	// The fake's address goes to the admission client, from which the sheet client takes it. Token
	// file and fake must both exist before this start.
	StartZone(ZoneSection("VandrelAdmissionClient", {{"BaseUrl", Character.GetBaseUrl()}}) +
	          ZoneSection("VandrelSheetClient", {{"ServiceTokenPath", FilePath("character.token")}}));
	UVandrelSheetClient* Sheet = Client<UVandrelSheetClient>();
	const FString Read =
	    NetLine("", TEXT("sheets: a service token was read from ") + File("character.token") +
	                    TEXT("; character-service at ") + Utf(Character.GetBaseUrl()));
	// The read at the start. The log is not cleared in this test, so the counts in the steps
	// include it.
	EXPECT_EQ(Log.CountLine(Read), 1);

	// Each step: what the file does, then one departure and one sheet read.
	struct FStep
	{
		const char* Name;
		std::function<void()> Change;
		// The Authorization header expected on both requests; null means that nothing may reach
		// the service.
		const char* Sent;
		// Read lines since the start of the test, not for this step alone.
		int32 Reads;
	};
	// The steps build on one another and must stay in this order. The second writes new content
	// under the old stamp, so the old token is still sent; the third writes the same content with
	// a new stamp and it takes effect.
	const FStep Steps[] = {
	    {"unchanged", [] {}, "Bearer rotation-1", 1},
	    {"new content, same stamp", [this] { WriteFile("character.token", "rotation-2", Stamp(10)); },
	     "Bearer rotation-1", 1},
	    {"rotated", [this] { WriteFile("character.token", "rotation-2", Stamp(12)); }, "Bearer rotation-2",
	     2},
	    {"deleted", [this] { DeleteFile("character.token"); }, nullptr, 2},
	    {"minted again", [this] { WriteFile("character.token", "rotation-3", Stamp(40)); },
	     "Bearer rotation-3", 3},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Name);
		// Nothing tells the client about the change; the departure below is the first use that can
		// notice it.
		Step.Change();
		// Removes the requests of the step before, so the count below covers this step alone.
		Fake.ClearRequests();
		const bool bSent = Sheet->ReportDeparture(TEXT("c1"), FName(TEXT("dezazar")), TOptional<FVector>());
		bool bRead = false;
		// The callback is expected even when nothing can be sent: the wait below needs bRead in
		// the "deleted" step too.
		Sheet->RequestSheet(
		    TEXT("c1"), 0,
		    FVandrelSheetReadComplete::CreateLambda([&bRead](const FVandrelSheetRead&) { bRead = true; }));
		EXPECT_EQ(bSent, Step.Sent != nullptr);
		// Waits for both calls to finish. The callback writes to bRead, a local of this step, so
		// it must have run before the step ends.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return bRead && Sheet->DeparturesInFlight == 0; }));
		const std::vector<FFakeRequest> Requests = Character.GetRequests();
		// One departure and one sheet read, or neither. Being fatal, it also keeps the loop below
		// from comparing a header with a null Sent.
		ASSERT_EQ(Requests.size(), Step.Sent != nullptr ? 2u : 0u);
		for (const FFakeRequest& Request : Requests)
		{
			EXPECT_EQ(Request.Header("Authorization"), Step.Sent);
		}
		// Two requests follow each change, but the count rises by one at most: the first use reads
		// the file and the second finds its stamp unchanged.
		EXPECT_EQ(Log.CountLine(Read), Step.Reads);
		// Sent is null in the "deleted" step, and building a string from null is undefined.
		if (Step.Sent != nullptr)
		{
			EXPECT_EQ(Sheet->GetAuthorizationHeader(), Utf(Step.Sent));
		}
	}
	// Exactly once for the whole run: both calls of the "deleted" step find no file, and the
	// second does not repeat the error.
	EXPECT_EQ(
	    Log.CountLine(NetLine(
	        "Error",
	        TEXT("sheets: no service token (") + File("character.token") +
	            TEXT(": that file does not exist; set ServiceTokenPath of "
	                 "[/Script/VandrelNet.VandrelSheetClient] to a token file for character-service (the "
	                 "local back-end writes character-service.token into its --tokens folder; see \"A "
	                 "zone's services\" in Source/VandrelNet/VandrelNet.md)), so this zone "
	                 "cannot ask character-service for anybody's stats and cannot record anybody "
	                 "leaving. Every pawn in this zone will carry zero for every stat. Nothing is "
	                 "being sent -- this is NOT a service outage."))),
	    1);
	// From the "deleted" step, where the departure is refused. The sheet read of that step leaves
	// its own line, checked next.
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("sheets: not attempting a departure -- this zone holds no "
	                                          "service token"))),
	    1);
	EXPECT_EQ(
	    Log.CountLine(NetLine("Verbose", TEXT("sheets: not attempting a sheet fetch -- this zone holds no "
	                                          "service token"))),
	    1);
}
} // namespace
