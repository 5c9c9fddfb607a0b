/*
 * Sends a craft to character-service and turns the answer into an outcome for the caller's
 * completion. Craft checks the key and the client's readiness, SendCraft posts the request with at
 * most one resend, and HandleCraftAnswer reads, counts and logs the answer before passing it on.
 * ReadCraftAnswer sorts answers by HTTP status, and ReadCraftBody reads the body of a 200. The
 * sheet client supplies the bearer and must be present for anything to be sent. Answers that do
 * not rule on the craft share one reason word, Unanswered, while the write verdict is judged
 * separately from the status.
 */
#include "VandrelCraftClient.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCraft.h"
#include "VandrelCraftRefusal.h"
#include "VandrelNetLog.h"
#include "VandrelProducedRow.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneBody.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCraftClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelCraftClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording NotSent{VandrelNotSent::CharacterIdEmpty, VandrelNotSent::NoSheetClient,
                                     VandrelNotSent::NoServiceToken, VandrelNotSent::NoAdmissionAddress,
                                     TEXT("no cause this class can see -- Craft and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelCraftClient")};
const FVandrelAttemptWording Attempt{TEXT("crafts: not attempting %s -- no character id"),
                                     TEXT("crafts: not attempting %s -- this zone holds no service token"),
                                     TEXT("crafts: not attempting %s -- no address for character-service")};

// What a log line quotes of a body.
constexpr int32 QuotedBodyLength = 512;

// Reason given to results where the service did not rule on the craft: no answer, an unreadable
// body, or a status without a usable reason. HandleCraftAnswer compares against it to sort 503
// answers, so it must stay distinct from the words the service may send.
const FName Unanswered(TEXT("unanswered"));

void Refuse(FVandrelCraftResult& Result, FName Word, const FString& Sentence)
{
	// Replaces the whole result and carries over just the recipe and the attempt. Whatever else
	// was set on it before, bReplayed included, is lost, so such fields have to be set afterwards.
	Result = FVandrelCraftResult::Refusal(Result.RecipeId, Result.Attempt, Word, Sentence);
}

FVandrelCraftIngredient ReadIngredient(const FJsonObject& Row)
{
	FVandrelCraftIngredient Ingredient;
	Ingredient.ItemId = VandrelNet::ReadNameField(Row, TEXT("item_id"));
	Ingredient.Required = VandrelNet::ReadIntField(Row, TEXT("required"), 0);
	// An absent is_consumed counts as true, while the absent numbers count as 0.
	Ingredient.bIsConsumed = VandrelNet::ReadBoolField(Row, TEXT("is_consumed"), true);
	Ingredient.Consumed = VandrelNet::ReadIntField(Row, TEXT("consumed"), 0);
	Ingredient.Refunded = VandrelNet::ReadIntField(Row, TEXT("refunded"), 0);
	return Ingredient;
}
} // namespace

const TCHAR* UVandrelCraftClient::GetStartLine() const
{
	// Holds one %.1f for the timeout, to be filled in by whoever formats the line. A change to the
	// text must keep that placeholder.
	return TEXT("crafts: the craft client is up; it sends with the sheet client's bearer to the admission "
	            "client's address, timeout %.1f s");
}

FString UVandrelCraftClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

bool UVandrelCraftClient::CanAttempt(const FString& Phrase, const FString& CharacterId) const
{
	return CanAttemptWith(Attempt, Phrase, &CharacterId);
}

FString UVandrelCraftClient::GetCharacterServiceUrl() const
{
	return GetCharacterServiceAddress();
}

FString UVandrelCraftClient::RefreshAuthorization() const
{
	UVandrelSheetClient* Sheet = FindSheetClient();
	// Gives an empty header when there is no sheet client. Craft calls this and ignores the text.
	return Sheet != nullptr ? Sheet->GetAuthorizationHeader() : FString();
}

FString UVandrelCraftClient::CraftBody(FName RecipeId)
{
	// The recipe is the only thing in the body. The character goes in the route, and the
	// idempotency key is set on the request.
	return VandrelNet::WriteBody([RecipeId](FCondensedJsonStringWriter& Writer)
	                             { Writer.WriteValue(TEXT("recipe_id"), VandrelNet::NameText(RecipeId)); });
}

// Returns false without running Completion when the key is empty or CanAttempt says no, so the
// caller must deal with that case itself. Completion runs later, from HandleCraftAnswer.
bool UVandrelCraftClient::Craft(const FString& CharacterId, FName RecipeId, const FString& IdempotencyKey,
                                FVandrelCraftComplete Completion)
{
	RefreshAuthorization();
	// The key is what lets the service recognise the second delivery of a craft as the same one.
	// Without it a resend could make the item twice, so an empty key is refused before anything
	// goes out.
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: refusing to send a craft of %s for %s with an EMPTY idempotency key; the game "
		            "mode must mint one per attempt"),
		       *RecipeId.ToString(), *CharacterId);
		return false;
	}
	// The phrase fills the %s of the Attempt wordings, giving for example "crafts: not attempting
	// a craft -- no character id".
	if (!CanAttempt(TEXT("a craft"), CharacterId))
	{
		return false;
	}
	return SendCraft(CharacterId, RecipeId, IdempotencyKey, std::move(Completion));
}

bool UVandrelCraftClient::SendCraft(const FString& CharacterId, FName RecipeId, const FString& IdempotencyKey,
                                    FVandrelCraftComplete Completion)
{
	UVandrelSheetClient* Sheet = FindSheetClient();
	// The pointer is used below for the bearer and the token path, so it is looked up and tested
	// here whatever Craft has already checked.
	if (Sheet == nullptr)
	{
		return false;
	}
	// For character 42 the path is /characters/42/craft.
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/craft"));
	FVandrelZoneRequest Request =
	    FVandrelZoneRequest::Post(GetCharacterServiceAddress(), Route, CraftBody(RecipeId),
	                              Sheet->GetAuthorizationHeader(), RequestTimeoutSeconds);
	// Set once on the request, so that both deliveries carry the same key.
	Request.IdempotencyKey = IdempotencyKey;

	const TWeakObjectPtr<UVandrelCraftClient> Weak(this);
	// Taken now because the log line for a refused credential names this path when the answer
	// arrives, and the sheet client may be gone by then.
	const FString TokenPath = Sheet->GetServiceTokenPath();
	const FString RecipeText = RecipeId.ToString();
	// The lambda copies what it needs, since the arguments are references that end with this call.
	// If the craft client has been destroyed when the answer comes, the answer is dropped and
	// Completion does not run.
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(TEXT("crafts: character-service did not answer the craft of %s for %s; retrying once "
	                         "under the same key"),
	                    *RecipeText, *CharacterId),
	    [Weak, CharacterId, RecipeId, IdempotencyKey, TokenPath, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelCraftClient* Client = Weak.Get())
		    {
			    Client->HandleCraftAnswer(CharacterId, RecipeId, IdempotencyKey, TokenPath, Completion,
			                              Answer);
		    }
	    },
	    RefreshForResend(Route));
}

void UVandrelCraftClient::HandleCraftAnswer(const FString& CharacterId, FName RecipeId,
                                            const FString& IdempotencyKey, const FString& TokenPath,
                                            const FVandrelCraftComplete& Completion,
                                            const FVandrelZoneAnswer& Answer)
{
	FVandrelCraftOutcome Outcome;
	Outcome.Result.RecipeId = RecipeId;
	Outcome.bRetried = Answer.bRetried;
	// Status 0 stands for no answer, so the status tests below cannot match a leftover number.
	Outcome.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
	// Reads into Outcome.Result, which already carries the recipe. This has to come before
	// bReplayed is set, because both a successful read and a refusal replace the whole result.
	Outcome.Verdict = ReadCraftAnswer(Answer.bAnswered, Outcome.HttpStatus,
	                                  Answer.bAnswered ? Answer.Body : FString(), Outcome.Result);
	Outcome.bReplayed = Answer.bAnswered && Answer.bReplayed;
	Outcome.Result.bReplayed = Outcome.bReplayed;
	// Adds the outcome to one of the three running counts according to the write verdict.
	VandrelZoneCounters::Count(Outcome.Verdict, CraftsRecorded, CraftsRefused, CraftsUnanswered);

	const FString Recipe = RecipeId.ToString();
	const FVandrelCraftResult& Result = Outcome.Result;
	const int32 Status = Outcome.HttpStatus;
	const FString Quoted = Answer.Body.Left(QuotedBodyLength);
	// The order of these branches matters. Unanswered comes first because there is no status to
	// look at, then a craft that was ruled on, then the statuses by kind. Each answer produces one
	// log line.
	if (!Answer.bAnswered)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: character-service at %s could not be reached, twice, for the craft of %s for %s "
		            "under key %s. Nothing was made unless the second delivery landed; the bag is re-read."),
		       *GetCharacterServiceAddress(), *Recipe, *CharacterId, *IdempotencyKey);
	}
	else if (Outcome.Verdict == EVandrelWriteVerdict::Done && Result.Verdict != EVandrelCraftVerdict::Refused)
	{
		UE_LOG(LogVandrelNet, Log,
		       TEXT("crafts: the craft of %s for %s answered HTTP %d: %s, roll %d against %d of %d, quality "
		            "rank %d, %d produced, %s level %d%s%s, key %s"),
		       *Recipe, *CharacterId, Status,
		       Result.Verdict == EVandrelCraftVerdict::Success ? TEXT("success") : TEXT("failure"),
		       Result.Roll.Value, Result.Roll.Threshold, Result.Roll.Total, Result.Quality,
		       Result.Produced.Num(), *Result.Profession.ProfessionId.ToString(), Result.Profession.Level,
		       Result.Profession.bLevelled ? TEXT(" (levelled)") : TEXT(""),
		       Outcome.bReplayed ? TEXT(" (a replay; nothing rolled again)") : TEXT(""), *IdempotencyKey);
	}
	else if (Status == 503 && Result.Reason != Unanswered)
	{
		// Reached when a 503 carried one of the listed quality data reasons. A 503 without one has
		// the reason Unanswered and falls through to the last branch, which quotes the body
		// instead.
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("crafts: the craft of %s for %s answered HTTP %d: %s -- %s. The estate's fault; not "
		            "retried."),
		       *Recipe, *CharacterId, Status, *Result.Reason.ToString(), *Result.Detail);
	}
	else if (Status == 404 || Status == 409)
	{
		// Logged without warning, since these statuses normally carry a ruling, such as a refusal
		// with a reason word. If no reason could be read, the line shows "unanswered" in its
		// place.
		UE_LOG(LogVandrelNet, Log, TEXT("crafts: the craft of %s for %s answered HTTP %d: %s -- %s"), *Recipe,
		       *CharacterId, Status, *Result.Reason.ToString(), *Result.Detail);
	}
	else if (Status == 401 || Status == 403)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: the craft of %s for %s answered HTTP %d. The token this zone holds is not "
		            "accepted, or does not carry character:write_state. A credential fault, not an outage; "
		            "nothing was consumed. The next call re-reads %s."),
		       *Recipe, *CharacterId, Status, *TokenPath);
	}
	else if (Status == 400 || Status == 422)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: the craft of %s for %s answered HTTP %d: the service refused the request this "
		            "zone sent. Not an outage; nothing was consumed. It said: %s"),
		       *Recipe, *CharacterId, Status, *Quoted);
	}
	else
	{
		// Takes what is left: a 503 without a listed reason, other statuses such as 500, and a 200
		// whose body could not be read. The quoted body, cut to 512 characters, is the main clue
		// to what went wrong.
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("crafts: the craft of %s for %s answered HTTP %d, which is not an answer about a craft: %s"),
		    *Recipe, *CharacterId, Status, *Quoted);
	}
	// Runs after every branch, refusals and silence included, and after the counts are up to date.
	// An unbound completion is simply passed over.
	Completion.ExecuteIfBound(Outcome);
}

// The returned verdict depends on bAnswered and Status alone, while the body shapes Result. The
// two can therefore differ: a 200 with an unreadable body keeps the verdict for a 200 although
// Result says Unanswered. Callers need to look at both.
EVandrelWriteVerdict UVandrelCraftClient::ReadCraftAnswer(bool bAnswered, int32 Status, const FString& Body,
                                                          FVandrelCraftResult& Result)
{
	const EVandrelWriteVerdict Verdict = VandrelNet::JudgeWriteAnswer(bAnswered, Status);
	if (!bAnswered)
	{
		Refuse(Result, Unanswered,
		       TEXT("character-service did not answer, twice; nothing was made, and the bag is being re-read "
		            "in case the second delivery landed"));
		return Verdict;
	}
	if (Status == 200)
	{
		const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
		// Stands unless the body parses as JSON. After that, ReadCraftBody replaces it with what
		// it found wrong.
		FString Fault = TEXT("the body is not JSON");
		if (Document.IsValid())
		{
			// Starts from defaults and takes over only the recipe and the attempt, so nothing else
			// from the earlier Result can show up in a craft that was read.
			FVandrelCraftResult Fresh;
			Fresh.RecipeId = Result.RecipeId;
			Fresh.Attempt = Result.Attempt;
			if (ReadCraftBody(*Document, Fresh, Fault))
			{
				Result = Fresh;
				return Verdict;
			}
		}
		Refuse(
		    Result, Unanswered,
		    FString::Printf(TEXT("character-service answered 200 and this zone could not read it (%s); the "
		                         "bag is being re-read"),
		                    *Fault));
		return Verdict;
	}
	if (Status == 404 || Status == 409)
	{
		const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
		FString Word;
		TSharedPtr<FJsonObject> Detail;
		// A refusal with a reason word keeps that word as the result's reason. A 404 without one,
		// such as from an address that does not know the route, must not pass for a ruling and
		// becomes Unanswered below.
		if (VandrelNet::ReadRefusal(Document.Get(), Word, Detail))
		{
			Refuse(Result, FName(Word), VandrelCraft::RefusalSentence(Word, Detail));
			return Verdict;
		}
		Refuse(Result, Unanswered,
		       FString::Printf(TEXT("character-service answered HTTP %d without a reason, which is not an "
		                            "answer about a craft; nothing was consumed"),
		                       Status));
		return Verdict;
	}
	if (Status == 503)
	{
		TSharedPtr<FJsonObject> Detail;
		// An empty word means that the reason is absent or not in the list. The branch then ends
		// without returning, and the general refusal at the bottom of the method applies.
		const FString Word = ReadListedReason(Body, VandrelCraft::QualityDataReasons(), Detail);
		if (!Word.IsEmpty())
		{
			Refuse(Result, FName(Word), VandrelCraft::RefusalSentence(Word, Detail));
			return Verdict;
		}
	}
	else if (Status == 401 || Status == 403)
	{
		Refuse(Result, Unanswered,
		       FString::Printf(TEXT("character-service refused this zone's credential (HTTP %d); nothing was "
		                            "consumed. A fault on the zone host, not yours"),
		                       Status));
		return Verdict;
	}
	else if (Status == 400 || Status == 422)
	{
		Refuse(Result, Unanswered,
		       FString::Printf(TEXT("character-service refused the request this zone sent (HTTP %d); nothing "
		                            "was consumed. A fault in this build, not yours"),
		                       Status));
		return Verdict;
	}
	// Reached by a 503 without a listed reason and by statuses that no branch handles, such as
	// 500. These do not show whether the craft was recorded, so the sentence leaves that open
	// instead of saying that nothing was consumed.
	Refuse(Result, Unanswered,
	       FString::Printf(TEXT("character-service answered HTTP %d without ruling on the craft; the bag is "
	                            "being re-read in case it landed"),
	                       Status));
	return Verdict;
}

// Both checks that can fail, on the outcome and on the roll, come before the first write to
// Result. On false, Result is unchanged and OutReason says why. Past those checks missing fields
// take defaults and the read succeeds.
bool UVandrelCraftClient::ReadCraftBody(const FJsonObject& Body, FVandrelCraftResult& Result,
                                        FString& OutReason)
{
	const FString Outcome = VandrelNet::ReadStringField(Body, TEXT("outcome"));
	EVandrelCraftVerdict Verdict = EVandrelCraftVerdict::Refused;
	// Case is ignored, so "Success" counts as success. Any other word fails the read instead of
	// being taken for a failed craft, which is a valid result of its own.
	if (Outcome.Equals(TEXT("success"), ESearchCase::IgnoreCase))
	{
		Verdict = EVandrelCraftVerdict::Success;
	}
	else if (Outcome.Equals(TEXT("failure"), ESearchCase::IgnoreCase))
	{
		Verdict = EVandrelCraftVerdict::Failure;
	}
	else
	{
		OutReason =
		    FString::Printf(TEXT("`outcome` is '%s', which is neither success nor failure"), *Outcome);
		return false;
	}
	// A missing roll is a fault, but a roll that lacks one of its numbers is not: that number
	// reads as 0.
	const TSharedPtr<FJsonObject> Roll = VandrelNet::ReadObjectField(Body, TEXT("roll"));
	if (!Roll.IsValid())
	{
		OutReason = TEXT("no `roll` object");
		return false;
	}

	Result.Verdict = Verdict;
	Result.Roll.Value = VandrelNet::ReadIntField(*Roll, TEXT("value"), 0);
	Result.Roll.Threshold = VandrelNet::ReadIntField(*Roll, TEXT("threshold"), 0);
	Result.Roll.Total = VandrelNet::ReadIntField(*Roll, TEXT("total"), 0);
	Result.Ingredients =
	    VandrelNet::ReadObjectRows<FVandrelCraftIngredient>(Body, TEXT("ingredients"), ReadIngredient);
	Result.Produced =
	    VandrelNet::ReadProducedRows(Body, TEXT("produced"), EVandrelProducedRead::TextsAndQuality);
	// Reset first, so a body without a profession leaves an empty one and not whatever the caller
	// passed in.
	Result.Profession = FVandrelCraftProfession();
	if (const TSharedPtr<FJsonObject> Profession = VandrelNet::ReadObjectField(Body, TEXT("profession")))
	{
		Result.Profession.ProfessionId = VandrelNet::ReadNameField(*Profession, TEXT("profession_id"));
		Result.Profession.Level = VandrelNet::ReadIntField(*Profession, TEXT("level"), 0);
		Result.Profession.Experience = VandrelNet::ReadIntField(*Profession, TEXT("experience"), 0);
		Result.Profession.bLevelled = VandrelNet::ReadBoolField(*Profession, TEXT("levelled"), false);
	}
	Result.TimesCrafted = VandrelNet::ReadIntField(Body, TEXT("times_crafted"), 0);
	Result.AttemptCostCopper = VandrelNet::ReadIntField(Body, TEXT("attempt_cost_copper"), 0);
	// Zeroed before the read, with the flag telling whether the field was there, so an absent id
	// cannot be mistaken for an id of 0.
	Result.MutationId = 0;
	Result.bHasMutationId = VandrelNet::ReadInt64Field(Body, TEXT("mutation_id"), Result.MutationId);
	Result.Quality = 0;
	if (const TSharedPtr<FJsonObject> Quality = VandrelNet::ReadObjectField(Body, TEXT("quality")))
	{
		const int32 Rank = VandrelNet::ReadIntField(*Quality, TEXT("rank"), 0);
		// Ranks below 1 become 0, the same value as when no quality was sent: -2 gives 0, 3 stays
		// 3.
		Result.Quality = Rank < 1 ? 0 : Rank;
	}
	// A craft that was ruled on carries no refusal reason or sentence, even if Result held one
	// before.
	Result.Reason = FName();
	Result.Detail.Empty();
	return true;
}

// Gives back the body's detail.reason when it is one of the allowed words, and an empty string
// otherwise. No JSON, no detail object, a missing reason and an unknown word all end the same way
// for the caller.
FString UVandrelCraftClient::ReadListedReason(const FString& Body, const TArray<FName>& Allowed,
                                              TSharedPtr<FJsonObject>& OutDetail)
{
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	const TSharedPtr<FJsonObject> Detail =
	    Document.IsValid() ? VandrelNet::ReadObjectField(*Document, TEXT("detail")) : nullptr;
	if (!Detail.IsValid())
	{
		return FString();
	}
	FString Word;
	if (!VandrelNet::ReadTextField(*Detail, TEXT("reason"), Word, EVandrelJsonText::StringOnly))
	{
		return FString();
	}
	for (const FName& Candidate : Allowed)
	{
		// Compared as text with case respected, because FName equality ignores case and would let
		// a differently written word through.
		if (Candidate.ToString().Equals(Word, ESearchCase::CaseSensitive))
		{
			// OutDetail is set on a match alone, so it stays untouched whenever the returned word
			// is empty.
			OutDetail = Detail;
			return Word;
		}
	}
	return FString();
}
