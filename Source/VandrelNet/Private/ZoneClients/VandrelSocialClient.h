#pragma once

// The zone's client of social-service for chat: the zone's channel, joins and
// leaves, channel lists, history and chat lines.
//
// Section [/Script/VandrelNet.VandrelSocialClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8003), ServiceTokenPath
// ("/etc/vandrel/social-service.token"), RequestTimeoutSeconds (5).
//
// Thread: game thread.

#include "VandrelServiceAddressOwner.h"

class UVandrelSocialClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelSocialClient, UVandrelServiceAddressOwner)

public:
	UVandrelSocialClient();

	// Starts with the configured values (through Configure).
	void Initialize(FSubsystemCollectionBase& Collection) override;

	// Points the client at InBaseUrl with the token in InServiceTokenPath and
	// the time limit InRequestTimeoutSeconds, at once: the address is
	// normalised and logged and the token read, as at start. Native code only:
	// it decides which file is sent to which host, so nothing reachable from
	// configuration, the console or a remote call may call it.
	void Configure(const FString& InBaseUrl, const FString& InServiceTokenPath,
	               float InRequestTimeoutSeconds);

	// Why a chat request would not be sent; the token as held.
	FString DescribeWhyNotSent() const;
	// True when a token and an address are held (the token file re-read first
	// when it changed); otherwise one Verbose line saying this client is not
	// attempting Phrase and why.
	bool CanAttempt(const FString& Phrase);

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	const TCHAR* GetNoAddressLine() const override;
};
