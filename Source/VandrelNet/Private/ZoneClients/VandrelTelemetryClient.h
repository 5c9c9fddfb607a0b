#pragma once

// The zone's client of telemetry-service: the session events of the players it
// hosts, sent in batches from a bounded queue.
//
// Section [/Script/VandrelNet.VandrelTelemetryClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8007), ServiceTokenPath
// ("/etc/vandrel/telemetry-service.token"), RequestTimeoutSeconds (5), MaxBatch
// (200 events a batch), MaxPending (2000 queued events), SessionHeartbeatSeconds
// (300).
//
// Thread: game thread.

#include "VandrelServiceAddressOwner.h"

class UVandrelTelemetryClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelTelemetryClient, UVandrelServiceAddressOwner)

public:
	UVandrelTelemetryClient();

	int32 GetMaxBatch() const { return MaxBatch; }
	int32 GetMaxPending() const { return MaxPending; }
	float GetSessionHeartbeatSeconds() const { return SessionHeartbeatSeconds; }

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	const TCHAR* GetNoAddressLine() const override;

	// Configuration keys.
	int32 MaxBatch = 200;
	int32 MaxPending = 2000;
	float SessionHeartbeatSeconds = 300.0f;
};
