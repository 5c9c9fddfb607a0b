// The character client against a loopback character-service with a signed-in
// auth client: the roster and its numbers, the statuses, the state's
// broadcasts, the admission ticket and its hand-over to the local player.

#include "HAL/PlatformTime.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelAccountTestSupport.h"
#include "VandrelLocalPlayer.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelAccountTest;

// Five entries, three of them usable: one lacks an id and one is a bare string. The rest differ in
// their look (an object, a string, null) and in appearance_confirmed_at (a time, null, absent).
// The limit and name rules are left out on purpose, so reading this also exercises the defaults.
const char* const Roster = R"({"characters":[
  {"id":"c-1","name":"Ysolde","calling_id":"vaktare","people_id":"savfolk","level":3,
   "appearance":{"base_body":"feminine","face_jaw":0.62},"appearance_revision":4,
   "appearance_confirmed_at":"2026-09-27T10:00:00Z"},
  {"name":"Nameless","level":2},
  {"id":"c-2","name":"Maren","appearance":"feminine","appearance_confirmed_at":null},
  "not an object",
  {"id":"c-3","name":"Tor","appearance":null}
]})";

// Fixture with one loopback server playing both auth and character service. The tests build their
// own FAccountHost from the two addresses, swap scripted answers with Set, and tick frames until
// the client settles. The constructor's answers are the good case, which a test overrides before
// the request it wants to fail.
class VandrelCharacterClient : public testing::Test
{
protected:
	VandrelCharacterClient() : Auth(Fake, "auth"), Character(Fake, "character")
	{
		// The token text matters: later checks expect exactly "Bearer tok-1" on the requests. The
		// 900 keeps the session usable for a whole test, unlike the 60 in the test that lets it
		// expire.
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, "acct-a")));
		Character.Set("GET", "/api/character/player/characters", FFakeAnswer::Json(200, Roster));
	}
	FString AuthUrl() const { return Auth.BaseUrl() + TEXT("/api/auth"); }
	// The trailing slash is deliberate. The first test expects GetBaseUrl to come back without it,
	// so joined paths do not get a double slash.
	FString CharacterUrl() const { return Character.BaseUrl() + TEXT("/api/character/"); }
	std::vector<FFakeRequest> RosterReads() const
	{
		return Character.Requests("/api/character/player/characters");
	}
	// Starts a refresh and ticks until the client reports no roster request in flight. When the
	// client refuses to send, nothing is in flight and the wait ends straight away, so true means
	// settled, not succeeded; callers check the state themselves.
	bool Read(FAccountHost& Host)
	{
		Host.Characters->Refresh();
		return FHttpTestFrame::TickUntil([&] { return !Host.Characters->IsRosterInFlight(); });
	}

	// Declared ahead of the two services because both are constructed from it. C++ initialises
	// members in declaration order and destroys them in reverse, so the server also outlives them.
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Character;
};

TEST_F(VandrelCharacterClient, TheRosterIsReadWithTheBearerAndItsDefaults)
{
	FAccountHost Host(AuthUrl(), CharacterUrl());
	EXPECT_EQ(Host.Characters->GetBaseUrl(), Character.BaseUrl() + TEXT("/api/character"));
	// Loading is also the state before any refresh has been asked for, so it does not prove that a
	// request is under way.
	EXPECT_EQ(Host.Characters->GetState(), EVandrelCharacterListState::Loading);
	ASSERT_TRUE(Host.SignIn());
	// Emptied after the sign-in, because the comparison below is with the whole event list and
	// must hold this read's two broadcasts alone.
	Host.Listener->Events.Empty();
	// Created before the read so that the warnings logged while parsing land in it.
	FOutputDeviceCapture Capture;
	ASSERT_TRUE(Read(Host));
	EXPECT_EQ(Host.Listener->Events, (TArray<FString>{TEXT("characters Loading"), TEXT("characters Ready")}));
	const std::vector<FFakeRequest> Reads = RosterReads();
	ASSERT_EQ(Reads.size(), 1u);
	EXPECT_EQ(Reads[0].Method, "GET");
	EXPECT_EQ(Reads[0].Header("Authorization"), "Bearer tok-1");
	EXPECT_EQ(Reads[0].Header("Accept"), "application/json");

	EXPECT_EQ(Host.Characters->GetLimit(), 8) << "absent: 8";
	EXPECT_EQ(Host.Characters->GetNameHoldDays(), 30) << "absent: 30 days";
	EXPECT_EQ(Host.Characters->GetNameMinLength(), 0);
	EXPECT_EQ(Host.Characters->GetNameMaxLength(), 0);
	const TArray<FVandrelCharacterSummary> Characters = Host.Characters->GetCharacters();
	// Five entries minus the one without an id and the bare string leaves c-1, c-2 and c-3, in the
	// order of the answer.
	ASSERT_EQ(Characters.Num(), 3) << "the entry without an id is dropped";
	EXPECT_TRUE(Capture.HasLine(TEXT(
	    "LogVandrelNet: Warning: characters: an entry had no id and was dropped; the count will be short")));
	EXPECT_EQ(Characters[0].Name, TEXT("Ysolde"));
	EXPECT_EQ(Characters[0].Level, 3);
	// The two values are base_body and face_jaw, one text and one number; appearance_revision is
	// kept apart in Revision.
	EXPECT_EQ(Characters[0].Look.Values.Num(), 2);
	EXPECT_EQ(Characters[0].Look.Revision, 4);
	// The flag records whether the key was present and the text holds its value. c-1 has a time,
	// so both are set; c-2 has null, so the flag is set with empty text; c-3 lacks the key, so the
	// flag is clear. Folding the last two together would lose the difference between unconfirmed
	// and not told.
	EXPECT_TRUE(Characters[0].bLookConfirmKnown);
	EXPECT_EQ(Characters[0].LookConfirmedAt, TEXT("2026-09-27T10:00:00Z"));
	EXPECT_EQ(Characters[1].Id, TEXT("c-2"));
	EXPECT_EQ(Characters[1].Level, 1) << "no level: 1";
	EXPECT_TRUE(Characters[1].Look.Values.IsEmpty()) << "a look that is not an object: the empty look";
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: Warning: characters: c-2's appearance was refused "
	                                 "(appearance is not an object); select shows the empty look")));
	EXPECT_TRUE(Characters[1].bLookConfirmKnown) << "null still names the key";
	EXPECT_TRUE(Characters[1].LookConfirmedAt.IsEmpty());
	EXPECT_FALSE(Characters[2].bLookConfirmKnown);
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: characters: 3 of 8, names held 30 day(s)")));

	// The second answer names all four numbers, with values unlike the defaults, to show that they
	// replace what the first read left behind. The empty array is a valid roster with a count of
	// 0, not a failure.
	Character.Set("GET", "/api/character/player/characters",
	              FFakeAnswer::Json(200,
	                                R"({"characters":[],"limit":4,"name_hold_days":7,"name_min_length":3,)"
	                                R"("name_max_length":16})"));
	ASSERT_TRUE(Read(Host));
	EXPECT_EQ(Host.Characters->GetCount(), 0);
	EXPECT_EQ(Host.Characters->GetLimit(), 4);
	EXPECT_EQ(Host.Characters->GetNameHoldDays(), 7);
	EXPECT_EQ(Host.Characters->GetNameMinLength(), 3);
	EXPECT_EQ(Host.Characters->GetNameMaxLength(), 16);

	// Clear announces Loading and takes the limit to 0, not to 8. The default of 8 belongs to an
	// answer that was read without a limit, so 0 means no roster is held.
	Host.Characters->Clear();
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("characters Loading"));
	EXPECT_EQ(Host.Characters->GetLimit(), 0);
}

TEST_F(VandrelCharacterClient, EveryOtherAnswerMakesTheRosterUnavailableWithItsSentence)
{
	struct FCase
	{
		FFakeAnswer Reply;
		const TCHAR* Reason;
	};
	// The first five are decided by status alone: 401 and 403 have their own sentences, 404 and
	// 405 share one that carries the number, and 500 gets the general one. After the dropped
	// connection come two 200s that still fail, one for not being JSON and one because characters
	// is an object where an array is needed.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(401, "{}"),
	     TEXT("character-service did not accept this session; it may have expired, or "
	          "this build's player-token audience may not match the service's")},
	    {FFakeAnswer::Json(403, "{}"),
	     TEXT("character-service refused this token as not a player's -- a zone or "
	          "operator token cannot read a player's own list")},
	    {FFakeAnswer::Json(404, "{}"),
	     TEXT("character-service has no player surface (HTTP 404) -- the deployed build predates it")},
	    {FFakeAnswer::Json(405, "{}"),
	     TEXT("character-service has no player surface (HTTP 405) -- the deployed build predates it")},
	    {FFakeAnswer::Json(500, "{}"), TEXT("character-service answered HTTP 500")},
	    {FFakeAnswer::Drop(), TEXT("character-service could not be reached")},
	    {FFakeAnswer::Text(200, "characters"), TEXT("character-service did not answer JSON")},
	    {FFakeAnswer::Json(200, R"({"characters":{}})"),
	     TEXT("character-service answered without a characters array")},
	};
	FAccountHost Host(AuthUrl(), CharacterUrl());
	ASSERT_TRUE(Host.SignIn());
	for (const FCase& Case : Cases)
	{
		// Every case starts from a loaded roster of three. Without it the zero count and limit
		// below would hold from the previous failure and prove nothing about this one.
		Character.Set("GET", "/api/character/player/characters", FFakeAnswer::Json(200, Roster));
		ASSERT_TRUE(Read(Host));
		ASSERT_EQ(Host.Characters->GetCount(), 3);
		Character.Set("GET", "/api/character/player/characters", Case.Reply);
		// A fresh capture per case, opened after the good read, so a line logged for an earlier
		// case cannot satisfy the check.
		FOutputDeviceCapture Capture;
		ASSERT_TRUE(Read(Host));
		EXPECT_EQ(Host.Characters->GetState(), EVandrelCharacterListState::Unavailable)
		    << FString(Case.Reason).ToUtf8();
		EXPECT_EQ(Host.Characters->GetLastFailure(), Case.Reason);
		// A failed refresh does not keep the old list on show: the count drops from 3 to 0 and the
		// limit from 8 to 0.
		EXPECT_EQ(Host.Characters->GetCount(), 0);
		EXPECT_EQ(Host.Characters->GetLimit(), 0);
		EXPECT_EQ(Host.Listener->Events.Last(), TEXT("characters Unavailable"));
		// The log carries the same sentence as GetLastFailure, so changing one wording means
		// changing both expectations together.
		EXPECT_TRUE(Capture.HasLine(FString(TEXT("LogVandrelNet: Warning: characters: ")) + Case.Reason));
	}
}

TEST_F(VandrelCharacterClient, WithoutAUsableSessionNothingIsSent)
{
	// A 60-second session replaces the fixture's 900 so that a small step of the test clock is
	// enough to spend it.
	Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-short", 60, "acct-a")));
	FAccountHost Host(AuthUrl(), CharacterUrl());
	// Nobody has signed in yet. The read settles without a request, and the state still moves to
	// Unavailable so that a screen is not left on Loading.
	ASSERT_TRUE(Read(Host));
	EXPECT_EQ(Host.Characters->GetState(), EVandrelCharacterListState::Unavailable);
	EXPECT_EQ(Host.Characters->GetLastFailure(),
	          TEXT("there is no usable session, so this account's characters cannot be read"));
	Host.Characters->RequestAdmission(TEXT("c-1"));
	// The refusal is read with no frame ticked in between, so it has to be broadcast inside
	// RequestAdmission itself.
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("ticket refused|your session has expired -- sign in again"));

	ASSERT_TRUE(Host.SignIn());
	// Fifty of the sixty seconds are enough for the token to count as expired: the check allows a
	// margin before the nominal end. The signed-in account is still there, which makes this a
	// different case from the one above.
	FPlatformTime::AdvanceTestClock(50.0);
	ASSERT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::Expired);
	ASSERT_TRUE(Read(Host));
	EXPECT_EQ(Host.Characters->GetState(), EVandrelCharacterListState::Unavailable)
	    << "an expired token sends nothing";
	// A request sent by mistake would need a frame or two to reach the server, so the empty list
	// is only meaningful after ticking. Requests without a path covers every route of the service.
	FHttpTestFrame::TickFrames(2);
	EXPECT_TRUE(Character.Requests().empty());

	// The token is still expired here, yet the sentence is about the missing character. The empty
	// id is therefore tested before the session, and swapping the two checks would change what the
	// player reads.
	Host.Characters->RequestAdmission(TEXT(""));
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("ticket refused|no character was chosen"));
	FHttpTestFrame::TickFrames(2);
	EXPECT_TRUE(Character.Requests().empty());
}

TEST_F(VandrelCharacterClient, EverySetStateBroadcastsExceptWhileACaptureFileIsRead)
{
	FAccountHost Host(AuthUrl(), CharacterUrl());
	// The count of 2 covers both calls, so there is no early return for an unchanged state.
	// Listeners can rely on being told again, and must cope with repeats.
	Host.Characters->SetState(EVandrelCharacterListState::Loading);
	Host.Characters->SetState(EVandrelCharacterListState::Loading);
	EXPECT_EQ(Host.Listener->Count(TEXT("characters Loading")), 2)
	    << "the same state again is broadcast again";

	FOutputDeviceCapture Capture;
	// Emptied so that the next checks can ask for complete silence during the file load.
	Host.Listener->Events.Empty();
	// The file goes through the same rules as an answer from the service: the same text gives
	// three characters and the default limit of 8. The second argument is the switch's name, which
	// the warning repeats.
	Host.Characters->LoadRosterFile(FString(Roster), TEXT("-VandrelSelectRoster="));
	EXPECT_TRUE(Host.Listener->Events.IsEmpty());
	EXPECT_EQ(Host.Characters->GetState(), EVandrelCharacterListState::Ready);
	EXPECT_EQ(Host.Characters->GetCount(), 3);
	EXPECT_EQ(Host.Characters->GetLimit(), 8);
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrelNet: Warning: characters: -VandrelSelectRoster= is a capture switch; "
	                         "this roster is a file, not an account, and none of it can be played")));
	// Valid JSON, but an array at the top where an object is needed, so the load fails. The
	// failure is silent too, although the state does change.
	Host.Characters->LoadRosterFile(TEXT("[]"), TEXT("-VandrelSelectRoster="));
	EXPECT_TRUE(Host.Listener->Events.IsEmpty());
	EXPECT_EQ(Host.Characters->GetState(), EVandrelCharacterListState::Unavailable);
	// Called after the failed load on purpose: broadcasts have to resume on the error path as
	// well, or the client would stay mute for good.
	Host.Characters->SetState(EVandrelCharacterListState::Ready);
	EXPECT_EQ(Host.Listener->Events.Num(), 1) << "the hold ends with the file";
}

TEST_F(VandrelCharacterClient, AnAdmissionTicketIsAskedWithTheBearerAndHeldByTheLocalPlayer)
{
	// The {} stands for the character id. The answer is set on this pattern, while holding and
	// reading back use the concrete path with c-1 in it.
	const std::string Route = "/api/character/player/characters/{}/admission";
	Character.Set("POST", Route, FFakeAnswer::Json(201, R"({"ticket":"tk-0123456789"})"));
	FAccountHost Host(AuthUrl(), CharacterUrl());
	ASSERT_TRUE(Host.SignIn());
	// The host's game instance supplies the local player. The cast must succeed, since the granted
	// ticket is handed to this class and the test reads it back from there.
	UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(Host.GameInstance->GetFirstGamePlayer());
	ASSERT_NE(Player, nullptr);
	FOutputDeviceCapture Capture;

	// The answer is held back so that the first request is surely still in flight when the second
	// press comes. Without the hold the first could finish early and the second would be a
	// legitimate new request.
	Character.Hold("/api/character/player/characters/c-1/admission");
	Host.Characters->RequestAdmission(TEXT("c-1"));
	EXPECT_TRUE(Host.Characters->IsAdmissionInFlight());
	Host.Characters->RequestAdmission(TEXT("c-1"));
	Character.Release("/api/character/player/characters/c-1/admission");
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Characters->IsAdmissionInFlight(); }));
	// Extra frames give a wrongly sent second request time to arrive before the counts are taken.
	FHttpTestFrame::TickFrames(2);
	EXPECT_EQ(Host.Listener->Count(TEXT("ticket granted|")), 1) << "the second press was ignored";
	const std::vector<FFakeRequest> Asked =
	    Character.Requests("/api/character/player/characters/c-1/admission");
	ASSERT_EQ(Asked.size(), 1u);
	EXPECT_EQ(Asked[0].Method, "POST");
	// The body is an empty JSON object, not an empty body; the character is named by the path and
	// the player by the bearer.
	EXPECT_EQ(Asked[0].Body, "{}");
	EXPECT_EQ(Asked[0].Header("Authorization"), "Bearer tok-1");
	EXPECT_EQ(Asked[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(Asked[0].Header("Accept"), "application/json");
	EXPECT_TRUE(Player->HasTicket());
	// The ticket reaches the next join as a login option in the form ZoneTicket=value. Both the
	// option name and the absence of a separator are part of what is checked.
	EXPECT_EQ(Player->GetGameLoginOptions(), TEXT("ZoneTicket=tk-0123456789"));
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrelNet: local player: holding an admission ticket for the next join")));
	// The capture was opened before the first request, so this covers the grant, the hand-over and
	// the log line above, which mentions a ticket without its text.
	EXPECT_EQ(Capture.CountContaining(TEXT("tk-0123456789")), 0) << "the ticket is never logged";
	// Forgetting clears the flag and the login option together; a leftover option would send the
	// spent ticket with a later join.
	Player->ForgetAdmissionTicket();
	EXPECT_FALSE(Player->HasTicket());
	EXPECT_TRUE(Player->GetGameLoginOptions().IsEmpty());

	// An id from the roster cannot steer the request to another route.
	Host.Characters->RequestAdmission(TEXT("../../zone/admissions?x=1#"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Characters->IsAdmissionInFlight(); }));
	const std::vector<FFakeRequest> All = Character.Requests();
	// Slashes, the question mark, the equals sign and the hash are percent-encoded, and the dots
	// as well: ".." becomes %2E%2E and "/" becomes %2F. The whole id stays one path segment
	// between characters/ and /admission, and the empty query shows that "?x=1" did not start one.
	EXPECT_EQ(All.back().Path,
	          "/api/character/player/characters/%2E%2E%2F%2E%2E%2Fzone%2Fadmissions%3Fx%3D1%23/admission");
	EXPECT_TRUE(All.back().Query.empty());
}

TEST_F(VandrelCharacterClient, EveryOtherAdmissionAnswerIsARefusalWithItsSentence)
{
	const std::string Route = "/api/character/player/characters/{}/admission";
	struct FCase
	{
		FFakeAnswer Reply;
		const TCHAR* Reason;
	};
	// Only 201 with a non-empty text ticket counts. A 200 is refused even though its body holds a
	// ticket, an empty ticket and the number 42 both count as none issued, and a body that is not
	// JSON has its own sentence. The 429 and 503 differ because only the first tells the player to
	// wait.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(200, R"({"ticket":"tk-1"})"), TEXT("character-service answered HTTP 200")},
	    {FFakeAnswer::Json(201, R"({"ticket":""})"), TEXT("character-service issued no ticket")},
	    {FFakeAnswer::Json(201, R"({"ticket":42})"), TEXT("character-service issued no ticket")},
	    {FFakeAnswer::Text(201, "tk-1"),
	     TEXT("character-service answered something this client could not read")},
	    {FFakeAnswer::Json(401, "{}"), TEXT("your session has expired -- sign in again")},
	    {FFakeAnswer::Json(404, "{}"), TEXT("that character is not on this account")},
	    {FFakeAnswer::Json(429, "{}"), TEXT("too many pending entries -- wait a moment and try again")},
	    {FFakeAnswer::Json(503, "{}"), TEXT("character-service answered HTTP 503")},
	    {FFakeAnswer::Drop(), TEXT("character-service could not be reached")},
	};
	{
		// The inner block ends this host before the next one is built, so the two game instances
		// never overlap.
		FAccountHost Host(AuthUrl(), CharacterUrl());
		ASSERT_TRUE(Host.SignIn());
		UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(Host.GameInstance->GetFirstGamePlayer());
		ASSERT_NE(Player, nullptr);
		for (const FCase& Case : Cases)
		{
			Character.Set("POST", Route, Case.Reply);
			FOutputDeviceCapture Capture;
			// Events pile up across the cases, so the wait is for one more than there were.
			// Waiting for a fixed number would pass at once from the second case on.
			const int32 Before = Host.Listener->Events.Num();
			Host.Characters->RequestAdmission(TEXT("c-1"));
			ASSERT_TRUE(WaitForEvents(*Host.Listener, Before + 1));
			EXPECT_EQ(Host.Listener->Events.Last(), FString(TEXT("ticket refused|")) + Case.Reason);
			EXPECT_TRUE(Capture.HasLine(FString(TEXT("LogVandrelNet: Warning: no admission ticket: ")) +
			                            Case.Reason));
			// This matters most for the first case, where a ticket did arrive in the body and must
			// still not reach the player.
			EXPECT_FALSE(Player->HasTicket());
		}
	}

	// A build whose local player cannot carry a ticket drops it.
	Character.Set("POST", Route, FFakeAnswer::Json(201, R"({"ticket":"tk-lost"})"));
	// The false gives the host a local player that is not a UVandrelLocalPlayer. The service does
	// grant the ticket here; it is the hand-over that fails, and the listener hears a refusal
	// instead of a grant.
	FAccountHost NoPlayer(AuthUrl(), CharacterUrl(), false);
	ASSERT_TRUE(NoPlayer.SignIn());
	FOutputDeviceCapture Capture;
	NoPlayer.Characters->RequestAdmission(TEXT("c-1"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !NoPlayer.Characters->IsAdmissionInFlight(); }));
	EXPECT_EQ(NoPlayer.Listener->Events.Last(),
	          TEXT("ticket refused|this build cannot carry an entry ticket"));
	// Exactly one line, so the failed hand-over is reported once per ticket.
	EXPECT_EQ(Capture.CountContaining(TEXT("is not a UVandrelLocalPlayer, so it cannot be carried")), 1);
}
} // namespace
