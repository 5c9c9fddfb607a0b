/*
 * Holds the check box's settings and pushes them one way, from the properties to the Slate face.
 * Data can set the fields by name through the look registration, and SynchronizeProperties copies
 * them to the face. The setters change the properties first and then synchronize, so a value set
 * before the face exists is kept until there is one.
 */
#include "VandrelTickMark.h"

#include "Blueprint/WidgetLook.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelTickMark, VandrelUI) {}

VANDREL_WIDGET_LOOK(UVandrelTickMark)
{
	UE::UI::FWidgetLook::Field(TEXT("bTicked"), &UVandrelTickMark::bTicked);
	UE::UI::FWidgetLook::Field(TEXT("Ink"), &UVandrelTickMark::Ink);
	UE::UI::FWidgetLook::Field(TEXT("TickInk"), &UVandrelTickMark::TickInk);
	UE::UI::FWidgetLook::Field(TEXT("Size"), &UVandrelTickMark::Size);
	// The shape by its name, "Box" or "Circle".
	UE::UI::FWidgetLook::Register(
	    UVandrelTickMark::StaticClass(), TEXT("Shape"),
	    [](UObject* Object, const FJsonValue& Value, FString& Error)
	    {
		    FString Word;
		    if (!UE::UI::ReadLookValue(Value, Word, Error))
		    {
			    return false;
		    }
		    // A reference into the widget itself: it is written only on a match, so an unknown
		    // word leaves the shape as it was and reports an error. Case is ignored, so "circle"
		    // works too.
		    EVandrelTickShape& Shape = static_cast<UVandrelTickMark*>(Object)->Shape;
		    if (Word.Equals(TEXT("Box"), ESearchCase::IgnoreCase))
		    {
			    Shape = EVandrelTickShape::Box;
			    return true;
		    }
		    if (Word.Equals(TEXT("Circle"), ESearchCase::IgnoreCase))
		    {
			    Shape = EVandrelTickShape::Circle;
			    return true;
		    }
		    Error = FString::Printf(TEXT("'%s' is no tick shape (Box or Circle)"), *Word);
		    return false;
	    },
	    [](UObject* To, const UObject* From)
	    { static_cast<UVandrelTickMark*>(To)->Shape = static_cast<const UVandrelTickMark*>(From)->Shape; });
}

TSharedRef<SWidget> UVandrelTickMark::RebuildWidget()
{
	// The new face starts with its own defaults and shows this widget's values only after the next
	// SynchronizeProperties.
	MyTickMark = SNew(SVandrelTickMark);
	return MyTickMark.ToSharedRef();
}

void UVandrelTickMark::SynchronizeProperties()
{
	UWidget::SynchronizeProperties();
	if (!MyTickMark.IsValid())
	{
		return;
	}
	MyTickMark->bTicked = bTicked;
	MyTickMark->Shape = Shape;
	MyTickMark->Ink = Ink;
	MyTickMark->TickInk = TickInk;
	// Written so that a NaN becomes 1 as well.
	MyTickMark->Size = Size > 1.0f ? Size : 1.0f;
	// The face's fields are plain members that tell Slate nothing when written. Size feeds
	// ComputeDesiredSize, so the layout has to be invalidated, not just the paint.
	MyTickMark->Invalidate(EInvalidateWidgetReason::LayoutAndVolatility);
}

void UVandrelTickMark::ReleaseSlateResources(bool bReleaseChildren)
{
	UWidget::ReleaseSlateResources(bReleaseChildren);
	// Lets go of the face so that Slate can destroy it; a later SetTicked then changes only the
	// property.
	MyTickMark.Reset();
}

void UVandrelTickMark::SetTicked(bool bInTicked)
{
	bTicked = bInTicked;
	SynchronizeProperties();
}

void UVandrelTickMark::CopyLook(const UVandrelTickMark* Other)
{
	if (Other == nullptr)
	{
		return;
	}
	Ink = Other->Ink;
	TickInk = Other->TickInk;
	Size = Other->Size;
	SynchronizeProperties();
}
