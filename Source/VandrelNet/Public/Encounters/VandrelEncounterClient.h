#pragma once

// The zone's client of ecosystem-service for encounters: it reads the
// neighbours of the zone's region, opens a fight when a creature takes its
// first hit and resolves it when it ends, naming who hit the creature. Opens
// and resolutions carry no idempotency key and are never sent twice: nothing
// answered means the world was not told, and the zone moves on. A resolution
// never overtakes its fight's open (FVandrelEncounterOrder).
//
// Section [/Script/VandrelNet.VandrelEncounterClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8006), ServiceTokenPath
// ("/etc/vandrel/ecosystem-service.token"), RequestTimeoutSeconds (5).
//
// Thread: game thread. An open's or a resolution's completion holds only a
// weak reference to the client: with the client gone it only logs. A
// neighbours read holds nothing of the client and completes regardless.

#include "Delegates/Delegate.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelEncounterOrder.h"
#include "VandrelEncounterParticipant.h"
#include "VandrelRegionNeighbours.h"
#include "VandrelServiceAddressOwner.h"
#include "VandrelServiceGlue.h"

struct FVandrelZoneAnswer;

// (EncounterId, Verdict) once for every resolution that finishes.
DECLARE_DELEGATE_TwoParams(FVandrelResolutionAnswered, const FString&, EVandrelWriteVerdict);
DECLARE_DELEGATE_OneParam(FVandrelNeighboursAnswered, const FVandrelRegionNeighbours&);

class UVandrelEncounterClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelEncounterClient, UVandrelServiceAddressOwner)

public:
	UVandrelEncounterClient();

	// GET /ecosystem/regions/<region, lower case>, with no credential. False,
	// silently, without an address or a region; otherwise OnAnswered is called
	// once, even if this client is gone by then. Never sent twice.
	bool RequestNeighbours(FName Region, FVandrelNeighboursAnswered OnAnswered);

	// POST /ecosystem/encounters. True when the open was sent; false without an
	// encounter id (silently), a token or an address (a Verbose line each).
	bool Open(const FString& EncounterId, FName Region, const FString& CreatureId, int32 CreatureLevel);
	// POST /ecosystem/encounters/<id>/resolution, held while the fight's open
	// is on the wire. True when it was sent or held; false as Open.
	// Resolution is the word the service knows ("killed", "disengaged",
	// "abandoned", "redirected"); RedirectedTo the destination region.
	bool Resolve(const FString& EncounterId, const FString& Resolution, int32 Heads, const FString& AbilityId,
	             const FString& RedirectedTo, double Scorch,
	             const TArray<FVandrelEncounterParticipant>& Participants);

	// Why an Open or Resolve about EncounterId would not be sent; the token as held.
	FString DescribeWhyNotSent(const FString& EncounterId) const;
	// True when a token and an address are held (the token file re-read first
	// when it changed); otherwise one Verbose line saying this client is not
	// attempting Phrase and why.
	bool CanAttempt(const FString& Phrase);

	// The zone's game mode binds it to its quest keeper, which gives kill
	// credit for resolutions that were not refused. Called only while this
	// client exists.
	FVandrelResolutionAnswered OnResolutionAnswered;

	// Answers by kind and write verdict (201 counts as 200); they only grow.
	int64 OpensRecorded = 0;
	int64 OpensRefused = 0;
	int64 OpensUnanswered = 0;
	int64 ResolutionsRecorded = 0;
	int64 ResolutionsRefused = 0;
	int64 ResolutionsUnanswered = 0;
	// Opens and resolutions on the wire plus resolutions held; the shutdown
	// drain waits for it to reach zero. Neighbour reads are not counted.
	int64 RequestsInFlight = 0;

	const FVandrelEncounterOrder& GetOrder() const { return Order; }

	// 201 counts as 200; otherwise the shared write verdict.
	static EVandrelWriteVerdict JudgeAnswer(const FVandrelZoneAnswer& Answer);

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	FString GetNoAddressLine() const override;

private:
	// Refreshes the token, then the checks Open and Resolve share.
	bool CanSend(const FString& EncounterId, const TCHAR* Phrase);
	// Hands one open or resolution to the HTTP module; false when the module
	// refused it (it said why), and then nothing of it is counted or held.
	bool Send(bool bIsOpen, const FString& EncounterId, const FString& Url, const FString& Body);
	static void HandleAnswer(const TWeakObjectPtr<UVandrelEncounterClient>& Client, bool bIsOpen,
	                         const FString& EncounterId, const FString& TokenPath,
	                         const FVandrelZoneAnswer& Answer);
	void ReleaseHeld(const FString& EncounterId);

	FVandrelEncounterOrder Order;
};
