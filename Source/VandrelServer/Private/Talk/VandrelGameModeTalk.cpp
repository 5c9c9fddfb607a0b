// A press at a person: judged on the zone (an admitted character with a live
// body, a person the content knows standing here, the content's reach and the
// person within it), then answered from a journal read made for that press,
// never from what the zone last held. A refusal carries only the attempt, the
// person, its word and its sentence.

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelJournal.h"
#include "VandrelJournalClient.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestPerson.h"
#include "VandrelQuestWords.h"
#include "VandrelReach.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkRefusal.h"
#include "VandrelTalkRows.h"
#include "VandrelTalkWords.h"

#include <algorithm>
#include <cmath>

namespace
{
// RequestTalk ends a press in a refusal or sends a journal read for it, and
// HandleTalkJournalAnswered, run later by that read's callback, turns the read into what the
// client gets. The second half works with what was captured at the press: person, attempt, level,
// character id and read number. Player and game mode are held weakly across the gap and may be
// gone by then. ComposeTalkAnswer picks the quest and the line from its arguments alone. Refusals
// of both halves go through RefuseTalk, which counts, logs and sends them, while TalkState keeps
// the counters and the read numbering.
const FName TalkReachRow(TEXT("npc_talk_reach_uu"));
const FName TrivialGapRow(TEXT("quest_trivial_level_gap"));
const FName NotSentWord(TEXT("not_sent"));
const FName UnansweredWord(TEXT("unanswered"));
const FName NoSuchPersonWord(TEXT("no_such_person"));
const FName UnknownWord(TEXT("unknown_to_this_build"));
const FName ActiveState(TEXT("active"));
const FName CompletedState(TEXT("completed"));
const FName GreetingKey(TEXT("greeting"));

FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

FVector RootOf(const AActor* Actor)
{
	// An actor that is null or has no root reads as the world origin, which is a real place, so a
	// caller measuring distances checks its actors for null first, as JudgeTalkReach does.
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// The zone's words followed by the service's, built once.
const TArray<FName>& KnownTalkWords()
{
	// The order matters as well as the contents: JudgeTalkReach switches on a word's index in this
	// array, so the zone's words have to stay in front.
	static const TArray<FName> Words = []
	{
		TArray<FName> All = VandrelTalk::ZoneReasons();
		All.Append(VandrelQuest::ServiceReasons());
		return All;
	}();
	return Words;
}
} // namespace

// The first failing of the seven facts of a press at a person; None when it passes.
FName AVandrelGameMode::TalkReachWord(bool bAdmitted, bool bHasBody, bool bDead, bool bPersonKnown,
                                      bool bPersonStanding, bool bReachRow, bool bWithinReach)
{
	// The two arrays are read in parallel, so a word and its fact must share an index, and the
	// order decides what the player hears when several facts fail. An admitted character without a
	// body who presses at an unknown person fails at 1 and at 3 and is told no_pawn.
	static const FName Words[7] = {
	    FName(TEXT("not_admitted")),   FName(TEXT("no_pawn")),         FName(TEXT("dead")),
	    FName(TEXT("no_such_person")), FName(TEXT("no_person_actor")), FName(TEXT("no_reach_row")),
	    FName(TEXT("out_of_reach"))};
	// bDead is the one fact handed over in the negative; it is inverted so that true means passed
	// in every slot.
	const bool Facts[7] = {bAdmitted,       bHasBody,  !bDead,      bPersonKnown,
	                       bPersonStanding, bReachRow, bWithinReach};
	for (int32 Index = 0; Index < 7; ++Index)
	{
		if (!Facts[Index])
		{
			return Words[Index];
		}
	}
	return NAME_None;
}

// Judges the press at once but leaves the answer to a callback, so a return from here does not
// mean that the player has been answered.
void AVandrelGameMode::RequestTalk(APlayerController* Requester, FName NpcId)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(
		    LogVandrelServer, Error,
		    TEXT("zone %s: a talk to %s was requested through %s, which is not a AVandrelPlayerController; "
		         "nothing can be answered"),
		    *RegionText(), *NpcId.ToString(), *NameOf(Requester));
		return;
	}
	// Raised before the judging, so a refused press uses up a number too and its refusal carries
	// that number to the client.
	const int32 Attempt = ++TalkState.TalkAttempts.FindOrAdd(FVandrelPlayerKey(Controller));
	AVandrelPlayerState* State = nullptr;
	FVandrelNpcDefinition Person;
	AVandrelNpc* Standing = nullptr;
	if (!JudgeTalkReach(Controller, NpcId, Attempt, State, Person, Standing))
	{
		return;
	}
	// State cannot be null here: JudgeTalkReach returns true only if bAdmitted held, which needs a
	// player state with a character id.
	const FString CharacterId = State->GetCharacterId();
	// The level is fixed at the press; one gained while the journal is being read does not change
	// this answer.
	const int32 Level = State->GetCharacterLevel();
	UVandrelJournalClient* Journals = UGameInstance::GetSubsystem<UVandrelJournalClient>(FindGameInstance());
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const FVandrelPlayerKey WeakController(Controller);
	// This only works out the number; the record moves in NoteJournalReadSent. With 3 as the last
	// number sent this gives 4, and if the send fails the next press gets 4 again.
	const int64 Sequence = TalkState.NextJournalRead(WeakController);
	// The callback owns copies of what it needs, because the locals of this call are gone when the
	// answer comes. If the game mode is gone too, the answer is dropped.
	const bool bSent =
	    Journals != nullptr &&
	    Journals->RequestJournal(CharacterId, FVandrelJournalReadComplete::CreateLambda(
	                                              [WeakThis, WeakController, Person, Attempt, Level,
	                                               CharacterId, Sequence](const FVandrelJournalRead& Read)
	                                              {
		                                              if (AVandrelGameMode* Self = WeakThis.Get())
		                                              {
			                                              Self->HandleTalkJournalAnswered(
			                                                  WeakController, Person, Attempt, Level,
			                                                  CharacterId, Sequence, Read);
		                                              }
	                                              }));
	if (bSent)
	{
		TalkState.NoteJournalReadSent(WeakController, Sequence);
	}
	else
	{
		// A press that could not be sent shows up twice in the metrics: here as an act, and
		// through RefuseTalk as a refusal under its word.
		++TalkState.TalkActs[4];
		UE_LOG(
		    LogVandrelServer, Warning, TEXT("zone %s: the journal of %s was not requested for a talk -- %s"),
		    *RegionText(), *CharacterId,
		    Journals != nullptr ? *Journals->DescribeWhyNotSent(CharacterId)
		                        : TEXT("this process has no journal client (a build or configuration fault; "
		                               "a listen host takes this branch too)"));
		RefuseTalk(Controller, NpcId, Attempt, NotSentWord,
		           TEXT("your journal could not be read from character-service; nothing was said"));
	}
}

// On false the press has been refused already.
bool AVandrelGameMode::JudgeTalkReach(APlayerController* Controller, FName NpcId, int32 Attempt,
                                      AVandrelPlayerState*& OutState, FVandrelNpcDefinition& OutPerson,
                                      AVandrelNpc*& OutStanding)
{
	UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	const int32 Version = Content != nullptr ? Content->GetContentVersion() : 0;
	// The out parameters are written whatever the verdict. On false OutState and OutStanding may
	// be null; on true neither is.
	OutState = Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	const bool bAdmitted = OutState != nullptr && !OutState->GetCharacterId().IsEmpty();
	const AVandrelCharacter* Body =
	    Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
	// A body whose maximum health is 0 does not count as dead: 0 of 0 passes, 0 of 100 does not.
	const bool bDead = Body != nullptr && Body->GetMaxHealth() > 0.f && Body->GetHealth() <= 0.f;
	OutPerson = FVandrelNpcDefinition();
	const bool bKnown = Content != nullptr && Content->FindNpc(NpcId, OutPerson);
	OutStanding = bKnown ? FindPersonActor(NpcId) : nullptr;
	double Reach = 0.0;
	// A row of zero or less counts as missing, so the player hears no_reach_row and not
	// out_of_reach at whatever distance.
	const bool bReachRow =
	    Content != nullptr && Content->FindBalanceNumber(TalkReachRow, Reach) && Reach > 0.0;
	double Distance = 0.0;
	bool bWithin = false;
	// Measured only when both ends and the reach exist. Otherwise bWithin stays false, but then an
	// earlier fact has failed as well and its word wins, so out_of_reach is never said with the
	// unmeasured distance of 0.
	if (Body != nullptr && OutStanding != nullptr && bReachRow)
	{
		Distance = VandrelReach::GroundDistance(RootOf(Body), RootOf(OutStanding));
		bWithin = VandrelReach::IsWithin(RootOf(Body), RootOf(OutStanding), Reach);
	}
	const FName Word =
	    TalkReachWord(bAdmitted, Body != nullptr, bDead, bKnown, OutStanding != nullptr, bReachRow, bWithin);
	if (Word.IsNone())
	{
		return true;
	}
	FString Sentence;
	const int32 Order = KnownTalkWords().IndexOfByKey(Word);
	// The cases are positions in KnownTalkWords, so each sentence fits only while ZoneReasons
	// begins with the words of TalkReachWord in the same order. The seventh, out_of_reach, has no
	// case and falls to the default, as would a word the list lacks, whose index is -1.
	switch (Order)
	{
	case 0:
		Sentence = TEXT("no admitted character is behind this connection");
		break;
	case 1:
		Sentence = TEXT("you have no body in the world to stand next to anybody with");
		break;
	case 2:
		Sentence = TEXT("you are dead");
		break;
	case 3:
		Sentence = FString::Printf(TEXT("this zone's content (version %d) has no person %s"), Version,
		                           *NpcId.ToString());
		break;
	case 4:
		Sentence = FString::Printf(TEXT("%s is not in this zone"), *OutPerson.DisplayName);
		break;
	case 5:
		// Only the log line is said once; the sentence below still goes to the player at each such
		// press.
		if (VandrelZone::SayOnce(TalkState.bSaidNoTalkReach))
		{
			UE_LOG(LogVandrelServer, Warning,
			       TEXT("zone %s: content version %d carries no positive balance_config row %s, so this zone "
			            "judges NO press at a person and refuses every one no_reach_row until the bundle "
			            "carries it; vandrel_zone_npc_talk_reach_uu reads 0 meanwhile"),
			       *RegionText(), Version, *TalkReachRow.ToString());
		}
		Sentence = FString::Printf(
		    TEXT("this zone's content (version %d) carries no reach for a conversation"), Version);
		break;
	default:
		// Unreal units are centimetres: a distance of 450 against a row of 300 reads as 4.5 m away
		// and a reach of 3.0 m.
		Sentence = FString::Printf(TEXT("%s is %.1f m away and a conversation reaches %.1f m"),
		                           *OutPerson.DisplayName, Distance / 100.0, Reach / 100.0);
		break;
	}
	RefuseTalk(Controller, NpcId, Attempt, Word, Sentence);
	return false;
}

// Callers return right after this, since a second call for the same press would count it twice and
// send the client two answers.
void AVandrelGameMode::RefuseTalk(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
                                  const FString& Sentence)
{
	CountTalkRefusal(Word);
	AnswerTalkRefusal(Controller, TEXT("talk to"), NpcId, Attempt, Word, Sentence);
}

void AVandrelGameMode::CountTalkRefusal(FName Word)
{
	// The None word is treated as unknown before the list is even asked.
	CountRefusalWord(TalkState.TalkRefusals, !Word.IsNone() && KnownTalkWords().Contains(Word), Word,
	                 TEXT("a talk"));
}

// What talk and choice refusals share: Word counted as itself when bKnown,
// else as unknown with a warning naming What; the refusal logged and sent.
void AVandrelGameMode::CountRefusalWord(TMap<FName, int64>& Counts, bool bKnown, FName Word,
                                        const TCHAR* What)
{
	if (bKnown)
	{
		++Counts.FindOrAdd(Word);
		return;
	}
	// Strange words share one key, so Counts gains no new key for each of them, whatever the
	// service sends.
	++Counts.FindOrAdd(UnknownWord);
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: %s was refused with '%s', a word this build does not know; it is shown to the "
	            "player as it came and counted as unknown_to_this_build"),
	       *RegionText(), What, *Word.ToString());
}

void AVandrelGameMode::AnswerTalkRefusal(APlayerController* Controller, const TCHAR* Act, FName NpcId,
                                         int32 Attempt, FName Word, const FString& Sentence)
{
	// Controller may be null: NameOf then prints None, the cast below yields null and this line is
	// the refusal's only trace.
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %s %s by %s (attempt %d) refused: %s -- %s"), *RegionText(),
	       Act, *NpcId.ToString(), *NameOf(Controller), Attempt, *Word.ToString(), *Sentence);
	if (AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller))
	{
		Game->ClientTalkAnswered(VandrelTalk::MakeRefusal(NpcId, Attempt, Word, Sentence));
	}
}

// Runs when the read has ended, with or without a journal. Reach and life are not judged again;
// the verdict given at the press stands.
void AVandrelGameMode::HandleTalkJournalAnswered(const FVandrelPlayerKey& WeakController,
                                                 const FVandrelNpcDefinition& Person, int32 Attempt,
                                                 int32 Level, const FString& CharacterId, int64 Sequence,
                                                 const FVandrelJournalRead& Read)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(WeakController.Get());
	if (Controller == nullptr)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: the journal of %s answered (HTTP %d) after its player had left; nobody to tell"),
		    *RegionText(), *CharacterId, Read.HttpStatus);
		return;
	}
	// Leaving here skips ApplyJournalRead, so a failed read does not touch the journal the zone
	// already holds for the player.
	if (!Read.bRead)
	{
		RefuseTalk(Controller, Person.Id, Attempt, UnansweredWord,
		           FString::Printf(TEXT("character-service did not answer about your journal (%s)"),
		                           *Read.Sentence));
		return;
	}
	// The press is answered from its own read even when a later read of the
	// same player was applied first; only the player state keeps the newest.
	ApplyJournalRead(WeakController, Cast<AVandrelPlayerState>(Controller->PlayerState), CharacterId,
	                 Sequence, Read.Journal);
	// Content is looked up afresh, while Person is the copy made at the press, so quests, balance
	// rows and counters are those of now and the person's own row may be older.
	UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	if (Content == nullptr)
	{
		RefuseTalk(Controller, Person.Id, Attempt, NoSuchPersonWord, TEXT("this zone holds no content"));
		return;
	}
	FVandrelTalkAnswer Answer;
	ComposeTalkAnswer(Answer, Person, Attempt, Level, Read.Journal, *Content);
	// Counted past the last refusal, so slot 0 holds only talks that got an answer.
	++TalkState.TalkActs[0];
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT("zone %s: character %s (level %d) talks to %s (%s, attempt %d, %d quest row(s)): %s [%s]%s%s%s"),
	    *RegionText(), *CharacterId, Level, *Person.Id.ToString(), *Person.DisplayName, Attempt,
	    Answer.Entries.Num(), *Answer.Line, *Answer.LineKey.ToString(),
	    Answer.Offer == EVandrelTalkOffer::Accept   ? TEXT(", offering ")
	    : Answer.Offer == EVandrelTalkOffer::TurnIn ? TEXT(", ready to take ")
	                                                : TEXT(""),
	    Answer.Offer != EVandrelTalkOffer::None ? *Answer.QuestId.ToString() : TEXT(""),
	    Answer.Farewell.IsEmpty() ? TEXT(", no farewell") : TEXT(", a farewell for the close"));
	ReadJournalChoices(Controller, Answer, Person, Read.Choices, Content);
	Controller->ClientTalkAnswered(Answer);
}

// The answer below with the trivial gap and the person's counter from Content's rows.
void AVandrelGameMode::ComposeTalkAnswer(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Person,
                                         int32 Attempt, int32 Level, const FVandrelJournalSnapshot& Journal,
                                         const UVandrelContentClient& Content)
{
	double GapRow = 0.0;
	// Rounds to the nearest whole level, halves upwards, and never below zero: 4.5 gives 5, 4.4
	// gives 4, -2 gives 0. A missing row gives 0 as well.
	const int32 Gap = Content.FindBalanceNumber(TrivialGapRow, GapRow)
	                      ? std::max(0, static_cast<int32>(std::floor(GapRow + 0.5)))
	                      : 0;
	FVandrelVendorDefinition Vendor;
	// None stands for a person who keeps no counter.
	const FName VendorId = Content.FindVendorForNpc(Person.Id, Vendor) ? Vendor.Id : NAME_None;
	ComposeTalkAnswer(Answer, Person, Attempt, Level, Journal, Content.GetQuests(), Gap, VendorId);
}

// What a person says to a character of Level with Journal.
void AVandrelGameMode::ComposeTalkAnswer(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Person,
                                         int32 Attempt, int32 Level, const FVandrelJournalSnapshot& Journal,
                                         const TMap<FName, FVandrelQuestDefinition>& Quests, int32 TrivialGap,
                                         FName VendorId)
{
	// Clears whatever the caller's variable held, since several fields below are set only on some
	// paths.
	Answer = FVandrelTalkAnswer();
	Answer.Attempt = Attempt;
	Answer.NpcId = Person.Id;
	Answer.Name = Person.DisplayName;

	// These point into Quests, so they hold only while that map is left unchanged, which is the
	// length of this call.
	TArray<const FVandrelQuestDefinition*> Given;
	for (const auto& [Id, Quest] : Quests)
	{
		if (Quest.GiverNpcId == Person.Id)
		{
			Given.Add(&Quest);
		}
	}
	// Both searches below take the first match, so the order decides which quest is spoken of, and
	// a map's own order is nothing to rely on. Quests b (level 3), z (level 1) and A (level 3)
	// come out as z, A, b.
	std::stable_sort(Given.begin(), Given.end(),
	                 [](const FVandrelQuestDefinition* A, const FVandrelQuestDefinition* B)
	                 {
		                 if (A->MinLevel != B->MinLevel)
		                 {
			                 return A->MinLevel < B->MinLevel;
		                 }
		                 return A->Id.ToString().Compare(B->Id.ToString(), ESearchCase::IgnoreCase) < 0;
	                 });

	const FVandrelQuestDefinition* Quest = nullptr;
	uint8 Standing = 0;
	bool bUnderLevel = false;
	bool bOpen = true;
	// A quest under way beats one not yet taken, even if the latter sorts first. Standing becomes
	// 2 when the quest is ready to turn in, 1 when it is not, and stays 0 when no given quest is
	// active.
	for (const FVandrelQuestDefinition* Each : Given)
	{
		const FVandrelJournalQuest* Row = VandrelJournal::FindQuest(Journal, Each->Id);
		if (Row != nullptr && Row->State == ActiveState)
		{
			Quest = Each;
			Standing = VandrelQuest::IsReadyToTurnIn(*Row) ? 2 : 1;
			break;
		}
	}
	if (Quest == nullptr)
	{
		for (const FVandrelQuestDefinition* Each : Given)
		{
			// A row in any state rules the quest out, so a completed one is not brought up again.
			if (VandrelJournal::FindQuest(Journal, Each->Id) != nullptr)
			{
				continue;
			}
			// Only the first quest without a row is considered, open or not. With quests at levels
			// 1, 3 and 5, the first completed and a character of level 2, the level 3 quest is
			// chosen and bUnderLevel is set.
			Quest = Each;
			bUnderLevel = Level < Each->MinLevel;
			for (const FName& Needed : Each->PrerequisiteQuestIds)
			{
				const FVandrelJournalQuest* Done = VandrelJournal::FindQuest(Journal, Needed);
				// One prerequisite that is missing or merely active closes the quest for good in
				// this loop; an empty list leaves it open.
				bOpen = bOpen && Done != nullptr && Done->State == CompletedState;
			}
			break;
		}
	}

	EVandrelTalkOffer Offer = EVandrelTalkOffer::None;
	// The call also fills Offer, so the test below has to come after it.
	const FName Key = Quest != nullptr
	                      ? VandrelTalk::LineKeyForQuest(Quest->Id, Standing, bUnderLevel, bOpen, Offer)
	                      : GreetingKey;
	// With no offer, no active row and enough level there is nothing to say about the quest, and
	// QuestId and QuestName stay empty.
	if (Quest != nullptr && (Offer != EVandrelTalkOffer::None || Standing != 0 || bUnderLevel))
	{
		Answer.QuestId = Quest->Id;
		Answer.QuestName = Quest->Name;
	}
	Answer.Offer = Offer;
	Answer.Line = VandrelTalk::LineOrGreeting(Person, Key, Answer.LineKey);
	Answer.Entries = VandrelTalk::BuildEntries(Person, Quests, Journal, Level, TrivialGap);
	// Works on the entries just built, and has to follow the lines above, which would otherwise
	// overwrite what it sets in Answer.
	VandrelTalk::AdoptFirstEntry(Answer, Person);
	Answer.Farewell = VandrelTalk::FarewellLine(Person);
	Answer.VendorId = VendorId;
}
