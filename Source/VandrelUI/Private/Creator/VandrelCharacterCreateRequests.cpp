// The creation screen's two requests: CREATE sends one character-create
// request to character-service and words its answer; while a look is being
// chosen for an existing character, the same button reads CONFIRM and sends
// that look through the appearance client.

#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Dom/JsonObject.h"
#include "Engine/GameInstance.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/Guid.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelBodyComponent.h"
#include "VandrelCharacterClient.h"
#include "VandrelCharacterCreateAnswer.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelCreatorLook.h"
#include "VandrelLookDocument.h"
#include "VandrelServiceGlue.h"
#include "VandrelUILog.h"

// Each mode runs local checks first and leaves with a status line if one fails, so a server
// request starts only from complete input. Creation goes from SubmitCreation through
// HandleCreateResponse, which drops outdated answers, to HandleCreateAnswer, which sets bCreated
// and blocks further sends until PrepareForAnother. A look choice is opened by BeginLookChoice,
// sent by ConfirmLookPressed, answered in HandleLookConfirmed and closed by FinishLookChoice. Both
// modes work on the same ChosenBase, Choices and Sliders, and bChoosingLook decides which of them
// the buttons serve.
#define LOCTEXT_NAMESPACE "VandrelCharacterCreate"

namespace
{
// This lookup and the two below give null when the game instance or its subsystem is absent, so
// callers test the result before using it.
UVandrelAppearanceClient* AppearanceOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelAppearanceClient>(Widget.GetGameInstance());
}

UVandrelCharacterClient* CharactersOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelCharacterClient>(Widget.GetGameInstance());
}

UVandrelAuthClient* AuthOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelAuthClient>(Widget.GetGameInstance());
}

void SetLabel(UTextBlock* Label, const FText& Text)
{
	if (Label != nullptr)
	{
		Label->SetText(Text);
	}
}
} // namespace

// Gives the first 16 characters of the dresser's plan hash for log lines, or "-" when there is no
// stage or no dresser. ConfirmLookPressed compares against that "-", so the two must change
// together.
FString UVandrelCharacterCreateWidget::StagePlan() const
{
	const AVandrelCreatorStage* Held = Stage.Get();
	const UVandrelBodyComponent* Dresser = Held != nullptr ? Held->GetDresser() : nullptr;
	return Dresser != nullptr ? Dresser->GetCurrentPlan().PlanHash.Left(16) : FString(TEXT("-"));
}

void UVandrelCharacterCreateWidget::HandleCreateClicked()
{
	if (bChoosingLook)
	{
		ConfirmLookPressed();
	}
	else
	{
		SubmitCreation();
	}
}

// ---- the character-create request
// --------------------------------------------------------------------------

FHttpRequestRef UVandrelCharacterCreateWidget::MakeCreateRequest(const FString& Url, const FString& Key,
                                                                 const FString& Authorization,
                                                                 const FString& Body)
{
	// Builds the request without starting it, because the caller still has to bind the completion
	// handler before ProcessRequest. The idempotency key travels as a header, so a retry can
	// repeat the key and the body unchanged.
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("POST"));
	Request->SetURL(Url);
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Idempotency-Key"), Key);
	Request->SetHeader(TEXT("Authorization"), Authorization);
	Request->SetContentAsString(Body);
	return Request;
}

// The checks run from the state of the screen, through the session, to what the player entered,
// and the first failure decides the message. Every early return comes before bRequestInFlight is
// set, so a failed check leaves nothing to undo and the player can correct the input and press
// again.
void UVandrelCharacterCreateWidget::SubmitCreation()
{
	// Leaves without a message, so the status line of the request still under way stays on screen.
	if (bRequestInFlight)
	{
		return;
	}
	// After a success an edited name would get a new key and so make a second character. This flag
	// stops that until PrepareForAnother clears it.
	if (bCreated)
	{
		SetStatusText(LOCTEXT("AlreadyCreated",
		                      "A character has already been created on this screen. Close it "
		                      "and open it again to create another."));
		return;
	}
	if (!bCatalogueReady)
	{
		SetStatusText(
		    LOCTEXT("BadOptionTable",
		            "This client's list of peoples or Callings contains an identifier it cannot send. "
		            "See the log: a slug has been corrupted and the server would answer with a "
		            "foreign-key error that names the database rather than the client."));
		return;
	}
	const UVandrelAuthClient* Auth = AuthOf(*this);
	if (!HasSession() || Auth == nullptr)
	{
		SetStatusText(
		    LOCTEXT("NoSession", "Your session has gone. Sign in from the login screen and try again."));
		return;
	}
	const FString AccountId = Auth->GetPlayerIdentity().AccountId;
	FString Authorization;
	if (!Auth->GetAuthorizationHeader(Authorization))
	{
		SetStatusText(
		    LOCTEXT("SessionExpired", "Your session has expired. Sign in again and try once more."));
		return;
	}
	// The parse serves purely as a check: Account is not read again, and the text form goes on
	// into the fingerprint.
	FGuid Account;
	if (!FGuid::Parse(AccountId, Account))
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("the signed-in account id '%s' is not a uuid; the create request would be refused 422 and "
		         "the message would be about the request body rather than about the session"),
		    *AccountId);
		SetStatusText(
		    LOCTEXT("BadAccountId",
		            "This client has no usable account, so the request was not sent. Sign in again."));
		return;
	}
	const FVandrelCreationOption* People = ChosenPeopleOption();
	// The index test here is what makes reading Callings[ChosenCalling] further down valid.
	if (People == nullptr || !Callings.IsValidIndex(ChosenCalling))
	{
		SetStatusText(LOCTEXT("NothingSelected", "Choose a people and a Calling first."));
		return;
	}
	const FString Name = NameField != nullptr ? NameField->GetText().ToString() : FString();
	if (Name.IsEmpty())
	{
		SetStatusText(LOCTEXT("EmptyName", "Enter a name first."));
		return;
	}
	// Len counts characters of the string and not encoded bytes. A name of 4096 passes and one of
	// 4097 stops here.
	if (Name.Len() > 4096)
	{
		SetStatusText(LOCTEXT("AbsurdName", "That is too much text to send as a name. This is a request-size "
		                                    "guard and not the name rule -- the name rule is the server's."));
		return;
	}
	// An empty LookText means that no look is sent, which happens when there is no appearance
	// client or its catalogue is not ready. Neither case stops the creation. A ready catalogue
	// that cannot complete the look does stop it.
	FString LookText;
	if (const UVandrelAppearanceClient* Appearance = AppearanceOf(*this))
	{
		if (Appearance->GetState() == EVandrelAppearanceCatalogueState::Ready)
		{
			TArray<FString> Missing;
			// Missing collects what has neither a choice nor a default in the catalogue. It has to
			// be empty before the look is printed, otherwise an incomplete look would go out with
			// the character.
			const FVandrelLook Look = VandrelCreatorLook::CompleteLook(
			    Appearance->GetCatalogue(), People->Slug.ToString(), ChosenBase, Choices, Sliders, &Missing);
			if (!Missing.IsEmpty())
			{
				SetStatusText(
				    FText::Format(LOCTEXT("CreateLookIncomplete",
				                          "This look cannot be completed from the catalogue ({0} has "
				                          "no default here), so the character was not sent."),
				                  FText::FromString(FString::Join(Missing, TEXT(", ")))));
				return;
			}
			LookText = VandrelLook::Print(Look);
		}
		else
		{
			UE_LOG(
			    LogVandrelUI, Warning,
			    TEXT("character creation: no appearance catalogue (%s), so no look is sent and the service "
			         "completes the people's defaults"),
			    *Appearance->GetCatalogueFailure());
		}
	}
	const FString PeopleSlug = People->Slug.ToString();
	const FString CallingSlug = Callings[ChosenCalling].Slug.ToString();
	// The lengths in front of the name and the look keep the joined text unambiguous, since a name
	// may itself contain the separator. Name "a|b" with people "c" gives "3|a|b|c", while name "a"
	// with people "b|c" gives "1|a|b|c"; without the lengths both would read "a|b|c". The account
	// id is included so that another account never reuses this key.
	const FString Fingerprint = FString::Printf(TEXT("%s|%d|%s|%s|%s|%d|%s"), *AccountId, Name.Len(), *Name,
	                                            *PeopleSlug, *CallingSlug, LookText.Len(), *LookText);
	// Exactly the same request only: a name changed in letter case is another
	// body, and under the old key the service would replay the old spelling.
	if (IdempotencyKey.IsEmpty() || !RequestFingerprint.Equals(Fingerprint, ESearchCase::CaseSensitive))
	{
		IdempotencyKey = VandrelNet::NewIdempotencyKey();
		RequestFingerprint = Fingerprint;
	}
	FString Body;
	{
		// The writer appends to Body by reference, so it has to be closed before Body is handed to
		// the request.
		const TSharedRef<FCondensedJsonStringWriter> Writer =
		    FCondensedJsonStringWriterFactory::Create(&Body);
		Writer->WriteObjectStart();
		Writer->WriteValue(TEXT("name"), Name);
		Writer->WriteValue(TEXT("people_id"), PeopleSlug);
		Writer->WriteValue(TEXT("calling_id"), CallingSlug);
		if (!LookText.IsEmpty())
		{
			// LookText is already JSON. WriteValue would quote and escape it, and the service
			// would receive a string where an object is meant.
			Writer->WriteRawJSONValue(TEXT("appearance"), LookText);
		}
		Writer->WriteObjectEnd();
		Writer->Close();
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: CREATE sends %s, look plan %s"), *GetName(),
	       LookText.IsEmpty() ? TEXT("no look") : TEXT("a complete look"), *StagePlan());
	// Set before the request starts, because the failure path below calls HandleCreateResponse at
	// once and that clears the flag. Setting it afterwards would leave the screen waiting for an
	// answer that has already been handled.
	bRequestInFlight = true;
	RefreshButtons();
	if (StatusText != nullptr)
	{
		StatusText->SetText(LOCTEXT("Submitting", "Asking the server..."));
	}
	// The lambda keeps this number, and HandleCreateResponse accepts an answer only while it still
	// equals RequestSerial.
	const int32 Serial = ++RequestSerial;
	const FHttpRequestRef Request =
	    MakeCreateRequest(BaseUrl + TEXT("/player/characters"), IdempotencyKey, Authorization, Body);
	// The screen may be destroyed before the answer arrives. The weak pointer then gives null and
	// the answer is dropped.
	const TWeakObjectPtr<UVandrelCharacterCreateWidget> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak, Serial](FHttpRequestPtr Sent, FHttpResponsePtr Response, bool bSucceeded)
	    {
		    if (UVandrelCharacterCreateWidget* Screen = Weak.Get())
		    {
			    Screen->HandleCreateResponse(Sent, Response, bSucceeded, Serial);
		    }
	    });
	if (!Request->ProcessRequest())
	{
		// A request that never starts never completes: it ends here as unanswered.
		HandleCreateResponse(Request, FHttpResponsePtr(), false, Serial);
	}
}

void UVandrelCharacterCreateWidget::HandleCreateResponse(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                                         bool bSucceeded, int32 Serial)
{
	// An outdated answer must not touch bRequestInFlight, which by now belongs to a newer request.
	if (Serial != RequestSerial)
	{
		return;
	}
	// Any HTTP status counts as an answer here, including a refusal. A failed transfer or a
	// missing response is passed on as unanswered with status 0.
	if (bSucceeded && Response.IsValid())
	{
		const int32 Status = Response->GetResponseCode();
		const FString Body = Response->GetContentAsString();
		const FString Replayed = Response->GetHeader(TEXT("Idempotency-Replayed"));
		// Status, body and header are copied out first because Response is null after these
		// resets. The references held here are thus released before the answer is handled, and
		// with it whatever the listeners do.
		Request.Reset();
		Response.Reset();
		HandleCreateAnswer(true, Status, Body, Replayed);
		return;
	}
	Request.Reset();
	Response.Reset();
	HandleCreateAnswer(false, 0, FString(), FString());
}

// Sorts the result into four cases: no answer, 201, any other 2xx, and a refusal. The in-flight
// flag is cleared before the sorting, so each case leaves the screen able to react again. Of the
// four, only a refused name discards the idempotency key.
void UVandrelCharacterCreateWidget::HandleCreateAnswer(bool bAnswered, int32 Status, const FString& Body,
                                                       const FString& Replayed)
{
	bRequestInFlight = false;
	RefreshButtons();
	// Key and fingerprint are kept, so an unchanged request goes out again under the same key. If
	// the player edits something first, the fingerprint differs and SubmitCreation makes a new
	// key.
	if (!bAnswered)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("character creation request did not complete; retrying reuses idempotency key"));
		SetStatusText(LOCTEXT("NoAnswer",
		                      "The server did not answer. Pressing create again is safe: this client "
		                      "resends the same idempotency key, so a request that did arrive will "
		                      "not create a second character."));
		return;
	}
	UVandrelCharacterClient* Characters = CharactersOf(*this);
	if (Status == 201)
	{
		// Set before the body is read, because the 201 alone settles that the character exists. If
		// the body does not parse, Id and Name stay empty and reach the listeners of
		// OnCharacterCreated that way.
		bCreated = true;
		FString Id;
		FString Name;
		TSharedPtr<FJsonObject> Document;
		if (FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Document) && Document.IsValid())
		{
			Document->TryGetStringField(TEXT("id"), Id);
			Document->TryGetStringField(TEXT("name"), Name);
		}
		else
		{
			UE_LOG(
			    LogVandrelUI, Warning,
			    TEXT("character created and the 201 body did not parse; the character exists regardless and "
			         "this screen is reporting success"));
		}
		// A response without this header gives an empty string, which counts as not replayed.
		const bool bReplayed = Replayed.Equals(TEXT("true"), ESearchCase::IgnoreCase);
		if (StatusText != nullptr)
		{
			StatusText->SetText(
			    bReplayed
			        ? FText::Format(LOCTEXT("CreatedReplayed", "{0} already existed -- the server replayed "
			                                                   "the earlier request rather than creating a "
			                                                   "second character."),
			                        FText::FromString(Name))
			        : FText::Format(LOCTEXT("Created", "{0} was created."), FText::FromString(Name)));
		}
		UE_LOG(LogVandrelUI, Log, TEXT("character %s created (replayed=%s)"), *Id,
		       bReplayed ? TEXT("true") : TEXT("false"));
		// The call at the top of this function ran before bCreated changed, so the buttons are
		// brought up to date once more.
		RefreshButtons();
		if (Characters != nullptr)
		{
			Characters->Refresh();
		}
		else
		{
			UE_LOG(
			    LogVandrelUI, Error,
			    TEXT(
			        "a character was created and there is no UVandrelCharacterClient to tell, so this screen "
			        "will not move on"));
		}
		// Comes last, after the screen's own state is settled, because a listener may close this
		// screen or call PrepareForAnother from here.
		OnCharacterCreated.Broadcast(Id, Name, bReplayed);
		return;
	}
	// 201 has already returned, so this takes the other success codes, for example 200 or 202.
	// bCreated is set because sending again could make a second character. OnCharacterCreated is
	// not broadcast, since no id has been read from this answer.
	if (Status >= 200 && Status <= 299)
	{
		bCreated = true;
		UE_LOG(LogVandrelUI, Error,
		       TEXT("character creation answered HTTP %d, which this client does not understand. The route "
		            "declares 201. Body: %s"),
		       Status, *Body);
		RefreshButtons();
		// A character may exist now: read the list again, so that whatever
		// shows the roster has the answer instead of the player.
		if (Characters != nullptr)
		{
			Characters->Refresh();
		}
		SetStatusText(
		    FText::Format(LOCTEXT("UnexpectedSuccess",
		                          "The server answered HTTP {0}, which this client does not understand. "
		                          "A character may have been created; check the character list rather "
		                          "than trying again."),
		                  VandrelUI::NumberText(Status)));
		return;
	}
	// bCreated stays false from here on, so the player may correct the request and send it again.
	const FVandrelCreateRefusal Refusal = VandrelCharacterCreate::DescribeRefusal(Status, Body);
	UE_LOG(LogVandrelUI, Warning, TEXT("character creation refused: HTTP %d %s"), Status, *Body);
	if (Refusal.bNameRefused)
	{
		// Without the key the next press starts a new request even if the name is typed the same
		// again. Under the old key the service could replay the stored refusal. Other refusals
		// keep the key as long as the request stays the same.
		IdempotencyKey.Empty();
		RequestFingerprint.Empty();
		if (NameField != nullptr)
		{
			NameField->SetKeyboardFocus();
		}
	}
	SetStatusText(Refusal.Sentence);
}

// Does nothing unless a character was created and no request is under way, so a half-filled form
// is never wiped. The name, the look and the page are reset, while the chosen people and Calling
// are not cleared here.
void UVandrelCharacterCreateWidget::PrepareForAnother()
{
	if (bRequestInFlight || !bCreated)
	{
		return;
	}
	bCreated = false;
	ChosenBase.Empty();
	Choices.Empty();
	Sliders.Empty();
	OpeningLookPeople.Empty();
	SelectedTab = 0;
	ShowPage(0);
	if (NameField != nullptr)
	{
		NameField->SetText(FText::GetEmpty());
	}
	if (StatusText != nullptr)
	{
		StatusText->SetText(FText::GetEmpty());
	}
	RefreshButtons();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: ready for another character"), *GetName());
}

// ---- the look choice -------------------------------------------------------------------------------------

void UVandrelCharacterCreateWidget::BeginLookChoice(const FVandrelCharacterSummary& Summary)
{
	bChoosingLook = true;
	// Cleared on every opening, so a caller that marks the choice as a capture has to do that
	// after this call, or the mark is lost.
	bLookFromCapture = false;
	LookCharacterId = Summary.Id;
	// This is the revision the choice starts from. It is sent back with the confirm, so the
	// service can tell which stored look the player was changing.
	LookRevision = Summary.Look.Revision;
	LookPeopleId = Summary.PeopleId;
	// The people is selected before the look is split, so the stored look has the last word on
	// ChosenBase, Choices and Sliders whatever the selection does to them.
	ChooseLookPeople();
	const UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
	// An empty catalogue lets SplitLook run even when there is no appearance client.
	const FVandrelAppearanceCatalogue NoCatalogue;
	VandrelCreatorLook::SplitLook(Appearance != nullptr ? Appearance->GetCatalogue() : NoCatalogue,
	                              Summary.Look, ChosenBase, Choices, Sliders);
	OpeningLookPeople = Summary.PeopleId;
	SetLabel(AppearanceBackButtonLabel, NSLOCTEXT("VandrelCharacterCreatePages", "SkipLook", "SKIP"));
	SetLabel(CreateButtonLabel, NSLOCTEXT("VandrelCharacterCreatePages", "ConfirmLook", "CONFIRM"));
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: choosing the look of %s (%s) at revision %d, base '%s', %d choice(s), %d slider(s)"),
	       *GetName(), *LookCharacterId, *LookPeopleId, LookRevision, *ChosenBase, Choices.Num(),
	       Sliders.Num());
	ShowPage(1);
}

// Selects the people of the character on the screen. The side is set first, and the index is then
// looked up in Peoples, because ChosenPeople is an index into that list and not into AllPeoples.
// If no entry matches, the selection stays as it was; the confirm is not affected, since it uses
// LookPeopleId.
void UVandrelCharacterCreateWidget::ChooseLookPeople()
{
	for (const FVandrelCreationOption& Option : AllPeoples)
	{
		// An entry without a side is passed over, so SetSide never receives an empty one from
		// here.
		if (Option.Slug.ToString().Equals(LookPeopleId, ESearchCase::IgnoreCase) && !Option.Side.IsEmpty())
		{
			SetSide(Option.Side);
			break;
		}
	}
	const int32 Found = Peoples.IndexOfByPredicate(
	    [&](const FVandrelCreationOption& Option)
	    { return Option.Slug.ToString().Equals(LookPeopleId, ESearchCase::IgnoreCase); });
	// Skips the call when the right people is already selected, which avoids choosing it a second
	// time.
	if (Found != INDEX_NONE && Found != ChosenPeople)
	{
		ChoosePeople(Found);
	}
}

// Unlike creation, which may go ahead without a look, this needs a ready catalogue, because the
// look is all there is to send. The answer comes back through HandleLookConfirmed.
void UVandrelCharacterCreateWidget::ConfirmLookPressed()
{
	UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
	if (Appearance == nullptr || Appearance->GetState() != EVandrelAppearanceCatalogueState::Ready)
	{
		SetStatusText(
		    NSLOCTEXT("VandrelCharacterCreatePages", "LookNoCatalogue",
		              "The appearance catalogue could not be read, so this look cannot be checked and "
		              "sent yet."));
		return;
	}
	TArray<FString> Missing;
	const FVandrelLook Look = VandrelCreatorLook::CompleteLook(Appearance->GetCatalogue(), LookPeopleId,
	                                                           ChosenBase, Choices, Sliders, &Missing);
	if (!Missing.IsEmpty())
	{
		SetStatusText(FText::Format(NSLOCTEXT("VandrelCharacterCreatePages", "LookIncomplete",
		                                      "This look cannot be completed from the catalogue ({0} has no "
		                                      "default here), so it was not sent."),
		                            FText::FromString(FString::Join(Missing, TEXT(", ")))));
		return;
	}
	if (bLookFromCapture)
	{
		// The id came from a file: a confirm would carry the player's bearer
		// for a character nobody chose here.
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: CONFIRM sends nothing for %s: this look choice was opened by the capture switch "
		            "-VandrelCreatorEdit=, which is not what a player would see"),
		       *GetName(), *LookCharacterId);
		return;
	}
	// Written before ConfirmLook is called, so an answer given during that call is not overwritten
	// by the waiting text.
	if (StatusText != nullptr)
	{
		StatusText->SetText(
		    NSLOCTEXT("VandrelCharacterCreatePages", "LookConfirming", "Asking the server..."));
	}
	// A missing plan is logged here as an empty value instead of the "-" that StagePlan returns.
	const FString Plan = StagePlan();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: CONFIRM sends the look of %s at revision %d, plan %s"), *GetName(),
	       *LookCharacterId, LookRevision, Plan == TEXT("-") ? TEXT("") : *Plan);
	Appearance->ConfirmLook(LookCharacterId, Look, LookRevision);
	RefreshButtons();
}

void UVandrelCharacterCreateWidget::HandleLookConfirmed(const FVandrelLookConfirmAnswer& Answer)
{
	// Drops an answer that arrives after the choice was skipped, or that belongs to another
	// character than the one now open. Ids are compared without regard to letter case, so a
	// different spelling of the same id still matches.
	if (!bChoosingLook || !Answer.CharacterId.Equals(LookCharacterId, ESearchCase::IgnoreCase))
	{
		return;
	}
	RefreshButtons();
	if (Answer.bConfirmed)
	{
		const UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
		// The look in the answer replaces the local choices, so the screen follows what the server
		// stored. This has to happen before the log line below, which reports the plan as that of
		// the stored look. An answer without values leaves the choices as they are.
		if (!Answer.Look.Values.IsEmpty() && Appearance != nullptr)
		{
			VandrelCreatorLook::SplitLook(Appearance->GetCatalogue(), Answer.Look, ChosenBase, Choices,
			                              Sliders);
			StandChosenLook();
		}
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: look of %s confirmed (revision %d, mutation %s%s), stored look plan %s"), *GetName(),
		       *LookCharacterId, Answer.AppearanceRevision, *Answer.MutationId,
		       Answer.bReplayed ? TEXT(", replayed") : TEXT(""), *StagePlan());
		if (UVandrelCharacterClient* Characters = CharactersOf(*this))
		{
			Characters->Refresh();
		}
		if (StatusText != nullptr)
		{
			StatusText->SetText(
			    NSLOCTEXT("VandrelCharacterCreatePages", "LookChosen", "Your look is chosen."));
		}
		FinishLookChoice(true);
		return;
	}
	// From here on the look choice stays open: bChoosingLook and the player's choices are
	// untouched, so CONFIRM can be pressed again. The reasons for a missing answer and a missing
	// session are worded first, then those LookRefusalText knows.
	FText Line;
	if (Answer.Reason.Equals(TEXT("no_answer"), ESearchCase::IgnoreCase))
	{
		Line = NSLOCTEXT(
		    "VandrelCharacterCreatePages", "LookNoAnswer",
		    "The server did not answer. Pressing CONFIRM again is safe: this client resends the same "
		    "idempotency key.");
	}
	else if (Answer.Reason.Equals(TEXT("no_session"), ESearchCase::IgnoreCase))
	{
		Line = NSLOCTEXT("VandrelCharacterCreatePages", "LookNoSession",
		                 "Your session has gone. Sign in again and choose your look then.");
	}
	else
	{
		Line = VandrelCreatorPages::LookRefusalText(Answer.Reason);
		// An empty text means there is no wording for this reason, so the code itself is shown.
		// Status 409 with reason "some_code" reads "The server refused this look with HTTP 409
		// some_code."
		if (Line.IsEmpty())
		{
			Line = FText::Format(NSLOCTEXT("VandrelCharacterCreatePages", "LookRefusedCode",
			                               "The server refused this look with HTTP {0} {1}."),
			                     VandrelUI::NumberText(Answer.HttpStatus), FText::FromString(Answer.Reason));
		}
	}
	UE_LOG(LogVandrelUI, Warning, TEXT("%s: confirm refused: HTTP %d %s"), *GetName(), Answer.HttpStatus,
	       *Answer.Body);
	SetStatusText(Line);
}

// Ends the choice for both outcomes, with bConfirmed false when the player skipped it, and returns
// the buttons and the page to creation.
void UVandrelCharacterCreateWidget::FinishLookChoice(bool bConfirmed)
{
	// Copied before the fields are emptied, because the broadcast at the end still has to name the
	// character.
	const FString CharacterId = LookCharacterId;
	bChoosingLook = false;
	bLookFromCapture = false;
	LookCharacterId.Empty();
	LookRevision = 0;
	LookPeopleId.Empty();
	OpeningLookPeople.Empty();
	SetLabel(AppearanceBackButtonLabel, NSLOCTEXT("VandrelCharacterCreatePages", "BackLabel", "BACK"));
	SetLabel(CreateButtonLabel, NSLOCTEXT("VandrelCharacterCreatePages", "CreateLabel", "CREATE"));
	ShowPage(0);
	// Sent after all look state is cleared, so a listener may open the next look choice from here
	// without this function wiping it.
	OnLookChoiceFinished.Broadcast(CharacterId, bConfirmed);
}

// Outside a look choice this button just returns to the first page. During one it reads SKIP and
// ends the choice without sending anything.
void UVandrelCharacterCreateWidget::HandleAppearanceBack()
{
	if (!bChoosingLook)
	{
		ShowPage(0);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: the look choice for %s was skipped; it stays free"), *GetName(),
	       *LookCharacterId);
	FinishLookChoice(false);
}

#undef LOCTEXT_NAMESPACE
