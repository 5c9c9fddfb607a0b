#pragma once

// -VandrelQuestMarkPreview=<stage>, a capture switch and never what a player
// sees: on a standalone zone world it stubs the player state's level and
// journal for a staged quest state, stands the pawn before a person where the
// camera sees the person's plate, waits 3 s, pauses the world and logs the
// mark the person wears, once, so a picture can be taken unattended. Stage
// words: offer, progress, turnin, soon, deer (any ASCII case). Game thread
// only.

#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/NameTypes.h"
#include "VandrelJournalSnapshot.h"

class UWorld;
struct FVandrelQuestDefinition;

struct FVandrelQuestMarkStage
{
	bool bKnown = false;
	int32 Level = 1;
	FName QuestState; // None: the quest is not in the journal
	int32 StepsDone = 0;
	FName Person = FName(TEXT("npc_harbourmaster"));
	FName SecondPerson; // None: the pawn stands toward the world's origin
	// The stage shows a person whose offers all wait for a higher level: what
	// the bundle offers at the stage's level is handed in as well, whatever
	// other low-level quests the bundle brings.
	bool bOffersHandedIn = false;
};

namespace VandrelQuestMarkPreview
{
// The stage of a word; not known for any word outside the five.
FVandrelQuestMarkStage ParseStage(const FString& Word);

// A journal row of the quest in State: every step of the definition, the
// first StepsDone (or all, for a completed quest) satisfied at their required
// count, the rest open at 0.
FVandrelJournalQuest MakeJournalQuest(const FVandrelQuestDefinition& Quest, FName State, int32 StepsDone);
} // namespace VandrelQuestMarkPreview

class UVandrelQuestMarkPreview : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelQuestMarkPreview, UGameInstanceSubsystem)

public:
	// Only with a value for -VandrelQuestMarkPreview=.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// One frame of the preview's clock; nothing unless IsTickable.
	void Tick(float DeltaTime);
	// A known stage that has not settled.
	bool IsTickable() const { return Stage.bKnown && !bSettled; }
	UWorld* GetTickableGameObjectWorld() const;

	const FVandrelQuestMarkStage& GetStage() const { return Stage; }
	bool HasSettled() const { return bSettled; }

private:
	// False, to be tried again next frame, until the pawn, the player state,
	// the bundle and the person are all there; then stubs and stands.
	bool TryStage();
	void Settle();

	FString StageWord;
	FVandrelQuestMarkStage Stage;
	double Elapsed = 0.0;
	double StagedAt = -1.0;
	bool bSettled = false;
	FTSTicker::FDelegateHandle TickHandle;
};
