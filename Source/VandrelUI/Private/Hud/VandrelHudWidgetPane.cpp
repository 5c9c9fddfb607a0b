// The HUD's character pane: its toggle from the toolbar and the character
// key, the rule that closes it under the cards too wide to stand beside it,
// and the zone's wear and take-off refusals worded in the errors frame.

#include "VandrelCharacterWidget.h"
#include "VandrelEquipResult.h"
#include "VandrelHudPanePreview.h"
#include "VandrelHudWidget.h"
#include "VandrelPane.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"

UVandrelCharacterWidget* UVandrelHudWidget::GetCharacterPane() const
{
	UVandrelCharacterWidget* Pane = CharacterPane.Get();
	return Pane != nullptr && Pane->IsInViewport() ? Pane : nullptr;
}

bool UVandrelHudWidget::IsCharacterPaneOpen() const
{
	return GetCharacterPane() != nullptr;
}

void UVandrelHudWidget::CloseCharacterPane()
{
	if (UVandrelCharacterWidget* Pane = CharacterPane.Get())
	{
		// Another panel that stays up keeps the input it was given.
		Pane->ClosePane(GetOpenPanel() == EVandrelPanel::None);
	}
	CharacterPane.Reset();
}

void UVandrelHudWidget::HandleCharacterClicked()
{
	if (IsCharacterPaneOpen())
	{
		CloseCharacterPane();
		return;
	}
	APlayerController* Controller = GetOwningPlayer();
	if (Controller == nullptr)
	{
		return;
	}
	if (const EVandrelPanel Open = GetOpenPanel(); VandrelPane::PanelClosesPane(Open))
	{
		CloseOpenPanel(Open);
	}
	// A preview display opens the stage its capture switch names.
	CharacterPane = UVandrelCharacterWidget::OpenPane(
	    Controller, VandrelHudPanePreview::StageFor(IsPreview(), VandrelHudPanePreview::SwitchValue()));
	if (!CharacterPane.IsValid())
	{
		AddErrorLine(false, NSLOCTEXT("Vandrel", "PaneDidNotOpen",
		                              "The character pane could not be opened; see the log."));
	}
}

void UVandrelHudWidget::TickCharacterPane()
{
	if (const EVandrelPanel Open = GetOpenPanel();
	    IsCharacterPaneOpen() && VandrelPane::PanelClosesPane(Open))
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: the %s panel's card would overlap the character pane, which closes"), *GetName(),
		       *VandrelPanels::PanelName(Open));
		CloseCharacterPane();
	}
	VandrelHudPanePreview::Tick(*this, PanePreview);
}

void UVandrelHudWidget::HandleEquipAnswered(const FVandrelEquipResult& Result)
{
	if (Result.Reason.IsNone())
	{
		return;
	}
	const FVandrelRefusalWording Words = VandrelRefusalWords::Equip(Result.Reason, Result.RequiredLevel);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s refused %s"), *GetName(),
	       Result.bUnequip ? TEXT("take-off") : TEXT("wear"), *Result.Reason.ToString());
	if (!Words.bNeverDrawn)
	{
		AddErrorLine(false, Words.Text);
	}
}
