#pragma once

#include "Layout/Geometry.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

class UBorderSlot;
class UButtonSlot;
class UCanvasPanelSlot;
class UHorizontalBoxSlot;
class UOverlaySlot;
class UScrollBoxSlot;
class USizeBoxSlot;
class UUniformGridSlot;
class UVerticalBoxSlot;
class UWidget;
class UWrapBoxSlot;

// The viewport's measures and slot casts, as scripts call them.
class UWidgetLayoutLibrary : public UObject
{
	DECLARE_VANDREL_CLASS(UWidgetLayoutLibrary, UObject)

public:
	// Pixels per layout unit of the game viewport (1 without one).
	static float GetViewportScale(const UObject* WorldContextObject);
	// The game viewport's size in pixels.
	static FVector2D GetViewportSize(UObject* WorldContextObject);
	// The viewport widget's geometry (layout units at the DPI scale).
	static FGeometry GetViewportWidgetGeometry(UObject* WorldContextObject);
	// The pointer in the viewport's layout units, (0, 0) when it is not over it.
	static FVector2D GetMousePositionOnViewport(UObject* WorldContextObject);
	// The pointer in pixels of the game window.
	static FVector2D GetMousePositionOnPlatform();
	// Takes every widget out of the viewport.
	static void RemoveAllWidgets(UObject* WorldContextObject);

	static UCanvasPanelSlot* SlotAsCanvasSlot(UWidget* Widget);
	static UHorizontalBoxSlot* SlotAsHorizontalBoxSlot(UWidget* Widget);
	static UVerticalBoxSlot* SlotAsVerticalBoxSlot(UWidget* Widget);
	static UOverlaySlot* SlotAsOverlaySlot(UWidget* Widget);
	static UBorderSlot* SlotAsBorderSlot(UWidget* Widget);
	static UButtonSlot* SlotAsButtonSlot(UWidget* Widget);
	static USizeBoxSlot* SlotAsSizeBoxSlot(UWidget* Widget);
	static UScrollBoxSlot* SlotAsScrollBoxSlot(UWidget* Widget);
	static UUniformGridSlot* SlotAsUniformGridSlot(UWidget* Widget);
	static UWrapBoxSlot* SlotAsWrapBoxSlot(UWidget* Widget);
};
