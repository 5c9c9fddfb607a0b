// Quest acts at a person: an accept at the quest's giver and a turn-in at its
// turn-in person, judged on the zone (the press's reach, the quest in this
// zone's content, the person's part in it) and recorded with character-service
// under a key minted for each send. A turn-in whose last step is a talk step
// marks that step first and completes only once the mark is recorded, under a
// second key. A recorded completion's copper is queued for settlement with
// economy, and the journal, sheet and bag are read again; a refused act reads
// the journal again so the player's copy matches what the service holds.
//
// Nothing holds a second act back while one is on the wire: a double turn-in
// relies on character-service refusing the second (not_active). The ids that
// go on the wire are the content rows', never the client's spelling of them.

#include "Engine/GameInstance.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelJournalClient.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestActAnswer.h"
#include "VandrelQuestActContext.h"
#include "VandrelQuestPerson.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelServiceGlue.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkLines.h"

namespace
{
const FName NoQuestWord(TEXT("no_quest"));
const FName NotSentWord(TEXT("not_sent"));
const FName TalkKind(TEXT("talk"));
const TCHAR* const TurnInNotSent =
    TEXT("the turn-in could not be sent to character-service; nothing was written");

FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

// What an act that landed answers: the person's line under "<Prefix>:<quest>",
// or the quest's name when the person has none.
FVandrelTalkAnswer ActedAnswer(const FVandrelQuestActContext& Context, const TCHAR* Prefix)
{
	FVandrelTalkAnswer Answer;
	Answer.Attempt = Context.Attempt;
	Answer.NpcId = Context.Person.Id;
	Answer.Name = Context.Person.DisplayName;
	Answer.QuestId = Context.Quest.Id;
	Answer.QuestName = Context.Quest.Name;
	Answer.bActed = true;
	Answer.LineKey = VandrelTalk::QuestLineKey(Prefix, Context.Quest.Id);
	const FVandrelNpcLine* Line = VandrelTalk::FindNpcLine(Context.Person, Answer.LineKey);
	Answer.Line = Line != nullptr ? Line->Text : Context.Quest.Name;
	Answer.Farewell = VandrelTalk::FarewellLine(Context.Person);
	return Answer;
}
} // namespace

void AVandrelGameMode::RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
                                      EVandrelTalkAct Act)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: an act on %s with %s was requested through %s, which is not a "
		            "AVandrelPlayerController; nothing can be answered"),
		       *RegionText(), *QuestId.ToString(), *NpcId.ToString(), *NameOf(Requester));
		return;
	}
	const FVandrelPlayerKey Key(Controller);
	const int32 Attempt = ++TalkState.TalkAttempts.FindOrAdd(Key);
	// The act's byte comes from the client as it was sent; only the two acts
	// there are may go any further.
	if (Act != EVandrelTalkAct::Accept && Act != EVandrelTalkAct::TurnIn)
	{
		RefuseTalk(Controller, NpcId, Attempt, NoQuestWord,
		           FString::Printf(TEXT("this zone knows no quest act %d"), static_cast<int32>(Act)));
		return;
	}
	AVandrelPlayerState* State = nullptr;
	FVandrelNpcDefinition Person;
	AVandrelNpc* Standing = nullptr;
	if (!JudgeTalkReach(Controller, NpcId, Attempt, State, Person, Standing))
	{
		return;
	}
	UVandrelContentClient* Content = GetContentClient();
	FVandrelQuestDefinition Quest;
	if (Content == nullptr || !Content->FindQuest(QuestId, Quest))
	{
		RefuseTalk(Controller, NpcId, Attempt, NoQuestWord,
		           FString::Printf(TEXT("this zone's content has no quest %s"), *QuestId.ToString()));
		return;
	}
	const bool bTurnIn = Act == EVandrelTalkAct::TurnIn;
	// The steps stand in ascending step number: the last is the closing one.
	const FVandrelQuestStep* Closing = Quest.Steps.IsEmpty() ? nullptr : &Quest.Steps.Last();
	const bool bClosesWithTalk = Closing != nullptr && Closing->Kind == TalkKind;
	if (!VandrelQuest::IsQuestPerson(Quest, Person.Id, bTurnIn))
	{
		RefuseTalk(Controller, NpcId, Attempt, NoQuestWord,
		           FString::Printf(TEXT("%s does not %s %s"), *Person.DisplayName,
		                           bTurnIn ? TEXT("take") : TEXT("give"), *Quest.Name));
		return;
	}
	UVandrelJournalClient* Journals = UGameInstance::GetSubsystem<UVandrelJournalClient>(FindGameInstance());
	FVandrelQuestActContext Context;
	Context.Controller = Key;
	Context.Person = Person;
	Context.Quest = Quest;
	Context.Attempt = Attempt;
	Context.CharacterId = State->GetCharacterId();

	if (bTurnIn && bClosesWithTalk)
	{
		Context.Key = VandrelNet::NewIdempotencyKey();
		Context.StepNo = Closing->StepNo;
		const bool bSent =
		    Journals != nullptr &&
		    Journals->MarkStep(Context.CharacterId, Quest.Id, Context.StepNo, Person.Id, Context.Key,
		                       FVandrelQuestActComplete::CreateWeakLambda(
		                           this, [this, Context](const FVandrelQuestActAnswer& Answer)
		                           { HandleStepMarked(Context, Answer); }));
		if (!bSent)
		{
			++TalkState.TalkActs[4];
			RefuseTalk(Controller, NpcId, Attempt, NotSentWord, TurnInNotSent);
		}
		return;
	}
	if (bTurnIn)
	{
		TurnInQuest(Key, Person.Id, Quest.Id, Attempt);
		return;
	}
	Context.Key = VandrelNet::NewIdempotencyKey();
	const bool bSent = Journals != nullptr &&
	                   Journals->AcceptQuest(Context.CharacterId, Quest.Id, Person.Id, Context.Key,
	                                         FVandrelQuestActComplete::CreateWeakLambda(
	                                             this, [this, Context](const FVandrelQuestActAnswer& Answer)
	                                             { HandleQuestAccepted(Context, Answer); }));
	if (!bSent)
	{
		++TalkState.TalkActs[4];
		UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the accept of %s for %s was not sent -- %s"),
		       *RegionText(), *Quest.Id.ToString(), *Context.CharacterId,
		       Journals != nullptr ? *Journals->DescribeWhyNotSent(Context.CharacterId)
		                           : TEXT("no journal client"));
		RefuseTalk(Controller, NpcId, Attempt, NotSentWord,
		           TEXT("the acceptance could not be sent to character-service; nothing was written"));
	}
}

void AVandrelGameMode::TurnInQuest(const FVandrelPlayerKey& WeakController, FName NpcId, FName QuestId,
                                   int32 Attempt)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(WeakController.Get());
	AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	if (State == nullptr)
	{
		return;
	}
	UVandrelContentClient* Content = GetContentClient();
	FVandrelQuestActContext Context;
	if (Content == nullptr || !Content->FindNpc(NpcId, Context.Person) ||
	    !Content->FindQuest(QuestId, Context.Quest))
	{
		RefuseTalk(Controller, NpcId, Attempt, NoQuestWord, TEXT("the content moved under the turn-in"));
		return;
	}
	Context.Controller = WeakController;
	Context.Attempt = Attempt;
	Context.CharacterId = State->GetCharacterId();
	Context.Key = VandrelNet::NewIdempotencyKey();
	UVandrelJournalClient* Journals = UGameInstance::GetSubsystem<UVandrelJournalClient>(FindGameInstance());
	const bool bSent =
	    Journals != nullptr &&
	    Journals->CompleteQuest(Context.CharacterId, Context.Quest.Id, Context.Person.Id, Context.Key,
	                            FVandrelQuestActComplete::CreateWeakLambda(
	                                this, [this, Context](const FVandrelQuestActAnswer& Answer)
	                                { HandleQuestCompleted(Context, Answer); }));
	if (!bSent)
	{
		++TalkState.TalkActs[4];
		RefuseTalk(Controller, NpcId, Attempt, NotSentWord, TurnInNotSent);
	}
}

namespace
{
// A refused or unanswered act: told to the player who is still here, with a
// journal read so their copy matches the service; only counted otherwise.
void RefuseLandedAct(AVandrelGameMode& GameMode, const FVandrelQuestActContext& Context,
                     const FVandrelQuestActAnswer& Answer)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Context.Controller.Get());
	if (Controller == nullptr)
	{
		GameMode.CountTalkRefusal(Answer.Reason);
		return;
	}
	GameMode.RefuseTalk(Controller, Context.Person.Id, Context.Attempt, Answer.Reason, Answer.Sentence);
	GameMode.RequestJournal(Controller);
}
} // namespace

void AVandrelGameMode::HandleStepMarked(const FVandrelQuestActContext& Context,
                                        const FVandrelQuestActAnswer& Answer)
{
	if (!Answer.bWritten)
	{
		RefuseLandedAct(*this, Context, Answer);
		return;
	}
	++TalkState.TalkActs[2];
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s marked step %d of %s at %s (attempt %d, key %s, advanced %s)"),
	       *RegionText(), *Context.CharacterId, Context.StepNo, *Context.Quest.Id.ToString(),
	       *Context.Person.Id.ToString(), Context.Attempt, *Context.Key,
	       Answer.bAdvanced ? TEXT("yes") : TEXT("no, already marked"));
	// A step already marked still leads to the completion.
	TurnInQuest(Context.Controller, Context.Person.Id, Context.Quest.Id, Context.Attempt);
}

void AVandrelGameMode::HandleQuestAccepted(const FVandrelQuestActContext& Context,
                                           const FVandrelQuestActAnswer& Answer)
{
	if (!Answer.bWritten)
	{
		RefuseLandedAct(*this, Context, Answer);
		return;
	}
	++TalkState.TalkActs[1];
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s accepted %s from %s (attempt %d, key %s)%s"),
	       *RegionText(), *Context.CharacterId, *Context.Quest.Id.ToString(), *Context.Person.Id.ToString(),
	       Context.Attempt, *Context.Key, Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Context.Controller.Get());
	if (Controller == nullptr)
	{
		return;
	}
	Controller->ClientTalkAnswered(ActedAnswer(Context, TEXT("progress")));
	RequestJournal(Controller);
}

void AVandrelGameMode::HandleQuestCompleted(const FVandrelQuestActContext& Context,
                                            const FVandrelQuestActAnswer& Answer)
{
	if (!Answer.bWritten)
	{
		RefuseLandedAct(*this, Context, Answer);
		return;
	}
	// Counted and settled whether or not the answer was a replay: the zone
	// that sent the first may have stopped before its settlement left.
	++TalkState.TalkActs[3];
	TalkState.QuestCopperOwed += Answer.CopperOwed;
	const TCHAR* Settlement = !Answer.bMutationKnown   ? TEXT("nothing can be settled")
	                          : Answer.CopperOwed != 0 ? TEXT("settled with economy-service")
	                                                   : TEXT("nothing to settle");
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: character %s completed %s at %s (attempt %d, key %s): experience %d, level %d%s, "
	            "copper owed %lld under mutation %lld%s -- %s%s"),
	       *RegionText(), *Context.CharacterId, *Context.Quest.Id.ToString(), *Context.Person.Id.ToString(),
	       Context.Attempt, *Context.Key, Answer.Experience, Answer.Level,
	       Answer.bLevelled ? TEXT(" (levelled)") : TEXT(""), static_cast<long long>(Answer.CopperOwed),
	       static_cast<long long>(Answer.MutationId),
	       Answer.bMutationKnown ? TEXT("") : TEXT(" (none answered)"), Settlement,
	       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Context.Controller.Get());
	if (Answer.bMutationKnown && Answer.CopperOwed != 0)
	{
		QueueSettlement(Controller, Context.CharacterId, TEXT("quest_complete"), Answer.MutationId,
		                Answer.CopperOwed);
	}
	else if (!Answer.bMutationKnown && VandrelZone::SayOnce(SettlementState.bSaidNoMutationId))
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: character-service answered a completion with no mutation_id, so it is an image "
		            "from before copper's arcs A and B; the reward is counted and not settled until it is "
		            "redeployed. Said once."),
		       *RegionText());
	}
	if (Controller == nullptr)
	{
		return;
	}
	FVandrelTalkAnswer Told = ActedAnswer(Context, TEXT("complete"));
	Told.Experience = Answer.Experience;
	Told.CopperOwed = Answer.CopperOwed;
	Controller->ClientTalkAnswered(Told);
	RequestJournal(Controller);
	RequestSheet(Controller);
	RequestBag(Controller);
}
