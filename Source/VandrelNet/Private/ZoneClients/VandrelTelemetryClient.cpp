/*
 * Gives the shared service start the keys, defaults and log sentences for telemetry-service. That
 * start normalises the address, logs one of the two address sentences below and then reads the
 * token, which logs either DescribeTokenRead's line or the Token wording. The batch size, queue
 * bound and heartbeat interval are held here for the getters and shown in the address line.
 */
#include "VandrelTelemetryClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelTelemetryClient, VandrelNet)
{
	// Each string is the key looked up in the configuration. Renaming one leaves an existing
	// setting unread and the member's default in force, such as 200 for MaxBatch.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelTelemetryClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelTelemetryClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelTelemetryClient::RequestTimeoutSeconds)
	    .Config(TEXT("MaxBatch"), &UVandrelTelemetryClient::MaxBatch)
	    .Config(TEXT("MaxPending"), &UVandrelTelemetryClient::MaxPending)
	    .Config(TEXT("SessionHeartbeatSeconds"), &UVandrelTelemetryClient::SessionHeartbeatSeconds);
}

namespace
{
// The first text is formatted with the token path and then the cause, so its two %s must stay in
// that order.
const FVandrelTokenWording Token{
    TEXT("telemetry: no telemetry token (%s: %s), so no session this zone hosts is sent: every start, "
         "heartbeat and "
         "end waits in the queue, vandrel_zone_session_events_pending climbs, and the hour is not measured. "
         "Nothing "
         "is being sent -- this is NOT a service outage."),
    TEXT("that file does not exist; the zone host's vandrel-telemetry-token.timer mints it once "
         "telemetry:write is "
         "granted to the zone's principal -- see VandrelTelemetryClient and VDL-0161")};
} // namespace

UVandrelTelemetryClient::UVandrelTelemetryClient()
{
	// Loopback, so that a zone missing this key sends its telemetry token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8007");
	ServiceTokenPath = TEXT("/etc/vandrel/telemetry-service.token");
}

const FVandrelTokenWording& UVandrelTelemetryClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelTelemetryClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("telemetry: a telemetry token was read from %s"), *ServiceTokenPath);
}

FString UVandrelTelemetryClient::DescribeAddress() const
{
	// The arguments must follow the placeholders in order and type. With the default settings the
	// line ends "timeout 5.0 s, batches of up to 200, queue bound 2000, session heartbeat every
	// 300 s".
	return FString::Printf(
	    TEXT("telemetry: telemetry-service at %s, timeout %.1f s, batches of up to %d, queue bound "
	         "%d, session heartbeat every %.0f s"),
	    *BaseUrl, RequestTimeoutSeconds, MaxBatch, MaxPending, SessionHeartbeatSeconds);
}

const TCHAR* UVandrelTelemetryClient::GetNoAddressLine() const
{
	// Takes the place of DescribeAddress's line when BaseUrl is empty; the token file is still
	// read afterwards.
	return TEXT(
	    "telemetry: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, because "
	    "an unquoted // is a comment. No session this zone hosts will be measured.");
}
