/*
 * Holds one local player's selected quest and untracked list, and broadcasts so that listeners can
 * read the new state. The entry rules are left to VandrelQuestLog; this class stores, saves and
 * announces.
 */
#include "VandrelQuestLogState.h"

#include "Components/Widget.h"
#include "Engine/LocalPlayer.h"
#include "UObject/ClassBuilder.h"
#include "VandrelQuestLog.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelQuestLogState, VandrelUI)
{
	Class.ConfigFile(TEXT("Game")).Config(TEXT("UntrackedQuests"), &UVandrelQuestLogState::UntrackedQuests);
}

UVandrelQuestLogState* UVandrelQuestLogState::FromWidget(const UWidget* Widget)
{
	const ULocalPlayer* Player = Widget != nullptr ? Widget->GetOwningLocalPlayer() : nullptr;
	return Player != nullptr ? Player->GetSubsystem<UVandrelQuestLogState>() : nullptr;
}

void UVandrelQuestLogState::SelectQuest(FName QuestId)
{
	if (QuestId == SelectedQuest)
	{
		return;
	}
	SelectedQuest = QuestId;
	UE_LOG(LogVandrelUI, Log, TEXT("quest log: %s selected"), *QuestId.ToString());
	OnQuestLogChanged.Broadcast();
}

void UVandrelQuestLogState::SetTracked(const FString& CharacterKey, FName QuestId, bool bTracked,
                                       const TArray<FVandrelJournalQuest>& Journal)
{
	// The new list is stored and saved before the broadcast, so listeners already see it. Unlike
	// SelectQuest, this saves and announces even when the list comes out the same.
	UntrackedQuests = VandrelQuestLog::WithTracked(UntrackedQuests, CharacterKey, QuestId, bTracked, Journal);
	SaveConfig();
	UE_LOG(LogVandrelUI, Log, TEXT("quest log: %s %s; %d quest(s) untracked on this desk"),
	       *QuestId.ToString(), bTracked ? TEXT("tracked") : TEXT("untracked"), UntrackedQuests.Num());
	OnQuestLogChanged.Broadcast();
}

bool UVandrelQuestLogState::IsTracked(const FString& CharacterKey, FName QuestId) const
{
	// A quest with no entry counts as tracked. The set is rebuilt on each call, so fetch
	// UntrackedFor once when testing many quests.
	return !UntrackedFor(CharacterKey).Contains(QuestId);
}

TSet<FName> UVandrelQuestLogState::UntrackedFor(const FString& CharacterKey) const
{
	return VandrelQuestLog::UntrackedIn(UntrackedQuests, CharacterKey);
}
