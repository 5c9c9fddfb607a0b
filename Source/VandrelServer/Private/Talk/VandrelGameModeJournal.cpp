// The zone's journal reads. Character-service owns every journal; whenever
// something may have changed one, the zone reads it whole and replaces the
// replicated copy on the player state. Several reads of one player can be on
// the wire at once (the join's, an accept's, a press's); each is numbered when
// it leaves, and an answer older than the journal already applied is dropped,
// so a late answer never puts an older journal over a newer one.

#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "VandrelGameMode.h"
#include "VandrelJournalClient.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"

// Writes a read journal onto the player state unless a later read was
// applied first (then false, and a line says so).
bool AVandrelGameMode::ApplyJournalRead(const FVandrelPlayerKey& Controller, AVandrelPlayerState* State,
                                        const FString& CharacterId, int64 Sequence,
                                        const FVandrelJournalSnapshot& Journal)
{
	if (State == nullptr)
	{
		return false;
	}
	// A player who left has no numbering any more; nothing of theirs is written.
	FVandrelBagReadOrder* Order = TalkState.JournalReadOrders.Find(Controller);
	if (Order == nullptr)
	{
		return false;
	}
	if (Sequence <= Order->Applied)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: the journal of %s read %lld answered after read %lld was applied; the older "
		            "answer is dropped"),
		       *RegionText(), *CharacterId, static_cast<long long>(Sequence),
		       static_cast<long long>(Order->Applied));
		return false;
	}
	Order->Applied = Sequence;
	State->SetJournal(Journal);
	return true;
}

void AVandrelGameMode::RequestJournal(APlayerController* Controller)
{
	AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	if (State == nullptr || State->GetCharacterId().IsEmpty())
	{
		return;
	}
	const FString CharacterId = State->GetCharacterId();
	UVandrelJournalClient* Journals = UGameInstance::GetSubsystem<UVandrelJournalClient>(FindGameInstance());
	const TWeakObjectPtr<AVandrelPlayerState> WeakState(State);
	const FVandrelPlayerKey Key(Controller);
	const int64 Sequence = TalkState.NextJournalRead(Key);
	const bool bSent =
	    Journals != nullptr &&
	    Journals->RequestJournal(
	        CharacterId,
	        FVandrelJournalReadComplete::CreateWeakLambda(
	            this, [this, Key, WeakState, CharacterId, Sequence](const FVandrelJournalRead& Read)
	            { HandleJournalAnswered(Key, WeakState, CharacterId, Sequence, Read); }));
	if (bSent)
	{
		TalkState.NoteJournalReadSent(Key, Sequence);
		return;
	}
	++TalkState.JournalReadsNotSent;
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the journal of %s was not requested -- %s"),
	       *RegionText(), *CharacterId,
	       Journals != nullptr ? *Journals->DescribeWhyNotSent(CharacterId)
	                           : TEXT("this process has no journal client (a build or configuration fault)"));
}

void AVandrelGameMode::HandleJournalAnswered(FVandrelPlayerKey Controller,
                                             TWeakObjectPtr<AVandrelPlayerState> PlayerState,
                                             const FString& CharacterId, int64 Sequence,
                                             const FVandrelJournalRead& Read)
{
	if (!Read.bRead)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the journal of %s was not read (%s); its owner sees the journal as it was"),
		       *RegionText(), *CharacterId, *Read.Sentence);
		return;
	}
	AVandrelPlayerState* State = PlayerState.Get();
	if (!ApplyJournalRead(Controller, State, CharacterId, Sequence, Read.Journal))
	{
		return;
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s's journal is now version %d: %d quest(s)"),
	       *RegionText(), *CharacterId, State->GetJournal().Version, Read.Journal.Quests.Num());
}
