/*
 * Sends the player's bug reports to social-service and retries the ones that did not get through.
 * A new report is first written to the outbox and then posted; FinishSend decides from the outcome
 * whether its file goes and whether the player is told. Sign-in, joining a zone and a ticker while
 * in a zone each try to drain one waiting report through the same posting path. New and drained
 * reports share a single in-flight flag, so at most one request runs at a time.
 */
#include "VandrelBugReportClient.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/EngineFlavour.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelAuthClient.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelServiceUrl.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(UVandrelBugReportClient, VandrelNet)
{
	// BaseUrl is filled from the Game config. HandleSignedIn has to be registered too, because a
	// dynamic delegate finds its target by function name.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelBugReportClient::BaseUrl)
	    .Function(TEXT("GetBaseUrl"), &UVandrelBugReportClient::GetBaseUrl)
	    .Function(TEXT("GetOutboxCount"), &UVandrelBugReportClient::GetOutboxCount)
	    .Function(TEXT("GetOutboxDirectory"), &UVandrelBugReportClient::GetOutboxDirectory)
	    .Function(TEXT("IsRequestInFlight"), &UVandrelBugReportClient::IsRequestInFlight)
	    .Function(TEXT("HandleSignedIn"), &UVandrelBugReportClient::HandleSignedIn);
}

namespace
{
// A report the player sends while another is on its way was never put to the
// service, so the player is not told that the service kept quiet.
const TCHAR* const WaitingWords =
    TEXT("Another report is still on its way -- this one is kept and sent later");
} // namespace

UVandrelBugReportClient::UVandrelBugReportClient() = default;

bool UVandrelBugReportClient::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningDedicatedServer();
}

void UVandrelBugReportClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The auth client must exist before this goes on, since it is looked up and bound to further
	// down.
	Collection.InitializeDependency<UVandrelAuthClient>();
	BaseUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("BaseUrl"), BaseUrl,
	                                          VandrelNetBuild::SocialBaseUrl());
	// PostReport appends a path that starts with a slash, so all trailing ones are removed.
	while (BaseUrl.EndsWith(TEXT("/")))
	{
		BaseUrl.LeftChopInline(1);
	}
	if (BaseUrl.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "bug reports: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, "
		        "because an unquoted // is a comment. Reports will be kept in the outbox and never sent in "
		        "this build."));
	}
	// Made before the bindings below, so their handlers find an outbox when they first run.
	Outbox =
	    std::make_unique<FVandrelBugOutbox>(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("BugReports")));
	if (UVandrelAuthClient* Auth = FindAuthClient())
	{
		Auth->OnPlayerSignedIn.AddUniqueDynamic(this, &UVandrelBugReportClient::HandleSignedIn);
		// Remembered so that Deinitialize can unbind from this same object, if it is still there
		// by then.
		AuthClient = Auth;
	}
	MapLoadedHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(
	    this, &UVandrelBugReportClient::HandleMapLoaded);
	DrainTickerHandle = FTSTicker::GetCoreTicker().AddTicker(
	    FTickerDelegate::CreateWeakLambda(this, [this](float Delta) { return HandleDrainTick(Delta); }),
	    DrainSeconds);
	UE_LOG(LogVandrelNet, Log, TEXT("social-service (bug reports) at %s, outbox %s holding %d report(s)"),
	       *BaseUrl, *Outbox->GetDirectory(), Outbox->Count());
}

void UVandrelBugReportClient::Deinitialize()
{
	// The ticker, map and sign-in hooks are removed before the outbox is released, so none of them
	// can start a drain without one.
	if (DrainTickerHandle.IsValid())
	{
		FTSTicker::RemoveTicker(DrainTickerHandle);
		DrainTickerHandle.Reset();
	}
	FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(MapLoadedHandle);
	MapLoadedHandle.Reset();
	if (UVandrelAuthClient* Auth = AuthClient.Get())
	{
		Auth->OnPlayerSignedIn.RemoveDynamic(this, &UVandrelBugReportClient::HandleSignedIn);
	}
	AuthClient.Reset();
	Outbox.reset();
	Super::Deinitialize();
}

UVandrelAuthClient* UVandrelBugReportClient::FindAuthClient() const
{
	return UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance());
}

// Empty when there is no usable access token. SendReport stores the result beside the report, and
// DrainOutbox compares it with that record.
FString UVandrelBugReportClient::SignedInAccount() const
{
	const UVandrelAuthClient* Auth = FindAuthClient();
	if (Auth == nullptr || Auth->CheckAccessToken() != EVandrelAuthFailure::None)
	{
		return FString();
	}
	return Auth->GetPlayerIdentity().AccountId;
}

void UVandrelBugReportClient::HandleSignedIn(const FVandrelPlayerIdentity& Identity)
{
	DrainOutbox(TEXT("sign-in"));
}

void UVandrelBugReportClient::HandleMapLoaded(UWorld* World)
{
	// A world running as a network client counts as being in a zone. Any other map clears the
	// flag, which stops the ticker's drains until the next join.
	if (World != nullptr && World->GetNetMode() == NM_Client)
	{
		bInZone = true;
		DrainOutbox(TEXT("zone join"));
		return;
	}
	bInZone = false;
}

bool UVandrelBugReportClient::HandleDrainTick(float DeltaSeconds)
{
	if (bInZone)
	{
		DrainOutbox(TEXT("the 60-second tick"));
	}
	// True keeps the ticker running, also outside a zone, where it does nothing.
	return true;
}

// The copy is written before the post, so a report that cannot be sent now is still there for a
// drain. A blank description ends here with a log line only: no file, no request and no broadcast.
void UVandrelBugReportClient::SendReport(const FVandrelBugReport& Report, const FString& Key)
{
	if (Report.Description.TrimStartAndEnd().IsEmpty())
	{
		UE_LOG(LogVandrelNet, Log, TEXT("bug report: %s (status %d)%s, outbox file %s, %d waiting"),
		       *VandrelBugReport::SendOutcomeName(EVandrelBugSendOutcome::NothingToSend), 0, TEXT(""),
		       TEXT("none"), GetOutboxCount());
		return;
	}
	const FString Document = VandrelBugReport::WriteDocument(Report);
	FString Path;
	if (Outbox)
	{
		Path = Outbox->Write(Key, Document, FDateTime::UtcNow(), SignedInAccount());
	}
	UE_LOG(LogVandrelNet, Log, TEXT("bug report: %d byte(s) of JSON (screenshot %s, log %s) written to %s"),
	       Document.Len(), Report.ScreenshotJpeg.Num() > 0 ? TEXT("attached") : TEXT("none"),
	       Report.LogTail.IsEmpty() ? TEXT("none") : TEXT("attached"),
	       Path.IsEmpty() ? TEXT("no outbox file (the write failed)") : *Path);
	// Path may be empty after a failed write. The report is posted all the same, and FinishSend
	// then has no file to delete.
	PostReport(Key, Document, Path, false);
}

// Starts the request or closes the attempt at once. Either way FinishSend runs once for it, on the
// spot or from HandleSendAnswer.
void UVandrelBugReportClient::PostReport(const FString& Key, const FString& Body, const FString& OutboxPath,
                                         bool bFromDrain)
{
	if (bRequestInFlight || BaseUrl.IsEmpty())
	{
		// With a request on its way FinishSend stays quiet and the waiting words go out below.
		// With an empty BaseUrl and nothing on its way, FinishSend answers the player itself, so
		// the player hears once in both cases.
		const bool bWaiting = bRequestInFlight;
		FinishSend(EVandrelBugSendOutcome::KeptServiceSilent, 0, OutboxPath, bFromDrain, 0);
		if (bWaiting && !bFromDrain)
		{
			OnAnswered.Broadcast(true, FText::FromString(WaitingWords));
		}
		return;
	}
	UVandrelAuthClient* Auth = FindAuthClient();
	FString Authorization;
	if (Auth == nullptr || Auth->CheckAccessToken() != EVandrelAuthFailure::None ||
	    !Auth->GetAuthorizationHeader(Authorization))
	{
		FinishSend(EVandrelBugSendOutcome::KeptNotSignedIn, 0, OutboxPath, bFromDrain, 0);
		return;
	}
	bRequestInFlight = true;
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("POST"));
	Request->SetURL(BaseUrl + TEXT("/player/bugs"));
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Authorization"), Authorization);
	// This key is also part of the outbox file name, so a report drained later carries the key of
	// its first attempt and can be recognised as the same one.
	Request->SetHeader(TEXT("Idempotency-Key"), Key);
	Request->SetContentAsString(Body);
	const TWeakObjectPtr<UVandrelBugReportClient> Weak(this);
	// The path travels with the request, so the answer settles the file it belongs to even if
	// newer reports have been written since.
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak, OutboxPath, bFromDrain](FHttpRequestPtr Sent, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelBugReportClient* Client = Weak.Get())
		    {
			    Client->HandleSendAnswer(Sent, Response, bConnected, OutboxPath, bFromDrain);
		    }
	    });
	if (!Request->ProcessRequest())
	{
		// The HTTP module would not start it: nothing left, as if unanswered.
		bRequestInFlight = false;
		FinishSend(EVandrelBugSendOutcome::KeptServiceSilent, 0, OutboxPath, bFromDrain, 0);
	}
}

void UVandrelBugReportClient::HandleSendAnswer(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                               bool bConnectedSuccessfully, const FString& OutboxPath,
                                               bool bFromDrain)
{
	// Must come before FinishSend, which takes a silent service together with this flag to mean
	// that another report is on its way, and would then tell the player nothing.
	bRequestInFlight = false;
	// 0 stands for no answer. Because a failed connection can never read as 429, the response is
	// known to be valid where its body is read below.
	const int32 Status = bConnectedSuccessfully && Response.IsValid() ? Response->GetResponseCode() : 0;
	const int32 RetrySeconds =
	    Status == 429 ? VandrelBugReport::RetryAfterFromBody(Response->GetContentAsString()) : 0;
	FinishSend(VandrelBugReport::OutcomeFromStatus(true, true, Status), RetrySeconds, OutboxPath, bFromDrain,
	           Status);
}

// The common end of each attempt: it settles the outbox file, logs, sets the pause after a rate
// limit and tells the player where that is due.
void UVandrelBugReportClient::FinishSend(EVandrelBugSendOutcome Outcome, int32 RetrySeconds,
                                         const FString& OutboxPath, bool bFromDrain, int32 Status)
{
	const EVandrelBugOutboxAction Action = VandrelBugReport::OutboxActionFor(Outcome);
	if (Action == EVandrelBugOutboxAction::Delete && !OutboxPath.IsEmpty())
	{
		FVandrelBugOutbox::DeleteReport(OutboxPath);
	}
	const TCHAR* FileWord = Action == EVandrelBugOutboxAction::Delete ? TEXT("deleted")
	                        : Action == EVandrelBugOutboxAction::Keep ? TEXT("kept")
	                                                                  : TEXT("none");
	UE_LOG(LogVandrelNet, Log, TEXT("bug report: %s (status %d)%s, outbox file %s, %d waiting"),
	       *VandrelBugReport::SendOutcomeName(Outcome), Status, bFromDrain ? TEXT(", drained") : TEXT(""),
	       FileWord, GetOutboxCount());
	if (Outcome == EVandrelBugSendOutcome::KeptRateLimited)
	{
		// A wait below one second, or none given, becomes 60 seconds; 120 gives two minutes. Only
		// drains observe this time, so a report the player sends meanwhile is still posted.
		NextDrainUtc = FDateTime::UtcNow() + FTimespan::FromSeconds(RetrySeconds >= 1 ? RetrySeconds : 60);
	}
	if (Outcome == EVandrelBugSendOutcome::NothingToSend)
	{
		return;
	}
	// A drained report speaks up only when it was sent. Otherwise the player would see the same
	// notice after each failed retry.
	if (bFromDrain && Outcome != EVandrelBugSendOutcome::Sent)
	{
		return;
	}
	// A report sent while another was on its way is answered by PostReport.
	if (!bFromDrain && Outcome == EVandrelBugSendOutcome::KeptServiceSilent && Status == 0 &&
	    bRequestInFlight)
	{
		return;
	}
	OnAnswered.Broadcast(VandrelBugReport::IsNoticeOutcome(Outcome),
	                     VandrelBugReport::SendOutcomeWords(Outcome, RetrySeconds));
}

// Handles at most one report per call. An answer does not start the next drain, so three waiting
// reports need three triggers.
void UVandrelBugReportClient::DrainOutbox(const TCHAR* Reason)
{
	if (bRequestInFlight || !Outbox)
	{
		return;
	}
	const FDateTime Now = FDateTime::UtcNow();
	if (Now < NextDrainUtc)
	{
		// Rounded up, so that a remaining 0.4 seconds is logged as 1 and not as 0.
		UE_LOG(LogVandrelNet, Verbose,
		       TEXT("bug outbox: not drained on %s, the service asked for %d more second(s)"), Reason,
		       static_cast<int32>(std::ceil((NextDrainUtc - Now).GetTotalSeconds())));
		return;
	}
	// The oldest report that may go under this session: one written for
	// another account waits for that account.
	const FString Account = SignedInAccount();
	const FVandrelBugOutboxFile* Chosen = nullptr;
	const TArray<FVandrelBugOutboxFile> Files = Outbox->List();
	for (const FVandrelBugOutboxFile& Each : Files)
	{
		const FString Owner = FVandrelBugOutbox::ReadAccount(Each.Path);
		// If B is signed in and the queue holds a report of A and then one of B, the second is
		// chosen. A report with no recorded account may go under any session. With nobody signed
		// in the first file is taken, and PostReport makes its own session check before sending.
		if (Account.IsEmpty() || Owner.IsEmpty() || Owner == Account)
		{
			// Points into Files, which must stay alive and unchanged until the post below.
			Chosen = &Each;
			break;
		}
	}
	if (Chosen == nullptr)
	{
		return;
	}
	const FString Name = FPaths::GetCleanFilename(Chosen->Path);
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Chosen->Path))
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("bug outbox: %s could not be read on %s, so it is dropped"),
		       *Name, Reason);
		// If it were left in place, this file would be chosen again on each drain and hold up the
		// reports behind it.
		FVandrelBugOutbox::DeleteReport(Chosen->Path);
		return;
	}
	bool bDropped = false;
	// Only the body to be sent is changed; the file on disk keeps its full text.
	const FString Body = VandrelBugReport::StripOldScreenshot(Text, Chosen->StampUtc, Now, bDropped);
	UE_LOG(LogVandrelNet, Log, TEXT("bug outbox: draining %s on %s%s (%d waiting)"), *Name, Reason,
	       bDropped ? TEXT(", its screenshot dropped as more than a day old") : TEXT(""), Files.Num());
	PostReport(Chosen->Key, Body, Chosen->Path, true);
}
