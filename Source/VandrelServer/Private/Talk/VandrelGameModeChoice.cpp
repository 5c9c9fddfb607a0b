// Choices a person puts on the talk card. A talk's journal answer tells the
// zone what the player has chosen; the person's first choice not on record is
// asked. A press of an option is judged on the zone (the person within reach,
// the choice the pressed person's, the option the choice's, the records read
// and not holding another option) and written to character-service under a
// key made of character, choice and option, so pressing the recorded option
// again is a replay and never a second choice. Every answer is a talk card.

#include "Engine/GameInstance.h"
#include "VandrelChoice.h"
#include "VandrelChoiceClient.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelJournalClient.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelTalkRefusal.h"
#include "VandrelTalkRows.h"

#include <algorithm>
#include <cmath>

namespace
{
// These words are compared with what JudgeReason returns and with the reason in the service's
// answer. They pick the branch taken here, so a spelling that drifts from those sources would send
// a press down the wrong one.
const FName NoChoice(TEXT("no_choice"));
const FName NoOption(TEXT("no_option"));
const FName RecordUnread(TEXT("record_unread"));
const FName AlreadyMade(TEXT("choice_already_made"));
const FName NotSentWord(TEXT("not_sent"));
const FName UnansweredWord(TEXT("unanswered"));

// Null is accepted because RequestChoice logs its requester after a failed cast, and a null
// requester fails that cast too.
FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("None"));
}

// The zone's six words and the service's four, deduplicated: nine.
const TSet<FName>& KnownRefusalSet()
{
	// Built on the first call and kept for the life of the process. The set drops a word that both
	// lists carry, so membership does not depend on which side refused.
	static const TSet<FName> Words = []
	{
		TSet<FName> All;
		for (const FName& Word : VandrelChoice::ZoneReasons())
		{
			All.Add(Word);
		}
		for (const FName& Word : VandrelChoice::ServiceReasons())
		{
			All.Add(Word);
		}
		return All;
	}();
	return Words;
}

bool HasOption(const FVandrelChoiceDefinition& Choice, FName OptionId)
{
	return Choice.Options.ContainsByPredicate([&](const FVandrelChoiceOption& Each)
	                                          { return Each.Id == OptionId; });
}
} // namespace

// Judges a press in order: who pressed, whether the person is in reach, then content and records.
// What passes is posted, and the player hears nothing until HandleChoiceAnswered runs. A press
// stopped here is answered at once, either with the card of the option already held or with a
// refusal.
void AVandrelGameMode::RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId,
                                     FName OptionId)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: a choice of %s at %s was requested through %s, which is not a "
		            "AVandrelPlayerController; nothing can be answered"),
		       *RegionText(), *ChoiceId.ToString(), *NpcId.ToString(), *NameOf(Requester));
		return;
	}
	// Numbered before anything is judged, so a refused press uses up a number as well and its
	// answer carries that number. The counter is the one RequestTalkAct advances, so choices and
	// quest acts of one player share a sequence.
	const int32 Attempt = ++TalkState.TalkAttempts.FindOrAdd(FVandrelPlayerKey(Controller));
	AVandrelPlayerState* State = nullptr;
	FVandrelNpcDefinition Person;
	AVandrelNpc* Standing = nullptr;
	// On success this has filled State and Person, and State is dereferenced further down without
	// another check. On failure nothing more is said from here.
	if (!JudgeTalkReach(Controller, NpcId, Attempt, State, Person, Standing))
	{
		return;
	}
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	FVandrelChoiceDefinition Choice;
	// The three flags build on one another: a choice missing from content makes all of them false,
	// and a choice that belongs to another person leaves bInContent true and the other two false.
	// Choice is looked into only after FindChoice has filled it.
	const bool bInContent = Content != nullptr && Content->FindChoice(ChoiceId, Choice);
	const bool bPersonAsks = bInContent && Choice.NpcId == NpcId;
	const bool bOption = bPersonAsks && HasOption(Choice, OptionId);
	// Two different states count as unread: no entry at all, when no journal answer has been
	// stored for this player, and an entry whose bRead is false, when the journal came without the
	// choices key. The refusal sentence below tells them apart.
	const FVandrelChoiceRecords* Records = ChoiceState.ChoiceRecords.Find(FVandrelPlayerKey(Controller));
	const bool bRead = Records != nullptr && Records->bRead;
	EVandrelChoiceOutcome Held = EVandrelChoiceOutcome::None;
	FName RecordedOption;
	// Held stays None unless the records were read, so an unread record is never taken for a
	// choice not yet made. With "spare" on record, pressing "spare" gives Chosen and pressing
	// "burn" gives AlreadyChosen.
	if (bRead)
	{
		if (const FVandrelChoiceRecord* Record = Records->Find(ChoiceId))
		{
			RecordedOption = Record->OptionId;
			Held = Record->OptionId == OptionId ? EVandrelChoiceOutcome::Chosen
			                                    : EVandrelChoiceOutcome::AlreadyChosen;
		}
	}
	const FName Word = VandrelChoice::JudgeReason(bInContent, bPersonAsks, bOption, bRead, Held);
	if (Word == AlreadyMade)
	{
		// Counted by hand because this path answers with a composed card and does not pass through
		// RefuseChoice, which would otherwise do the counting.
		CountChoiceRefusal(AlreadyMade);
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: choice %s at %s by %s (attempt %d) refused before posting: choice_already_made -- "
		         "the record holds %s and %s was pressed"),
		    *RegionText(), *ChoiceId.ToString(), *NpcId.ToString(), *NameOf(Controller), Attempt,
		    *RecordedOption.ToString(), *OptionId.ToString());
		// The card is given the option on record, not the one pressed, so the player sees what
		// actually stands.
		AnswerChoiceCard(Controller, Person, Attempt, ChoiceId, RecordedOption,
		                 EVandrelChoiceOutcome::AlreadyChosen);
		return;
	}
	// A word of None means the press may be written; any other word ends here with a sentence fit
	// for the player.
	if (!Word.IsNone())
	{
		FString Sentence;
		if (Word == NoChoice)
		{
			// The same word covers two cases: the choice exists but belongs to someone else, or
			// this zone's content lacks it. Without a content client the version is told as 0.
			Sentence = bInContent ? FString::Printf(TEXT("%s does not ask that"), *Person.DisplayName)
			                      : FString::Printf(TEXT("this zone's content (version %d) has no choice %s"),
			                                        Content != nullptr ? Content->GetContentVersion() : 0,
			                                        *ChoiceId.ToString());
		}
		else if (Word == NoOption)
		{
			Sentence = FString::Printf(TEXT("that is not an answer to what %s asked"), *Person.DisplayName);
		}
		else
		{
			// An entry that exists but was not read means the service answered without the record,
			// so talking again is not suggested. With no entry, a talk is what fetches the
			// journal, and the sentence says so.
			Sentence =
			    Records != nullptr
			        ? TEXT("character-service did not say what you have chosen, so nothing is asked or "
			               "recorded")
			        : TEXT("this zone has not read what you have chosen; talk to them first");
		}
		RefuseChoice(Controller, NpcId, Attempt, Word, Sentence);
		return;
	}

	UVandrelChoiceClient* Writer = UGameInstance::GetSubsystem<UVandrelChoiceClient>(FindGameInstance());
	// The callback takes its own copy of this, since the answer arrives after this call has
	// returned. It holds keys and ids, and the player is looked up again from the key when the
	// answer lands.
	FVandrelChoiceWrite Write;
	Write.Controller = FVandrelPlayerKey(Controller);
	Write.Person = Person;
	Write.ChoiceId = ChoiceId;
	Write.OptionId = OptionId;
	Write.Attempt = Attempt;
	Write.CharacterId = State->GetCharacterId();
	// The key follows from character, choice and option alone. The attempt number stays out of it:
	// attempts 4 and 7 at the same option carry one key, while another option gives another key.
	Write.Key = VandrelChoice::ActKey(Write.CharacterId, ChoiceId, OptionId);
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const bool bSent =
	    Writer != nullptr && Writer->PostChoice(Write.CharacterId, ChoiceId, OptionId, Write.Key,
	                                            FVandrelChoicePostComplete::CreateLambda(
	                                                [WeakThis, Write](const FVandrelChoicePostAnswer& Answer)
	                                                {
		                                                // The game mode can be torn down while the write is
		                                                // on the wire; the weak pointer then yields null and
		                                                // the answer is dropped.
		                                                if (AVandrelGameMode* Self = WeakThis.Get())
		                                                {
			                                                Self->HandleChoiceAnswered(Write, Answer);
		                                                }
	                                                }));
	if (bSent)
	{
		return;
	}
	// An unsent write shows up twice: here among the results, and under not_sent among the
	// refusals through RefuseChoice.
	++ChoiceState.Choices[3];
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the choice %s of %s for %s was not sent -- %s"),
	       *RegionText(), *OptionId.ToString(), *ChoiceId.ToString(), *Write.CharacterId,
	       Writer != nullptr
	           ? *Writer->DescribeWhyNotSent(Write.CharacterId)
	           : TEXT("this process has no choice client (a build or configuration fault; a listen "
	                  "host takes this branch too)"));
	RefuseChoice(Controller, NpcId, Attempt, NotSentWord,
	             TEXT("your choice could not be sent to character-service; nothing was recorded"));
}

// Stores what a journal read said of the player's choices, then adds to the card the person's
// pending choice, if there is one. The records are stored before the content check, so a zone
// without content still remembers them for a later press.
void AVandrelGameMode::ReadJournalChoices(APlayerController* Controller, FVandrelTalkAnswer& Card,
                                          const FVandrelNpcDefinition& Person,
                                          const FVandrelChoiceRecords& Records,
                                          const UVandrelContentClient* Content)
{
	// Players who left are swept out here, so the map does not grow with departed controllers.
	// RemoveCurrent is the way to delete while iterating; removing by key inside the loop would
	// upset the iterator.
	for (auto It = ChoiceState.ChoiceRecords.CreateIterator(); It; ++It)
	{
		if (It->Key.Get() == nullptr)
		{
			It.RemoveCurrent();
		}
	}
	if (Controller != nullptr)
	{
		// Add replaces the whole entry, so a record missing from this read disappears. A read
		// without the choices key is stored too, and later presses are then refused as unread.
		ChoiceState.ChoiceRecords.Add(FVandrelPlayerKey(Controller), Records);
	}
	if (Content == nullptr)
	{
		return;
	}
	const TMap<FName, FVandrelChoiceDefinition>& Defined = Content->GetChoices();
	// SayOnce stands last on purpose: it is reached only for a person who has choices to ask, so a
	// talk with someone who has none does not use up the single warning.
	if (!Records.bRead && !VandrelChoice::ChoicesOfNpc(Defined, Person.Id).IsEmpty() &&
	    VandrelZone::SayOnce(ChoiceState.bSaidNoChoicesKey))
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: character-service answered a journal with no `choices` key, so %s asks nothing on "
		         "this zone until it is redeployed with the record: this zone cannot tell never-chosen from "
		         "already-chosen. Said once."),
		    *RegionText(), *Person.DisplayName);
	}
	VandrelTalk::OfferPendingChoice(Card, Person, Defined, Records);
	if (!Card.Choice.Options.IsEmpty())
	{
		// Counts cards that carry a question, so the same choice offered at two talks counts
		// twice.
		++ChoiceState.Choices[0];
	}
	if (!Card.LeadKey.IsNone() || !Card.Choice.Options.IsEmpty())
	{
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: %s leads with [%s] (%d line(s)) and asks %s (%d option(s)); %d choice record(s) "
		         "read%s"),
		    *RegionText(), *Person.Id.ToString(), *Card.LeadKey.ToString(), Card.LeadLines.Num(),
		    Card.Choice.Options.IsEmpty() ? TEXT("nothing") : *Card.Choice.ChoiceId.ToString(),
		    Card.Choice.Options.Num(), Records.Records.Num(),
		    Records.bRead ? TEXT("") : TEXT(" (none: no key)"));
	}
}

// Sorts the service's answer into three ends: recorded, already made with another option, or
// refused for some other reason. Each end must also hold for a player who left meanwhile, so
// counters move even when there is nobody to tell.
void AVandrelGameMode::HandleChoiceAnswered(const FVandrelChoiceWrite& Write,
                                            const FVandrelChoicePostAnswer& Answer)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Write.Controller.Get());
	if (Answer.bRecorded)
	{
		// Index 2 is replayed and 1 is recorded, in the order set out beside the array. A replay
		// adds to its own slot and not to recorded.
		++ChoiceState.Choices[Answer.bReplayed ? 2 : 1];
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s chose %s of %s at %s (attempt %d, key %s, mutation %lld%s)%s"),
		       *RegionText(), *Write.CharacterId, *Answer.OptionId.ToString(), *Answer.ChoiceId.ToString(),
		       *Write.Person.Id.ToString(), Write.Attempt, *Write.Key, Answer.MutationId,
		       Answer.bHasMutationId ? TEXT("") : TEXT(", none answered"),
		       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
		// The choice stands at the service although the player is gone, so it is counted and
		// logged above, and no record is kept for a controller that no longer exists.
		if (Controller == nullptr)
		{
			return;
		}
		FVandrelChoiceRecord Record;
		Record.ChoiceId = Answer.ChoiceId;
		Record.OptionId = Answer.OptionId;
		Record.ChosenAt = Answer.ChosenAt;
		// Must come before the card is composed: AnswerChoiceCard reads this map to find the next
		// pending choice, and without the new record it would see this one as still open. Upsert
		// leaves the player's other records in place.
		ChoiceState.ChoiceRecords.FindOrAdd(Write.Controller).Upsert(Record);
		AnswerChoiceCard(Controller, Write.Person, Write.Attempt, Answer.ChoiceId, Answer.OptionId,
		                 EVandrelChoiceOutcome::Chosen);
		return;
	}
	if (Controller == nullptr)
	{
		CountChoiceRefusal(Answer.Reason);
		return;
	}
	// The zone's records let the press through, yet the service holds another option, so the local
	// copy is behind. The journal is read again before the player is answered.
	if (Answer.Reason == AlreadyMade)
	{
		UVandrelJournalClient* Journals =
		    UGameInstance::GetSubsystem<UVandrelJournalClient>(FindGameInstance());
		const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
		const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
		// Copied out because Answer is a reference that need not outlive this callback, while the
		// journal read completes later.
		const FString Sentence = Answer.Sentence;
		const FName DetailOption = Answer.RecordedOptionId;
		const bool bSent =
		    Journals != nullptr && State != nullptr &&
		    Journals->RequestJournal(
		        State->GetCharacterId(),
		        FVandrelJournalReadComplete::CreateLambda(
		            [WeakThis, Write, Sentence, DetailOption](const FVandrelJournalRead& Read)
		            {
			            if (AVandrelGameMode* Self = WeakThis.Get())
			            {
				            Self->HandleChoiceJournalReread(Write, Sentence, DetailOption, Read);
			            }
		            }));
		// When the read cannot leave, the player still gets the service's own sentence rather than
		// silence.
		if (!bSent)
		{
			++TalkState.JournalReadsNotSent;
			RefuseChoice(Controller, Write.Person.Id, Write.Attempt, AlreadyMade, Answer.Sentence);
		}
		return;
	}
	RefuseChoice(Controller, Write.Person.Id, Write.Attempt, Answer.Reason, Answer.Sentence);
}

// Settles which option really stands after the service refused a write. The journal just read is
// preferred, the option named in the refusal comes next, and with neither the player gets a plain
// refusal.
void AVandrelGameMode::HandleChoiceJournalReread(const FVandrelChoiceWrite& Write,
                                                 const FString& ServiceSentence, FName DetailOptionId,
                                                 const FVandrelJournalRead& Read)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Write.Controller.Get());
	if (Controller == nullptr)
	{
		CountChoiceRefusal(AlreadyMade);
		return;
	}
	FName Option = DetailOptionId;
	if (Read.bRead)
	{
		if (AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState))
		{
			State->SetJournal(Read.Journal);
		}
		if (Read.Choices.bRead)
		{
			ChoiceState.ChoiceRecords.Add(Write.Controller, Read.Choices);
			// A record found here overrides the refusal's option. If the refusal named "burn" and
			// the journal holds "spare", the card says "spare"; if the read failed or has no such
			// record, "burn" stays.
			if (const FVandrelChoiceRecord* Record = Read.Choices.Find(Write.ChoiceId))
			{
				Option = Record->OptionId;
			}
		}
	}
	if (Option.IsNone())
	{
		RefuseChoice(Controller, Write.Person.Id, Write.Attempt, AlreadyMade, ServiceSentence);
		return;
	}
	FVandrelChoiceRecord Record;
	Record.ChoiceId = Write.ChoiceId;
	Record.OptionId = Option;
	// Needed when the option came from the refusal and not from the journal, since the map would
	// otherwise lack it and the choice could be offered again. When it came from the journal this
	// writes the same value back.
	ChoiceState.ChoiceRecords.FindOrAdd(Write.Controller).Upsert(Record);
	CountChoiceRefusal(AlreadyMade);
	AnswerChoiceCard(Controller, Write.Person, Write.Attempt, Write.ChoiceId, Option,
	                 EVandrelChoiceOutcome::AlreadyChosen);
}

// Builds a fresh talk card, adds the outcome to it and then the next question. Callers bring the
// player's records up to date first, because the next question is picked from them.
void AVandrelGameMode::AnswerChoiceCard(APlayerController* Controller, const FVandrelNpcDefinition& Person,
                                        int32 Attempt, FName ChoiceId, FName OptionId,
                                        EVandrelChoiceOutcome Outcome)
{
	AVandrelPlayerController* Game = Cast<AVandrelPlayerController>(Controller);
	if (Game == nullptr)
	{
		return;
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Game->PlayerState);
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	// The person was copied when the press was made, and content may have changed while the write
	// was on the wire. The current row is used if there is one; otherwise the old copy still
	// serves.
	FVandrelNpcDefinition Row = Person;
	if (Content != nullptr)
	{
		FVandrelNpcDefinition Fresh;
		if (Content->FindNpc(Person.Id, Fresh))
		{
			Row = Fresh;
		}
	}
	FVandrelTalkAnswer Card;
	// State is tested first because the arguments that follow dereference it. A true result also
	// proves Content non-null, which the lines below rely on.
	if (State == nullptr ||
	    !ComposeCardForChoice(Card, Row, Attempt, State->GetCharacterLevel(), State->GetJournal(), Content))
	{
		RefuseChoice(
		    Game, Person.Id, Attempt, UnansweredWord,
		    TEXT("your choice is recorded, and this zone could not compose what comes of it; talk to them "
		         "again"));
		return;
	}
	VandrelTalk::RecordChoiceOutcome(Card, Content->GetChoices(), ChoiceId, OptionId, Outcome);
	const FVandrelChoiceRecords* Records = ChoiceState.ChoiceRecords.Find(FVandrelPlayerKey(Game));
	// Without an entry an empty set of records is passed, whose default state decides what may be
	// offered.
	VandrelTalk::OfferPendingChoice(Card, Row, Content->GetChoices(),
	                                Records != nullptr ? *Records : FVandrelChoiceRecords());
	UE_LOG(LogVandrelServer, Log,
	       TEXT("zone %s: %s answers the choice %s with [%s] (%d line(s)), %s %s, then %s [%s]"),
	       *RegionText(), *Row.Id.ToString(), *ChoiceId.ToString(), *Card.LeadKey.ToString(),
	       Card.LeadLines.Num(),
	       Outcome == EVandrelChoiceOutcome::AlreadyChosen ? TEXT("already chosen") : TEXT("chosen"),
	       *OptionId.ToString(), *Card.Line, *Card.LineKey.ToString());
	Game->ClientTalkAnswered(Card);
}

// False without a content client.
bool AVandrelGameMode::ComposeCardForChoice(FVandrelTalkAnswer& Card, const FVandrelNpcDefinition& Person,
                                            int32 Attempt, int32 Level,
                                            const FVandrelJournalSnapshot& Journal,
                                            const UVandrelContentClient* Content)
{
	if (Content == nullptr)
	{
		return false;
	}
	ComposeTalkAnswer(Card, Person, Attempt, Level, Journal, *Content);
	return true;
}

// The common end for a choice that gets no card: one count, then the refusal sent to the player.
// Paths that answer with a card call CountChoiceRefusal themselves, so going through here as well
// would count them twice.
void AVandrelGameMode::RefuseChoice(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
                                    const FString& Sentence)
{
	CountChoiceRefusal(Word);
	AnswerTalkRefusal(Controller, TEXT("choice at"), NpcId, Attempt, Word, Sentence);
}

void AVandrelGameMode::CountChoiceRefusal(FName Word)
{
	// The flag tells the shared counter whether the word is one the zone expects. An empty word
	// counts as unknown even if it were in the set, so a service answer without a reason is not
	// filed as a known refusal.
	CountRefusalWord(ChoiceState.ChoiceRefusals, !Word.IsNone() && KnownRefusalSet().Contains(Word), Word,
	                 TEXT("a choice"));
}
