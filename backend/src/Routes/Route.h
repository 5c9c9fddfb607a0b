#pragma once

// One route of one service: its name (as faults and the guide name it), where
// it lives, who may call it, whether it is a keyed write, how a replay of a
// keyed write is marked, and the handler.

#include "Answer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace httplib
{
struct Request;
}

namespace VandrelBackend
{
class FBackend;
class FDatabase;

enum class EAccess
{
	// No credential is asked for.
	Anyone,
	// A player's access token from auth-service.
	Player,
	// The service's own token (the zone's token file for that service).
	Service,
	// Only in test mode; no credential.
	TestMode,
};

// How the answer to a repeated request under a recorded key says it is a replay.
enum class EReplayMark
{
	// The header "Idempotency-Replayed: true".
	Header,
	// The header, and the body's "replayed" member set to true.
	HeaderAndBody,
	// The header, and 200 in place of the recorded 201.
	HeaderAndStatus200,
};

// One request as its handler sees it. The handler runs inside the request's
// transaction and may refuse at any point: a refusal (a status of 400 or more)
// rolls back everything the handler wrote.
struct FCall
{
	FBackend& Backend;
	FDatabase& Database;
	const httplib::Request& Request;
	// The path's {placeholders}, in order.
	std::vector<std::string> Params;
	// The body parsed as JSON; null when there was none or it was not JSON.
	FJson Body;
	bool bBodyIsJson = false;
	// The body for a reader of its members; null when it was not JSON.
	const FJson* JsonBody() const { return bBodyIsJson ? &Body : nullptr; }
	// The caller: an account id for a player route, the service's name for a
	// zone route, empty otherwise.
	std::string Principal;
	// Only for a keyed write: the key.
	std::string IdempotencyKey;
};

using FHandler = std::function<FAnswer(FCall&)>;

// A write's body is at most this many bytes unless its route says otherwise; a
// read takes none.
constexpr size_t DefaultBodyBytes = 64 * 1024;

struct FRoute
{
	std::string Name;
	std::string Service;
	std::string Method;
	std::string Path;
	EAccess Access = EAccess::Anyone;
	bool bKeyed = false;
	EReplayMark Replay = EReplayMark::Header;
	FHandler Handler;
	// The most body bytes the route reads (past it: 413, the body unread);
	// unset for the default.
	std::optional<size_t> BodyBound = std::nullopt;

	size_t MaxBodyBytes() const { return BodyBound.value_or(Method == "GET" ? 0 : DefaultBodyBytes); }
};

class FRouteTable
{
public:
	void Add(FRoute Route);
	// The route whose service, method and path template match; its
	// placeholders' values in OutParams. bOutPathKnown tells a path that exists
	// under another method (405) from one that does not (404).
	const FRoute* Match(const std::string& Service, const std::string& Method, const std::string& Path,
	                    std::vector<std::string>& OutParams, bool& bOutPathKnown) const;
	const FRoute* FindByName(const std::string& Name) const;
	const std::vector<FRoute>& GetRoutes() const { return Routes; }

private:
	std::vector<FRoute> Routes;
};

// The route registrations, one per service (each in its own file).
void AddAuthRoutes(FRouteTable& Table);
void AddCharacterPlayerRoutes(FRouteTable& Table);
void AddCharacterZoneRoutes(FRouteTable& Table);
void AddProgressRoutes(FRouteTable& Table);
void AddItemRoutes(FRouteTable& Table);
void AddContentRoutes(FRouteTable& Table);
void AddEconomyRoutes(FRouteTable& Table);
void AddEcosystemRoutes(FRouteTable& Table);
void AddSocialRoutes(FRouteTable& Table);
void AddTelemetryRoutes(FRouteTable& Table);
void AddTestRoutes(FRouteTable& Table);
} // namespace VandrelBackend
