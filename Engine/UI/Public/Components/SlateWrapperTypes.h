#pragma once

// Types the UMG widgets share: their visibility, slot sizes, the reply of a
// widget event handled by name, and the events widgets raise (bound by function
// name with AddDynamic, or from a widget Blueprint's "Events").

#include "Delegates/DynamicDelegate.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Internationalization/Text.h"
#include "Layout/Geometry.h"
#include "Layout/Visibility.h"
#include "Types/SlateEnums.h"
#include "UObject/Enum.h"

VANDREL_ENUM(ESlateVisibility, uint8, Visible, Collapsed, Hidden, HitTestInvisible, SelfHitTestInvisible);

// How a box slot shares its panel's length.
namespace ESlateSizeRule
{
enum Type : uint8
{
	// The child's desired size.
	Automatic,
	// A share (Value) of what the automatic slots leave.
	Fill,
};
}

struct FSlateChildSize
{
	FSlateChildSize() = default;
	explicit FSlateChildSize(ESlateSizeRule::Type InSizeRule) : SizeRule(InSizeRule) {}
	FSlateChildSize(ESlateSizeRule::Type InSizeRule, float InValue) : Value(InValue), SizeRule(InSizeRule) {}

	float Value = 1.0f;
	ESlateSizeRule::Type SizeRule = ESlateSizeRule::Fill;

	bool operator==(const FSlateChildSize& Other) const
	{
		return Value == Other.Value && SizeRule == Other.SizeRule;
	}
};

// A reply from a handler bound by name (wraps the Slate reply).
struct FEventReply
{
	FEventReply(bool bIsHandled = false) : NativeReply(bIsHandled ? FReply::Handled() : FReply::Unhandled())
	{
	}
	FReply NativeReply;
};

namespace UE::UI
{
EVisibility ToSlateVisibility(ESlateVisibility Visibility);
ESlateVisibility FromSlateVisibility(EVisibility Visibility);
} // namespace UE::UI

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonClickedEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonPressedEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonReleasedEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonHoverEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCheckBoxComponentStateChanged, bool, bIsChecked);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnFloatValueChangedEvent, float, Value);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnMouseCaptureBeginEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnMouseCaptureEndEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnEditableTextBoxChangedEvent, const FText&, Text);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnEditableTextBoxCommittedEvent, const FText&, Text,
                                             ETextCommit::Type, CommitMethod);
DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(FEventReply, FOnPointerEvent, FGeometry, MyGeometry,
                                          const FPointerEvent&, MouseEvent);
