#pragma once

// Widget classes the interface's tests make from C++ and from the fixture
// Blueprints, recording what reaches them.

#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/Widget.h"
#include "GameFramework/Actor.h"
#include "Widgets/SLeafWidget.h"

#include <functional>
#include <string>
#include <vector>

// The widget class of the fixture menus: its bound members, handlers the data
// binds by name, and every lifetime call and key it sees.
class UTestMenuWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UTestMenuWidget, UUserWidget)

public:
	UTextBlock* Title = nullptr;
	UButton* PlayButton = nullptr;
	UTextBlock* PlayLabel = nullptr;
	UVerticalBox* Rows = nullptr;
	// The data holds no child of this name: it stays null.
	UImage* Portrait = nullptr;
	// The data's child of this name is a text block: it stays null.
	UBorder* Subtitle = nullptr;
	USlider* Volume = nullptr;
	UEditableTextBox* NameField = nullptr;
	UCheckBox* Remember = nullptr;

	std::vector<std::string> Calls;
	std::vector<std::string> Keys;
	int32 Clicks = 0;
	int32 Hovers = 0;
	int32 Ticks = 0;
	bool bHandleKeys = false;
	bool bPreviewEscape = false;
	// Run at the end of each construction, as a screen filling itself would.
	std::function<void(UTestMenuWidget&)> OnConstructed;

	std::vector<float> Values;
	std::vector<std::string> Changes;
	std::vector<std::string> Commits;
	std::vector<bool> Checks;

	void HandlePlayClicked() { ++Clicks; }
	void HandlePlayHovered() { ++Hovers; }
	void HandleVolume(float Value) { Values.push_back(Value); }
	void HandleNameChanged(const FText& Text) { Changes.push_back(Text.ToString().ToUtf8()); }
	void HandleNameCommitted(const FText& Text, ETextCommit::Type Method)
	{
		Commits.push_back(Text.ToString().ToUtf8() + "/" + std::to_string(static_cast<int>(Method)));
	}
	void HandleRemember(bool bChecked) { Checks.push_back(bChecked); }
	// Takes a left press and leaves every other to what lies under the image.
	std::vector<std::string> ImagePresses;
	FEventReply HandleImagePressed(FGeometry Geometry, const FPointerEvent& Event)
	{
		ImagePresses.push_back(Event.GetEffectingButton().GetFName().ToString().ToUtf8());
		return FEventReply(Event.GetEffectingButton() == EKeys::LeftMouseButton);
	}

protected:
	void NativeOnInitialized() override { Calls.push_back("Initialized"); }
	void NativeConstruct() override
	{
		Calls.push_back("Construct");
		if (OnConstructed)
		{
			OnConstructed(*this);
		}
	}
	void NativeDestruct() override { Calls.push_back("Destruct"); }
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override { ++Ticks; }
	FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
};

// A row made from its own Blueprint, nested in the menu.
class UTestRowWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UTestRowWidget, UUserWidget)

public:
	UTextBlock* RowLabel = nullptr;
	static std::vector<std::string>& Log();

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
};

// A hand-written leaf: a cross of Size at its centre, measured and painted
// by its own Slate widget, counting its measures.
class STestCross : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(STestCross) : _Size(16.0f) {}
	SLATE_ARGUMENT(float, Size)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
	              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
	              bool bParentEnabled) const override;
	FName GetType() const override { return FName(TEXT("STestCross")); }

	float Size = 16.0f;
	FLinearColor Ink = FLinearColor::White;
	mutable int32 Measures = 0;

protected:
	FVector2D ComputeDesiredSize(float) const override;
};

class UTestCross : public UWidget
{
	DECLARE_VANDREL_CLASS(UTestCross, UWidget)

public:
	float Size = 16.0f;
	FLinearColor Ink = FLinearColor::White;
	TSharedPtr<STestCross> MyCross;

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
};

class UCameraComponent;
class UStaticMeshComponent;
class UWidgetComponent;

// A camera to look through (the player's view target).
class ATestViewCamera : public AActor
{
	DECLARE_VANDREL_CLASS(ATestViewCamera, AActor)

public:
	ATestViewCamera();
	UCameraComponent* Camera = nullptr;
};

// A block of the engine's cube wearing a coloured material.
class ATestBlock : public AActor
{
	DECLARE_VANDREL_CLASS(ATestBlock, AActor)

public:
	ATestBlock();
	UStaticMeshComponent* Mesh = nullptr;
};

// An actor with a name plate.
class ATestPlated : public AActor
{
	DECLARE_VANDREL_CLASS(ATestPlated, AActor)

public:
	ATestPlated();
	UWidgetComponent* Plate = nullptr;
};

class UCapsuleComponent;

// A 34 × 88 capsule standing in the world.
class ATestStanding : public AActor
{
	DECLARE_VANDREL_CLASS(ATestStanding, AActor)

public:
	ATestStanding();
	UCapsuleComponent* Capsule = nullptr;
};
