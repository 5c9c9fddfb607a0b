// The auth client against a loopback auth-service: sign-in, the bearer and
// its expiry on the driven clock, renewal, the failure table end to end, the
// busy groups, sign-out, registration, passkey enrolment and the token
// exchange.

#include "HAL/PlatformTime.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelAccountTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelAccountTest;

// Each test starts with its own loopback service and scripts that service's answers before driving
// the client. Answer and Sent take a route such as "/player/login" and add the "/api/auth" prefix
// that AuthUrl also carries, so the scripted routes and the client's requests meet on the same
// path. Requests complete while frames are pumped, so a test ticks until a condition holds and
// then checks the listener's records, the client's state and the bodies the service received. What
// the client refuses by itself is checked straight after the call, without a tick.
class VandrelAuthClient : public testing::Test
{
protected:
	VandrelAuthClient() : Auth(Fake, "auth") {}

	FString AuthUrl() const { return Auth.BaseUrl() + TEXT("/api/auth"); }
	std::vector<FFakeRequest> Sent(const std::string& Route) const
	{
		return Auth.Requests("/api/auth" + Route);
	}
	void Answer(const std::string& Route, FFakeAnswer Reply)
	{
		Auth.Set("POST", "/api/auth" + Route, std::move(Reply));
	}

	// Fake has to stay declared above Auth. Members are constructed in declaration order and
	// destroyed in reverse, and Auth is built from Fake.
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
};

TEST_F(VandrelAuthClient, SignInRaisesAuthenticatedThenSignedInAndGivesTheBearer)
{
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, "acct-a")));
	FAccountHost Host(AuthUrl(), FString());
	FOutputDeviceCapture Capture;
	EXPECT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::NotAuthenticated);
	// The header is an out parameter that must keep its old content when the call returns false,
	// so it starts with a recognisable text instead of an empty string.
	FString Header = TEXT("untouched");
	EXPECT_FALSE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("untouched"));

	// The password contains a double quote on purpose. The body expected below holds it as p\"w,
	// which shows that the value is escaped for JSON and not pasted between quotes.
	ASSERT_TRUE(Host.SignIn(TEXT("reed@vandrel.test"), TEXT("p\"w")));
	// The order matters here: the authenticated event for the token comes before the event that
	// names the signed-in account, so a listener handling the first has not yet been told who
	// signed in.
	EXPECT_EQ(Host.Listener->Events,
	          (TArray<FString>{TEXT("authenticated character"), TEXT("signed in acct-a")}));
	ASSERT_TRUE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("Bearer tok-1")) << "a grant that names no type is a bearer token";
	EXPECT_TRUE(Host.Auth->HasPlayerSession());
	EXPECT_EQ(Host.Auth->GetPlayerIdentity().DisplayName, TEXT("Reed acct-a"));

	const std::vector<FFakeRequest> Logins = Sent("/player/login");
	ASSERT_EQ(Logins.size(), 1u);
	EXPECT_EQ(Logins[0].Body, R"({"email":"reed@vandrel.test","password":"p\"w"})");
	EXPECT_EQ(Logins[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(Logins[0].Header("Accept"), "application/json");
	EXPECT_FALSE(Logins[0].HasHeader("Authorization"));
	EXPECT_EQ(Capture.CountContaining(TEXT("tok-1")), 0) << "no token is logged";
	EXPECT_EQ(Capture.CountContaining(TEXT("p\"w")), 0) << "nor the password";

	// A typed grant keeps its type.
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-2", 900, "acct-a", "MAC")));
	// This sign-in runs while tok-1 is still held. A held session does not block a new one, and
	// the new token and its type replace the old pair together.
	ASSERT_TRUE(Host.SignIn());
	ASSERT_TRUE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("MAC tok-2"));
}

TEST_F(VandrelAuthClient, TheTokenCheckFollowsTheClockWithItsMargin)
{
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-1", 60, "acct-a")));
	FAccountHost Host(AuthUrl(), FString());
	ASSERT_TRUE(Host.SignIn());
	EXPECT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::None) << "60 s left";
	// The reported time already has the 10 s margin taken off: a 60 s token gives 60 - 10 = 50 at
	// the moment of sign-in.
	EXPECT_FLOAT_EQ(Host.Auth->GetSecondsUntilExpiry(), 50.0f);
	// Fifty seconds on, the token has 10 s of real life and 0 s after the margin. The check treats
	// that boundary as expired, so a comparison that let zero pass would fail here.
	FPlatformTime::AdvanceTestClock(50.0);
	EXPECT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::Expired) << "exactly 10 s left";
	FString Header = TEXT("caller's text");
	EXPECT_FALSE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("caller's text"));
	EXPECT_FALSE(Host.Auth->IsAuthenticated());
	FPlatformTime::AdvanceTestClock(30.0);
	EXPECT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::Expired) << "past its end";
	// In total 80 s have gone by, so the value is 60 - 80 - 10 = -30. It keeps falling below zero
	// and is not clamped.
	EXPECT_FLOAT_EQ(Host.Auth->GetSecondsUntilExpiry(), -30.0f);
	EXPECT_TRUE(Host.Auth->HasPlayerSession()) << "an expired token stays until it is replaced";
}

// The lifetime of 160 s is chosen so that two 15 s ticks fall on either side of the renewal point.
// After the first tick 145 s are left, or 135 s with the margin off, and nothing is sent. After
// the second 130 s are left, or 120 s with the margin off, and the refresh goes out. The log line
// quotes the figure with the margin taken off.
TEST_F(VandrelAuthClient, TheRenewalRefreshesWithinOneTickOnceTheTimeLeftIsShort)
{
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-1", 160, "acct-a", "", "rt-first")));
	Answer("/player/refresh", FFakeAnswer::Json(200, Session("tok-2", 900, "acct-a", "", "rt-second")));
	FAccountHost Host(AuthUrl(), FString());
	ASSERT_TRUE(Host.SignIn());
	EXPECT_FLOAT_EQ(Host.Auth->GetRenewalTickSeconds(), 15.0f);

	Host.AdvanceAndTick(15.0);
	// The extra frames give a request started by the tick the chance to reach the service. Without
	// them the empty list could merely mean that it had not arrived yet.
	FHttpTestFrame::TickFrames(3);
	EXPECT_TRUE(Sent("/player/refresh").empty()) << "145 s left: not yet";

	FOutputDeviceCapture Capture;
	Host.AdvanceAndTick(15.0);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: auth: renewing the player session, 120 s left on the access token")));
	// This waits for the operation to end, not for the request to arrive, because the header read
	// below needs the answer to have been applied.
	ASSERT_TRUE(
	    FHttpTestFrame::TickUntil([&] { return !Host.Auth->IsBusy(EVandrelAuthOperation::PlayerRefresh); }));
	const std::vector<FFakeRequest> Refreshes = Sent("/player/refresh");
	ASSERT_EQ(Refreshes.size(), 1u) << "130 s left: renewed at this tick";
	EXPECT_EQ(Refreshes[0].Body, R"({"refresh_token":"rt-first"})");
	FString Header;
	ASSERT_TRUE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("Bearer tok-2"));

	// A session held without an access token is renewed at the next tick.
	Host.Auth->Forget();
	EXPECT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::NotAuthenticated);
	EXPECT_TRUE(Host.Auth->HasPlayerSession());
	Host.AdvanceAndTick(15.0);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Sent("/player/refresh").size() == 2u; }));
	EXPECT_EQ(Sent("/player/refresh")[1].Body, R"({"refresh_token":"rt-second"})");
}

// One row of the failure table: the call to make, the answer to give it, and every field of the
// error that must come out. Operation is either PlayerLogin or PlayerRefresh, since the loop
// treats whatever is not a login as a refresh.
struct FFailureCase
{
	const char* Name;
	EVandrelAuthOperation Operation;
	FFakeAnswer Reply;
	EVandrelAuthFailure Failure;
	// The HTTP status the error should carry, 0 when no answer came at all.
	int32 Status;
	FString Message;
	// Seconds taken from the Retry-After header. It is 0 when the header is absent, negative or
	// not a number, so "30" gives 30 while "-5" and "soon" both give 0.
	int32 RetryAfter;
	TArray<FString> Scopes;
	// False just for the 401 on refresh. Rate limits, outages, dropped connections and malformed
	// answers say nothing final about the refresh token, so in those rows the session has to
	// survive.
	bool bSessionKept;
};

TEST_F(VandrelAuthClient, EveryRefusalIsClassifiedAndWordedAndOnlyARefusedRefreshClearsTheSession)
{
	const FString NoAnswer = FString::Printf(TEXT("No answer from auth-service at %s."), *AuthUrl());
	// The rows fix several rules. The reason is matched with its exact case: "unknown_scope"
	// becomes ScopeNotRecognised, but "Unknown_Scope" is a plain BadRequest. Scopes are read from
	// "missing" or "unknown". The wording prefers detail.message, then the reason; a detail array
	// joins its msg texts with "; " and skips entries that are not objects, and a body without a
	// detail falls back to the status. A 200 can still fail: the missing refresh_token is named
	// although access_token is absent too, and an expires_in of 1.5 is no usable lifetime.
	const FFailureCase Cases[] = {
	    {"unknown scope",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(400, R"({"detail":{"reason":"unknown_scope","missing":["a:b","c:d"]}})"),
	     EVandrelAuthFailure::ScopeNotRecognised,
	     400,
	     TEXT("unknown_scope"),
	     0,
	     {TEXT("a:b"), TEXT("c:d")},
	     true},
	    {"unknown scope in capitals",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(400,
	                       R"({"detail":{"reason":"Unknown_Scope","unknown":["x"],"message":"Say again."}})"),
	     EVandrelAuthFailure::BadRequest,
	     400,
	     TEXT("Say again."),
	     0,
	     {TEXT("x")},
	     true},
	    {"unknown scope shouted",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(400, R"({"detail":{"reason":"UNKNOWN_SCOPE"}})"),
	     EVandrelAuthFailure::BadRequest,
	     400,
	     TEXT("UNKNOWN_SCOPE"),
	     0,
	     {},
	     true},
	    {"401 on sign-in",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(401, R"({"detail":"Wrong email or password."})"),
	     EVandrelAuthFailure::Refused,
	     401,
	     TEXT("Wrong email or password."),
	     0,
	     {},
	     true},
	    {"401 on refresh",
	     EVandrelAuthOperation::PlayerRefresh,
	     FFakeAnswer::Json(401, R"({"detail":"refresh token revoked"})"),
	     EVandrelAuthFailure::Refused,
	     401,
	     TEXT("refresh token revoked"),
	     0,
	     {},
	     false},
	    {"invitation required",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(403, R"({"detail":{"reason":"invite_required"}})"),
	     EVandrelAuthFailure::InviteRequired,
	     403,
	     TEXT("invite_required"),
	     0,
	     {},
	     true},
	    {"other 403",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(403, R"({"detail":{"reason":"scope_denied","missing":["z"]}})"),
	     EVandrelAuthFailure::ScopeNotGranted,
	     403,
	     TEXT("scope_denied"),
	     0,
	     {TEXT("z")},
	     true},
	    {"422",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(422, R"({"detail":[{"msg":"a"},{"msg":"b"}]})"),
	     EVandrelAuthFailure::BadRequest,
	     422,
	     TEXT("a; b"),
	     0,
	     {},
	     true},
	    {"429 for 30 s",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(429, "{}").WithHeader("Retry-After", "30"),
	     EVandrelAuthFailure::RateLimited,
	     429,
	     TEXT("auth-service answered 429."),
	     30,
	     {},
	     true},
	    {"429 for -5 s",
	     EVandrelAuthOperation::PlayerRefresh,
	     FFakeAnswer::Json(429, "{}").WithHeader("Retry-After", "-5"),
	     EVandrelAuthFailure::RateLimited,
	     429,
	     TEXT("auth-service answered 429."),
	     0,
	     {},
	     true},
	    {"429 with a word",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(429, "{}").WithHeader("Retry-After", "soon"),
	     EVandrelAuthFailure::RateLimited,
	     429,
	     TEXT("auth-service answered 429."),
	     0,
	     {},
	     true},
	    {"503 not JSON",
	     EVandrelAuthOperation::PlayerRefresh,
	     FFakeAnswer::Text(503, "<html>down</html>", "text/html"),
	     EVandrelAuthFailure::ServiceUnavailable,
	     503,
	     TEXT("auth-service answered 503."),
	     0,
	     {},
	     true},
	    {"detail array",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(400, R"({"detail":[{"msg":"a"},"not an object",{"msg":"b"}]})"),
	     EVandrelAuthFailure::BadRequest,
	     400,
	     TEXT("a; b"),
	     0,
	     {},
	     true},
	    {"418",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(418, "{}"),
	     EVandrelAuthFailure::Unexpected,
	     418,
	     TEXT("auth-service answered 418."),
	     0,
	     {},
	     true},
	    {"no answer",
	     EVandrelAuthOperation::PlayerRefresh,
	     FFakeAnswer::Drop(),
	     EVandrelAuthFailure::Unreachable,
	     0,
	     NoAnswer,
	     0,
	     {},
	     true},
	    {"a session without a refresh token",
	     EVandrelAuthOperation::PlayerLogin,
	     FFakeAnswer::Json(200, R"({"expires_in":60})"),
	     EVandrelAuthFailure::Malformed,
	     200,
	     TEXT("auth-service answered a player session without a usable refresh_token."),
	     0,
	     {},
	     true},
	    {"a session without a lifetime",
	     EVandrelAuthOperation::PlayerRefresh,
	     FFakeAnswer::Json(
	         200, R"({"access_token":"t","expires_in":1.5,"refresh_token":"r","refresh_expires_in":9,)"
	              R"("account_id":"acct-a","display_name":""})"),
	     EVandrelAuthFailure::Malformed,
	     200,
	     TEXT("auth-service returned a token with no usable lifetime."),
	     0,
	     {},
	     true},
	};
	for (const FFailureCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The good login answer is scripted again in each round because the previous case may have
		// left its failing answer on the same route. The host is new each time too, so no session
		// or busy mark carries over.
		Answer("/player/login", FFakeAnswer::Json(200, Session("tok-held", 900, "acct-a")));
		FAccountHost Host(AuthUrl(), FString());
		ASSERT_TRUE(Host.SignIn());
		const bool bLogin = Case.Operation == EVandrelAuthOperation::PlayerLogin;
		// The failing answer is put in place after the sign-in has finished. Each case therefore
		// starts with tok-held and a player session, which gives the checks on what survives
		// something to measure.
		Answer(bLogin ? "/player/login" : "/player/refresh", Case.Reply);
		Host.Listener->Errors.Empty();
		FOutputDeviceCapture Capture;
		if (bLogin)
		{
			Host.Auth->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
		}
		else
		{
			Host.Auth->RefreshPlayerSession();
		}
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Listener->Errors.IsEmpty(); }));
		// The error is already there at this point. The further frames leave room for a second
		// report of the same failure to show up before the count is checked.
		FHttpTestFrame::TickFrames(2);
		ASSERT_EQ(Host.Listener->Errors.Num(), 1) << "one failure, once";
		const FVandrelAuthError& Error = Host.Listener->Errors[0];
		EXPECT_EQ(Error.Operation, Case.Operation);
		EXPECT_EQ(Error.Failure, Case.Failure);
		EXPECT_EQ(Error.HttpStatus, Case.Status);
		EXPECT_EQ(Error.Message, Case.Message);
		EXPECT_EQ(Error.RetryAfterSeconds, Case.RetryAfter);
		EXPECT_EQ(Error.Scopes, Case.Scopes);
		EXPECT_EQ(Host.Auth->HasPlayerSession(), Case.bSessionKept);
		EXPECT_FALSE(Host.Auth->IsBusy(Case.Operation));
		// A failure writes one line with the "auth: " prefix. The refused refresh writes a second
		// one for the cleared session, hence 2 in that case.
		EXPECT_EQ(Capture.CountContaining(TEXT("auth: ")), Case.bSessionKept ? 1 : 2);
		if (!Case.bSessionKept)
		{
			EXPECT_TRUE(Capture.HasLine(
			    TEXT("LogVandrelNet: auth: player session cleared (the service refused the refresh token)")));
		}
		FString Header;
		// This also holds for the case that clears the session: losing the refresh token does not
		// take away an access token that is still within its lifetime. A sign-out behaves
		// differently and drops both.
		EXPECT_TRUE(Host.Auth->GetAuthorizationHeader(Header)) << "a refusal leaves the access token held";
		EXPECT_EQ(Header, TEXT("Bearer tok-held"));
	}
}

TEST_F(VandrelAuthClient, ASecondSignInFailsBusyInsideTheCallWhileASignOutMayRunBesideIt)
{
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-a", 900, "acct-a", "", "rt-a")));
	Answer("/player/logout", FFakeAnswer::Json(200, "{}"));
	FAccountHost Host(AuthUrl(), FString());
	FOutputDeviceCapture Capture;

	// Missing input is refused before anything leaves.
	Host.Auth->LogInAsPlayer(TEXT(""), TEXT("pw"));
	// No frame has been ticked yet, so the error was raised inside the call. A caller must be
	// ready for its listener to run before LogInAsPlayer returns.
	ASSERT_EQ(Host.Listener->Errors.Num(), 1);
	EXPECT_EQ(Host.Listener->Errors[0].Failure, EVandrelAuthFailure::BadRequest);
	EXPECT_EQ(Host.Listener->Errors[0].Message, TEXT("An email address and a password are both required."));
	Host.Auth->RefreshPlayerSession();
	ASSERT_EQ(Host.Listener->Errors.Num(), 2);
	EXPECT_EQ(Host.Listener->Errors[1].Failure, EVandrelAuthFailure::NotAuthenticated);
	Host.Auth->LogOutPlayer();
	// The two events are the two errors above, which the listener records here as well. The
	// sign-out adds neither an event nor an error.
	EXPECT_EQ(Host.Listener->Events.Num(), 2) << "a sign-out with nothing held does nothing";
	EXPECT_TRUE(Sent("/player/logout").empty());

	// Holding the answer keeps the first sign-in in flight for as long as the test needs, so that
	// the second one meets the busy mark regardless of timing.
	Auth.Hold("/api/auth/player/login");
	Host.Auth->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
	Host.Auth->LogInAsPlayer(TEXT("reed@vandrel.test"), TEXT("pw"));
	ASSERT_EQ(Host.Listener->Errors.Num(), 3) << "Busy is reported inside the call";
	EXPECT_EQ(Host.Listener->Errors[2].Operation, EVandrelAuthOperation::PlayerLogin);
	EXPECT_EQ(Host.Listener->Errors[2].Failure, EVandrelAuthFailure::Busy);
	EXPECT_EQ(Host.Listener->Errors[2].Message, TEXT("A player account call is already in flight."));
	Auth.Release("/api/auth/player/login");
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Auth->IsAuthenticated(); }));
	EXPECT_EQ(Sent("/player/login").size(), 1u);

	// Account A signs out; while its answer is held, account B signs in.
	Auth.Hold("/api/auth/player/logout");
	// The first sign-out goes out and is held, and the second is refused as busy. The session is
	// not dropped when the request is sent but when its outcome is known, which is why it is still
	// there below.
	Host.Auth->LogOutPlayer();
	Host.Auth->LogOutPlayer();
	ASSERT_EQ(Host.Listener->Errors.Num(), 4);
	EXPECT_EQ(Host.Listener->Errors[3].Operation, EVandrelAuthOperation::PlayerLogout);
	EXPECT_EQ(Host.Listener->Errors[3].Failure, EVandrelAuthFailure::Busy);
	EXPECT_TRUE(Host.Auth->HasPlayerSession()) << "a busy sign-out keeps the session";
	ASSERT_TRUE(Fake.WaitForRequests(Fake.NumRequests(), std::chrono::seconds(5)));
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-b", 900, "acct-b", "", "rt-b")));
	// Sign-in and sign-out belong to different busy groups, so this one is accepted while the
	// sign-out is pending. It leaves the client holding acct-b when the answer for acct-a arrives.
	ASSERT_TRUE(Host.SignIn(TEXT("tracker@vandrel.test"), TEXT("pw2")));
	EXPECT_EQ(Host.Auth->GetPlayerIdentity().AccountId, TEXT("acct-b"));
	Auth.Release("/api/auth/player/logout");
	ASSERT_TRUE(
	    FHttpTestFrame::TickUntil([&] { return !Host.Auth->IsBusy(EVandrelAuthOperation::PlayerLogout); }));
	// The late answer belongs to rt-a, but the held session is now acct-b with rt-b. The client
	// has to notice the difference before clearing; otherwise the sign-out of the first account
	// would throw the second one out.
	EXPECT_EQ(Sent("/player/logout")[0].Body, R"({"refresh_token":"rt-a"})");
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: a sign-out completed for an account that is no longer "
	                                 "signed in, so nothing was cleared")));
	EXPECT_TRUE(Host.Auth->HasPlayerSession());
	EXPECT_EQ(Host.Auth->GetPlayerIdentity().AccountId, TEXT("acct-b"));
	FString Header;
	ASSERT_TRUE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("Bearer tok-b"));

	// B signs out: the session and its bearer are gone.
	Host.Auth->LogOutPlayer();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Auth->HasPlayerSession(); }));
	EXPECT_TRUE(Capture.HasLine(TEXT("LogVandrelNet: auth: player session cleared (signed out)")));
	EXPECT_FALSE(Host.Auth->GetAuthorizationHeader(Header));
}

// A sign-out that gets no answer still ends the session locally, along with the access token. The
// refresh token may remain valid at the service, so the client logs that it was not revoked and
// also reports the failure to the listener.
TEST_F(VandrelAuthClient, AFailedSignOutForgetsTheSessionAndItsBearer)
{
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-a", 900, "acct-a")));
	Answer("/player/logout", FFakeAnswer::Drop());
	FAccountHost Host(AuthUrl(), FString());
	ASSERT_TRUE(Host.SignIn());
	FOutputDeviceCapture Capture;
	Host.Auth->LogOutPlayer();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Listener->Errors.IsEmpty(); }));
	EXPECT_EQ(Host.Listener->Errors[0].Failure, EVandrelAuthFailure::Unreachable);
	EXPECT_FALSE(Host.Auth->HasPlayerSession());
	EXPECT_EQ(Capture.CountContaining(TEXT("the service has NOT revoked the refresh token")), 1);
	EXPECT_TRUE(Capture.HasLine(
	    TEXT("LogVandrelNet: auth: player session cleared (a sign-out that could not reach the service)")));
	FString Header = TEXT("kept");
	EXPECT_FALSE(Host.Auth->GetAuthorizationHeader(Header)) << "no request goes out for a signed-out player";
	EXPECT_EQ(Header, TEXT("kept"));
}

TEST_F(VandrelAuthClient, RegistrationSendsItsBodyAndReadsEveryAnswer)
{
	FAccountHost Host(AuthUrl(), FString());
	Answer("/player/register", FFakeAnswer::Json(202, R"({"status":"VERIFICATION_PENDING"})"));
	Host.Auth->RegisterPlayer(TEXT("new@vandrel.test"), TEXT("pw"), TEXT("Ysolde"), TEXT("1990-04-01"),
	                          TEXT(""));
	ASSERT_TRUE(WaitForEvents(*Host.Listener, 1));
	// The event text is the account id, a bar and the display name. The 202 answer carries neither
	// value, so the id is empty and the name is the one passed to RegisterPlayer. In the 201
	// answer further down, the service's own name wins over the typed one.
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("registered |Ysolde")) << "no id yet, the typed name";
	EXPECT_EQ(
	    Sent("/player/register")[0].Body,
	    R"({"email":"new@vandrel.test","password":"pw","display_name":"Ysolde","birth_date":"1990-04-01"})");

	Answer("/player/register",
	       FFakeAnswer::Json(201, R"({"account_id":"acct-n","display_name":"Ysolde of Reeds"})"));
	Host.Auth->RegisterPlayer(TEXT("new@vandrel.test"), TEXT("pw"), TEXT("Ysolde"), TEXT("1990-04-01"),
	                          TEXT("INV-1"));
	ASSERT_TRUE(WaitForEvents(*Host.Listener, 2));
	EXPECT_EQ(Host.Listener->Events.Last(), TEXT("registered acct-n|Ysolde of Reeds"));
	// An empty invitation leaves the member out of the body altogether, as the first request
	// showed. A supplied one is appended as the last member.
	EXPECT_NE(Sent("/player/register")[1].Body.find(R"(,"invite_code":"INV-1"})"), std::string::npos);
	EXPECT_FALSE(Host.Auth->HasPlayerSession()) << "registration never signs in";

	struct FCase
	{
		FFakeAnswer Reply;
		EVandrelAuthFailure Failure;
		int32 Status;
		const TCHAR* Message;
	};
	// Success needs the right status as well as a usable body. A 200 is unexpected even with an
	// account id in it, and a 201 without an id is malformed although the account was created.
	// When the body is not JSON the error carries status 0, not the 202 that was received.
	const FCase Cases[] = {
	    {FFakeAnswer::Json(200, R"({"account_id":"acct-n"})"), EVandrelAuthFailure::Unexpected, 200,
	     TEXT("auth-service answered 200.")},
	    {FFakeAnswer::Json(201, R"({"display_name":"x"})"), EVandrelAuthFailure::Malformed, 201,
	     TEXT("auth-service created the account and answered without an id, so nothing here can name it. The "
	          "account exists.")},
	    {FFakeAnswer::Text(202, "accepted"), EVandrelAuthFailure::Malformed, 0,
	     TEXT("auth-service answered registration with something that is not JSON.")},
	};
	for (const FCase& Case : Cases)
	{
		Answer("/player/register", Case.Reply);
		// Errors pile up over these rounds because the host is shared, so each round waits for the
		// count to rise above what it was before the call.
		const int32 Before = Host.Listener->Errors.Num();
		Host.Auth->RegisterPlayer(TEXT("a@b"), TEXT("pw"), TEXT("Y"), TEXT("1990-04-01"), TEXT(""));
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Listener->Errors.Num() > Before; }));
		EXPECT_EQ(Host.Listener->Errors.Last().Failure, Case.Failure) << FString(Case.Message).ToUtf8();
		EXPECT_EQ(Host.Listener->Errors.Last().HttpStatus, Case.Status);
		EXPECT_EQ(Host.Listener->Errors.Last().Message, Case.Message);
	}

	const size_t Sends = Sent("/player/register").size();
	Host.Auth->RegisterPlayer(TEXT("a@b"), TEXT("pw"), TEXT("Y"), TEXT(""), TEXT(""));
	EXPECT_EQ(Host.Listener->Errors.Last().Message, TEXT("No date of birth was supplied."));
	// Name, password and date of birth are all empty here, and the password is the one reported.
	// The checks run in a fixed order and stop at the first missing value, with the password ahead
	// of the date.
	Host.Auth->RegisterPlayer(TEXT("a@b"), TEXT(""), TEXT(""), TEXT(""), TEXT(""));
	EXPECT_EQ(Host.Listener->Errors.Last().Message, TEXT("No password was supplied."));
	FHttpTestFrame::TickFrames(2);
	EXPECT_EQ(Sent("/player/register").size(), Sends);
}

TEST_F(VandrelAuthClient, EnrolmentSendsTheInvitationAndTheCredentialAsAnObject)
{
	FAccountHost Host(AuthUrl(), FString());
	const std::string Options = R"({"challenge":"Y2hh","rp":{"id":"vandrel.example"}})";
	Answer("/webauthn/register/begin", FFakeAnswer::Json(200, Options));
	Answer("/webauthn/register/finish", FFakeAnswer::Json(200, R"({"credential_id":""})"));

	Host.Auth->BeginRegistration(TEXT(""));
	ASSERT_EQ(Host.Listener->Errors.Num(), 1);
	EXPECT_EQ(Host.Listener->Errors[0].Message,
	          TEXT("No invitation was supplied. An administrator creates one with vandrel-auth-ctl."));
	Host.Auth->BeginRegistration(TEXT("INV-7"));
	Host.Auth->BeginRegistration(TEXT("INV-7"));
	ASSERT_EQ(Host.Listener->Errors.Num(), 2);
	EXPECT_EQ(Host.Listener->Errors[1].Message, TEXT("An enrolment call is already in flight."));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Listener->Options.IsEmpty(); }));
	// The listener gets the options as the same text that the service sent. Parsing them and
	// writing them out again could change spacing or member order and would fail this comparison.
	EXPECT_EQ(Host.Listener->Options[0], FHttpTestFrame::ToFString(Options)) << "the options as received";
	EXPECT_EQ(Sent("/webauthn/register/begin")[0].Body, R"({"invite":"INV-7"})");

	// The credential is valid JSON but an array. The client accepts just an object at this place
	// and refuses anything else before sending.
	Host.Auth->CompleteRegistration(TEXT("INV-7"), TEXT("laptop"), TEXT(R"([{"id":"c"}])"));
	ASSERT_EQ(Host.Listener->Errors.Num(), 3);
	EXPECT_EQ(Host.Listener->Errors[2].Failure, EVandrelAuthFailure::BadRequest);
	EXPECT_EQ(Host.Listener->Errors[2].Operation, EVandrelAuthOperation::Registration);
	FHttpTestFrame::TickFrames(2);
	EXPECT_TRUE(Sent("/webauthn/register/finish").empty()) << "refused before anything is sent";

	// The credential text goes into the body as a nested object, not as a quoted string. The empty
	// label is still sent as "", unlike an empty invite_code at registration, which is left out.
	// The empty credential_id in the answer does not stop the enrolled event.
	Host.Auth->CompleteRegistration(TEXT("INV-7"), TEXT(""), TEXT(R"({"id":"cred-1","response":{"n":1}})"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Listener->Count(TEXT("enrolled ")) == 1; }));
	EXPECT_EQ(Sent("/webauthn/register/finish")[0].Body,
	          R"({"invite":"INV-7","label":"","credential":{"id":"cred-1","response":{"n":1}}})");
}

TEST_F(VandrelAuthClient, TheTokenExchangeSendsItsBodyAndNeverReplacesThePlayersBearer)
{
	Answer("/player/login", FFakeAnswer::Json(200, Session("tok-player", 900, "acct-a")));
	Answer("/token", FFakeAnswer::Json(
	                     200, R"({"access_token":"tok-service","expires_in":3600,)"
	                          R"("audience":"economy","scope":"economy:settle  economy:read economy:x"})"));
	FAccountHost Host(AuthUrl(), FString());
	ASSERT_TRUE(Host.SignIn());
	// Grants is emptied after the sign-in so that the counts below cover the token exchanges
	// alone.
	Host.Listener->Grants.Empty();

	// A player is signed in at this point and the refresh still fails. The player's token does not
	// count as one that an exchange can refresh, because the two are kept apart.
	Host.Auth->Refresh(TEXT("assertion-1"));
	ASSERT_EQ(Host.Listener->Errors.Num(), 1);
	EXPECT_EQ(Host.Listener->Errors[0].Failure, EVandrelAuthFailure::NotAuthenticated);
	EXPECT_EQ(Host.Listener->Errors[0].Message, TEXT("There is no token to refresh. Sign in first."));
	Host.Auth->Login(TEXT(""), TEXT(""), TEXT(""));
	ASSERT_EQ(Host.Listener->Errors.Num(), 2);
	EXPECT_EQ(Host.Listener->Errors[1].Failure, EVandrelAuthFailure::MissingAssertion);
	FHttpTestFrame::TickFrames(2);
	EXPECT_TRUE(Sent("/token").empty());

	Host.Auth->Login(TEXT("assertion-1"), TEXT(""), TEXT(""));
	Host.Auth->Login(TEXT("assertion-1"), TEXT(""), TEXT(""));
	ASSERT_EQ(Host.Listener->Errors.Num(), 3);
	EXPECT_EQ(Host.Listener->Errors[2].Message, TEXT("A token exchange is already in flight."));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Listener->Grants.Num() == 1; }));
	EXPECT_EQ(Sent("/token")[0].Body, R"({"assertion":"assertion-1","audience":"character"})")
	    << "the configured audience, and no scope member";
	// The grant reports what the service answered, not what was asked: the request named
	// "character" and the answer says "economy". The scope text has two spaces after its first
	// entry, and the count of 3 shows that the gap does not produce an empty scope.
	EXPECT_EQ(Host.Listener->Grants[0].Audience, TEXT("economy"));
	EXPECT_EQ(Host.Listener->Grants[0].Scopes.Num(), 3);
	EXPECT_EQ(Host.Auth->GetGrant().ExpiresInSeconds, 3600);
	FString Header;
	ASSERT_TRUE(Host.Auth->GetAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("Bearer tok-player")) << "the player's requests keep the player's token";
	ASSERT_TRUE(Host.Auth->GetServiceAuthorizationHeader(Header));
	EXPECT_EQ(Header, TEXT("Bearer tok-service"));

	Host.Auth->Login(TEXT("assertion-2"), TEXT("ecosystem"), TEXT("ecosystem:write"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Listener->Grants.Num() == 2; }));
	EXPECT_EQ(Sent("/token")[1].Body,
	          R"({"assertion":"assertion-2","audience":"ecosystem","scope":"ecosystem:write"})");
	// The scripted answer still says "economy" with three scopes, yet the refresh asks for
	// "ecosystem" and "ecosystem:write". It repeats the audience and scope of the last request,
	// not those in the grant that came back.
	Host.Auth->Refresh(TEXT("assertion-3"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Host.Listener->Grants.Num() == 3; }));
	EXPECT_EQ(Sent("/token")[2].Body,
	          R"({"assertion":"assertion-3","audience":"ecosystem","scope":"ecosystem:write"})")
	    << "a refresh asks again for what the held token was given for";

	// Forget clears the player's access token, the service token and the grant in one go, but
	// leaves the player session, so a later renewal remains possible.
	Host.Auth->Forget();
	EXPECT_EQ(Host.Auth->CheckAccessToken(), EVandrelAuthFailure::NotAuthenticated);
	EXPECT_TRUE(Host.Auth->HasPlayerSession());
	EXPECT_FALSE(Host.Auth->GetServiceAuthorizationHeader(Header));
	EXPECT_TRUE(Host.Auth->GetGrant().Audience.IsEmpty());
}

TEST_F(VandrelAuthClient, EachOperationMarksOnlyItsOwnGroup)
{
	FAccountHost Host(AuthUrl(), FString());
	UVandrelAuthClient& Client = *Host.Auth;
	// Operations in one row share a busy mark. Groups with fewer than three members repeat one to
	// fill the row, which is harmless because marking and probing the same operation twice gives
	// the same result.
	const EVandrelAuthOperation Groups[][3] = {
	    {EVandrelAuthOperation::RegistrationOptions, EVandrelAuthOperation::Registration,
	     EVandrelAuthOperation::RegistrationOptions},
	    {EVandrelAuthOperation::Login, EVandrelAuthOperation::Refresh, EVandrelAuthOperation::Login},
	    {EVandrelAuthOperation::PlayerRegistration, EVandrelAuthOperation::PlayerLogin,
	     EVandrelAuthOperation::PlayerRefresh},
	    {EVandrelAuthOperation::PlayerLogout, EVandrelAuthOperation::PlayerLogout,
	     EVandrelAuthOperation::PlayerLogout},
	};
	for (int32 Marked = 0; Marked < 4; ++Marked)
	{
		for (const EVandrelAuthOperation Operation : Groups[Marked])
		{
			Client.MarkBusy(Operation);
			for (int32 Other = 0; Other < 4; ++Other)
			{
				for (const EVandrelAuthOperation Probe : Groups[Other])
				{
					EXPECT_EQ(Client.IsBusy(Probe), Other == Marked)
					    << LexToString(Operation).ToUtf8() << " then " << LexToString(Probe).ToUtf8();
				}
			}
			// The mark has to be cleared through the same operation before the next round, or the
			// following group would find this one still busy.
			Client.ClearBusy(Operation);
		}
	}
	// None and the cast value 9 are expected to mark no group. One probe per row is enough
	// afterwards, since the loops above have shown that the members of a row answer alike.
	Client.MarkBusy(EVandrelAuthOperation::None);
	Client.MarkBusy(static_cast<EVandrelAuthOperation>(9));
	for (const auto& Group : Groups)
	{
		EXPECT_FALSE(Client.IsBusy(Group[0]));
	}
}
} // namespace
