#pragma once

#include "CoreTypes.h"

// Where a child sits along an axis of the space its slot gives it.
enum EHorizontalAlignment : uint8
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right,
};

enum EVerticalAlignment : uint8
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom,
};

enum EOrientation : uint8
{
	Orient_Horizontal,
	Orient_Vertical,
};

// Why an edited text was handed back.
namespace ETextCommit
{
enum Type : uint8
{
	Default,
	OnEnter,
	OnUserMovedFocus,
	OnCleared,
};
}

// How a selection was made.
namespace ESelectInfo
{
enum Type : uint8
{
	OnKeyPress,
	OnNavigation,
	OnMouseClick,
	Direct,
};
}

namespace ETextJustify
{
enum Type : uint8
{
	Left,
	Center,
	Right,
};
}

// What a line of text does when it is wider than its box.
enum class ETextOverflowPolicy : uint8
{
	Clip,
	Ellipsis,
};

// Whether a widget cuts what it and its children draw to its own bounds.
enum class EWidgetClipping : uint8
{
	Inherit,
	ClipToBounds,
	ClipToBoundsWithoutIntersecting,
	ClipToBoundsAlways,
	OnDemand,
};

enum class EFocusCause : uint8
{
	Mouse,
	Navigation,
	SetDirectly,
	Cleared,
	OtherWidgetLostFocus,
	WindowActivate,
};

// What must be worked out again after a change.
enum class EInvalidateWidgetReason : uint8
{
	None = 0,
	Layout = 1 << 0,
	Paint = 1 << 1,
	Volatility = 1 << 2,
	ChildOrder = 1 << 3,
	RenderTransform = 1 << 4,
	Visibility = 1 << 5,
	LayoutAndVolatility = Layout | Volatility,
	PaintAndVolatility = Paint | Volatility,
};

inline EInvalidateWidgetReason operator|(EInvalidateWidgetReason A, EInvalidateWidgetReason B)
{
	return static_cast<EInvalidateWidgetReason>(static_cast<uint8>(A) | static_cast<uint8>(B));
}
inline bool EnumHasAnyFlags(EInvalidateWidgetReason Flags, EInvalidateWidgetReason Test)
{
	return (static_cast<uint8>(Flags) & static_cast<uint8>(Test)) != 0;
}

enum class ESlateDrawEffect : uint8
{
	None = 0,
	NoBlending = 1 << 0,
	PreMultipliedAlpha = 1 << 1,
	NoGamma = 1 << 2,
	InvertAlpha = 1 << 3,
	DisabledEffect = 1 << 4,
};

enum class ECheckBoxState : uint8
{
	Unchecked,
	Checked,
	Undetermined,
};

// How a bar fills as its percent grows.
namespace EProgressBarFillType
{
enum Type : uint8
{
	LeftToRight,
	RightToLeft,
	FillFromCenter,
	TopToBottom,
	BottomToTop,
};
}

// Scale box rules.
namespace EStretch
{
enum Type : uint8
{
	None,
	Fill,
	ScaleToFit,
	ScaleToFitX,
	ScaleToFitY,
	ScaleToFill,
	ScaleBySafeZone,
	UserSpecified,
};
}

namespace EStretchDirection
{
enum Type : uint8
{
	Both,
	DownOnly,
	UpOnly,
};
}

// Where a scroll box puts a widget it is asked to show.
enum class EDescendantScrollDestination : uint8
{
	IntoView,
	TopOrLeft,
	Center,
	BottomOrRight,
};
