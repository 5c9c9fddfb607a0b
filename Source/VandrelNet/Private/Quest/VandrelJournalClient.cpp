/*
 * Reads a character's quest journal from character-service and sends quest acts to it, all without
 * blocking. A public call first checks that it can be attempted, then builds a route and body and
 * starts a request that is resent once if no answer comes. The answer returns through a weak
 * pointer to a handler, which judges it, counts it, logs it and runs the caller's completion.
 * Journal reads are parsed into a snapshot; quest acts share one sender and one judge, which turns
 * the HTTP status and body into a verdict, a reason and a sentence.
 */
#include "VandrelJournalClient.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNetLog.h"
#include "VandrelQuestActBodies.h"
#include "VandrelRecordedChoices.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelJournalClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelJournalClient::RequestTimeoutSeconds);
}

namespace
{
// The last wording is for when none of the named causes holds. A new cause for not sending needs
// its own wording, or it will be reported as a bug in this class.
const FVandrelNotSentWording NotSent{VandrelNotSent::CharacterIdEmpty, VandrelNotSent::NoSheetClient,
                                     VandrelNotSent::NoServiceToken, VandrelNotSent::NoAdmissionAddress,
                                     TEXT("no cause this class can see -- the sender and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelJournalClient")};
// Each %s takes the phrase that the public method hands to CanAttempt, such as "a quest mark", so
// the phrases carry their own article.
const FVandrelAttemptWording Attempt{TEXT("journal: not attempting %s -- no character id"),
                                     TEXT("journal: not attempting %s -- this zone holds no service token"),
                                     TEXT("journal: not attempting %s -- no address for character-service")};

// For character 42, quest wolves and the tail "/marks" the route is
// /characters/42/quests/wolves/marks. Accepting a quest does not use this, because there the quest
// is named in the body.
FVandrelRoute QuestRoute(const FString& CharacterId, FName QuestId, const TCHAR* Tail)
{
	FVandrelRoute Route(TEXT("/characters/"));
	Route.Id(CharacterId).Then(TEXT("/quests/")).Id(VandrelNet::NameText(QuestId)).Then(Tail);
	return Route;
}

// Each number and flag is read with its present value as the fallback, so a field that is absent
// keeps the default of FVandrelJournalStep. A step is never rejected: one with no fields at all
// still gives a default step.
FVandrelJournalStep ReadStep(const FJsonObject& Element)
{
	FVandrelJournalStep Step;
	Step.StepNo = VandrelNet::ReadIntField(Element, TEXT("step_no"), Step.StepNo);
	FString Text;
	// Text is shared by two reads and used only after a read that succeeded, so the kind cannot
	// leak into TargetRef. A missing or empty value leaves the name at its default.
	if (VandrelNet::ReadNonEmptyTextField(Element, TEXT("kind"), Text))
	{
		Step.Kind = FName(Text);
	}
	VandrelNet::ReadTextField(Element, TEXT("text"), Step.Text);
	if (VandrelNet::ReadNonEmptyTextField(Element, TEXT("target_ref"), Text))
	{
		Step.TargetRef = FName(Text);
	}
	Step.RequiredCount = VandrelNet::ReadIntField(Element, TEXT("required_count"), Step.RequiredCount);
	Step.Current = VandrelNet::ReadIntField(Element, TEXT("current"), Step.Current);
	Step.bSatisfied = VandrelNet::ReadBoolField(Element, TEXT("satisfied"), Step.bSatisfied);
	return Step;
}
} // namespace

const TCHAR* UVandrelJournalClient::GetStartLine() const
{
	// This is a format with one %.1f, to be filled with the timeout; a change to the wording must
	// keep that one argument.
	return TEXT("journal: the journal client is up; it reads and writes with the sheet client's bearer to "
	            "the admission client's address, timeout %.1f s");
}

FString UVandrelJournalClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

bool UVandrelJournalClient::CanAttempt(const FString& Phrase, const FString& CharacterId) const
{
	return CanAttemptWith(Attempt, Phrase, &CharacterId);
}

// When the check fails nothing is sent and Completion does not run, so the caller has to act on
// the false return itself.
bool UVandrelJournalClient::RequestJournal(const FString& CharacterId, FVandrelJournalReadComplete Completion)
{
	if (!CanAttempt(TEXT("a journal read"), CharacterId))
	{
		return false;
	}
	return SendJournalRead(CharacterId, std::move(Completion));
}

bool UVandrelJournalClient::AcceptQuest(const FString& CharacterId, FName QuestId, FName NpcId,
                                        const FString& IdempotencyKey, FVandrelQuestActComplete Completion)
{
	// The key is checked before anything else because an unanswered act is sent a second time.
	// Without a key the service could not tell that second delivery from a new act.
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("journal: refusing to send an accept of %s for %s with an EMPTY idempotency key; the game "
		         "mode must mint one per act"),
		    *VandrelNet::NameText(QuestId), *CharacterId);
		return false;
	}
	if (!CanAttempt(TEXT("a quest accept"), CharacterId))
	{
		return false;
	}
	// The quest goes in the body and the route ends at /quests, since the character has no entry
	// for this quest yet to address.
	return SendQuestAct(EVandrelQuestAct::Accept, CharacterId,
	                    FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/quests")),
	                    VandrelCharacterService::WriteQuestAcceptBody(QuestId, NpcId), IdempotencyKey,
	                    std::move(Completion));
}

bool UVandrelJournalClient::CompleteQuest(const FString& CharacterId, FName QuestId, FName NpcId,
                                          const FString& IdempotencyKey, FVandrelQuestActComplete Completion)
{
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("journal: refusing to send a completion of %s for %s with an EMPTY idempotency key"),
		       *VandrelNet::NameText(QuestId), *CharacterId);
		return false;
	}
	if (!CanAttempt(TEXT("a quest completion"), CharacterId))
	{
		return false;
	}
	// The route already names the quest, so the body carries just the NPC.
	return SendQuestAct(
	    EVandrelQuestAct::Complete, CharacterId, QuestRoute(CharacterId, QuestId, TEXT("/complete")),
	    VandrelCharacterService::WriteQuestCompleteBody(NpcId), IdempotencyKey, std::move(Completion));
}

bool UVandrelJournalClient::MarkStep(const FString& CharacterId, FName QuestId, int32 StepNo, FName NpcId,
                                     const FString& IdempotencyKey, FVandrelQuestActComplete Completion)
{
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("journal: refusing to send a mark of %s step %d for %s with an EMPTY idempotency key"),
		       *VandrelNet::NameText(QuestId), StepNo, *CharacterId);
		return false;
	}
	if (!CanAttempt(TEXT("a quest mark"), CharacterId))
	{
		return false;
	}
	// The step number travels in the body; the route stops at the quest's /marks.
	return SendQuestAct(EVandrelQuestAct::Mark, CharacterId, QuestRoute(CharacterId, QuestId, TEXT("/marks")),
	                    VandrelCharacterService::WriteQuestMarkBody(StepNo, NpcId), IdempotencyKey,
	                    std::move(Completion));
}

// Sends the same kind of act to the same route as MarkStep, with a marker in the body where that
// one has an NPC. Its answer is therefore judged and logged as a mark.
bool UVandrelJournalClient::ReportExplore(const FString& CharacterId, FName QuestId, int32 StepNo,
                                          FName Marker, const FString& IdempotencyKey,
                                          FVandrelQuestActComplete Completion)
{
	// With both missing, the log names the idempotency key and not the marker.
	if (IdempotencyKey.IsEmpty() || Marker.IsNone())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("journal: refusing to send an explore report of %s step %d for %s with an EMPTY %s"),
		       *VandrelNet::NameText(QuestId), StepNo, *CharacterId,
		       IdempotencyKey.IsEmpty() ? TEXT("idempotency key") : TEXT("marker"));
		return false;
	}
	if (!CanAttempt(TEXT("an explore report"), CharacterId))
	{
		return false;
	}
	return SendQuestAct(EVandrelQuestAct::Mark, CharacterId, QuestRoute(CharacterId, QuestId, TEXT("/marks")),
	                    VandrelCharacterService::WriteExploreReportBody(StepNo, Marker), IdempotencyKey,
	                    std::move(Completion));
}

bool UVandrelJournalClient::SendJournalRead(const FString& CharacterId,
                                            FVandrelJournalReadComplete Completion)
{
	// The sheet client supplies the authorization header, so without one there is nothing to send
	// with. It is looked up again here, and the null check covers this lookup whatever CanAttempt
	// found.
	UVandrelSheetClient* Sheet = FindSheetClient();
	if (Sheet == nullptr)
	{
		return false;
	}
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/quests"));
	const FVandrelZoneRequest Request = FVandrelZoneRequest::Get(
	    GetCharacterServiceAddress(), Route, Sheet->GetAuthorizationHeader(), RequestTimeoutSeconds);
	// The answer can arrive after this object is gone. The weak pointer then gives null and the
	// completion is dropped without being run, so a caller must not depend on it for its own
	// cleanup.
	const TWeakObjectPtr<UVandrelJournalClient> Weak(this);
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("journal: character-service did not answer the journal read for %s; retrying once"),
	        *CharacterId),
	    [Weak, CharacterId, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelJournalClient* Client = Weak.Get())
		    {
			    Client->HandleJournalAnswer(CharacterId, Completion, Answer);
		    }
	    },
	    RefreshForResend(Route));
}

// Every path through here ends in one run of Completion. Read.bRead is set only when a 200 also
// parsed; in the other cases Sentence says why there is no journal.
void UVandrelJournalClient::HandleJournalAnswer(const FString& CharacterId,
                                                const FVandrelJournalReadComplete& Completion,
                                                const FVandrelZoneAnswer& Answer)
{
	FVandrelJournalRead Read;
	// Status 0 stands for no answer at all, which keeps it apart from any real HTTP status.
	Read.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
	// The verdict and the counter depend on the status alone. A 200 whose body cannot be parsed is
	// counted like any other 200, and only bRead and Sentence show the difference.
	Read.Verdict = VandrelNet::JudgeWriteAnswer(Answer.bAnswered, Answer.HttpStatus);
	VandrelZoneCounters::Count(Read.Verdict, JournalReadsRecorded, JournalReadsRefused,
	                           JournalReadsUnanswered);
	if (!Answer.bAnswered)
	{
		Read.Sentence = VandrelZoneAnswerRead::NoAnswerTwice;
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("journal: character-service at %s could not be reached, twice, for the journal of %s; its "
		         "owner sees the journal as it was"),
		    *GetCharacterServiceAddress(), *CharacterId);
	}
	else if (Answer.HttpStatus == 200)
	{
		FString Sentence;
		if (ParseJournal(Answer.Body, CharacterId, Read.Journal, Sentence))
		{
			Read.bRead = true;
			// The recorded choices come from the same body and are read only once the journal
			// itself was accepted, so choices never arrive without a journal.
			VandrelChoice::ReadRecords(Answer.Body, Read.Choices);
			UE_LOG(LogVandrelNet, Log, TEXT("journal: the journal of %s answered HTTP 200: %d quest(s)"),
			       *CharacterId, Read.Journal.Quests.Num());
		}
		else
		{
			Read.Sentence = Sentence;
			UE_LOG(LogVandrelNet, Error,
			       TEXT("journal: the journal of %s answered HTTP 200 and could not be read: %s"),
			       *CharacterId, *Sentence);
		}
	}
	else
	{
		// The caller gets just the status; the start of the body, up to 512 characters, goes to
		// the log.
		Read.Sentence = FString::Printf(TEXT("character-service answered HTTP %d"), Answer.HttpStatus);
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("journal: the journal of %s answered HTTP %d, so its owner sees the journal as it was: %s"),
		    *CharacterId, Answer.HttpStatus, *Answer.Body.Left(512));
	}
	Completion.ExecuteIfBound(Read);
}

// Either fills OutJournal and empties OutSentence, or returns false with a reason and leaves
// OutJournal as it was. The snapshot is built in a local and moved out at the end to keep that
// rule.
bool UVandrelJournalClient::ParseJournal(const FString& Body, const FString& OwnerId,
                                         FVandrelJournalSnapshot& OutJournal, FString& OutSentence)
{
	const TSharedPtr<FJsonObject> Document =
	    VandrelNet::ParseOwnedDocument(Body, TEXT("id"), OwnerId, TEXT("journal"), OutSentence);
	if (!Document.IsValid())
	{
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* Elements = VandrelNet::ReadArrayField(*Document, TEXT("quests"));
	// A missing array is an error, but an empty one is a valid journal with no quests.
	if (Elements == nullptr)
	{
		OutSentence = TEXT("no `quests` array");
		return false;
	}
	FVandrelJournalSnapshot Journal;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		FVandrelJournalQuest Quest;
		// An element without a quest id is skipped and does not fail the whole read: three
		// elements, one of them without an id, give two quests and true.
		if (ReadQuest(*VandrelNet::ElementAsObject(Element), Quest))
		{
			Journal.Quests.Add(std::move(Quest));
		}
	}
	OutJournal = std::move(Journal);
	OutSentence.Empty();
	return true;
}

// The quest id is the one required field. The others fall back to their defaults, and OutQuest is
// written only on success.
bool UVandrelJournalClient::ReadQuest(const FJsonObject& Element, FVandrelJournalQuest& OutQuest)
{
	FString QuestId;
	if (!VandrelNet::ReadNonEmptyTextField(Element, TEXT("quest_id"), QuestId))
	{
		return false;
	}
	FVandrelJournalQuest Quest;
	Quest.QuestId = FName(QuestId);
	VandrelNet::ReadTextField(Element, TEXT("character_quest_id"), Quest.CharacterQuestId);
	VandrelNet::ReadTextField(Element, TEXT("name"), Quest.Name);
	FString State;
	if (VandrelNet::ReadNonEmptyTextField(Element, TEXT("state"), State))
	{
		Quest.State = FName(State);
	}
	Quest.MinLevel = VandrelNet::ReadIntField(Element, TEXT("min_level"), Quest.MinLevel);
	// A quest without a steps array is still kept, with no steps.
	if (const TArray<TSharedPtr<FJsonValue>>* Elements = VandrelNet::ReadArrayField(Element, TEXT("steps")))
	{
		for (const TSharedPtr<FJsonValue>& Step : *Elements)
		{
			Quest.Steps.Add(ReadStep(*VandrelNet::ElementAsObject(Step)));
		}
	}
	// Stable, so that two steps with one number keep the service's order and
	// every zone replicates the same journal.
	Quest.Steps.StableSort([](const FVandrelJournalStep& A, const FVandrelJournalStep& B)
	                       { return A.StepNo < B.StepNo; });
	OutQuest = std::move(Quest);
	return true;
}

// The shared sender of all quest acts. The callers have already checked the key and the
// preconditions; a false for a missing sheet client means that nothing was sent.
bool UVandrelJournalClient::SendQuestAct(EVandrelQuestAct Act, const FString& CharacterId,
                                         const FVandrelRoute& Route, const FString& Body,
                                         const FString& IdempotencyKey, FVandrelQuestActComplete Completion)
{
	UVandrelSheetClient* Sheet = FindSheetClient();
	if (Sheet == nullptr)
	{
		return false;
	}
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    GetCharacterServiceAddress(), Route, Body, Sheet->GetAuthorizationHeader(), RequestTimeoutSeconds);
	// The key is set on the request itself, so the resend carries the same one and the service can
	// recognise a repeat of an act that had landed.
	Request.IdempotencyKey = IdempotencyKey;
	const TWeakObjectPtr<UVandrelJournalClient> Weak(this);
	// Path and TokenPath are copied as text for the log lines written when the answer comes, so
	// the callback need not hold the route or the sheet client.
	const FString Path = Route.ToString();
	const FString TokenPath = Sheet->GetServiceTokenPath();
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("journal: character-service did not answer the %s at %s for %s; retrying once under "
	             "the same key"),
	        VandrelQuest::ActWord(Act), *Path, *CharacterId),
	    [Weak, Act, CharacterId, Path, IdempotencyKey, TokenPath,
	     Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelJournalClient* Client = Weak.Get())
		    {
			    Client->HandleQuestActAnswer(Act, CharacterId, Path, IdempotencyKey, TokenPath, Completion,
			                                 Answer);
		    }
	    },
	    RefreshForResend(Route));
}

void UVandrelJournalClient::HandleQuestActAnswer(EVandrelQuestAct Act, const FString& CharacterId,
                                                 const FString& Path, const FString& IdempotencyKey,
                                                 const FString& TokenPath,
                                                 const FVandrelQuestActComplete& Completion,
                                                 const FVandrelZoneAnswer& Answer)
{
	FVandrelQuestActAnswer Out;
	Out.bRetried = Answer.bRetried;
	// Judging comes first because it sets the verdict that is counted below and the HttpStatus and
	// bWritten that choose the log line.
	JudgeQuestActAnswer(Act, Answer.bAnswered, Answer.HttpStatus, Answer.Body, Out);
	// A replay is an answer to a key the service had already handled. It still counts as written,
	// and the log line says that nothing was written again.
	Out.bReplayed = Answer.bAnswered && Answer.bReplayed;
	VandrelZoneCounters::Count(Out.Verdict, QuestActsRecorded, QuestActsRefused, QuestActsUnanswered);

	const TCHAR* Word = VandrelQuest::ActWord(Act);
	const int32 Status = Out.HttpStatus;
	if (!Answer.bAnswered)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "journal: character-service at %s could not be reached, twice, for the %s at %s for %s under "
		        "key %s; the journal is re-read"),
		    *GetCharacterServiceAddress(), Word, *Path, *CharacterId, *IdempotencyKey);
	}
	else if (Out.bWritten)
	{
		// Experience, copper and the mutation are read only for a completion, and advanced only
		// for a mark; for other acts this line prints their defaults.
		UE_LOG(
		    LogVandrelNet, Log,
		    TEXT("journal: the %s at %s for %s answered HTTP %d: written%s, experience %d, copper owed %lld, "
		         "mutation %lld%s, advanced %s, key %s"),
		    Word, *Path, *CharacterId, Status,
		    Out.bReplayed ? TEXT(" (a replay; nothing written again)") : TEXT(""), Out.Experience,
		    Out.CopperOwed, Out.MutationId, Out.bMutationKnown ? TEXT("") : TEXT(" (none answered)"),
		    Out.bAdvanced ? TEXT("yes") : TEXT("no"), *IdempotencyKey);
	}
	else if (Status == 404 || Status == 409)
	{
		// A 404 or 409 is an ordinary ruling on a quest, so it is logged at Log level, while the
		// faults below are errors.
		UE_LOG(LogVandrelNet, Log, TEXT("journal: the %s at %s for %s answered HTTP %d: %s -- %s"), Word,
		       *Path, *CharacterId, Status, *Out.Reason.ToString(), *Out.Sentence);
	}
	else if (Status == 401 || Status == 403)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("journal: the %s at %s for %s answered HTTP %d. The token this zone holds is not "
		            "accepted, or "
		            "does not carry character:write_state. A credential fault, not an outage. The next call "
		            "re-reads %s."),
		       Word, *Path, *CharacterId, Status, *TokenPath);
	}
	else
	{
		// A 200 whose body is not JSON also ends here, since it left bWritten unset, as do 400,
		// 422 and 5xx answers.
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("journal: the %s at %s for %s answered HTTP %d, which is not an answer about a quest: %s"),
		    Word, *Path, *CharacterId, Status, *Answer.Body.Left(512));
	}
	// The caller is told on every path, failures included, and only after the outcome is in the
	// log.
	Completion.ExecuteIfBound(Out);
}

// Turns an answer into Out without logging or sending anything. Out.bWritten is set only for a 200
// with a JSON body; every other path sets a reason and a sentence, which can be shown to the
// player.
void UVandrelJournalClient::JudgeQuestActAnswer(EVandrelQuestAct Act, bool bAnswered, int32 Status,
                                                const FString& Body, FVandrelQuestActAnswer& Out)
{
	static const FName Unanswered(TEXT("unanswered"));
	Out.Act = Act;
	Out.HttpStatus = bAnswered ? Status : 0;
	Out.Verdict = VandrelNet::JudgeWriteAnswer(bAnswered, Status);
	// The reason "unanswered" means that the service gave no ruling on the quest, even if an HTTP
	// answer came. HttpStatus tells the two apart: 0 for silence, 500 for example for a server
	// error.
	const auto NotWritten = [&Out](const FString& Sentence)
	{
		Out.Reason = Unanswered;
		Out.Sentence = Sentence;
	};
	if (!bAnswered)
	{
		NotWritten(
		    TEXT("character-service did not answer, twice; nothing was written unless the second delivery "
		         "landed, and the journal is re-read"));
		return;
	}
	// Parsed once for both the success and the refusal branch. It may be null, which the 200
	// branch checks for and which ReadRefusal is handed as a null pointer.
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (Status == 200)
	{
		if (!Document.IsValid())
		{
			NotWritten(
			    TEXT("character-service answered 200 and the body is not JSON; the journal is re-read"));
			return;
		}
		// Set before any field is read: a field missing from the body leaves a default behind and
		// does not undo the write. An accept has no fields to read here.
		Out.bWritten = true;
		if (Act == EVandrelQuestAct::Mark)
		{
			Out.bAdvanced = VandrelNet::ReadBoolField(*Document, TEXT("advanced"), Out.bAdvanced);
		}
		else if (Act == EVandrelQuestAct::Complete)
		{
			Out.Experience = VandrelNet::ReadIntField(*Document, TEXT("experience"), Out.Experience);
			Out.Level = VandrelNet::ReadIntField(*Document, TEXT("level"), Out.Level);
			Out.bLevelled = VandrelNet::ReadBoolField(*Document, TEXT("levelled"), Out.bLevelled);
			VandrelNet::ReadInt64Field(*Document, TEXT("copper_owed"), Out.CopperOwed);
			// The return value is kept so that an absent mutation id can be told from a number
			// that was really answered.
			Out.bMutationKnown = VandrelNet::ReadInt64Field(*Document, TEXT("mutation_id"), Out.MutationId);
		}
		return;
	}
	if (Status == 404 || Status == 409)
	{
		TSharedPtr<FJsonObject> Detail;
		FString Word;
		// A refusal counts as a ruling only if the body names a reason. A bare 404, such as one
		// for an unknown route, falls through to "unanswered".
		if (VandrelNet::ReadRefusal(Document.Get(), Word, Detail))
		{
			Out.Reason = FName(Word);
			Out.Sentence = VandrelQuest::RefusalSentence(Word, Detail);
			return;
		}
		NotWritten(FString::Printf(
		    TEXT("character-service answered HTTP %d without a reason, which is not an answer about a quest"),
		    Status));
		return;
	}
	if (Status == 401 || Status == 403)
	{
		NotWritten(FString::Printf(TEXT("character-service refused this zone's credential (HTTP %d). A fault "
		                                "on the zone host, not yours"),
		                           Status));
		return;
	}
	// These statuses mean that the request itself was malformed, so the sentence puts the fault on
	// this build and not on the player.
	if (Status == 400 || Status == 422)
	{
		NotWritten(
		    FString::Printf(TEXT("character-service refused the request this zone sent (HTTP %d). A fault "
		                         "in this build, not yours"),
		                    Status));
		return;
	}
	// Whatever is left ends here, 5xx and also a 201 or 204, because only 200 is taken as written.
	// The act may have landed all the same, hence the wording about reading the journal again.
	NotWritten(FString::Printf(
	    TEXT("character-service answered HTTP %d without ruling; the journal is re-read in case it landed"),
	    Status));
}
