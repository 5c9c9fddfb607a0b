// The settings screen's key-binding list: its rows, the capture of a new key
// and the stub bindings of the Controls picture.

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "GameFramework/PlayerController.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "InputModifiers.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelInput.h"
#include "VandrelSettingsRules.h"
#include "VandrelSettingsWidget.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

// Fills the key-binding list with one line per row and arms a row for a new key when its button is
// clicked. RebuildBindingRows collects the rows and builds each line through MakeLabel and
// MakeKeyButton. A click carries no row number, so each button gets a UVandrelRebindHandle that
// passes its index on to ArmRebind. BindingRows, BindingKeyTexts and RebindHandles are parallel
// arrays under that index and must be emptied and filled together. Every text made here is also
// entered in ScalableTexts with its unscaled size.
IMPLEMENT_VANDREL_CLASS(UVandrelRebindHandle, VandrelUI)
{
	// A dynamic delegate calls its target by reflected name, so this string must match the method
	// bound in RebuildBindingRows.
	Class.Function(TEXT("HandleClicked"), &UVandrelRebindHandle::HandleClicked);
}

void UVandrelRebindHandle::HandleClicked()
{
	if (Owner != nullptr)
	{
		// The index dates from the last rebuild; ArmRebind checks it against the present rows.
		Owner->ArmRebind(RowIndex);
	}
}

namespace
{
// Climbs the parent chain. A key caption is found by way of its button, size box and line, then
// BindingsBox. A widget counts as inside itself, and a null widget is inside nothing.
bool IsInside(const UWidget* Widget, const UWidget* Container)
{
	for (const UWidget* At = Widget; At != nullptr; At = At->GetParent())
	{
		if (At == Container)
		{
			return true;
		}
	}
	return false;
}
} // namespace

// Builds the whole list anew. A RowToScrollTo that matches no index, such as -1, asks for no
// scrolling.
void UVandrelSettingsWidget::RebuildBindingRows(int32 RowToScrollTo)
{
	if (BindingsBox == nullptr)
	{
		return;
	}
	// Has to run before ClearChildren, which cuts the parent links IsInside follows. Without it
	// the entries of the discarded rows would stay, two more per row at each rebuild.
	ScalableTexts.RemoveAll([this](const FVandrelScalableText& Entry)
	                        { return Entry.Text == nullptr || IsInside(Entry.Text, BindingsBox); });
	BindingsBox->ClearChildren();
	BindingRows.Reset();
	RebindHandles.Reset();
	BindingKeyTexts.Reset();
	UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	ULocalPlayer* LocalPlayer = GetOwningLocalPlayer();
	// The arrays are already empty here, so leaving early gives an empty list in which ArmRebind
	// accepts no row.
	if (Settings == nullptr || LocalPlayer == nullptr)
	{
		return;
	}
	Settings->CollectBindingRows(LocalPlayer, BindingRows);
	if (BindingRows.Num() == 0)
	{
		UTextBlock* Empty = MakeLabel(
		    NSLOCTEXT("Vandrel", "NoBindings",
		              "No rebindable keys were found. Bindings come from the possessed character, so "
		              "this list is empty until one exists."),
		    true);
		// A wrap of its own width: the list's width is not known while it is built.
		Empty->SetWrapTextAt(560.0f);
		BindingsBox->AddChildToVerticalBox(Empty);
		return;
	}
	UWidget* ScrollTarget = nullptr;
	// An action with two keys (the journal on J and L) would read the same
	// twice: each later row of a caption says which key of the action it is.
	TMap<FString, int32> CaptionsSeen;
	for (int32 Index = 0; Index < BindingRows.Num(); ++Index)
	{
		const FVandrelKeyBindingRow& Row = BindingRows[Index];
		FText Name = FText::FromName(Row.ActionName);
		if (Row.Action != nullptr && !Row.Action->ActionDescription.IsEmpty())
		{
			Name = Row.Action->ActionDescription;
		}
		FText Caption = Row.Action != nullptr
		                    ? VandrelSettings::DescribeBinding(Name, Row.Action->ValueType, Row.Modifiers)
		                    : Name;
		// The count starts at 1: two rows captioned alike pass 1 and then 2. The key is the
		// caption before numbering, since the right-hand side is evaluated before the assignment.
		Caption =
		    VandrelSettings::NumberRepeatedCaption(Caption, ++CaptionsSeen.FindOrAdd(Caption.ToString()));
		UButton* Key = MakeKeyButton(Row.CurrentKey.GetDisplayName());
		// One entry is added per row, even if the cast gave null, to keep the index in step with
		// BindingRows.
		BindingKeyTexts.Add(Cast<UTextBlock>(Key->GetContent()));
		UVandrelRebindHandle* Handle = NewObject<UVandrelRebindHandle>(this);
		Handle->Owner = this;
		Handle->RowIndex = Index;
		// OnClicked holds its target weakly and an outer does not keep its objects alive, so the
		// binding alone would not save the handle from garbage collection.
		RebindHandles.Add(Handle);
		Key->OnClicked.AddUniqueDynamic(Handle, &UVandrelRebindHandle::HandleClicked);

		USizeBox* KeyBox = WidgetTree->ConstructWidget<USizeBox>();
		KeyBox->SetWidthOverride(240.0f);
		KeyBox->SetContent(Key);
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		UHorizontalBoxSlot* LabelSlot = Line->AddChildToHorizontalBox(MakeLabel(Caption, false));
		// The label takes all the width left over, which lines the 240-wide key boxes up at the
		// right edge.
		LabelSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill, 1.0f));
		LabelSlot->SetVerticalAlignment(VAlign_Center);
		LabelSlot->SetPadding(FMargin(0.0f, 0.0f, 16.0f, 0.0f));
		UHorizontalBoxSlot* KeySlot = Line->AddChildToHorizontalBox(KeyBox);
		KeySlot->SetVerticalAlignment(VAlign_Center);
		KeySlot->SetHorizontalAlignment(HAlign_Right);
		UVerticalBoxSlot* LineSlot = BindingsBox->AddChildToVerticalBox(Line);
		LineSlot->SetPadding(FMargin(0.0f, 3.0f, 0.0f, 3.0f));
		if (Index == RowToScrollTo)
		{
			ScrollTarget = Line;
		}
	}
	// Waits until the loop has added every line; false means a jump without animation.
	if (BindingsScroll != nullptr && ScrollTarget != nullptr)
	{
		BindingsScroll->ScrollWidgetIntoView(ScrollTarget, false);
	}
}

// Returns a label that has no parent yet; the caller must place it. Placing it inside BindingsBox
// is what lets the next rebuild drop its ScalableTexts entry.
UTextBlock* UVandrelSettingsWidget::MakeLabel(const FText& Text, bool bDim)
{
	UTextBlock* Label = WidgetTree->ConstructWidget<UTextBlock>();
	Label->SetText(Text);
	FLinearColor Colour(0.94f, 0.94f, 0.96f, 1.0f);
	if (BindingLabelTemplate != nullptr)
	{
		Label->SetFont(BindingLabelTemplate->GetFont());
		Colour = BindingLabelTemplate->GetColorAndOpacity().GetSpecifiedColor();
	}
	if (bDim)
	{
		Colour.A *= 0.66f;
	}
	Label->SetColorAndOpacity(FSlateColor(Colour));
	const float Authored =
	    BindingLabelTemplate != nullptr ? AuthoredFontSize(BindingLabelTemplate) : AuthoredFontSize(Label);
	// The entry keeps the unscaled size while the scale goes on the font below: 20 at a text scale
	// of 1.2 shows as 24, but 20 is stored, so a later change does not multiply an already scaled
	// size.
	ScalableTexts.Add(FVandrelScalableText{Label, Authored});
	const UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	FSlateFontInfo Font = Label->GetFont();
	Font.Size = Authored * (Settings != nullptr ? Settings->GetTextScale() : 1.0f);
	Label->SetFont(Font);
	return Label;
}

// The text block must stay the button's direct content, because RebuildBindingRows gets it back
// with GetContent and a cast.
UButton* UVandrelSettingsWidget::MakeKeyButton(const FText& Caption)
{
	UButton* Button = WidgetTree->ConstructWidget<UButton>();
	if (BindingKeyTemplate != nullptr)
	{
		Button->SetStyle(BindingKeyTemplate->GetStyle());
	}
	UTextBlock* Text = WidgetTree->ConstructWidget<UTextBlock>();
	Text->SetText(Caption);
	if (BindingKeyLabelTemplate != nullptr)
	{
		Text->SetFont(BindingKeyLabelTemplate->GetFont());
		Text->SetColorAndOpacity(BindingKeyLabelTemplate->GetColorAndOpacity());
	}
	const float Authored = BindingKeyLabelTemplate != nullptr ? AuthoredFontSize(BindingKeyLabelTemplate)
	                                                          : AuthoredFontSize(Text);
	ScalableTexts.Add(FVandrelScalableText{Text, Authored});
	const UVandrelUserSettings* Settings = UVandrelUserSettings::Get();
	FSlateFontInfo Font = Text->GetFont();
	Font.Size = Authored * (Settings != nullptr ? Settings->GetTextScale() : 1.0f);
	Text->SetFont(Font);
	Button->SetContent(Text);
	return Button;
}

// Marks the row as waiting and shows the prompt; no binding changes here.
void UVandrelSettingsWidget::ArmRebind(int32 Row)
{
	if (!BindingRows.IsValidIndex(Row))
	{
		return;
	}
	PendingRebindRow = Row;
	if (BindingKeyTexts.IsValidIndex(Row) && BindingKeyTexts[Row] != nullptr)
	{
		BindingKeyTexts[Row]->SetText(NSLOCTEXT("Vandrel", "PressAKey", "press a key"));
	}
	SetStatus(NSLOCTEXT("Vandrel", "RebindArmed", "Press a key to bind it, or Escape to cancel."));
	// The clicked button may hold the focus, where Space or Enter would press it again instead of
	// being captured. Taking the focus brings the next key to this widget.
	SetKeyboardFocus();
}

// Does nothing once a pawn exists or a context has been stubbed, so real bindings are not mixed
// with these.
void UVandrelSettingsWidget::StubPreviewBindings(APlayerController* Controller)
{
	if (Controller == nullptr || Controller->GetPawn() != nullptr || PreviewBindingContext != nullptr)
	{
		return;
	}
	// The name is fixed, so a second call without the guard above would construct a new object
	// over the first.
	UInputMappingContext* Context = NewObject<UInputMappingContext>(
	    Controller, UInputMappingContext::StaticClass(), FName(TEXT("PreviewBindingContext")));
	PreviewBindingContext = Context;
	const AVandrelCharacter* Character = GetDefault<AVandrelCharacter>();
	// Looks among the direct subobjects of the character's class default object, which needs no
	// spawned character. An unknown name gives null and its keys are skipped.
	auto Action = [Character](const TCHAR* Name)
	{ return FindObjectFast<UInputAction>(Character, FName(Name)); };
	// A key gives (1, 0): D keeps it, A negates it to (-1, 0), W swizzles it to (0, 1) and S does
	// both for (0, -1). All four share one action, so the modifiers are what tells their rows
	// apart in DescribeBinding.
	if (const UInputAction* Move = Action(TEXT("MoveAction")))
	{
		Context->MapKey(Move, EKeys::D);
		Context->MapKey(Move, EKeys::A).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
		Context->MapKey(Move, EKeys::W).Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
		// Back refers into the context's own mapping array, so no further MapKey may come before
		// its last use.
		FEnhancedActionKeyMapping& Back = Context->MapKey(Move, EKeys::S);
		Back.Modifiers.Add(NewObject<UInputModifierNegate>(Context));
		Back.Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
	}
	const struct
	{
		const TCHAR* Name;
		FKey Key;
	} Plain[] = {{TEXT("TurnCameraAction"), EKeys::RightMouseButton},
	             {TEXT("LookAction"), EKeys::Mouse2D},
	             {TEXT("JumpAction"), EKeys::SpaceBar},
	             {TEXT("CraftingAction"), EKeys::P},
	             {TEXT("AttackAction"), EKeys::F},
	             {TEXT("BagAction"), EKeys::I}};
	for (const auto& Each : Plain)
	{
		if (const UInputAction* Found = Action(Each.Name))
		{
			Context->MapKey(Found, Each.Key);
		}
	}
	for (int32 Slot = 0; Slot < 12; ++Slot)
	{
		if (const UInputAction* Found = Action(*FString::Printf(TEXT("SlotAction%d"), Slot)))
		{
			Context->MapKey(Found, VandrelInput::SlotKey(Slot));
		}
	}
	// The count is of mappings really made: 4 + 6 + 12 = 22 when every action is found.
	UE_LOG(
	    LogVandrelUI, Warning,
	    TEXT("%s: -VandrelSettingsPreview=Controls stubbed %d mapping(s) on the controller for a photograph; "
	         "this is a capture switch and not what a player would see"),
	    *GetName(), Context->GetMappings().Num());
}
