// The appearance client's two requests: the trait catalogue and the look
// confirmation with its idempotency key.

#include "Engine/GameInstance.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelCatalogueFields.h"
#include "VandrelCharacterClient.h"
#include "VandrelContentRead.h"
#include "VandrelLookDocument.h"
#include "VandrelNetLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelZoneRequest.h"

#include <cmath>
#include <utility>

namespace
{
// Null stands for text that could not be read as an object, so callers have one pointer to test.
TSharedPtr<FJsonObject> ParseObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
	{
		return nullptr;
	}
	return Object;
}

// A member that is a finite JSON number.
bool ReadFinite(const FJsonObject& Object, const TCHAR* Key, double& Out)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	double Number = 0.0;
	// The type is checked before the conversion because TryGetNumber also accepts numeric strings;
	// "5" in quotes is refused here. Out is written only on success.
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number) ||
	    !std::isfinite(Number))
	{
		return false;
	}
	Out = Number;
	return true;
}

// A missing member and one that is not a boolean both read as false.
bool ReadFlag(const FJsonObject& Object, const TCHAR* Key)
{
	bool bFlag = false;
	return Object.TryGetBoolField(Key, bFlag) && bFlag;
}

// The pointer is borrowed from the JSON value, so the caller must keep the parsed document alive
// while using it.
const FJsonObject* AsObject(const TSharedPtr<FJsonValue>& Value)
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (!Value.IsValid() || Value->Type != EJson::Object || !Value->TryGetObject(Object) ||
	    Object == nullptr || !Object->IsValid())
	{
		return nullptr;
	}
	return Object->Get();
}
} // namespace

UVandrelAppearanceClient::UVandrelAppearanceClient() = default;

// Ids match without regard to letter case, and the first of several equal ids wins. The pointer
// leads into Traits and goes stale when ApplyCatalogueText replaces the catalogue, so look it up
// again after OnCatalogueChanged.
const FVandrelAppearanceTrait* FVandrelAppearanceCatalogue::FindTrait(const FString& TraitId) const
{
	for (const FVandrelAppearanceTrait& Trait : Traits)
	{
		if (Trait.Id.Equals(TraitId, ESearchCase::IgnoreCase))
		{
			return &Trait;
		}
	}
	return nullptr;
}

// Null means the people or the trait has no entry. A trait whose array was empty, or whose rows
// were all skipped, still answers a list, with no options in it; callers have to handle both.
const FVandrelAppearanceOptionList* FVandrelAppearanceCatalogue::FindOptions(const FString& PeopleId,
                                                                             const FString& TraitId) const
{
	const FVandrelAppearancePeopleOptions* People = ByPeople.Find(PeopleId);
	return People != nullptr ? People->ByTrait.Find(TraitId) : nullptr;
}

// An empty string means there is no character client or it has no address. One trailing slash is
// cut because the callers append paths that start with one.
FString UVandrelAppearanceClient::CharacterServiceBaseUrl() const
{
	const UVandrelCharacterClient* Characters =
	    UGameInstance::GetSubsystem<UVandrelCharacterClient>(GetGameInstance());
	if (Characters == nullptr)
	{
		return FString();
	}
	FString Base = Characters->GetBaseUrl();
	if (Base.EndsWith(TEXT("/")))
	{
		Base.LeftChopInline(1);
	}
	return Base;
}

// ---- the catalogue -------------------------------------------------------------------------------------

bool UVandrelAppearanceClient::ParseTraits(const FString& Text, FVandrelAppearanceCatalogue& Out,
                                           FString& OutError)
{
	const TSharedPtr<FJsonObject> Document = ParseObject(Text);
	if (!Document.IsValid())
	{
		OutError = TEXT("the catalogue is not a JSON object");
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* Traits = nullptr;
	if (!Document->TryGetArrayField(TEXT("traits"), Traits) || Traits == nullptr)
	{
		OutError = TEXT("the catalogue carries no traits array");
		return false;
	}
	// Everything is gathered in Read and moved out at the end, so a refused document leaves Out
	// untouched. Only a bad document or a missing traits array refuses the whole; a bad row costs
	// just itself.
	FVandrelAppearanceCatalogue Read;
	for (int32 Index = 0; Index < Traits->Num(); ++Index)
	{
		const FJsonObject* Row = AsObject((*Traits)[Index]);
		if (Row == nullptr)
		{
			UE_LOG(LogVandrelNet, Warning, TEXT("appearance: traits[%d] is not an object and was skipped"),
			       Index);
			continue;
		}
		FVandrelAppearanceTrait Trait;
		Trait.Id = VandrelJson::ReadText(*Row, TEXT("id"));
		Trait.Name = VandrelJson::ReadText(*Row, TEXT("name"));
		Trait.Group = VandrelJson::ReadText(*Row, TEXT("group"));
		Trait.Kind = VandrelJson::ReadText(*Row, TEXT("kind"));
		Trait.bRequired = ReadFlag(*Row, TEXT("required"));
		double Minimum = 0.0;
		double Maximum = 0.0;
		// A range counts only when both ends are finite and in order. With minimum 0 and maximum 1
		// the trait gets a range; with 1 and 1, or with one end missing, bHasRange is not set and
		// neither end is stored.
		if (ReadFinite(*Row, TEXT("minimum"), Minimum) && ReadFinite(*Row, TEXT("maximum"), Maximum) &&
		    Minimum < Maximum)
		{
			Trait.Minimum = Minimum;
			Trait.Maximum = Maximum;
			Trait.bHasRange = true;
		}
		const TSharedPtr<FJsonValue> Default = Row->TryGetField(TEXT("default"));
		double DefaultNumber = 0.0;
		if (Default.IsValid() && Default->Type == EJson::Number && Default->TryGetNumber(DefaultNumber))
		{
			Trait.Default = DefaultNumber;
			// Readers must go by bHasDefault and not by Default, since a number that is not finite
			// is stored but not flagged.
			Trait.bHasDefault = std::isfinite(DefaultNumber);
		}
		// Kinds match in any letter case, so "Morph" is kept. Supporting a further kind starts
		// here, because traits of other kinds never reach the catalogue.
		const bool bDrawn = Trait.Kind.Equals(TEXT("morph"), ESearchCase::IgnoreCase) ||
		                    Trait.Kind.Equals(TEXT("choice"), ESearchCase::IgnoreCase);
		if (Trait.Id.IsEmpty() || !bDrawn)
		{
			UE_LOG(
			    LogVandrelNet, Warning,
			    TEXT("appearance: traits[%d] names no id or a kind this client does not draw ('%s') and was "
			         "skipped"),
			    Index, *Trait.Kind);
			continue;
		}
		Read.Traits.Add(std::move(Trait));
	}
	const TSharedPtr<FJsonValue> OptionsValue = Document->TryGetField(TEXT("options"));
	// The options are optional: when the member is missing or not an object, ByPeople stays empty
	// and the parse still succeeds.
	if (const FJsonObject* Options = AsObject(OptionsValue))
	{
		for (const TPair<FString, TSharedPtr<FJsonValue>>& People : Options->Values)
		{
			const FJsonObject* ByTrait = AsObject(People.Value);
			if (ByTrait == nullptr)
			{
				UE_LOG(LogVandrelNet, Warning,
				       TEXT("appearance: options for '%s' is not an object and was skipped"), *People.Key);
				continue;
			}
			// The entry is made before its traits are read, so a people with an empty object is
			// still listed and counted. The reference stays good because nothing is added to
			// ByPeople until the inner loop is done.
			FVandrelAppearancePeopleOptions& PeopleOptions = Read.ByPeople.FindOrAdd(People.Key);
			for (const TPair<FString, TSharedPtr<FJsonValue>>& Trait : ByTrait->Values)
			{
				const TArray<TSharedPtr<FJsonValue>>* List = nullptr;
				if (!Trait.Value.IsValid() || Trait.Value->Type != EJson::Array ||
				    !Trait.Value->TryGetArray(List) || List == nullptr)
				{
					// A value that is not an array is passed over without a warning and gets no
					// entry, so FindOptions answers null for it.
					continue;
				}
				// This Out hides the function's parameter of the same name within the loop. It is
				// the option list of one trait; the move after the loops writes the caller's
				// catalogue.
				FVandrelAppearanceOptionList& Out = PeopleOptions.ByTrait.FindOrAdd(Trait.Key);
				for (int32 Index = 0; Index < List->Num(); ++Index)
				{
					const FJsonObject* Row = AsObject((*List)[Index]);
					if (Row == nullptr)
					{
						continue;
					}
					FVandrelAppearanceOption Option;
					Option.Id = VandrelJson::ReadText(*Row, TEXT("id"));
					Option.Name = VandrelJson::ReadText(*Row, TEXT("name"));
					Option.bIsDefault = ReadFlag(*Row, TEXT("is_default"));
					Option.BaseBody = VandrelJson::ReadText(*Row, TEXT("base_body"));
					if (Option.Id.IsEmpty())
					{
						UE_LOG(LogVandrelNet, Warning,
						       TEXT("appearance: options[%s][%s][%d] has no id and was skipped"), *People.Key,
						       *Trait.Key, Index);
						continue;
					}
					Out.Options.Add(std::move(Option));
				}
			}
		}
	}
	Out = std::move(Read);
	return true;
}

// Loads the catalogue from a file or from the service. Apart from a call made while a request is
// in flight, which is dropped, each path ends in ApplyCatalogueText or FailCatalogue and so in
// OnCatalogueChanged. The file and early failure paths broadcast before this returns, so listeners
// must bind first.
void UVandrelAppearanceClient::RequestCatalogue()
{
	if (bCatalogueInFlight)
	{
		return;
	}
	FString File;
	// The switch is looked at before the address and the session, so a file can be loaded with
	// neither of them present.
	if (FParse::Value(FCommandLine::Get(), TEXT("VandrelAppearanceCatalogue="), File) && !File.IsEmpty())
	{
		FString Text;
		if (FFileHelper::LoadFileToString(Text, *File))
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("appearance: -VandrelAppearanceCatalogue=%s is a capture switch; this catalogue is a "
			            "file, "
			            "not the service's answer"),
			       *File);
			ApplyCatalogueText(Text, TEXT("-VandrelAppearanceCatalogue=") + File);
		}
		else
		{
			FailCatalogue(
			    FString::Printf(TEXT("-VandrelAppearanceCatalogue=%s names no readable file"), *File));
		}
		return;
	}
	const FString Base = CharacterServiceBaseUrl();
	if (Base.IsEmpty())
	{
		FailCatalogue(TEXT("no character-service URL is configured in this build"));
		return;
	}
	const UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance());
	FString Authorization;
	if (Auth == nullptr || !Auth->GetAuthorizationHeader(Authorization))
	{
		FailCatalogue(TEXT("there is no usable session, so the appearance catalogue cannot be read"));
		return;
	}
	// Set only after the checks above, whose early returns would otherwise leave it set and block
	// later requests.
	bCatalogueInFlight = true;
	// A catalogue from an earlier answer stays in memory while State says Unknown, and this change
	// is not broadcast.
	State = EVandrelAppearanceCatalogueState::Unknown;
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Base + TEXT("/player/appearance"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Authorization"), Authorization);
	// The request may finish after the client is gone; the weak pointer then makes the answer a
	// no-op.
	const TWeakObjectPtr<UVandrelAppearanceClient> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelAppearanceClient* Client = Weak.Get())
		    {
			    // A response that came with a failed connection is replaced by null, so it is
			    // reported as unreachable whatever it holds.
			    Client->HandleCatalogueAnswer(bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	if (!Request->ProcessRequest())
	{
		// A request that never starts never completes: end it here.
		bCatalogueInFlight = false;
		FailCatalogue(TEXT("character-service could not be reached"));
	}
}

void UVandrelAppearanceClient::HandleCatalogueAnswer(FHttpResponsePtr Response)
{
	// Cleared before any broadcast, so a listener may call RequestCatalogue again from inside
	// OnCatalogueChanged.
	bCatalogueInFlight = false;
	if (!Response.IsValid())
	{
		FailCatalogue(TEXT("character-service could not be reached"));
		return;
	}
	if (Response->GetResponseCode() != 200)
	{
		FailCatalogue(FString::Printf(TEXT("character-service answered HTTP %d for the appearance catalogue"),
		                              Response->GetResponseCode()));
		return;
	}
	ApplyCatalogueText(Response->GetContentAsString(), TEXT("GET /player/appearance"));
}

// Shared by the file switch and the service's answer. Source only names the origin in the log and
// in the failure text.
void UVandrelAppearanceClient::ApplyCatalogueText(const FString& Text, const FString& Source)
{
	FVandrelAppearanceCatalogue Read;
	FString Error;
	if (!ParseTraits(Text, Read, Error))
	{
		FailCatalogue(FString::Printf(TEXT("%s was refused: %s"), *Source, *Error));
		return;
	}
	// Catalogue, failure text and State are all in place before the broadcast, so listeners see
	// them agree.
	Catalogue = std::move(Read);
	CatalogueFailure.Empty();
	State = EVandrelAppearanceCatalogueState::Ready;
	UE_LOG(LogVandrelNet, Log, TEXT("appearance: %d trait(s) for %d people(s) from %s"),
	       Catalogue.Traits.Num(), Catalogue.ByPeople.Num(), *Source);
	OnCatalogueChanged.Broadcast(State);
}

// The last good catalogue is not cleared here, so its contents alone do not show that the latest
// load failed; State does.
void UVandrelAppearanceClient::FailCatalogue(const FString& Failure)
{
	CatalogueFailure = Failure;
	State = EVandrelAppearanceCatalogueState::Unavailable;
	UE_LOG(LogVandrelNet, Warning, TEXT("appearance: %s"), *Failure);
	OnCatalogueChanged.Broadcast(State);
}

// ---- the confirm ---------------------------------------------------------------------------------------

FVandrelLookConfirmRequest UVandrelAppearanceClient::BuildConfirmRequest(const FString& BaseAddress,
                                                                         const FString& CharacterId,
                                                                         const FVandrelLook& Look,
                                                                         int32 ExpectedRevision)
{
	// Works from its arguments alone and sends nothing. The slash is cut here as well, for callers
	// whose address did not come through CharacterServiceBaseUrl.
	FString Base = BaseAddress;
	if (Base.EndsWith(TEXT("/")))
	{
		Base.LeftChopInline(1);
	}
	// Printed once and used in both the body and the fingerprint, so the two cannot describe
	// different looks.
	const FString Printed = VandrelLook::Print(Look);
	FVandrelLookConfirmRequest Request;
	Request.Url =
	    Base +
	    FVandrelRoute(TEXT("/player/characters/")).Id(CharacterId).Then(TEXT("/appearance")).ToString();
	// The printed look goes in unquoted and unescaped, so it has to be a complete JSON value by
	// itself.
	Request.Body =
	    FString::Printf(TEXT("{\"appearance\":%s,\"expected_revision\":%d}"), *Printed, ExpectedRevision);
	// Joins what makes one confirm differ from another. Character c1 at revision 3 with a printed
	// look of {} gives c1|3|2|{}, where 2 is the length of the print. ConfirmLook compares this
	// text to decide whether a key may be used again.
	Request.Fingerprint =
	    FString::Printf(TEXT("%s|%d|%d|%s"), *CharacterId, ExpectedRevision, Printed.Len(), *Printed);
	return Request;
}

// Sends one confirm at a time. A press during a running confirm is dropped without a broadcast of
// its own; other calls end in OnConfirmAnswered. The idempotency key outlives the call: it is
// armed here, kept when the outcome is unclear and emptied by HandleConfirmAnswer once the service
// has settled the matter.
void UVandrelAppearanceClient::ConfirmLook(const FString& CharacterId, const FVandrelLook& Look,
                                           int32 ExpectedRevision)
{
	if (bConfirmInFlight)
	{
		UE_LOG(LogVandrelNet, Log,
		       TEXT("appearance: a confirm is already in flight; this press waits for it"));
		return;
	}
	const FString Base = CharacterServiceBaseUrl();
	const UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance());
	FString Authorization;
	if (Base.IsEmpty() || Auth == nullptr || !Auth->GetAuthorizationHeader(Authorization))
	{
		// Nothing was sent, so the armed key and fingerprint stay as they are for a later press.
		FVandrelLookConfirmAnswer Answer;
		Answer.Reason = TEXT("no_session");
		Answer.CharacterId = CharacterId;
		OnConfirmAnswered.Broadcast(Answer);
		return;
	}
	const FVandrelLookConfirmRequest Confirm = BuildConfirmRequest(Base, CharacterId, Look, ExpectedRevision);
	// Looks differ by the letter case of their option ids, so only the very
	// same request reuses an armed key.
	if (ConfirmKey.IsEmpty() || !ConfirmFingerprint.Equals(Confirm.Fingerprint, ESearchCase::CaseSensitive))
	{
		// A changed character, look or revision needs a key of its own. Repeating an unanswered
		// confirm at revision 3 keeps the key, while asking again at revision 4 comes through
		// here.
		ConfirmKey = VandrelNet::NewIdempotencyKey();
		ConfirmFingerprint = Confirm.Fingerprint;
	}
	bConfirmInFlight = true;
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("PUT"));
	Request->SetURL(Confirm.Url);
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetHeader(TEXT("Idempotency-Key"), ConfirmKey);
	Request->SetHeader(TEXT("Authorization"), Authorization);
	Request->SetContentAsString(Confirm.Body);
	const TWeakObjectPtr<UVandrelAppearanceClient> Weak(this);
	// CharacterId is captured by value, because the caller's string may be gone when the answer
	// arrives.
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak, CharacterId](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    if (UVandrelAppearanceClient* Client = Weak.Get())
		    {
			    Client->HandleConfirmAnswer(CharacterId, bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	UE_LOG(LogVandrelNet, Log, TEXT("appearance: confirming the look of %s at revision %d"), *CharacterId,
	       ExpectedRevision);
	if (!Request->ProcessRequest())
	{
		// Never started, so never answered: end it as an unanswered confirm.
		HandleConfirmAnswer(CharacterId, FHttpResponsePtr());
	}
}

// Closes a confirm in one of three ways: no answer, confirmed with 200, or refused. The in-flight
// flag is cleared first and the broadcast comes last, so a listener may start the next confirm
// from inside it.
void UVandrelAppearanceClient::HandleConfirmAnswer(const FString& CharacterId, FHttpResponsePtr Response)
{
	bConfirmInFlight = false;
	FVandrelLookConfirmAnswer Answer;
	Answer.CharacterId = CharacterId;
	if (!Response.IsValid())
	{
		// The service may have stored the look before the connection was lost. Key and fingerprint
		// are therefore kept, and the same press repeated goes out as the same request.
		Answer.Reason = TEXT("no_answer");
		OnConfirmAnswered.Broadcast(Answer);
		return;
	}
	Answer.HttpStatus = Response->GetResponseCode();
	Answer.Body = Response->GetContentAsString();
	Answer.bReplayed =
	    Response->GetHeader(TEXT("Idempotency-Replayed")).Equals(TEXT("true"), ESearchCase::IgnoreCase);
	if (Answer.HttpStatus == 200)
	{
		Answer.bConfirmed = true;
		FString Error;
		if (!ParseConfirmAnswer(Answer.Body, Answer, Error))
		{
			UE_LOG(LogVandrelNet, Warning, TEXT("appearance: confirmed, and the answer did not parse (%s)"),
			       *Error);
			// The look was confirmed, but this answer cannot say which: the
			// caller must not take the empty look for the confirmed one.
			Answer.Reason = TEXT("unreadable_answer");
		}
		// The confirm is settled even when its body could not be read, so the next one needs a new
		// key.
		ConfirmKey.Empty();
		ConfirmFingerprint.Empty();
	}
	else
	{
		Answer.Reason = ReadRefusalReason(Answer.Body);
		// A 4xx settles the request, so a 409 empties the key and the next press gets a fresh one.
		// A 503 leaves open whether anything was stored, so the key stays for a repeat.
		if (Answer.HttpStatus >= 400 && Answer.HttpStatus <= 499)
		{
			ConfirmKey.Empty();
			ConfirmFingerprint.Empty();
		}
	}
	UE_LOG(LogVandrelNet, Log, TEXT("appearance: confirm of %s answered HTTP %d%s%s"), *CharacterId,
	       Answer.HttpStatus, Answer.Reason.IsEmpty() ? TEXT("") : TEXT(" "), *Answer.Reason);
	OnConfirmAnswered.Broadcast(Answer);
}

// Out is written only once the look has been read, so a failure leaves it unchanged.
// HandleConfirmAnswer passes Answer.Body as Text and the same Answer as Out; writing Out.Body here
// would change the text being read.
bool UVandrelAppearanceClient::ParseConfirmAnswer(const FString& Text, FVandrelLookConfirmAnswer& Out,
                                                  FString& OutError)
{
	const TSharedPtr<FJsonObject> Answer = ParseObject(Text);
	if (!Answer.IsValid())
	{
		OutError = TEXT("the answer is not a JSON object");
		return false;
	}
	const FJsonObject* Appearance = AsObject(Answer->TryGetField(TEXT("appearance")));
	if (Appearance == nullptr)
	{
		OutError = TEXT("appearance is not an object");
		return false;
	}
	FVandrelLook Look;
	if (!VandrelLook::ReadObject(*Appearance, Look, OutError))
	{
		return false;
	}
	double Revision = 0.0;
	// A missing or non-finite revision counts as 0 and does not fail the answer; 4.7 becomes 4.
	// The same number goes into the look and the answer so that they agree.
	const int32 WholeRevision = ReadFinite(*Answer, TEXT("appearance_revision"), Revision)
	                                ? VandrelContentRead::SaturateToInt32(std::trunc(Revision))
	                                : 0;
	Look.Revision = WholeRevision;
	Out.Look = std::move(Look);
	Out.AppearanceRevision = WholeRevision;
	Out.ConfirmedAt = VandrelJson::ReadText(*Answer, TEXT("appearance_confirmed_at"));
	Out.MutationId = VandrelJson::ReadText(*Answer, TEXT("mutation_id"));
	return true;
}

// Finds the reason in a body such as {"detail":{"reason":"stale"}}. Text that is not JSON, or a
// detail that is a plain string, gives an empty reason, and the HTTP status is then all the caller
// has.
FString UVandrelAppearanceClient::ReadRefusalReason(const FString& Text)
{
	const TSharedPtr<FJsonObject> Answer = ParseObject(Text);
	const FJsonObject* Detail = Answer.IsValid() ? AsObject(Answer->TryGetField(TEXT("detail"))) : nullptr;
	FString Reason;
	if (Detail != nullptr)
	{
		Detail->TryGetStringField(TEXT("reason"), Reason);
	}
	return Reason;
}
