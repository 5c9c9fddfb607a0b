// A plate's following of its creature or person, and the person's quest mark.

#include "VandrelCreaturePlateWidget.h"

#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Text.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelNpc.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestMarks.h"
#include "VandrelUILog.h"

#include <algorithm>

// Draws one followed target, and the two kinds of target reach the plate by different routes. A
// creature's condition is pushed: Follow draws it once, then OnConditionChanged carries later
// changes to HandleConditionChanged. A person's quest mark is polled: NativeTick compares the
// journal, level and content versions with those last judged, and asks VandrelQuestMarks again
// only when one differs. Targets are held weakly, and the creature binding is undone before a new
// target is taken or the widget is destructed.
IMPLEMENT_VANDREL_CLASS(UVandrelCreaturePlateWidget, VandrelUI)
{
	using ThisClass = UVandrelCreaturePlateWidget;
	Class.Property(TEXT("PlateSize"), &ThisClass::PlateSize, CPF_None)
	    .Property(TEXT("PlateName"), &ThisClass::PlateName, CPF_None)
	    .Property(TEXT("PlateBar"), &ThisClass::PlateBar, CPF_None)
	    .Property(TEXT("PlateMarkGold"), &ThisClass::PlateMarkGold, CPF_None)
	    .Property(TEXT("PlateMarkGrey"), &ThisClass::PlateMarkGrey, CPF_None)
	    .Property(TEXT("PlateMarkSilver"), &ThisClass::PlateMarkSilver, CPF_None)
	    .Property(TEXT("PlateMarkBlue"), &ThisClass::PlateMarkBlue, CPF_None)
	    .Function(TEXT("HandleConditionChanged"), &ThisClass::HandleConditionChanged);
}

namespace
{
// Death collapses the whole plate, not just the bar. The other states draw it without hit testing,
// so it takes no clicks meant for what lies behind it.
ESlateVisibility VisibilityFor(EVandrelCreatureState State)
{
	return State == EVandrelCreatureState::Dead ? ESlateVisibility::Collapsed
	                                            : ESlateVisibility::HitTestInvisible;
}

// Asking for greater than zero first is what catches NaN, since that comparison is false for it.
// So 1.3 becomes 1.0, 0.4 stays, and -0.2 becomes 0.0.
float ClampFraction(float Fraction)
{
	// A NaN draws an empty bar.
	return Fraction > 0.0f ? std::min(Fraction, 1.0f) : 0.0f;
}
} // namespace

void UVandrelCreaturePlateWidget::StopFollowingCreature()
{
	// A creature that is already gone resolves to null, which leaves nothing to unbind.
	if (AVandrelCreature* Followed = FollowedCreature.Get())
	{
		Followed->OnConditionChanged.RemoveDynamic(this,
		                                           &UVandrelCreaturePlateWidget::HandleConditionChanged);
	}
	FollowedCreature = nullptr;
}

void UVandrelCreaturePlateWidget::Follow(AVandrelCreature* Creature)
{
	if (Creature == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: asked to follow no creature; the plate stays empty"),
		       *GetName());
		return;
	}
	// Without this the plate would go on redrawing itself from the previous creature's condition
	// changes.
	StopFollowingCreature();
	FollowedCreature = Creature;
	// With no person NativeTick returns early, so it cannot judge a mark over the default
	// judgement shown next.
	FollowedPerson = nullptr;
	ShowQuestMark(FVandrelQuestMarkJudgement());
	if (PlateName != nullptr)
	{
		PlateName->SetText(FText::FromString(
		    FString::Printf(TEXT("%s %d"), *Creature->GetDisplayName(), Creature->GetCreatureLevel())));
	}
	// The delegate reports only later changes, so the present health and state are read by hand
	// just below.
	Creature->OnConditionChanged.AddUniqueDynamic(this, &UVandrelCreaturePlateWidget::HandleConditionChanged);
	if (PlateBar != nullptr)
	{
		PlateBar->SetPercent(ClampFraction(Creature->GetHealthFraction()));
	}
	SetVisibility(VisibilityFor(Creature->GetState()));
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: following %s (%s, level %d, fraction %.2f)"), *GetName(),
	       *Creature->GetName(), *Creature->GetDisplayName(), Creature->GetCreatureLevel(),
	       Creature->GetHealthFraction());
}

void UVandrelCreaturePlateWidget::FollowPerson(AVandrelNpc* Person)
{
	// Runs before the null check, so a null Person still ends the following of a creature.
	StopFollowingCreature();
	if (Person == nullptr)
	{
		return;
	}
	if (PlateName != nullptr)
	{
		PlateName->SetText(FText::FromString(Person->GetDisplayName()));
	}
	if (PlateBar != nullptr)
	{
		PlateBar->SetVisibility(ESlateVisibility::Collapsed);
	}
	// A plate that last followed a dead creature is collapsed and has to be brought back here.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	FollowedPerson = Person;
	// NativeTick reads 0 for a missing player state or content client, so -1 differs even then and
	// the first tick always judges.
	SeenJournalVersion = -1;
	SeenLevel = -1;
	SeenContentVersion = -1;
	ShowQuestMark(FVandrelQuestMarkJudgement());
}

void UVandrelCreaturePlateWidget::HandleConditionChanged(float HealthFraction, EVandrelCreatureState State)
{
	if (PlateBar != nullptr)
	{
		PlateBar->SetPercent(ClampFraction(HealthFraction));
	}
	SetVisibility(VisibilityFor(State));
}

void UVandrelCreaturePlateWidget::ShowQuestMark(const FVandrelQuestMarkJudgement& Judgement)
{
	ShownMark = Judgement;
	const int32 Ink = static_cast<int32>(VandrelQuestMarks::InkFor(Judgement));
	const FString Glyph = VandrelQuestMarks::Glyph(Judgement.Mark);
	UTextBlock* const Marks[] = {PlateMarkGold, PlateMarkGrey, PlateMarkSilver, PlateMarkBlue};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		UTextBlock* Mark = Marks[Index];
		if (Mark == nullptr)
		{
			continue;
		}
		// Inks count from one in the order of Marks: ink 3 lights index 2, PlateMarkSilver, and
		// ink 0 lights none. Reordering the array would change the colours.
		const bool bShown = Ink == Index + 1;
		Mark->SetText(FText::FromString(bShown ? Glyph : FString()));
		Mark->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
}

void UVandrelCreaturePlateWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	UUserWidget::NativeTick(MyGeometry, InDeltaTime);
	const AVandrelNpc* Person = FollowedPerson.Get();
	if (Person == nullptr)
	{
		return;
	}
	// Zero stands for a source that is not there yet. When it arrives with another number, the
	// comparison below fails and the mark is judged again.
	int32 JournalVersion = 0;
	int32 Level = 0;
	int32 ContentVersion = 0;
	const UWorld* World = GetWorld();
	const APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	if (const AVandrelPlayerState* State =
	        Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr)
	{
		JournalVersion = State->GetJournal().Version;
		Level = State->GetCharacterLevel();
	}
	const UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	if (const UVandrelContentClient* Content =
	        GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr)
	{
		ContentVersion = Content->GetContentVersion();
	}
	if (JournalVersion == SeenJournalVersion && Level == SeenLevel && ContentVersion == SeenContentVersion)
	{
		return;
	}
	SeenJournalVersion = JournalVersion;
	SeenLevel = Level;
	SeenContentVersion = ContentVersion;
	const FVandrelQuestMarkJudgement Judged = VandrelQuestMarks::MarkForNpc(this, Person->GetNpcId());
	// Only the log line depends on a changed mark; ShowQuestMark runs after every judgement.
	if (Judged.Mark != ShownMark.Mark || Judged.bRepeatable != ShownMark.bRepeatable ||
	    Judged.QuestId != ShownMark.QuestId)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: %s now wears %s%s for %s (journal %d, level %d, content %d)"),
		       *GetName(), *Person->GetNpcId().ToString(), *VandrelQuestMark::Word(Judged.Mark),
		       Judged.bRepeatable ? TEXT(" (repeatable)") : TEXT(""), *Judged.QuestId.ToString(),
		       JournalVersion, Level, ContentVersion);
	}
	ShowQuestMark(Judged);
}

void UVandrelCreaturePlateWidget::NativeDestruct()
{
	StopFollowingCreature();
	FollowedPerson = nullptr;
	UUserWidget::NativeDestruct();
}
