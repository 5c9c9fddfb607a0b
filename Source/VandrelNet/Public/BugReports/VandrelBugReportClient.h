#pragma once

// The player's bug reports to social-service. Every report is written into the
// outbox first, then posted (POST "/player/bugs" with the player's bearer and
// the report's key as its "Idempotency-Key"); its file is deleted only when
// the service accepted or finally refused it. Files that stay go again, one
// per trigger, under the same key: at sign-in, when a zone map has loaded as a
// network client, and every 60 seconds while the game stays in that zone. A
// 429 holds those drains for the seconds its body names (60 without), while a
// report the player sends still goes at once.
//
// A report is only ever sent under the account it was written for: the outbox
// records that account beside the file, and a drain passes over reports of
// another account (they wait for their own player). A report written without
// a session belongs to nobody and goes with the next session.
//
// Section [/Script/VandrelNet.VandrelBugReportClient] of the Game file:
// BaseUrl (pinned in a released client; every trailing "/" removed).
//
// Game thread only: the sends, the completion (which holds the client
// weakly), the ticker and the sign-in and map-load notifications.

#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Interfaces/IHttpRequest.h"
#include "Internationalization/Text.h"
#include "Misc/DateTime.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAuthTypes.h"
#include "VandrelBugOutbox.h"
#include "VandrelBugReport.h"
#include "VandrelBugReportDocument.h"

#include <memory>

class UVandrelAuthClient;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVandrelBugReportAnswered, bool, bRefusal, const FText&,
                                             Message);

class UVandrelBugReportClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelBugReportClient, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelBugReportClient");
	static constexpr float DrainSeconds = 60.0f;

	UVandrelBugReportClient();

	// When a send ends, as FinishSend decides: a drained report is heard of
	// only when it was sent.
	FVandrelBugReportAnswered OnAnswered;

	// A player's client only: a dedicated zone server has no player to report.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Unbinds everything; the files stay for the next run.
	void Deinitialize() override;

	const FString& GetBaseUrl() const { return BaseUrl; }
	int32 GetOutboxCount() const { return Outbox ? Outbox->Count() : 0; }
	FString GetOutboxDirectory() const { return Outbox ? Outbox->GetDirectory() : FString(); }
	bool IsRequestInFlight() const { return bRequestInFlight; }
	bool IsInZone() const { return bInZone; }
	// No drain before this moment (UTC).
	FDateTime GetNextDrainUtc() const { return NextDrainUtc; }

	// Stores Report under Key (a fresh GUID per report card) and posts it.
	void SendReport(const FVandrelBugReport& Report, const FString& Key);

	// Bound to the auth client's sign-in, the engine's map load and the core
	// ticker; public for tests that drive them.
	void HandleSignedIn(const FVandrelPlayerIdentity& Identity);
	void HandleMapLoaded(UWorld* World);
	bool HandleDrainTick(float DeltaSeconds);

	// Posts the oldest report the signed-in player may send, when nothing is on
	// its way and no rate limit holds. Reason is for the log only.
	void DrainOutbox(const TCHAR* Reason);

private:
	void PostReport(const FString& Key, const FString& Body, const FString& OutboxPath, bool bFromDrain);
	void HandleSendAnswer(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully,
	                      const FString& OutboxPath, bool bFromDrain);
	void FinishSend(EVandrelBugSendOutcome Outcome, int32 RetrySeconds, const FString& OutboxPath,
	                bool bFromDrain, int32 Status);
	UVandrelAuthClient* FindAuthClient() const;
	// The account of the session a report may be sent under; empty without one.
	FString SignedInAccount() const;

	FString BaseUrl;
	std::unique_ptr<FVandrelBugOutbox> Outbox;
	bool bRequestInFlight = false;
	bool bInZone = false;
	FDateTime NextDrainUtc;
	FDelegateHandle MapLoadedHandle;
	FTSTicker::FDelegateHandle DrainTickerHandle;
	TWeakObjectPtr<UVandrelAuthClient> AuthClient;
};
