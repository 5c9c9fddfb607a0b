#pragma once

// Bearer tokens and tickets. A player's access token and refresh token come
// from auth-service's sign-in; a service token is written into the service's
// token file for the zone (or granted by auth-service's token exchange). Only
// their digests are stored.

#include "Database.h"

#include <string>

namespace VandrelBackend
{
class FBackend;

struct FPlayerSession
{
	std::string AccessToken;
	std::string RefreshToken;
	long long ExpiresIn = 0;
	long long RefreshExpiresIn = 0;
};

enum class EBearerCheck
{
	Accepted,
	// No "Authorization: Bearer <token>" header.
	Missing,
	// A token this program never issued, or one revoked.
	Unknown,
	Expired,
};

struct FBearer
{
	EBearerCheck Check = EBearerCheck::Missing;
	// "player" or "service".
	std::string Kind;
	// The account id of a player token, the principal of a service token.
	std::string Subject;
	std::string Audience;
};

namespace Tokens
{
FPlayerSession IssuePlayerSession(FBackend& Backend, FDatabase& Database, const std::string& AccountId);
// A token of auth-service's exchange, for an audience and its scopes.
std::string IssueServiceGrant(FBackend& Backend, FDatabase& Database, const std::string& Principal,
                              const std::string& Audience, const std::string& Scope, long long ExpiresIn);
FBearer CheckBearer(FDatabase& Database, const std::string& AuthorizationHeader, long long NowMs);
// Revokes a refresh token and the access tokens issued with it.
void RevokeRefresh(FDatabase& Database, const std::string& RefreshDigest, long long NowMs);
} // namespace Tokens
} // namespace VandrelBackend
