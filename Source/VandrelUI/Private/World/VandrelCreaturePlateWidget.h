#pragma once

// One plate: it follows either a creature (name and level, health bar, hidden
// while the creature is dead) or a person (name and the quest mark it holds for
// the local character, judged again whenever the journal, the character's
// level or the content changes). The look is /Game/UI/WBP_VandrelCreaturePlate;
// every named child is optional.
//
// Game thread only.

#include "Blueprint/UserWidget.h"
#include "CoreTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCreature.h"
#include "VandrelNpc.h"
#include "VandrelQuestMark.h"

class UProgressBar;
class USizeBox;
class UTextBlock;

class UVandrelCreaturePlateWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelCreaturePlateWidget, UUserWidget)

public:
	// Bound by name from the Blueprint.
	USizeBox* PlateSize = nullptr;
	UTextBlock* PlateName = nullptr;
	UProgressBar* PlateBar = nullptr;
	UTextBlock* PlateMarkGold = nullptr;
	UTextBlock* PlateMarkGrey = nullptr;
	UTextBlock* PlateMarkSilver = nullptr;
	UTextBlock* PlateMarkBlue = nullptr;

	void Follow(AVandrelCreature* Creature);
	void FollowPerson(AVandrelNpc* Person);
	// Bound to the followed creature's OnConditionChanged.
	void HandleConditionChanged(float HealthFraction, EVandrelCreatureState State);
	// Shows the judgement's one mark, or none.
	void ShowQuestMark(const FVandrelQuestMarkJudgement& Judgement);

	AVandrelCreature* GetFollowedCreature() const { return FollowedCreature.Get(); }
	AVandrelNpc* GetFollowedPerson() const { return FollowedPerson.Get(); }
	const FVandrelQuestMarkJudgement& GetShownMark() const { return ShownMark; }

protected:
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	void NativeDestruct() override;

private:
	void StopFollowingCreature();

	TWeakObjectPtr<AVandrelCreature> FollowedCreature;
	TWeakObjectPtr<AVandrelNpc> FollowedPerson;
	FVandrelQuestMarkJudgement ShownMark;
	int32 SeenJournalVersion = 0;
	int32 SeenLevel = 0;
	int32 SeenContentVersion = 0;
};
