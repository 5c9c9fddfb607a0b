#pragma once

// How this player looks at the journal, shared by the journal tab and the
// display's quest tracker and outliving both: the selected quest (this run
// only) and the quests untracked on this desk, one "<character>:<quest>" entry
// each in [/Script/VandrelUI.VandrelQuestLogState] of the user's Game file, so
// untracking survives restarts. One per local player. Game thread only.

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Delegates/MulticastDelegate.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"

class UWidget;

DECLARE_MULTICAST_DELEGATE(FVandrelQuestLogChanged);

class UVandrelQuestLogState : public ULocalPlayerSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelQuestLogState, ULocalPlayerSubsystem)

public:
	// After every change of selection or tracking.
	FVandrelQuestLogChanged OnQuestLogChanged;

	// The state of the widget's owning local player; null without one (the
	// caller then neither selects nor tracks).
	static UVandrelQuestLogState* FromWidget(const UWidget* Widget);

	// Stores and announces a new selection; the selected quest again changes
	// nothing and says nothing. None deselects.
	void SelectQuest(FName QuestId);
	FName GetSelectedQuest() const { return SelectedQuest; }

	// Tracks or untracks the quest for the character, prunes that character's
	// entries of quests no longer active in Journal, saves the list at once and
	// announces the change.
	void SetTracked(const FString& CharacterKey, FName QuestId, bool bTracked,
	                const TArray<FVandrelJournalQuest>& Journal);

	bool IsTracked(const FString& CharacterKey, FName QuestId) const;
	TSet<FName> UntrackedFor(const FString& CharacterKey) const;
	const TArray<FString>& GetUntrackedQuests() const { return UntrackedQuests; }

private:
	TArray<FString> UntrackedQuests;
	FName SelectedQuest;
};
