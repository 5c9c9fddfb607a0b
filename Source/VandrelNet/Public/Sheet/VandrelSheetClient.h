#pragma once

// The zone's character-service client for a character's sheet and
// whereabouts, and the owner of the character-service token that every other
// character-service client of the zone borrows (GetAuthorizationHeader). It
// reads a character's sheet when a player has joined, reports a departure when
// a player leaves or the zone shuts down, and sends periodic position saves of
// the players still in the zone. It keeps no per-character state: every read,
// departure and save is independent; only the token and the counters last.
//
// Section [/Script/VandrelNet.VandrelSheetClient]: RequestTimeoutSeconds (5),
// ServiceTokenPath ("/etc/vandrel/character-service.token"). The address is the
// admission client's BaseUrl, looked up at each use.
//
// Thread: game thread. Completions hold only a weak reference to the client:
// a sheet read whose client is gone ends silently; a departure or save still
// logs its answer, and a save still calls its delegate.

#include "Delegates/Delegate.h"
#include "Math/Vector.h"
#include "Misc/Optional.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNotSent.h"
#include "VandrelServiceGlue.h"
#include "VandrelServiceTokenOwner.h"
#include "VandrelSheetRead.h"
#include "VandrelZoneRequest.h"

DECLARE_DELEGATE_OneParam(FVandrelSheetReadComplete, const FVandrelSheetRead&);
DECLARE_DELEGATE_OneParam(FVandrelPositionSaveComplete, EVandrelWriteVerdict);

class UVandrelSheetClient : public UVandrelServiceTokenOwner
{
	DECLARE_VANDREL_CLASS(UVandrelSheetClient, UVandrelServiceTokenOwner)

public:
	UVandrelSheetClient();

	// Makes the admission client start first (so that its address is trimmed),
	// then reads the token.
	void Initialize(FSubsystemCollectionBase& Collection) override;

	// Reads the sheet of CharacterId (GET /characters/<id>). Completes exactly
	// once, possibly before it returns: at once as Unavailable without an id, a
	// token or an address; otherwise with the answer (Read, Stale, Malformed or
	// Unavailable), after at most one re-send when nothing answered.
	// ExpectedStatsVersion: the version the admission named; 0 when unknown.
	void RequestSheet(const FString& CharacterId, int64 ExpectedStatsVersion,
	                  FVandrelSheetReadComplete Completion);

	// Records where CharacterId stood when it left (POST
	// /characters/<id>/departure, no idempotency key, never sent again). True
	// when the request was started; its answer is only counted and logged.
	bool ReportDeparture(const FString& CharacterId, FName Region, const TOptional<FVector>& Position);
	// The same as a periodic position save; Completion gets the write verdict
	// (also when the client is gone by then). False: nothing was sent and
	// Completion is never called.
	bool SavePosition(const FString& CharacterId, FName Region, const TOptional<FVector>& Position,
	                  FVandrelPositionSaveComplete Completion);

	// Why a departure or save of CharacterId would not be sent; the token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;
	// True when a token and an address are held (the token file re-read first
	// when it changed); otherwise one Verbose line saying this client is not
	// attempting Phrase ("a sheet fetch") and why.
	bool CanAttempt(const FString& Phrase);

	// The character-service bearer every character-service client of the zone
	// sends: re-reads the token file first when it changed, then the held value
	// ("Bearer <token>", empty without a token).
	const FString& GetAuthorizationHeader();

	// Reads a 200's body into a sheet (Read or Stale) or says why it is Malformed.
	static FVandrelSheetRead ParseSheet(const FString& Body, int64 ExpectedStatsVersion);

	// Answers of departures and position saves by write verdict, and the
	// requests on the wire; the shutdown drain waits for the sum of the two
	// in-flight counts to reach zero.
	int64 DeparturesRecorded = 0;
	int64 DeparturesRefused = 0;
	int64 DeparturesUnanswered = 0;
	int64 PositionSavesRecorded = 0;
	int64 PositionSavesRefused = 0;
	int64 PositionSavesUnanswered = 0;
	int64 DeparturesInFlight = 0;
	int64 PositionSavesInFlight = 0;

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;

private:
	FString GetCharacterServiceAddress() const;
	FVandrelNotSentFacts DescribeFactsAsHeld(const FString* CharacterId) const;
	bool CanAttemptAsHeld(const FString& Phrase) const;

	void SendSheetRead(const FString& CharacterId, int64 ExpectedStatsVersion,
	                   FVandrelSheetReadComplete Completion);
	void HandleSheetAnswer(const FString& CharacterId, int64 ExpectedStatsVersion,
	                       const FVandrelSheetReadComplete& Completion, const FVandrelZoneAnswer& Answer);

	FVandrelZoneRequest ConfigureDepartureRequest(const FString& CharacterId, FName Region,
	                                              const TOptional<FVector>& Position, bool bIsPeriodic) const;
	// Both run whether or not the client still exists.
	static void HandleDepartureAnswer(const TWeakObjectPtr<UVandrelSheetClient>& Client,
	                                  const FString& CharacterId, const FString& TokenPath,
	                                  const FVandrelZoneAnswer& Answer);
	static void HandlePositionSaveAnswer(const TWeakObjectPtr<UVandrelSheetClient>& Client,
	                                     const FString& CharacterId,
	                                     const FVandrelPositionSaveComplete& Completion,
	                                     const FVandrelZoneAnswer& Answer);
};
