#pragma once

// A widget's look as data: the properties a widget Blueprint file sets on a
// widget or a slot, and what a clone of a template copies. Each engine widget
// and slot class lists its look properties once:
//
//   VANDREL_WIDGET_LOOK(UTextBlock)
//   {
//       UE::UI::FWidgetLook::Field(TEXT("Text"), &UTextBlock::Text);
//       UE::UI::FWidgetLook::Field(TEXT("Font"), &UTextBlock::Font);
//   }
//
// A game widget class may list its own the same way. JSON forms of the values:
//   numbers, bools, strings (texts and names)    24, true, "Play"
//   vectors and sizes                            [x, y] or one number for both
//   margins                                      8, [h, v] or [left, top, right, bottom]
//   colours                                      [r, g, b, a] (linear), "#RRGGBB" or "#RRGGBBAA" (sRGB)
//   enumerations                                 their names: "Center", "Fill", "Bold", ...
//   brushes    {"DrawAs": "Image"|"Box"|"Border"|"RoundedBox"|"None", "ImageSize", "Margin",
//               "Tint", "Image": "/Game/...texture or material", "CornerRadius", "OutlineColor",
//               "OutlineWidth"}
//   fonts      {"Size", "Typeface", "Family", "LetterSpacing", "OutlineSize", "OutlineColor"}
//   button styles {"Normal", "Hovered", "Pressed", "Disabled" (brushes), "NormalPadding", "PressedPadding"}
//   transforms {"Translation", "Scale", "Shear", "Angle"}; anchors [minX, minY, maxX, maxY]

#include "Containers/UnrealString.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Layout/Margin.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Slate/WidgetTransform.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "Widgets/Layout/Anchors.h"

#include <functional>

class FJsonValue;
struct FSlateChildSize;
enum class ESlateVisibility : uint8;

namespace UE::UI
{
bool ReadLookValue(const FJsonValue& Value, bool& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, int32& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, float& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FString& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FText& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FName& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FVector2D& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FMargin& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FLinearColor& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FSlateColor& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FSlateBrush& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FSlateFontInfo& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FButtonStyle& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FProgressBarStyle& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FWidgetTransform& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FAnchors& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, FSlateChildSize& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, ESlateVisibility& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EHorizontalAlignment& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EVerticalAlignment& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EOrientation& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, ETextJustify::Type& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, ETextOverflowPolicy& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EWidgetClipping& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EStretch::Type& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EStretchDirection::Type& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, EProgressBarFillType::Type& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, ECheckBoxState& Out, FString& Error);
bool ReadLookValue(const FJsonValue& Value, UObject*& Out, FString& Error);

class FWidgetLook
{
public:
	using FReader = std::function<bool(UObject* Object, const FJsonValue& Value, FString& Error)>;
	using FCopier = std::function<void(UObject* To, const UObject* From)>;

	// Lists a look property of TObject, read and copied as its C++ type.
	template <typename TObject, typename TValue> static void Field(const TCHAR* Name, TValue TObject::*Member)
	{
		Register(
		    TObject::StaticClass(), Name,
		    [Member](UObject* Object, const FJsonValue& Value, FString& Error)
		    { return ReadLookValue(Value, static_cast<TObject*>(Object)->*Member, Error); },
		    [Member](UObject* To, const UObject* From)
		    { static_cast<TObject*>(To)->*Member = static_cast<const TObject*>(From)->*Member; });
	}
	static void Register(const UClass* Class, const TCHAR* Name, FReader Reader, FCopier Copier);

	// Sets the look property Name of Object (its class's or a parent's).
	// False with Error when there is none or the value does not read.
	static bool Read(UObject* Object, const FString& Name, const FJsonValue& Value, FString& Error);
	static bool Has(const UClass* Class, const FString& Name);
	// Copies every look property of From's class chain to To (of the same class).
	static void Copy(UObject* To, const UObject* From);

	// Lists an event of TObject (a dynamic multicast delegate) that data may
	// bind to a function of the tree's owner by name ("Events": {"OnClicked": "HandleOk"}).
	template <typename TObject, typename TDelegate>
	static void Event(const TCHAR* Name, TDelegate TObject::*Member)
	{
		RegisterEvent(
		    TObject::StaticClass(), Name,
		    [Member](UObject* Object, UObject* Target, FName Function)
		    { return (static_cast<TObject*>(Object)->*Member).AddUniqueUFunction(Target, Function); });
	}
	using FBinder = std::function<bool(UObject* Object, UObject* Target, FName Function)>;
	static void RegisterEvent(const UClass* Class, const TCHAR* Name, FBinder Binder);
	// Binds Object's event Name to Target's function; false with Error when
	// there is no such event or the function does not fit it.
	static bool BindEvent(UObject* Object, const FString& Name, UObject* Target, FName Function,
	                      FString& Error);

	// Registration functions run once, on first use (VANDREL_WIDGET_LOOK adds them).
	static bool AddRegistrar(void (*Registrar)());
};
} // namespace UE::UI

#define VANDREL_WIDGET_LOOK(TClass)                                                                          \
	static void VandrelWidgetLook_##TClass();                                                                \
	[[maybe_unused]] static const bool VandrelWidgetLookAdded_##TClass =                                     \
	    ::UE::UI::FWidgetLook::AddRegistrar(&VandrelWidgetLook_##TClass);                                    \
	static void VandrelWidgetLook_##TClass()
