/*
 * Implements the widgets and actors that the interface tests run against. The menu and row widgets
 * write the keys and lifetime events they receive into lists that can be read back, while the
 * cross widget builds a Slate widget and pushes its own properties down into it. The actors are
 * minimal: each creates one component and makes it the root.
 */
#include "UITestTypes.h"

#include "Blueprint/WidgetLook.h"
#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UTestMenuWidget, EngineUITests)
{
	// The text names are plain strings that the compiler does not check against the members, so
	// renaming a member leaves its registered name unchanged.
	Class.Property(TEXT("Title"), &UTestMenuWidget::Title, CPF_None)
	    .Property(TEXT("PlayButton"), &UTestMenuWidget::PlayButton, CPF_None)
	    .Property(TEXT("PlayLabel"), &UTestMenuWidget::PlayLabel, CPF_None)
	    .Property(TEXT("Rows"), &UTestMenuWidget::Rows, CPF_None)
	    .Property(TEXT("Portrait"), &UTestMenuWidget::Portrait, CPF_None)
	    .Property(TEXT("Subtitle"), &UTestMenuWidget::Subtitle, CPF_None)
	    .Property(TEXT("Volume"), &UTestMenuWidget::Volume, CPF_None)
	    .Property(TEXT("NameField"), &UTestMenuWidget::NameField, CPF_None)
	    .Property(TEXT("Remember"), &UTestMenuWidget::Remember, CPF_None)
	    .Function(TEXT("HandlePlayClicked"), &UTestMenuWidget::HandlePlayClicked)
	    .Function(TEXT("HandlePlayHovered"), &UTestMenuWidget::HandlePlayHovered)
	    .Function(TEXT("HandleVolume"), &UTestMenuWidget::HandleVolume)
	    .Function(TEXT("HandleNameChanged"), &UTestMenuWidget::HandleNameChanged)
	    .Function(TEXT("HandleNameCommitted"), &UTestMenuWidget::HandleNameCommitted)
	    .Function(TEXT("HandleRemember"), &UTestMenuWidget::HandleRemember)
	    .Function(TEXT("HandleImagePressed"), &UTestMenuWidget::HandleImagePressed);
}

IMPLEMENT_VANDREL_CLASS(UTestRowWidget, EngineUITests)
{
	Class.Property(TEXT("RowLabel"), &UTestRowWidget::RowLabel, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UTestCross, EngineUITests) {}

VANDREL_WIDGET_LOOK(UTestCross)
{
	UE::UI::FWidgetLook::Field(TEXT("Size"), &UTestCross::Size);
	UE::UI::FWidgetLook::Field(TEXT("Ink"), &UTestCross::Ink);
}

// Runs before NativeOnKeyDown, and a handled reply here ends the key's journey. With
// bPreviewEscape set, Escape is therefore recorded once, with the "preview " prefix; other keys
// pass through unrecorded.
FReply UTestMenuWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (bPreviewEscape && InKeyEvent.GetKey() == EKeys::Escape)
	{
		Keys.push_back("preview " + InKeyEvent.GetKey().ToString().ToUtf8());
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

// The key is recorded before the reply is chosen, so Keys lists it even when bHandleKeys is false
// and the event goes on to the parent.
FReply UTestMenuWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	Keys.push_back(InKeyEvent.GetKey().ToString().ToUtf8());
	return bHandleKeys ? FReply::Handled() : FReply::Unhandled();
}

// One list serves all rows and lasts until the process ends. Entries from earlier rows stay until
// a caller clears them through the returned reference.
std::vector<std::string>& UTestRowWidget::Log()
{
	static std::vector<std::string> Lines;
	return Lines;
}

void UTestRowWidget::NativeConstruct()
{
	Log().push_back("Construct " + GetName().ToUtf8());
}

void UTestRowWidget::NativeDestruct()
{
	Log().push_back("Destruct " + GetName().ToUtf8());
}

void STestCross::Construct(const FArguments& InArgs)
{
	Size = InArgs._Size;
}

FVector2D STestCross::ComputeDesiredSize(float) const
{
	// Counts layout's requests for a size, which shows whether a measurement was repeated.
	++Measures;
	return FVector2D(Size, Size);
}

// Draws a cross through the middle of the allotted box: for 40 by 20, one line runs from (0, 10)
// to (40, 10) and the other from (20, 0) to (20, 20). The second line sits one layer higher, and
// that highest layer is returned so the caller can place later content above it.
int32 STestCross::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                          const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                          int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D Box = AllottedGeometry.GetLocalSize();
	FLinearColor Colour = Ink;
	// Only the tint's alpha is applied, so a parent's fade works while Ink keeps its hue: alpha
	// 0.8 under a tint of 0.5 paints at 0.4.
	Colour.A *= InWidgetStyle.GetColorAndOpacityTint().A;
	TArray<FVector2D> Across;
	Across.Add(FVector2D(0.0, Box.Y * 0.5));
	Across.Add(FVector2D(Box.X, Box.Y * 0.5));
	FSlateDrawElement::MakeLines(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Across,
	                             ESlateDrawEffect::None, Colour, true, 2.0f);
	TArray<FVector2D> Down;
	Down.Add(FVector2D(Box.X * 0.5, 0.0));
	Down.Add(FVector2D(Box.X * 0.5, Box.Y));
	FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), Down,
	                             ESlateDrawEffect::None, Colour, true, 2.0f);
	return LayerId + 1;
}

TSharedRef<SWidget> UTestCross::RebuildWidget()
{
	// Only Size is passed at construction; Ink reaches the Slate widget through
	// SynchronizeProperties, which needs the pointer kept here.
	MyCross = SNew(STestCross).Size(Size);
	return MyCross.ToSharedRef();
}

void UTestCross::SynchronizeProperties()
{
	UWidget::SynchronizeProperties();
	// Properties can be synchronized while no Slate widget exists, for instance after
	// ReleaseSlateResources; the values then wait in this object.
	if (MyCross.IsValid())
	{
		// Sizes below one are raised to one, so 0 becomes 1 while 24 stays 24.
		MyCross->Size = std::max(1.0f, Size);
		MyCross->Ink = Ink;
		// The assignments above are plain writes that Slate does not notice, so a new layout has
		// to be requested.
		MyCross->Invalidate(EInvalidateWidgetReason::LayoutAndVolatility);
	}
}

void UTestCross::ReleaseSlateResources(bool bReleaseChildren)
{
	UWidget::ReleaseSlateResources(bReleaseChildren);
	// Drops this object's share of the Slate widget, which could otherwise outlive the release.
	MyCross.Reset();
}

IMPLEMENT_VANDREL_CLASS(ATestViewCamera, EngineUITests) {}
IMPLEMENT_VANDREL_CLASS(ATestBlock, EngineUITests) {}
IMPLEMENT_VANDREL_CLASS(ATestPlated, EngineUITests) {}

ATestViewCamera::ATestViewCamera()
{
	Camera = CreateDefaultSubobject<UCameraComponent>(FName(TEXT("Camera")));
	SetRootComponent(Camera);
}

ATestBlock::ATestBlock()
{
	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(FName(TEXT("Mesh")));
	SetRootComponent(Mesh);
}

ATestPlated::ATestPlated()
{
	Plate = CreateDefaultSubobject<UWidgetComponent>(FName(TEXT("Plate")));
	SetRootComponent(Plate);
}

IMPLEMENT_VANDREL_CLASS(ATestStanding, EngineUITests) {}

ATestStanding::ATestStanding()
{
	Capsule = CreateDefaultSubobject<UCapsuleComponent>(FName(TEXT("Capsule")));
	// Radius comes first, then half height including the caps, so the capsule is 68 units wide and
	// 176 tall.
	Capsule->InitCapsuleSize(34.0f, 88.0f);
	SetRootComponent(Capsule);
}
