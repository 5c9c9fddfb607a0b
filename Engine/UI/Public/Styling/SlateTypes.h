/*
 * Groups the brushes, paddings, colours and fonts that describe how each kind of widget looks in
 * its different states. The records hold data only: which brush or colour applies to the current
 * state is for the code that reads them to choose. Most have a constructor of their own and a
 * static GetDefault that hands out a shared const instance, so a variation starts from a copy of
 * it. Copying a brush copies its resource pointer, not the resource object itself.
 */
#pragma once

// The style records of the engine's widgets. Each is a value: a widget's style
// is copied in and out whole.

#include "Fonts/SlateFontInfo.h"
#include "Layout/Margin.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"

struct FButtonStyle
{
	FButtonStyle();

	FSlateBrush Normal;
	FSlateBrush Hovered;
	FSlateBrush Pressed;
	FSlateBrush Disabled;
	// Room around the content at rest and while pressed (the content sinks when pressed).
	FMargin NormalPadding = FMargin(12.0f, 1.5f);
	// The top and bottom add up to 3, as in NormalPadding (1.5 + 1.5), so pressing moves the
	// content down by 1 unit without changing the total space needed. Change the two paddings
	// together to keep that.
	FMargin PressedPadding = FMargin(12.0f, 2.5f, 12.0f, 0.5f);
	// These four are specified colours, so GetColor() returns them whatever foreground is passed
	// in. Assign FSlateColor::UseForeground() to make one follow the foreground instead.
	FSlateColor NormalForeground = FSlateColor(FLinearColor::White);
	FSlateColor HoveredForeground = FSlateColor(FLinearColor::White);
	FSlateColor PressedForeground = FSlateColor(FLinearColor::White);
	FSlateColor DisabledForeground = FSlateColor(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));

	// The setters copy their argument and return this same style, so calls can be chained while
	// one is being built.
	FButtonStyle& SetNormal(const FSlateBrush& Brush)
	{
		Normal = Brush;
		return *this;
	}
	FButtonStyle& SetHovered(const FSlateBrush& Brush)
	{
		Hovered = Brush;
		return *this;
	}
	FButtonStyle& SetPressed(const FSlateBrush& Brush)
	{
		Pressed = Brush;
		return *this;
	}
	FButtonStyle& SetDisabled(const FSlateBrush& Brush)
	{
		Disabled = Brush;
		return *this;
	}
	FButtonStyle& SetNormalPadding(const FMargin& Padding)
	{
		NormalPadding = Padding;
		return *this;
	}
	FButtonStyle& SetPressedPadding(const FMargin& Padding)
	{
		PressedPadding = Padding;
		return *this;
	}

	bool operator==(const FButtonStyle& Other) const
	{
		return Normal == Other.Normal && Hovered == Other.Hovered && Pressed == Other.Pressed &&
		       Disabled == Other.Disabled && NormalPadding == Other.NormalPadding &&
		       PressedPadding == Other.PressedPadding;
	}

	static const FButtonStyle& GetDefault();
};

struct FProgressBarStyle
{
	FProgressBarStyle();

	FSlateBrush BackgroundImage;
	FSlateBrush FillImage;
	FSlateBrush MarqueeImage;

	static const FProgressBarStyle& GetDefault();
};

struct FSliderStyle
{
	FSliderStyle();

	FSlateBrush NormalBarImage;
	FSlateBrush HoveredBarImage;
	FSlateBrush DisabledBarImage;
	FSlateBrush NormalThumbImage;
	FSlateBrush HoveredThumbImage;
	FSlateBrush DisabledThumbImage;
	float BarThickness = 2.0f;

	static const FSliderStyle& GetDefault();
};

struct FCheckBoxStyle
{
	FCheckBoxStyle();

	FSlateBrush UncheckedImage;
	FSlateBrush UncheckedHoveredImage;
	FSlateBrush CheckedImage;
	FSlateBrush CheckedHoveredImage;
	FSlateBrush UndeterminedImage;
	// One value for all four sides, so the padding adds 4 along each axis.
	FMargin Padding = FMargin(2.0f);

	static const FCheckBoxStyle& GetDefault();
};

struct FTextBlockStyle
{
	FSlateFontInfo Font;
	FSlateColor ColorAndOpacity = FSlateColor(FLinearColor::White);
	FVector2D ShadowOffset = FVector2D::ZeroVector;
	// Transparent by default, so a shadow needs a colour set here as well as an offset.
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;
};

struct FEditableTextBoxStyle
{
	FEditableTextBoxStyle();

	FSlateBrush BackgroundImageNormal;
	FSlateBrush BackgroundImageHovered;
	FSlateBrush BackgroundImageFocused;
	FSlateBrush BackgroundImageReadOnly;
	// 4 on the left and right, 2 at the top and bottom: 8 across and 4 down in total.
	FMargin Padding = FMargin(4.0f, 2.0f);
	// Carries its own ColorAndOpacity, white by default, separate from the foreground colours
	// below.
	FTextBlockStyle TextStyle;
	FSlateColor ForegroundColor = FSlateColor(FLinearColor::Black);
	FSlateColor FocusedForegroundColor = FSlateColor(FLinearColor::Black);
	FSlateColor ReadOnlyForegroundColor = FSlateColor(FLinearColor(0.3f, 0.3f, 0.3f, 1.0f));

	static const FEditableTextBoxStyle& GetDefault();
};
