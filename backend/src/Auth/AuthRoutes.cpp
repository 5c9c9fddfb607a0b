// auth-service: player sign-in, session renewal and sign-out, registration,
// passkey enrolment against an invitation, and the exchange of a principal's
// assertion for a service token.

#include "Backend.h"
#include "Secrets.h"
#include "Tokens.h"

#include <set>
#include <sstream>

namespace VandrelBackend
{
namespace
{
// Five minutes in milliseconds. Login counts failures newer than this, works out Retry-After from
// it and deletes rows that have left it, so all three uses must keep the same value.
constexpr long long FailureWindowMs = 300000;
// The fifth failure inside the window is still answered 401; the sign-in after it gets 429, even
// with the right password, because the count is read before the password is checked.
constexpr long long FailuresAllowed = 5;
// In seconds, unlike the millisecond windows around it: the value goes both into the answer's
// expires_in and to IssueServiceGrant, which multiplies it by 1000 itself.
constexpr long long GrantSeconds = 3600;
// The stores anyone may write to: failed sign-ins (counted per e-mail address
// for its own hold above) and new accounts.
constexpr FBudgetRule FailureBudget{"login_failures", 100, 1000, FailureWindowMs};
// The last field is one hour in milliseconds, the same unit as FailureWindowMs in the rule above.
constexpr FBudgetRule RegistrationBudget{"accounts", 30, 300, 3600 * 1000LL};

// Login and Refresh both answer with this, so a client reads a renewed session just as it reads a
// new one. The plain tokens leave the program here: the database holds their digests, so a lost
// answer can't be repeated from it. The audience repeats the 'character' that IssuePlayerSession
// writes into the token's row; change the two together.
FJson SessionJson(const FPlayerSession& Session, const std::string& AccountId, const std::string& DisplayName)
{
	return FJson{{"access_token", Session.AccessToken},
	             {"token_type", "Bearer"},
	             {"expires_in", Session.ExpiresIn},
	             {"refresh_token", Session.RefreshToken},
	             {"refresh_expires_in", Session.RefreshExpiresIn},
	             {"account_id", AccountId},
	             {"display_name", DisplayName},
	             {"audience", "character"}};
}

// Only the exact texts "true" and "1" count. A setting that is absent, or reads "TRUE" or "yes",
// is off, so registration asks for neither an invitation nor verification until an operator turns
// them on.
bool SettingIsTrue(FBackend& Backend, const char* Key)
{
	const std::optional<std::string> Value = Backend.ReadSetting(Key);
	return Value && (*Value == "true" || *Value == "1");
}

// An invitation is open while its row exists and used_at is null; Register and Enrol close it by
// filling used_at. The query's result is tested for having a row, not for its value, and an empty
// code is turned down without a query.
bool InviteIsOpen(FDatabase& Database, const std::string& Code)
{
	return !Code.empty() &&
	       Database.ScalarInt("SELECT 1 FROM invites WHERE code = ? AND used_at IS NULL", Code);
}

// Unknown, used and empty codes all get this one answer, so a caller can't tell from it which of
// them applied.
FAnswer InviteRequired()
{
	return FAnswer::Refusal(
	    403, "invite_required",
	    FJson{{"message", "An open invitation is needed; an administrator creates one with "
	                      "vandrel-auth-ctl."}});
}

// Signs a player in by e-mail and password. The order matters: the hold on the address comes
// first, then the password, then the account's status, and only a full success clears the failures
// and issues tokens.
FAnswer Login(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Email = Body.String("email");
	const std::string Password = Body.String("password");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const long long Now = Call.Backend.GetClock().NowMs();
	// The strict comparison leaves out a failure exactly five minutes old, which the DELETE
	// further down (at or before the same bound) removes. Between them the two bounds neither
	// overlap nor leave a gap.
	const long long Failures =
	    Call.Database
	        .ScalarInt("SELECT count(*) FROM login_failures WHERE email = ? AND at > ?", Email,
	                   Now - FailureWindowMs)
	        .value_or(0);
	if (Failures >= FailuresAllowed)
	{
		// The oldest failure still counted is the first to leave the window, and its leaving
		// brings a count of five down to four, so the wait is measured from it.
		const long long Oldest =
		    Call.Database
		        .ScalarInt("SELECT min(at) FROM login_failures WHERE email = ? AND at > ?", Email,
		                   Now - FailureWindowMs)
		        .value_or(Now);
		// Adding 999 rounds up to whole seconds, so the client isn't told to return too early.
		// With the oldest failure at 10000 and the clock at 250500, 59500 ms remain and the header
		// says 60. The floor of 1 keeps the header from saying 0.
		const long long Seconds = std::max(1LL, (Oldest + FailureWindowMs - Now + 999) / 1000);
		return FAnswer::Refusal(
		           429, "rate_limited",
		           FJson{{"message", "Too many failed sign-ins for this address; wait before trying again."}})
		    .WithHeader("Retry-After", std::to_string(Seconds));
	}
	FStatement Account = Call.Database.Query(
	    "SELECT id, password_hash, display_name, status FROM accounts WHERE email = ?", Email);
	// An unknown address and a wrong password share this branch and its 401, so the answer doesn't
	// say whether the address has an account. Step must come first, since it fetches the row that
	// Text reads.
	if (!Account.Step() || !Secrets::CheckPassword(Password, Account.Text(1)))
	{
		// Anyone can cause a row to be written here, so the shared budget is asked before the
		// insert; when it is spent, its refusal replaces the 401 and no failure is recorded.
		if (std::optional<FAnswer> Spent = SpendAnonymousWrite(Call, FailureBudget))
		{
			return *Spent;
		}
		// A failure older than the window holds nothing: it goes as new ones come.
		Call.Database.Run("DELETE FROM login_failures WHERE at <= ?", Now - FailureWindowMs);
		Call.Database.Run("INSERT INTO login_failures (email, at) VALUES (?, ?)", Email, Now);
		FAnswer Refused =
		    FAnswer::Refusal(401, "invalid_credentials",
		                     FJson{{"message", "That e-mail address and password do not match an account."}});
		// The new failure row must outlast this refusal. Were it dropped with the answer, the
		// count above would stay at zero and the hold would not begin.
		Refused.bKeepWrites = true;
		return Refused;
	}
	const std::string AccountId = Account.Text(0);
	const std::string DisplayName = Account.Text(2);
	// Checked after the password, so only a caller who knows it learns that the account is
	// waiting. The failures recorded for the address are left as they are in this case.
	if (Account.Text(3) != "active")
	{
		return FAnswer::Refusal(
		    403, "account_not_active",
		    FJson{{"message", "This account is not active yet; confirm its e-mail address first."}});
	}
	// A success starts the count again: four mistakes followed by a right password leave room for
	// five more.
	Call.Database.Run("DELETE FROM login_failures WHERE email = ?", Email);
	const FPlayerSession Session = Tokens::IssuePlayerSession(Call.Backend, Call.Database, AccountId);
	return FAnswer::Json(200, SessionJson(Session, AccountId, DisplayName));
}

// Trades a refresh token for a whole new session. The token is looked up by its digest, the only
// form in which it is stored.
FAnswer Refresh(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string RefreshToken = Body.String("refresh_token");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const long long Now = Call.Backend.GetClock().NowMs();
	const std::string Digest = Secrets::Digest(RefreshToken);
	// Unknown, revoked and expired tokens all give no row and so share one 401. The expiry bound
	// is strict: a token whose expires_at equals the current time has already ended.
	FStatement Row = Call.Database.Query(
	    "SELECT r.account_id, a.display_name FROM refresh_tokens r JOIN accounts a ON a.id = r.account_id "
	    "WHERE r.digest = ? AND r.revoked_at IS NULL AND r.expires_at > ?",
	    Digest, Now);
	if (!Row.Step())
	{
		return FAnswer::Refusal(401, "invalid_refresh_token",
		                        FJson{{"message", "This session has ended; sign in again."}});
	}
	const std::string AccountId = Row.Text(0);
	const std::string DisplayName = Row.Text(1);
	// Each refresh token is used once: the renewal replaces it.
	Tokens::RevokeRefresh(Call.Database, Digest, Now);
	// RevokeRefresh has also deleted the access token issued with the old refresh token, so the
	// client must switch to both new tokens at once. The new refresh token gets its full lifetime
	// from now.
	const FPlayerSession Session = Tokens::IssuePlayerSession(Call.Backend, Call.Database, AccountId);
	return FAnswer::Json(200, SessionJson(Session, AccountId, DisplayName));
}

// Takes the refresh token rather than the access token, because the refresh digest links the two:
// revoking it ends both. The answer is 200 with an empty object whether or not a session was
// found.
FAnswer Logout(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string RefreshToken = Body.String("refresh_token");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	// Signing out an unknown or ended session is no error: it has ended either way.
	Tokens::RevokeRefresh(Call.Database, Secrets::Digest(RefreshToken), Call.Backend.GetClock().NowMs());
	return FAnswer::Json(200, FJson::object());
}

// Accepts a real calendar day written as exactly ten characters, YYYY-MM-DD.
bool IsDate(const std::string& Text)
{
	int Year = 0, Month = 0, Day = 0, Used = 0;
	// The %n stores how many characters were read and isn't counted in sscanf's result, hence 3
	// and not 4. Requiring 10 there refuses short fields with text behind them: "2024-1-05x" has
	// ten characters but only 9 are read. The month is checked here because it indexes the table
	// below.
	if (Text.size() != 10 || std::sscanf(Text.c_str(), "%4d-%2d-%2d%n", &Year, &Month, &Day, &Used) != 3 ||
	    Used != 10 || Month < 1 || Month > 12 || Day < 1)
	{
		return false;
	}
	static const int Lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	const bool bLeap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
	// February is 29 in the table and cut to 28 outside leap years: 2024-02-29 passes and
	// 2023-02-29 fails. By the century rule 2000 is a leap year and 1900 is not.
	return Day <= (Month == 2 && !bLeap ? 28 : Lengths[Month - 1]);
}

// Creates an account. The checks run from the cheapest to the one that spends something: the
// body's fields, the invitation, the address, then the shared budget, and only after those the
// password hashing and the insert.
FAnswer Register(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Email = Body.String("email");
	const std::string Password = Body.String("password");
	const std::string DisplayName = Body.String("display_name");
	const std::string BirthDate = Body.String("birth_date");
	const std::string InviteCode = Body.OptionalString("invite_code").value_or(std::string());
	// These checks run only when the fields could be read, and each adds its own problem without
	// returning, so one answer lists everything the player has to correct.
	if (!Body.Failed())
	{
		const size_t At = Email.find('@');
		// Needs at least one character on each side of the first @: "a@b" passes, while "@b" and
		// "a@" do not. It is a check of shape; whether the address works is left to verification.
		if (At == std::string::npos || At == 0 || At + 1 >= Email.size() || Email.size() > 254)
		{
			Body.Problem("email", "value_error", "value is not a valid email address");
		}
		if (Password.size() < 8)
		{
			Body.Problem("password", "string_too_short", "String should have at least 8 characters");
		}
		if (DisplayName.empty() || DisplayName.size() > 32)
		{
			Body.Problem("display_name", "string_length", "A display name has 1 to 32 characters");
		}
		if (!IsDate(BirthDate))
		{
			Body.Problem("birth_date", "date_from_datetime_parsing",
			             "Input should be a valid date (YYYY-MM-DD)");
		}
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	// With the setting off, an invite_code in the body is ignored and its invitation stays open.
	if (SettingIsTrue(Call.Backend, "registration_needs_invite"))
	{
		if (!InviteIsOpen(Call.Database, InviteCode))
		{
			return InviteRequired();
		}
		// Filling used_at is what closes the invitation to InviteIsOpen. used_by holds the e-mail
		// address here, but the credential id when Enrol closes one.
		Call.Database.Run("UPDATE invites SET used_at = ?, used_by = ? WHERE code = ?",
		                  Call.Backend.GetClock().NowMs(), Email, InviteCode);
	}
	if (Call.Database.ScalarInt("SELECT 1 FROM accounts WHERE email = ?", Email))
	{
		return FAnswer::Refusal(409, "email_taken",
		                        FJson{{"message", "An account already uses that e-mail address."}});
	}
	// Asked after the address check, so a registration refused with email_taken doesn't draw on
	// the budget.
	if (std::optional<FAnswer> Spent = SpendAnonymousWrite(Call, RegistrationBudget))
	{
		return *Spent;
	}
	const std::string AccountId = Call.Backend.GetRandom().Uuid();
	// A "pending" account can't sign in, since Login demands "active". That is also why the answer
	// is then 202 without an account id, where an account ready for use gets 201 with one.
	const bool bVerify = SettingIsTrue(Call.Backend, "registration_needs_verification");
	Call.Database.Run(
	    "INSERT INTO accounts (id, email, password_hash, display_name, birth_date, status, created_at) "
	    "VALUES (?, ?, ?, ?, ?, ?, ?)",
	    AccountId, Email, Secrets::HashPassword(Password), DisplayName, BirthDate,
	    bVerify ? "pending" : "active", Call.Backend.GetClock().NowMs());
	if (bVerify)
	{
		return FAnswer::Json(202, FJson{{"status", "verification_pending"}});
	}
	return FAnswer::Json(201, FJson{{"account_id", AccountId}, {"display_name", DisplayName}});
}

// First half of passkey enrolment: hands out a challenge for an open invitation. The invitation
// isn't used up here, so a client may ask again until Enrol closes it.
FAnswer EnrolmentOptions(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Invite = Body.String("invite");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	if (!InviteIsOpen(Call.Database, Invite))
	{
		return InviteRequired();
	}
	const std::string Challenge = Secrets::NewToken();
	// One challenge is kept per invitation. Asking again overwrites the earlier challenge and its
	// time instead of failing on the duplicate key.
	Call.Database.Run(
	    "INSERT INTO enrolment_challenges (invite, challenge, issued_at) VALUES (?, ?, ?) "
	    "ON CONFLICT(invite) DO UPDATE SET challenge = excluded.challenge, issued_at = excluded.issued_at",
	    Invite, Challenge, Call.Backend.GetClock().NowMs());
	// The user id is the first 32 hex characters of the invitation's digest, so repeated calls
	// with one invitation name the same user to the authenticator.
	return FAnswer::Json(
	    200, FJson{{"challenge", Challenge},
	               {"rp", FJson{{"id", "services.vandrel.example"}, {"name", "Vandrel"}}},
	               {"user", FJson{{"id", Secrets::Digest(Invite).substr(0, 32)},
	                              {"name", Invite},
	                              {"displayName", Invite}}},
	               {"pubKeyCredParams", FJson::array({FJson{{"type", "public-key"}, {"alg", -7}},
	                                                  FJson{{"type", "public-key"}, {"alg", -257}}})},
	               {"timeout", 60000},
	               {"attestation", "none"}});
}

// Second half of enrolment: stores the credential, closes the invitation and removes its
// challenge. All the refusals come before the first write.
FAnswer Enrol(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Invite = Body.String("invite");
	const std::string Label = Body.String("label");
	const FJson& Credential = Body.Object("credential");
	// The credential is looked into only if the body was read without a problem, and the missing
	// id is reported at its nested place, body.credential.id.
	if (!Body.Failed() && StringOr(Credential, "id").empty())
	{
		Body.ProblemAt(FJson::array({"body", "credential", "id"}), "missing", "Field required");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	if (!InviteIsOpen(Call.Database, Invite))
	{
		return InviteRequired();
	}
	// This row is written by EnrolmentOptions, so enrolment must begin there; the 409 tells the
	// client to do that first.
	if (!Call.Database.ScalarInt("SELECT 1 FROM enrolment_challenges WHERE invite = ?", Invite))
	{
		return FAnswer::Refusal(409, "no_enrolment_in_progress",
		                        FJson{{"message", "Ask for enrolment options with this invitation first."}});
	}
	const std::string CredentialId = StringOr(Credential, "id");
	// The credential id is unique across all invitations, so a passkey enrolled with one can't be
	// enrolled again with another.
	if (Call.Database.ScalarInt("SELECT 1 FROM credentials WHERE id = ?", CredentialId))
	{
		return FAnswer::Refusal(409, "credential_exists",
		                        FJson{{"message", "That credential is enrolled already."}});
	}
	const long long Now = Call.Backend.GetClock().NowMs();
	Call.Database.Run(
	    "INSERT INTO credentials (id, invite, label, credential, created_at) VALUES (?, ?, ?, ?, ?)",
	    CredentialId, Invite, Label, WriteJson(Credential), Now);
	Call.Database.Run("UPDATE invites SET used_at = ?, used_by = ? WHERE code = ?", Now, CredentialId,
	                  Invite);
	Call.Database.Run("DELETE FROM enrolment_challenges WHERE invite = ?", Invite);
	return FAnswer::Json(200, FJson{{"credential_id", CredentialId}});
}

// Splits on runs of white space, so doubled or leading spaces make no empty words and a blank text
// gives an empty list.
std::vector<std::string> Words(const std::string& Text)
{
	std::vector<std::string> Out;
	std::istringstream Stream(Text);
	std::string Word;
	while (Stream >> Word)
	{
		Out.push_back(Word);
	}
	return Out;
}

// Gives a principal a service token for one audience. The scopes asked for are granted in full or
// the request is refused; they are not trimmed to what the principal holds.
FAnswer ExchangeAssertion(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string Assertion = Body.String("assertion");
	std::string Audience = Body.String("audience");
	const std::string Scope = Body.OptionalString("scope").value_or(std::string());
	if (Body.Failed())
	{
		return Body.Answer();
	}
	FStatement Principal = Call.Database.Query("SELECT id, scopes FROM principals WHERE assertion_digest = ?",
	                                           Secrets::Digest(Assertion));
	if (!Principal.Step())
	{
		return FAnswer::Refusal(401, "assertion_refused",
		                        FJson{{"message", "This assertion names no principal."}});
	}
	const std::string PrincipalId = Principal.Text(0);
	const std::vector<std::string> Granted = Words(Principal.Text(1));
	// An empty audience means "character". This must be settled before the check against
	// ZoneServices and before the default scopes are picked by its name.
	if (Audience.empty())
	{
		Audience = "character";
	}
	bool bKnownAudience = false;
	for (const FServiceName& Service : ZoneServices)
	{
		bKnownAudience = bKnownAudience || Audience == Service.Service;
	}
	if (!bKnownAudience)
	{
		return FAnswer::Refusal(400, "unknown_audience",
		                        FJson{{"message", "No service is called " + Audience + "."}});
	}
	std::vector<std::string> Asked = Words(Scope);
	// Asking for no scope means all the principal holds for this audience. With "character:read
	// zone:write" granted and the audience "character", the token gets "character:read". If
	// nothing matches, the list stays empty and the token carries an empty scope.
	if (Asked.empty())
	{
		for (const std::string& Word : Granted)
		{
			if (Word.rfind(Audience + ":", 0) == 0)
			{
				Asked.push_back(Word);
			}
		}
	}
	FJson Unknown = FJson::array();
	FJson Missing = FJson::array();
	const std::set<std::string> GrantedSet(Granted.begin(), Granted.end());
	for (const std::string& Word : Asked)
	{
		const size_t Colon = Word.find(':');
		bool bKnown = false;
		for (const FServiceName& Service : ZoneServices)
		{
			// A scope is a service's name, a colon and at least one more character:
			// "character:read" has the right form, "character:" and "read" do not.
			bKnown = bKnown || (Colon != std::string::npos && Word.substr(0, Colon) == Service.Service &&
			                    Colon + 1 < Word.size());
		}
		// A word goes into one list at most: grants are looked up only for words of a known form,
		// so a misspelt service is reported as unknown and not as missing.
		if (!bKnown)
		{
			Unknown.push_back(Word);
		}
		else if (GrantedSet.count(Word) == 0)
		{
			Missing.push_back(Word);
		}
	}
	// Unknown words are answered before missing grants, so a request with both gets the 400; the
	// 403 shows once the words themselves are right.
	if (!Unknown.empty())
	{
		return FAnswer::Refusal(
		    400, "unknown_scope",
		    FJson{{"message", "Some scopes are not this system's."}, {"unknown", Unknown}});
	}
	if (!Missing.empty())
	{
		return FAnswer::Refusal(
		    403, "scope_not_granted",
		    FJson{{"message", "This principal does not hold every scope asked for."}, {"missing", Missing}});
	}
	std::string GrantedScope;
	for (const std::string& Word : Asked)
	{
		// Puts a space before each word but the first, which gives the form that Words splits.
		GrantedScope += (GrantedScope.empty() ? "" : " ") + Word;
	}
	const std::string Token = Tokens::IssueServiceGrant(Call.Backend, Call.Database, PrincipalId, Audience,
	                                                    GrantedScope, GrantSeconds);
	return FAnswer::Json(200, FJson{{"access_token", Token},
	                                {"expires_in", GrantSeconds},
	                                {"token_type", "Bearer"},
	                                {"audience", Audience},
	                                {"scope", GrantedScope}});
}
} // namespace

// These routes are open to anyone because callers come here to obtain a token; the handlers go by
// what the body carries, such as a password, a refresh token, an invitation or an assertion.
void AddAuthRoutes(FRouteTable& Table)
{
	Table.Add(
	    {"auth.login", "auth", "POST", "/player/login", EAccess::Anyone, false, EReplayMark::Header, Login});
	Table.Add({"auth.refresh", "auth", "POST", "/player/refresh", EAccess::Anyone, false, EReplayMark::Header,
	           Refresh});
	Table.Add({"auth.logout", "auth", "POST", "/player/logout", EAccess::Anyone, false, EReplayMark::Header,
	           Logout});
	Table.Add({"auth.register", "auth", "POST", "/player/register", EAccess::Anyone, false,
	           EReplayMark::Header, Register});
	Table.Add({"auth.enrolment_options", "auth", "POST", "/webauthn/register/begin", EAccess::Anyone, false,
	           EReplayMark::Header, EnrolmentOptions});
	Table.Add({"auth.enrol", "auth", "POST", "/webauthn/register/finish", EAccess::Anyone, false,
	           EReplayMark::Header, Enrol});
	Table.Add({"auth.token", "auth", "POST", "/token", EAccess::Anyone, false, EReplayMark::Header,
	           ExchangeAssertion});
}
} // namespace VandrelBackend
