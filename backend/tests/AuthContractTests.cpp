// auth-service's contract: the player session and its renewal on the
// program's clock, registration, passkey enrolment against an invitation, and
// the exchange of an assertion for a service token.

#include "BackendProcess.h"

#include <gtest/gtest.h>

namespace VandrelBackendTests
{
namespace
{
// Both the sign-in and the renewal are held to this list. Vectors compare element by element, so a
// missing member, an extra one or a changed order fails as surely as a wrong name.
const std::vector<std::string> SessionMembers{
    "access_token",       "token_type", "expires_in",   "refresh_token",
    "refresh_expires_in", "account_id", "display_name", "audience"};

// Always the same email, so a call with another password is a failure against the very account the
// default password opens. The reply comes back unjudged; callers check the status themselves.
FReply Login(const FBackendProcess& Backend, const std::string& Password = "local-dev-password")
{
	return Backend.Post("/api/auth/player/login",
	                    FJson{{"email", "reedsinger@vandrel.test"}, {"password", Password}});
}
} // namespace

// Follows one session through its life: sign-in, use, expiry, renewal and sign-out. The test moves
// time itself through MoveClock, so fifteen minutes pass without waiting.
TEST(AuthContract, ASignInIsAPlayerSessionThatRenewsOnTheProgramsClock)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();

	const FReply Session = Login(Backend);
	ASSERT_EQ(Session.Status, 200) << Session.Body;
	EXPECT_EQ(Session.Keys(), SessionMembers);
	EXPECT_EQ(Session.Json["token_type"], "Bearer");
	EXPECT_EQ(Session.Json["expires_in"], 900);
	EXPECT_EQ(Session.Json["account_id"], YsoldeAccount);
	EXPECT_EQ(Session.Json["display_name"], "Reedsinger");
	EXPECT_EQ(Session.Json["audience"], "character");
	const std::string Bearer = "Bearer " + Session.Json["access_token"].get<std::string>();
	// Shows the token working before the clock moves, so the refusals further down can only come
	// from its age.
	EXPECT_EQ(Backend.Get("/api/character/player/characters", {{"Authorization", Bearer}}).Status, 200);

	// Expired on the program's clock: every player route answers 401.
	Backend.MoveClock(901);
	// 901 is one second beyond the 900 in expires_in. Reads and writes are both tried, and each
	// call carries an idempotency key, so a missing key cannot be the reason for a refusal.
	for (const auto& [Method, Path] : std::vector<std::pair<std::string, std::string>>{
	         {"GET", "/api/character/player/characters"},
	         {"GET", "/api/character/player/appearance"},
	         {"POST", "/api/character/player/characters/" + Ysolde + "/admission"},
	         {"POST", "/api/social/player/bugs"}})
	{
		const FReply Expired =
		    Backend.Call(Method, Path, "{}", {{"Authorization", Bearer}, {"Idempotency-Key", NewKey()}});
		EXPECT_EQ(Expired.Status, 401) << Path;
		EXPECT_EQ(Expired.Reason(), "token_expired") << Path;
	}

	// The refresh token renews the session once: it is replaced by the new one.
	const std::string Refresh = Session.Json["refresh_token"];
	const FReply Renewed = Backend.Post("/api/auth/player/refresh", FJson{{"refresh_token", Refresh}});
	ASSERT_EQ(Renewed.Status, 200) << Renewed.Body;
	EXPECT_EQ(Renewed.Keys(), SessionMembers);
	// The refresh token must change with each renewal. The old one was copied into Refresh
	// beforehand so that it can be presented a second time below.
	EXPECT_NE(Renewed.Json["refresh_token"], Refresh);
	const std::string Fresh = "Bearer " + Renewed.Json["access_token"].get<std::string>();
	EXPECT_EQ(Backend.Get("/api/character/player/characters", {{"Authorization", Fresh}}).Status, 200);
	const FReply Again = Backend.Post("/api/auth/player/refresh", FJson{{"refresh_token", Refresh}});
	EXPECT_EQ(Again.Status, 401);
	EXPECT_EQ(Again.Reason(), "invalid_refresh_token");

	// Signing out ends the session and its access token at once.
	const FReply Out =
	    Backend.Post("/api/auth/player/logout", FJson{{"refresh_token", Renewed.Json["refresh_token"]}});
	EXPECT_EQ(Out.Status, 200);
	// The clock has not moved since Fresh was issued and accepted, so this 401 comes from the
	// sign-out and not from expiry. Only the refresh token was sent to logout, yet the access
	// token of that session falls with it.
	EXPECT_EQ(Backend.Get("/api/character/player/characters", {{"Authorization", Fresh}}).Status, 401);
	EXPECT_EQ(
	    Backend.Post("/api/auth/player/refresh", FJson{{"refresh_token", Renewed.Json["refresh_token"]}})
	        .Status,
	    401);
	EXPECT_EQ(Backend.Stop(), 0);
}

// Refusals come in two shapes. A body that fails its checks gives 422 with detail as an array, one
// entry per complaint; the others give detail as an object holding a message.
TEST(AuthContract, RefusalsCarryTheirStatusWordAndRetryAfter)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();

	const FReply Missing = Backend.Post("/api/auth/player/login", FJson{{"password", "x"}});
	EXPECT_EQ(Missing.Status, 422);
	// An assertion that ends the test, because the next lines index into detail and make sense
	// only for an array.
	ASSERT_TRUE(Missing.Json["detail"].is_array());
	EXPECT_EQ(Missing.Json["detail"][0]["loc"], FJson::array({"body", "email"}));
	EXPECT_EQ(Missing.Json["detail"][0]["msg"], "Field required");

	// All five wrong tries still answer 401; the limit shows from the sixth. Five is far below the
	// hundred failures that AnonymousStoreTests lets one address make with differing emails, so
	// this is a separate, tighter limit on repeated tries at one email.
	for (int Attempt = 0; Attempt < 5; ++Attempt)
	{
		const FReply Wrong = Login(Backend, "not-the-password");
		EXPECT_EQ(Wrong.Status, 401);
		EXPECT_EQ(Wrong.Reason(), "invalid_credentials");
		EXPECT_TRUE(Wrong.Json["detail"]["message"].is_string());
	}
	// Then even the right password waits, and the answer says how long.
	const FReply Limited = Login(Backend);
	EXPECT_EQ(Limited.Status, 429);
	EXPECT_EQ(Limited.Reason(), "rate_limited");
	EXPECT_EQ(Limited.Header("Retry-After"), "300");
	Backend.MoveClock(120);
	// 300 - 120 = 180: the wait counts down from the failures, and the refused try in between did
	// not start it again.
	EXPECT_EQ(Login(Backend).Header("Retry-After"), "180");
	Backend.MoveClock(181);
	// 120 + 181 = 301 seconds have passed, one more than the wait, and the right password works
	// again.
	EXPECT_EQ(Login(Backend).Status, 200);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(AuthContract, RegistrationMakesAnAccountThatCanSignIn)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// Used three ways: to make the account, to collide with it, and as the valid base that each
	// bad body below spoils in one field.
	const FJson Good{{"email", "newcomer@vandrel.test"},
	                 {"password", "a long password"},
	                 {"display_name", "Newcomer"},
	                 {"birth_date", "2001-02-28"}};
	const FReply Made = Backend.Post("/api/auth/player/register", Good);
	ASSERT_EQ(Made.Status, 201) << Made.Body;
	EXPECT_EQ(Made.Keys(), (std::vector<std::string>{"account_id", "display_name"}));
	// 36 characters is the length of a UUID written with its hyphens.
	EXPECT_EQ(Made.Json["account_id"].get<std::string>().size(), 36u);
	const FReply Session = Backend.Post(
	    "/api/auth/player/login", FJson{{"email", "NEWCOMER@vandrel.test"}, {"password", "a long password"}});
	EXPECT_EQ(Session.Status, 200) << "addresses compare without case";
	EXPECT_EQ(Session.Json["account_id"], Made.Json["account_id"]);

	const FReply Taken = Backend.Post("/api/auth/player/register", Good);
	EXPECT_EQ(Taken.Status, 409);
	EXPECT_EQ(Taken.Reason(), "email_taken");

	struct FBad
	{
		const char* Field;
		FJson Value;
	};
	// The first date is well formed but names a day February does not have; the second has the
	// right digits but is a number where a string is due.
	for (const FBad& Bad : {FBad{"email", "no-at-sign"}, FBad{"password", "short"}, FBad{"display_name", ""},
	                        FBad{"birth_date", "2001-02-30"}, FBad{"birth_date", 20010228}})
	{
		FJson Body = Good;
		// A free email keeps the 409 for a taken one out of the way. It must be set before the bad
		// value, or the case that spoils the email itself would be overwritten with a good one.
		Body["email"] = "other@vandrel.test";
		Body[Bad.Field] = Bad.Value;
		const FReply Refused = Backend.Post("/api/auth/player/register", Body);
		EXPECT_EQ(Refused.Status, 422) << Bad.Field;
		ASSERT_TRUE(Refused.Json["detail"].is_array()) << Refused.Body;
		EXPECT_EQ(Refused.Json["detail"][0]["loc"], FJson::array({"body", Bad.Field}));
	}
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(AuthContract, APasskeyIsEnrolledOnceAgainstAnOpenInvitation)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const FReply Unknown =
	    Backend.Post("/api/auth/webauthn/register/begin", FJson{{"invite", "NO-SUCH-INVITE"}});
	EXPECT_EQ(Unknown.Status, 403);
	EXPECT_EQ(Unknown.Reason(), "invite_required");

	const FReply Options =
	    Backend.Post("/api/auth/webauthn/register/begin", FJson{{"invite", "LOCAL-INVITE-0001"}});
	ASSERT_EQ(Options.Status, 200) << Options.Body;
	EXPECT_TRUE(Options.Json["challenge"].is_string());

	// A refused finish leaves the invitation open: the proper one below uses the same invitation
	// and succeeds.
	const FReply NotAnObject = Backend.Post(
	    "/api/auth/webauthn/register/finish",
	    FJson{{"invite", "LOCAL-INVITE-0001"}, {"label", "laptop"}, {"credential", FJson::array({1, 2})}});
	EXPECT_EQ(NotAnObject.Status, 422);
	const FJson Finish{
	    {"invite", "LOCAL-INVITE-0001"}, {"label", "laptop"}, {"credential", FJson{{"id", "cred-1"}}}};
	const FReply Enrolled = Backend.Post("/api/auth/webauthn/register/finish", Finish);
	ASSERT_EQ(Enrolled.Status, 200) << Enrolled.Body;
	EXPECT_EQ(Enrolled.Json, (FJson{{"credential_id", "cred-1"}}));
	// Enrolment spends the invitation, so the identical request is now refused, and so is a new
	// begin.
	EXPECT_EQ(Backend.Post("/api/auth/webauthn/register/finish", Finish).Reason(), "invite_required");
	EXPECT_EQ(
	    Backend.Post("/api/auth/webauthn/register/begin", FJson{{"invite", "LOCAL-INVITE-0001"}}).Status,
	    403);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(AuthContract, AnAssertionBuysAServiceTokenOfItsGrantedScopes)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	struct FCase
	{
		FJson Body;
		int Status;
		const char* Reason;
		// The scopes the refusal must name; null when it names none.
		FJson Listed;
	};
	// The second case mixes a scope that does not exist with one that exists but is not granted.
	// Only the first is listed, so unknown scopes are reported ahead of missing grants.
	const FCase Cases[] = {
	    {FJson{{"assertion", "wrong"}, {"audience", "character"}}, 401, "assertion_refused", FJson()},
	    {FJson{{"assertion", "local-zone-assertion"},
	           {"audience", "character"},
	           {"scope", "bogus character:fly"}},
	     400, "unknown_scope", FJson::array({"bogus"})},
	    {FJson{{"assertion", "local-zone-assertion"}, {"audience", "character"}, {"scope", "character:fly"}},
	     403, "scope_not_granted", FJson::array({"character:fly"})},
	    {FJson{{"assertion", "local-zone-assertion"}, {"audience", "stables"}}, 400, "unknown_audience",
	     FJson()},
	};
	for (const FCase& Case : Cases)
	{
		const FReply Refused = Backend.Post("/api/auth/token", Case.Body);
		EXPECT_EQ(Refused.Status, Case.Status) << Case.Body.dump();
		EXPECT_EQ(Refused.Reason(), Case.Reason);
		if (!Case.Listed.is_null())
		{
			// The status picks the member to read. The unknown audience is a 400 too, but its
			// Listed is null, so it does not get here.
			const char* List = Case.Status == 400 ? "unknown" : "missing";
			EXPECT_EQ(Refused.Json["detail"][List], Case.Listed);
		}
	}

	// The scope text has two spaces between its words; the answer gives them back with one.
	const FReply Granted =
	    Backend.Post("/api/auth/token", FJson{{"assertion", "local-zone-assertion"},
	                                          {"audience", ""},
	                                          {"scope", "character:read_state  economy:settle"}});
	ASSERT_EQ(Granted.Status, 200) << Granted.Body;
	EXPECT_EQ(Granted.Keys(),
	          (std::vector<std::string>{"access_token", "expires_in", "token_type", "audience", "scope"}));
	EXPECT_EQ(Granted.Json["audience"], "character") << "an empty audience is character-service's";
	EXPECT_EQ(Granted.Json["scope"], "character:read_state economy:settle");
	const std::string Bearer = "Bearer " + Granted.Json["access_token"].get<std::string>();
	EXPECT_EQ(Backend.Get("/api/character/characters/" + Ysolde, {{"Authorization", Bearer}}).Status, 200);
	// The token does hold economy:settle, so the refusal rests on its audience and not on its
	// scopes.
	EXPECT_EQ(
	    Backend.Call("POST", "/api/economy/loot-rolls/1/forfeit", "", {{"Authorization", Bearer}}).Status,
	    401)
	    << "a token for character-service is none for economy";
	Backend.MoveClock(3600);
	// The same token and the same path answered 200 before the clock moved.
	EXPECT_EQ(Backend.Get("/api/character/characters/" + Ysolde, {{"Authorization", Bearer}}).Status, 401);
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
