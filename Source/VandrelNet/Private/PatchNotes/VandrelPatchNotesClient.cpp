/*
 * Fetches the website's patch notes and answers questions about them: which patch belongs to a
 * release, whether to offer a what's-new view, and which web address a news story leads to.
 * Initialize picks and checks the address, then Fetch, HandleNotesAnswer, AcceptNotes and
 * ReadDocument pass the answer along until the state is Ready or Unavailable. Patches, NotesState
 * and LastProblem are the shared result. The static helpers use none of that and work from their
 * arguments and the build's settings.
 */
#include "VandrelPatchNotesClient.h"

#include "Dom/JsonObject.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelPatchNotes.h"
#include "VandrelReleasedClient.h"
#include "VandrelServiceUrl.h"
#include "VandrelZoneJson.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPatchNotesClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game")).Config(TEXT("FeedUrl"), &UVandrelPatchNotesClient::FeedUrl);
}

namespace
{
// "https://<website host>/", the start of every address the client reads or
// builds.
FString WebsiteRoot()
{
	// The closing slash matters to IsFeedUrlAllowed: without it, a longer host name that merely
	// begins with the website's would match the prefix.
	return FString(TEXT("https://")) + VandrelNetBuild::ServiceHost() + TEXT("/");
}

// The content client's address as this process is configured, for the local
// back-end's stand-in feed beside it.
FString ContentBaseUrl()
{
	FString Url;
	GConfig->GetString(TEXT("/Script/VandrelNet.VandrelContentClient"), TEXT("BaseUrl"), Url, GGameIni);
	return Url;
}

// The website's feed, or (unreleased) the local back-end's stand-in of it.
bool IsReadable(const FString& Url)
{
	return UVandrelPatchNotesClient::IsFeedUrlAllowed(Url, false) ||
	       UVandrelPatchNotesClient::IsLocalStandIn(Url, ContentBaseUrl(), VandrelNet::IsReleasedClient());
}

// A JSON string member; false for anything else.
bool ReadString(const FJsonObject& Object, const TCHAR* Key, FString& Out)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	return Value.IsValid() && Value->Type == EJson::String && Value->TryGetString(Out);
}

const TArray<TSharedPtr<FJsonValue>>* ReadArray(const FJsonObject& Object, const TCHAR* Key)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	// The pointer refers into the array owned by the JSON tree, not to a copy. It stays good only
	// while the document is alive and unchanged, which ReadDocument ensures by holding the
	// document.
	return Value.IsValid() && Value->Type == EJson::Array ? &Value->AsArray() : nullptr;
}

const FJsonObject* AsObject(const TSharedPtr<FJsonValue>& Value)
{
	// Borrowed from the JSON tree in the same way as the result of ReadArray, so it must not be
	// kept past the document.
	return Value.IsValid() && Value->Type == EJson::Object && Value->AsObject().IsValid()
	           ? Value->AsObject().Get()
	           : nullptr;
}

FString OverTheLimit(int32 Bytes)
{
	return FString::Printf(TEXT("the patch notes are %d bytes, over the %d the contract allows"), Bytes,
	                       UVandrelPatchNotesClient::MaxDocumentBytes);
}
} // namespace

UVandrelPatchNotesClient::UVandrelPatchNotesClient() = default;

bool UVandrelPatchNotesClient::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningDedicatedServer();
}

void UVandrelPatchNotesClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FeedUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("FeedUrl"), FeedUrl,
	                                          VandrelNetBuild::PatchNotesFeedUrl());
	if (FeedUrl.IsEmpty())
	{
		MarkUnavailable(
		    TEXT("no FeedUrl is configured -- check that the value in DefaultGame.ini is QUOTED, because "
		         "an unquoted // is a comment"));
		return;
	}
	// The address can come from configuration, so it is checked before any request is made. Fetch
	// repeats the check because it can also be called later.
	if (!IsReadable(FeedUrl))
	{
		MarkUnavailable(TEXT("the FeedUrl is not on the game's own website, so it was not read"));
		return;
	}
	Fetch();
}

void UVandrelPatchNotesClient::Deinitialize()
{
	Patches.Empty();
	// Listeners are dropped here, so nothing bound to this object is called once it has shut down.
	OnStateChanged.Clear();
	Super::Deinitialize();
}

void UVandrelPatchNotesClient::SetState(EVandrelPatchNotesState NewState)
{
	if (NewState == NotesState)
	{
		return;
	}
	NotesState = NewState;
	// Broadcast comes last in MarkUnavailable and AcceptNotes, so listeners find the patches and
	// problem text already up to date.
	OnStateChanged.Broadcast(NewState);
}

void UVandrelPatchNotesClient::MarkUnavailable(const FString& Problem)
{
	bFetchInFlight = false;
	LastProblem = Problem;
	Patches.Empty();
	UE_LOG(LogVandrelNet, Warning, TEXT("patch notes: %s (%s)"), *Problem, *FeedUrl);
	SetState(EVandrelPatchNotesState::Unavailable);
}

void UVandrelPatchNotesClient::Fetch()
{
	// Returns without touching the state, so a refused address keeps the Unavailable state and the
	// problem that Initialize recorded.
	if (bFetchInFlight || FeedUrl.IsEmpty() || !IsReadable(FeedUrl))
	{
		return;
	}
	bFetchInFlight = true;
	SetState(EVandrelPatchNotesState::Loading);
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(FeedUrl);
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	// Bounds the wait, so that a silent server cannot hold bFetchInFlight, and with it every later
	// Fetch, indefinitely.
	Request->SetTimeout(FetchTimeoutSeconds);
	const TWeakObjectPtr<UVandrelPatchNotesClient> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelPatchNotesClient* Client = Weak.Get())
		    {
			    // Failed connections arrive as a null response, and a client destroyed in the
			    // meantime is skipped through the weak pointer.
			    Client->HandleNotesAnswer(bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	if (!Request->ProcessRequest())
	{
		MarkUnavailable(TEXT("the patch notes could not be reached"));
	}
}

void UVandrelPatchNotesClient::HandleNotesAnswer(FHttpResponsePtr Response)
{
	bFetchInFlight = false;
	if (!Response.IsValid())
	{
		MarkUnavailable(TEXT("the patch notes could not be reached"));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	if (Status != 200)
	{
		MarkUnavailable(FString::Printf(TEXT("the patch notes answered HTTP %d"), Status));
		return;
	}
	// Measured on the raw body, so an oversized answer is turned away before it is converted to
	// text and parsed.
	const int32 Bytes = Response->GetContent().Num();
	if (Bytes > MaxDocumentBytes)
	{
		MarkUnavailable(OverTheLimit(Bytes));
		return;
	}
	AcceptNotes(Response->GetContentAsString());
}

void UVandrelPatchNotesClient::AcceptNotes(const FString& Text)
{
	TArray<FVandrelPatchNotes> Read;
	FString Problem;
	if (!ReadDocument(Text, Read, Problem))
	{
		MarkUnavailable(Problem);
		return;
	}
	Patches = Read;
	// Clears what an earlier failure left, so Ready goes with an empty problem text.
	LastProblem.Empty();
	// An empty patches array is a valid document, so Ready can come with no patches at all; hence
	// the test before Patches[0].
	UE_LOG(LogVandrelNet, Log, TEXT("patch notes: %d patch(es) read, newest %s (%s)"), Patches.Num(),
	       Patches.IsEmpty() ? TEXT("none") : *Patches[0].Version, *FeedUrl);
	SetState(EVandrelPatchNotesState::Ready);
}

bool UVandrelPatchNotesClient::ReadDocument(const FString& Text, TArray<FVandrelPatchNotes>& OutPatches,
                                            FString& OutProblem)
{
	OutPatches.Empty();
	OutProblem.Empty();
	// Counted in UTF-8 bytes, not characters, so text handed in directly meets the same limit as a
	// downloaded body.
	const int32 Bytes = static_cast<int32>(Text.ToUtf8().size());
	if (Bytes > MaxDocumentBytes)
	{
		OutProblem = OverTheLimit(Bytes);
		return false;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Text);
	if (!Document.IsValid())
	{
		OutProblem = TEXT("the patch notes did not answer a JSON object");
		return false;
	}
	double Schema = 0.0;
	// A missing or different schema rejects the whole document, since the members below are read
	// by the rules of schema 1.
	if (!VandrelNet::ReadNumberField(*Document, TEXT("schema"), Schema) || Schema != 1.0)
	{
		OutProblem = TEXT("the patch notes do not say schema 1");
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* List = ReadArray(*Document, TEXT("patches"));
	if (List == nullptr)
	{
		OutProblem = TEXT("the patch notes have no patches array");
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Each : *List)
	{
		// Counts accepted patches, not rows, so skipped entries do not use up the limit. Document
		// order is kept, and whatever lies beyond the limit is ignored.
		if (OutPatches.Num() >= MaxPatches)
		{
			break;
		}
		const FJsonObject* Patch = AsObject(Each);
		if (Patch == nullptr)
		{
			continue;
		}
		FVandrelPatchNotes Notes;
		// Version and title are required, and a patch lacking either is skipped. Date and
		// introduction are optional: an unusable one is emptied and the patch is kept.
		if (!ReadString(*Patch, TEXT("version"), Notes.Version) ||
		    !VandrelPatchNotes::IsRelease(Notes.Version))
		{
			continue;
		}
		if (!ReadString(*Patch, TEXT("title"), Notes.Title) || Notes.Title.IsEmpty())
		{
			continue;
		}
		if (!ReadString(*Patch, TEXT("date"), Notes.Date) || !VandrelPatchNotes::IsDate(Notes.Date))
		{
			Notes.Date.Empty();
		}
		if (!ReadString(*Patch, TEXT("introduction"), Notes.Introduction))
		{
			Notes.Introduction.Empty();
		}
		if (const TArray<TSharedPtr<FJsonValue>>* Highlights = ReadArray(*Patch, TEXT("highlights")))
		{
			for (const TSharedPtr<FJsonValue>& Item : *Highlights)
			{
				if (Notes.Highlights.Num() >= MaxHighlights)
				{
					break;
				}
				const FJsonObject* Highlight = AsObject(Item);
				FVandrelPatchHighlight Read;
				// A highlight needs both title and text. One that fails is left out without
				// harming its patch, while a missing image only leaves Image empty.
				if (Highlight == nullptr || !ReadString(*Highlight, TEXT("title"), Read.Title) ||
				    Read.Title.IsEmpty() || !ReadString(*Highlight, TEXT("text"), Read.Text) ||
				    Read.Text.IsEmpty())
				{
					continue;
				}
				if (!ReadString(*Highlight, TEXT("image"), Read.Image))
				{
					Read.Image.Empty();
				}
				Notes.Highlights.Add(Read);
			}
		}
		OutPatches.Add(Notes);
	}
	return true;
}

const FVandrelPatchNotes* UVandrelPatchNotesClient::FindPatch(const FString& Release) const
{
	// Gives null during a refetch as well, although Patches may still hold the earlier notes then.
	if (NotesState != EVandrelPatchNotesState::Ready || Release.IsEmpty())
	{
		return nullptr;
	}
	for (const FVandrelPatchNotes& Each : Patches)
	{
		if (Each.Version.Equals(Release, ESearchCase::CaseSensitive))
		{
			// Points into Patches, so it goes stale as soon as new notes are accepted, a fetch
			// fails or the subsystem shuts down. Callers should not store it.
			return &Each;
		}
	}
	return nullptr;
}

EVandrelWhatsNewOffer UVandrelPatchNotesClient::DecideWhatsNewOffer(const FString& OwnRelease,
                                                                    const FString& LastSeenRelease,
                                                                    EVandrelPatchNotesState NotesState,
                                                                    bool bNotesCarryRelease)
{
	if (!VandrelPatchNotes::IsRelease(OwnRelease))
	{
		return EVandrelWhatsNewOffer::Nothing;
	}
	int32 Order = 0;
	// An Order of 0 means this release was the last one seen, so nothing is offered. If the two
	// cannot be compared, for instance because no usable release was stored, the test is false and
	// the state of the notes decides.
	if (VandrelPatchNotes::CompareReleases(OwnRelease, LastSeenRelease, Order) && Order <= 0)
	{
		return EVandrelWhatsNewOffer::Nothing;
	}
	switch (NotesState)
	{
	case EVandrelPatchNotesState::Loading:
		// Not a final answer: the caller has to ask again once the notes are Ready or Unavailable.
		return EVandrelWhatsNewOffer::WaitForNotes;
	case EVandrelPatchNotesState::Ready:
		return bNotesCarryRelease ? EVandrelWhatsNewOffer::Show : EVandrelWhatsNewOffer::Nothing;
	default:
		return EVandrelWhatsNewOffer::Nothing;
	}
}

FString UVandrelPatchNotesClient::ArticleUrl(const FString& Release)
{
	// The release goes into the address unescaped, so IsRelease has to accept it first. Anything
	// else gives empty text.
	return VandrelPatchNotes::IsRelease(Release) ? WebsiteRoot() + TEXT("patch-notes/") + Release : FString();
}

FString UVandrelPatchNotesClient::HotfixUrl(const FString& Day)
{
	// The day is a fragment on a single hotfix page, whereas each release has an article of its
	// own.
	return VandrelPatchNotes::IsDate(Day) ? WebsiteRoot() + TEXT("hotfixes#") + Day : FString();
}

// Cuts the 12-character prefix off a news id and returns the rest only if it is a release. Since
// ArticleUrl applies the same test, a non-empty result gives a usable article address.
FString UVandrelPatchNotesClient::ReleaseFromNewsId(const FString& Id)
{
	const FString Prefix = TEXT("patch-notes-");
	if (!Id.StartsWith(Prefix, ESearchCase::CaseSensitive))
	{
		return FString();
	}
	const FString Rest = Id.Mid(Prefix.Len());
	return VandrelPatchNotes::IsRelease(Rest) ? Rest : FString();
}

// Counterpart of ReleaseFromNewsId for hotfix stories; what follows the prefix must pass the date
// test that HotfixUrl also uses.
FString UVandrelPatchNotesClient::HotfixDayFromNewsId(const FString& Id)
{
	const FString Prefix = TEXT("hotfixes-");
	if (!Id.StartsWith(Prefix, ESearchCase::CaseSensitive))
	{
		return FString();
	}
	const FString Rest = Id.Mid(Prefix.Len());
	return VandrelPatchNotes::IsDate(Rest) ? Rest : FString();
}

bool UVandrelPatchNotesClient::IsLocalStandIn(const FString& Url, const FString& ContentBaseUrl,
                                              bool bReleasedClient)
{
	if (bReleasedClient || ContentBaseUrl.IsEmpty() ||
	    !(ContentBaseUrl.StartsWith(TEXT("http://"), ESearchCase::CaseSensitive) ||
	      ContentBaseUrl.StartsWith(TEXT("https://"), ESearchCase::CaseSensitive)))
	{
		return false;
	}
	const FString Host = VandrelServiceUrl::HostOf(ContentBaseUrl);
	// Only a back-end on this same machine qualifies, judged by the content client's configured
	// address and not by the feed's.
	if (Host != TEXT("127.0.0.1") && Host != TEXT("localhost") && Host != TEXT("[::1]"))
	{
		return false;
	}
	FString Base = ContentBaseUrl;
	// Without the closing slash, a base on port 80 would also be a prefix of an address on port
	// 8080.
	if (!Base.EndsWith(TEXT("/"), ESearchCase::CaseSensitive))
	{
		Base += TEXT("/");
	}
	// The length test demands something after the base, so the bare base address is not taken for
	// a feed.
	return Url.StartsWith(Base, ESearchCase::CaseSensitive) && Url.Len() > Base.Len();
}

bool UVandrelPatchNotesClient::IsFeedUrlAllowed(const FString& Url, bool bDevelopmentBuild)
{
	if (Url.IsEmpty())
	{
		return false;
	}
	// Outside development the address must lie under the website's root, compared with case. The
	// development rule below asks only for an http or https scheme.
	if (!bDevelopmentBuild)
	{
		return Url.StartsWith(WebsiteRoot(), ESearchCase::CaseSensitive);
	}
	return Url.StartsWith(TEXT("https://"), ESearchCase::CaseSensitive) ||
	       Url.StartsWith(TEXT("http://"), ESearchCase::CaseSensitive);
}
