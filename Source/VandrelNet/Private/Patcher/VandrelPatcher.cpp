/*
 * Sets the patcher up and tears it down, publishes its console commands and holds the plumbing
 * that the check and the download share. Both build their GETs with MakeRequest and start them
 * with Send, and their answers come back to a handler method on this object. Generation ties this
 * together: a request remembers the number it was built under, and Cancel and Deinitialize raise
 * the number before they drop the request, so a late answer finds a mismatch and returns. Endings
 * run through SetState, whose last step is the broadcast, so code that ends an operation returns
 * straight after it.
 */
#include "VandrelPatcher.h"

#include "HAL/IConsoleManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/CString.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelServiceUrl.h"
#include "VandrelSha256.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPatcher, VandrelNet)
{
	// The names are written out by hand beside the method pointers, so renaming a C++ method
	// leaves its registered name as it was.
	Class.Function(TEXT("CheckForUpdate"), &UVandrelPatcher::CheckForUpdate)
	    .Function(TEXT("StartDownload"), &UVandrelPatcher::StartDownload)
	    .Function(TEXT("FetchObject"), &UVandrelPatcher::FetchObject)
	    .Function(TEXT("Cancel"), &UVandrelPatcher::Cancel)
	    .Function(TEXT("GetState"), &UVandrelPatcher::GetState)
	    .Function(TEXT("GetStateReason"), &UVandrelPatcher::GetStateReason)
	    .Function(TEXT("GetPlan"), &UVandrelPatcher::GetPlan)
	    .Function(TEXT("GetStagingDirectory"), &UVandrelPatcher::GetStagingDirectory)
	    .Function(TEXT("DescribePlan"), &UVandrelPatcher::DescribePlan);
}

namespace
{
struct FPatchCommand
{
	const TCHAR* Name;
	const TCHAR* Help;
};

const FPatchCommand CheckCommand{TEXT("vdl.patch.check"),
                                 TEXT("Read the release channel, hash this install and report what would be "
                                      "fetched.")};
const FPatchCommand DownloadCommand{
    TEXT("vdl.patch.download"), TEXT("Fetch every added or changed chunk in the current plan, resuming and "
                                     "verifying each.")};
const FPatchCommand CancelCommand{TEXT("vdl.patch.cancel"),
                                  TEXT("Abandon the check or download in flight, keeping partial files.")};
const FPatchCommand StateCommand{TEXT("vdl.patch.state"),
                                 TEXT("Print the current state, its reason and the plan.")};
const FPatchCommand FetchCommand{
    TEXT("vdl.patch.fetch"), TEXT("vdl.patch.fetch <objectKey> <bytes> <sha256hex> -- fetch and verify one "
                                  "object, resuming a partial file.")};

// A key missing from the game ini leaves Value empty, so callers treat an empty result as "not
// set" and put their own default in.
FString ReadSetting(const TCHAR* Key)
{
	FString Value;
	GConfig->GetString(UVandrelPatcher::ConfigSection, Key, Value, GGameIni);
	return Value;
}
} // namespace

UVandrelPatcher::UVandrelPatcher() = default;

FString UVandrelPatcher::PakDirectory()
{
	return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectContentDir(), TEXT("Paks")));
}

void UVandrelPatcher::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	BaseUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("BaseUrl"), ReadSetting(TEXT("BaseUrl")),
	                                          VandrelNetBuild::ReleaseBucketUrl());
	// Object URLs are built as base, slash, key. A base ending in "/rel/" is cut to "/rel" here,
	// so the joined URL does not get a double slash.
	BaseUrl.RemoveFromEnd(TEXT("/"));
	Channel = ReadSetting(TEXT("Channel"));
	if (Channel.IsEmpty())
	{
		Channel = TEXT("stable");
	}
	ChunkKeyFormat = ReadSetting(TEXT("ChunkKeyFormat"));
	if (ChunkKeyFormat.IsEmpty())
	{
		// With this default, version 1.4.0 and file a.pak give the key client/chunks/1.4.0/a.pak.
		ChunkKeyFormat = TEXT("client/chunks/{version}/{name}");
	}
	StagingDirectory = FPaths::ConvertRelativePathToFull(
	    FPaths::Combine(FPaths::ProjectPersistentDownloadDir(), TEXT("PatchChunks")));

	if (!VandrelSha256::PassesKnownAnswerTest())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("patcher: the SHA-256 known-answer test FAILED. Nothing will be verified or staged."));
	}
	UE_LOG(LogVandrelNet, Log, TEXT("patcher: channel '%s' at %s, staging in %s"), *Channel, *BaseUrl,
	       *StagingDirectory);
	RegisterCommands();
}

void UVandrelPatcher::Deinitialize()
{
	// Raised before the request is cancelled, so an answer set off by the cancel, or a hashing
	// result that arrives later, no longer matches and is dropped.
	++Generation;
	DropRequestAndWriter(true);
	UnregisterCommands();
	DownloadQueue.Empty();
	ManifestChunks.Empty();
	Super::Deinitialize();
}

void UVandrelPatcher::RegisterCommands()
{
	IConsoleManager& Console = IConsoleManager::Get();
	const TWeakObjectPtr<UVandrelPatcher> Weak(this);
	// Registers one command and remembers it only if this instance registered it, so
	// UnregisterCommands cannot remove a command that belongs to another instance. The delegate is
	// a generic parameter because the fetch command takes arguments and the others do not.
	const auto Track = [this, &Console](const FPatchCommand& Command, auto&& Delegate)
	{
		// Another game instance of this process has the name: its commands stay.
		if (Console.FindConsoleObject(Command.Name) != nullptr)
		{
			return;
		}
		if (IConsoleCommand* Registered =
		        Console.RegisterConsoleCommand(Command.Name, Command.Help, Delegate))
		{
			RegisteredCommands.Add(Registered);
		}
	};
	// Wraps a method without parameters as a command delegate. The weak pointer makes the command
	// do nothing if the patcher has been destroyed by the time it is typed.
	const auto Simple = [Weak](void (UVandrelPatcher::*Method)())
	{
		return FConsoleCommandDelegate::CreateLambda(
		    [Weak, Method]
		    {
			    if (UVandrelPatcher* Patcher = Weak.Get())
			    {
				    (Patcher->*Method)();
			    }
		    });
	};
	Track(CheckCommand, Simple(&UVandrelPatcher::CheckForUpdate));
	Track(DownloadCommand, Simple(&UVandrelPatcher::StartDownload));
	Track(CancelCommand, Simple(&UVandrelPatcher::Cancel));
	Track(StateCommand, FConsoleCommandDelegate::CreateLambda(
	                        [Weak]
	                        {
		                        if (const UVandrelPatcher* Patcher = Weak.Get())
		                        {
			                        Patcher->LogStateAndPlan();
		                        }
	                        }));
	Track(FetchCommand, FConsoleCommandWithArgsDelegate::CreateLambda(
	                        [Weak](const TArray<FString>& Args)
	                        {
		                        if (UVandrelPatcher* Patcher = Weak.Get())
		                        {
			                        Patcher->RunFetchCommand(Args);
		                        }
	                        }));
}

void UVandrelPatcher::UnregisterCommands()
{
	for (IConsoleObject* Command : RegisteredCommands)
	{
		IConsoleManager::Get().UnregisterConsoleObject(Command);
	}
	RegisteredCommands.Empty();
}

void UVandrelPatcher::LogStateAndPlan() const
{
	UE_LOG(LogVandrelNet, Display, TEXT("patcher: %s%s%s"), VandrelPatch::StateWord(State),
	       StateReason.IsEmpty() ? TEXT("") : TEXT(" -- "), *StateReason);
	UE_LOG(LogVandrelNet, Display, TEXT("patcher: %s"), *DescribePlan());
}

void UVandrelPatcher::RunFetchCommand(const TArray<FString>& Args)
{
	// Exactly three words are needed. Atoi64 turns a size that is not a number into 0, which
	// FetchObject then refuses because it is below 1.
	if (Args.Num() != 3)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("patcher: vdl.patch.fetch <objectKey> <bytes> <sha256hex>"));
		return;
	}
	FetchObject(Args[0], FCString::Atoi64(*Args[1]), Args[2]);
}

FString UVandrelPatcher::DescribePlan() const
{
	return VandrelPatch::DescribePlan(Plan, State);
}

void UVandrelPatcher::SetState(EVandrelPatchState NewState, const FString& Reason)
{
	State = NewState;
	StateReason = Reason;
	UE_LOG(LogVandrelNet, Log, TEXT("patcher: %s%s%s"), VandrelPatch::StateWord(State),
	       StateReason.IsEmpty() ? TEXT("") : TEXT(" -- "), *StateReason);
	// These two endings are repeated at Warning level, so they still show where Log lines are
	// filtered out.
	if ((State == EVandrelPatchState::Undetermined || State == EVandrelPatchState::Failed) &&
	    !StateReason.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("patcher: %s"), *StateReason);
	}
	OnPatchStateChanged.Broadcast(State, StateReason);
}

// Nothing may touch the patcher's members after SetState here: a listener may already have started
// another operation, and its state would be overwritten.
void UVandrelPatcher::Fail(const FString& Reason)
{
	bBusy = false;
	SetState(EVandrelPatchState::Failed, Reason);
}

void UVandrelPatcher::EndUndetermined(const FString& Reason)
{
	bBusy = false;
	SetState(EVandrelPatchState::Undetermined, Reason);
}

void UVandrelPatcher::Cancel()
{
	// While busy the state is either Checking or Downloading, so the code below needs to tell only
	// these two apart.
	if (!bBusy)
	{
		return;
	}
	// First, so that the cancelled request's answer, a hashing run still on the
	// pool and any progress report all find a newer generation.
	++Generation;
	const EVandrelPatchState Was = State;
	DropRequestAndWriter(true);
	bBusy = false;
	if (Was == EVandrelPatchState::Downloading)
	{
		// BytesStillToFetch falls by a whole object once that object is verified. With files of
		// 100, 200 and 300 bytes, a cancel during the second reports 500.
		SetState(
		    CancelledDownloadState,
		    FString::Printf(TEXT("download cancelled with %lld bytes still to fetch. Partial files are kept "
		                         "in %s and the next run resumes from them."),
		                    static_cast<long long>(BytesStillToFetch), *StagingDirectory));
		return;
	}
	SetState(
	    EVandrelPatchState::Undetermined,
	    TEXT("the check was cancelled before it finished, so whether an update is needed is unknown rather "
	         "than answered."));
}

void UVandrelPatcher::DropRequestAndWriter(bool bCancelRequest)
{
	if (bCancelRequest && CurrentRequest.IsValid())
	{
		// Once this returns the transport writes nothing more into the staging
		// file, so it may be closed here.
		CurrentRequest->CancelRequest();
	}
	CloseWriter();
	CurrentRequest.Reset();
}

// Closes the file explicitly because the request's stream delegate holds a reference to the same
// archive; letting go of CurrentWriter alone could leave the file open for as long as the request
// lives. Does nothing when no file is open, so it may be called twice.
void UVandrelPatcher::CloseWriter()
{
	if (CurrentWriter.IsValid())
	{
		CurrentWriter->Flush();
		CurrentWriter->Close();
		CurrentWriter.Reset();
	}
}

FHttpRequestRef UVandrelPatcher::MakeRequest(const FString& Url,
                                             void (UVandrelPatcher::*Handler)(FHttpResponsePtr, bool))
{
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Url);
	const TWeakObjectPtr<UVandrelPatcher> Weak(this);
	// Taken when the request is built, so an operation must raise Generation before it calls
	// MakeRequest. Built under 4 and cancelled, which makes it 5, the request's answer is ignored.
	const int32 StartedUnder = Generation;
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak, StartedUnder, Handler](FHttpRequestPtr, FHttpResponsePtr Response, bool bSucceeded)
	    {
		    UVandrelPatcher* Patcher = Weak.Get();
		    if (Patcher == nullptr || Patcher->Generation != StartedUnder)
		    {
			    return;
		    }
		    (Patcher->*Handler)(Response, bSucceeded);
	    });
	return Request;
}

// Handler can run inside this call when the request does not start, and may end the whole
// operation. Callers therefore make Send their last step.
void UVandrelPatcher::Send(const FHttpRequestRef& Request,
                           void (UVandrelPatcher::*Handler)(FHttpResponsePtr, bool))
{
	// Stored before the start, so a handler that clears CurrentRequest is not undone by a later
	// assignment.
	CurrentRequest = Request;
	if (!Request->ProcessRequest())
	{
		CurrentRequest.Reset();
		(this->*Handler)(FHttpResponsePtr(), false);
	}
}
