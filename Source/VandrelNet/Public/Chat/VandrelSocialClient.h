#pragma once

// The zone's client of social-service for chat: the zone's channel, joins and
// leaves, channel lists, history and chat lines. social-service judges a
// line's text, mutes and rate limits; the zone judges who may speak where, and
// this client carries its six kinds of request and hands each answer back as
// one record. Only a line is ever sent twice (once more, under the same key,
// when nothing answered); the zone asks again for anything else it needs.
//
// Section [/Script/VandrelNet.VandrelSocialClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8003), ServiceTokenPath
// ("/etc/vandrel/social-service.token"), RequestTimeoutSeconds (5).
//
// Thread: game thread. Completions hold only a weak reference to the client:
// with the client gone, a channel operation still completes (uncounted) and a
// line completes never.

#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelServiceAddressOwner.h"
#include "VandrelSocialAnswers.h"

class FVandrelRoute;
struct FVandrelZoneAnswer;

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

	// Each operation answers true when its request is on the wire, and then
	// calls its completion exactly once; false when nothing was sent (empty
	// arguments silently, no token or address with a Verbose line), and the
	// completion is never called. Ids are escaped into the routes.

	// PUT /chat/channels/zone/<region>: makes sure the region's channel exists
	// and learns its id. RegionId in lower case.
	bool EnsureZoneChannel(const FString& RegionId, FVandrelSocialCallback<FVandrelChannelAnswer> Completion);
	// POST /chat/channels/<channel>/members with {"character_id"}.
	bool JoinChannel(const FString& ChannelId, const FString& CharacterId,
	                 FVandrelSocialCallback<FVandrelChannelAnswer> Completion);
	// DELETE /chat/channels/<channel>/members/<character>.
	bool LeaveChannel(const FString& ChannelId, const FString& CharacterId,
	                  FVandrelSocialCallback<FVandrelChannelAnswer> Completion);
	// GET /characters/<character>/chat/channels.
	bool ListChannels(const FString& CharacterId,
	                  FVandrelSocialCallback<FVandrelChannelListAnswer> Completion);
	// GET /chat/channels/<channel>/messages?reader_id=<reader>&limit=<n>, n the
	// caller's Limit but at most 200.
	bool ReadHistory(const FString& ChannelId, const FString& ReaderId, int32 Limit,
	                 FVandrelSocialCallback<FVandrelChatHistoryAnswer> Completion);
	// POST /chat/messages under IdempotencyKey (one per accepted line, never
	// reused), to ChannelId or, when given, to RecipientId alone. An empty key is
	// a bug of the caller and logged as one.
	bool PostLine(const FString& SenderId, const FString& ChannelId, const FString& RecipientId,
	              const FString& Body, const FString& IdempotencyKey,
	              FVandrelSocialCallback<FVandrelChatPostAnswer> Completion);

	// Adds one to the counter of Outcome (0 recorded, 1 refused, anything else
	// unanswered) of Route (0 to 5, see EVandrelSocialOperation; any other route
	// counts nothing).
	void CountAnswer(uint8 Route, uint8 Outcome);

	// Final answers by route and outcome, read by the zone's metrics page; a
	// line answered on its retry counts once.
	int64 RecordedByRoute[VandrelSocialOperationCount] = {};
	int64 RefusedByRoute[VandrelSocialOperationCount] = {};
	int64 UnansweredByRoute[VandrelSocialOperationCount] = {};
	// Requests on the wire (a line counts once across its two deliveries); the
	// zone's shutdown drain does not wait for it.
	int64 RequestsInFlight = 0;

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
	FString GetNoAddressLine() const override;

private:
	// The shared start of every operation after its own argument checks: the
	// token as refreshed at the operation's start, and the address.
	bool CanSend(const TCHAR* Phrase) const;
	// Starts one request of a channel operation; OnAnswer runs whether or not
	// the client still exists (the in-flight count is lowered first when it does).
	bool SendRequest(
	    const FString& Verb, const FVandrelRoute& Route, const FString& Body,
	    TFunction<void(const TWeakObjectPtr<UVandrelSocialClient>&, const FVandrelZoneAnswer&)> OnAnswer);
	void HandleLineAnswer(const FString& SenderId, const FString& IdempotencyKey,
	                      const FVandrelSocialCallback<FVandrelChatPostAnswer>& Completion,
	                      const FVandrelZoneAnswer& Answer);
};
