/*
 * Issues, checks and revokes the tokens held in the tokens and refresh_tokens tables. A caller
 * gets the plain token once; the rows hold its digest, and CheckBearer hashes what it is shown to
 * find them. Lifetimes arrive in seconds and are stored as end times in milliseconds.
 */
#include "Tokens.h"

#include "Backend.h"
#include "Secrets.h"

namespace VandrelBackend
{
namespace Tokens
{
FPlayerSession IssuePlayerSession(FBackend& Backend, FDatabase& Database, const std::string& AccountId)
{
	const long long Now = Backend.GetClock().NowMs();
	FPlayerSession Session;
	Session.AccessToken = Secrets::NewToken();
	Session.RefreshToken = Secrets::NewToken();
	Session.ExpiresIn = Backend.GetOptions().AccessSeconds;
	Session.RefreshExpiresIn = Backend.GetOptions().RefreshSeconds;
	const std::string RefreshDigest = Secrets::Digest(Session.RefreshToken);
	Database.Run("INSERT INTO refresh_tokens (digest, account_id, expires_at) VALUES (?, ?, ?)",
	             RefreshDigest, AccountId, Now + Session.RefreshExpiresIn * 1000);
	// refresh_digest ties the access token to its refresh token; RevokeRefresh finds it by this
	// column.
	Database.Run("INSERT INTO tokens (digest, kind, subject, audience, refresh_digest, expires_at) "
	             "VALUES (?, 'player', ?, 'character', ?, ?)",
	             Secrets::Digest(Session.AccessToken), AccountId, RefreshDigest,
	             Now + Session.ExpiresIn * 1000);
	return Session;
}

std::string IssueServiceGrant(FBackend& Backend, FDatabase& Database, const std::string& Principal,
                              const std::string& Audience, const std::string& Scope, long long ExpiresIn)
{
	const std::string Token = Secrets::NewToken();
	Database.Run("INSERT INTO tokens (digest, kind, subject, audience, scope, expires_at) "
	             "VALUES (?, 'service', ?, ?, ?, ?)",
	             Secrets::Digest(Token), Principal, Audience, Scope,
	             Backend.GetClock().NowMs() + ExpiresIn * 1000);
	return Token;
}

FBearer CheckBearer(FDatabase& Database, const std::string& Header, long long NowMs)
{
	// Starts as Missing, which is what a header that is too short or has another scheme returns.
	FBearer Bearer;
	const std::string Prefix = "bearer ";
	if (Header.size() <= Prefix.size())
	{
		return Bearer;
	}
	for (size_t Index = 0; Index < Prefix.size(); ++Index)
	{
		// The scheme matches in any case. The cast is needed because tolower is undefined for
		// negative values.
		if (static_cast<char>(std::tolower(static_cast<unsigned char>(Header[Index]))) != Prefix[Index])
		{
			return Bearer;
		}
	}
	const std::string Token = Header.substr(Prefix.size());
	FStatement Row = Database.Query("SELECT kind, subject, audience, expires_at FROM tokens WHERE digest = ?",
	                                Secrets::Digest(Token));
	if (!Row.Step())
	{
		Bearer.Check = EBearerCheck::Unknown;
		return Bearer;
	}
	// Filled in before the expiry is judged, so an Expired result also says whose token it was.
	Bearer.Kind = Row.Text(0);
	Bearer.Subject = Row.Text(1);
	Bearer.Audience = Row.Text(2);
	const long long ExpiresAt = Row.Int(3);
	// Service tokens from the token files carry no end (0).
	Bearer.Check = ExpiresAt != 0 && NowMs >= ExpiresAt ? EBearerCheck::Expired : EBearerCheck::Accepted;
	return Bearer;
}

void RevokeRefresh(FDatabase& Database, const std::string& RefreshDigest, long long NowMs)
{
	// The null test keeps the time of the first revocation when a token is revoked again.
	Database.Run("UPDATE refresh_tokens SET revoked_at = ? WHERE digest = ? AND revoked_at IS NULL", NowMs,
	             RefreshDigest);
	// Deleting the rows ends access at once: CheckBearer then reports Unknown.
	Database.Run("DELETE FROM tokens WHERE refresh_digest = ?", RefreshDigest);
}
} // namespace Tokens
} // namespace VandrelBackend
