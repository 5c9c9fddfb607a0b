/*
 * Keeps a table of named look properties and events per class, and converts JSON values into the
 * Slate types they need. AddRegistrar only stores a function; the stored functions run once, at
 * the next use of the property table, and fill both tables through Register and RegisterEvent.
 * Read and BindEvent then search from the object's class up through its bases, and Copy carries
 * registered values from one object to another. The ReadLookValue overloads do the conversion, the
 * composite ones by calling the simpler ones. When a value does not fit, they return false with a
 * message in Error and leave Out untouched.
 */
#include "Blueprint/WidgetLook.h"

#include "Components/SlateWrapperTypes.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "UObject/UObjectGlobals.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace UE::UI
{
namespace
{
// One look property of one class. Reader parses JSON into an object, Copier transfers the value
// between two objects. Class is the class the property was registered for; subclasses reach it
// through the walk in FindEntry and need no entry of their own.
struct FEntry
{
	const UClass* Class;
	FString Name;
	FWidgetLook::FReader Reader;
	FWidgetLook::FCopier Copier;
};

// One event of one class. Binder connects it to a named function on a target object and returns
// false when that cannot be done.
struct FEventEntry
{
	const UClass* Class;
	FString Name;
	FWidgetLook::FBinder Binder;
};

// Returns the bare list without running pending registrars, unlike Entries(). Code that searches
// it has to call Entries() first.
std::vector<FEventEntry>& EventEntries()
{
	static std::vector<FEventEntry> List;
	return List;
}

// A function-local static is created on first use, so registrars can be added during static
// initialisation whatever order the translation units are initialised in.
std::vector<void (*)()>& Registrars()
{
	static std::vector<void (*)()> List;
	return List;
}

std::vector<FEntry>& Entries()
{
	static std::vector<FEntry> List;
	// The number of registrars already started. It only grows, so each stored registrar runs once.
	static size_t Ran = 0;
	// Registrars added since the last look-up run now (static initialisation adds them).
	while (Ran < Registrars().size())
	{
		// Ran is raised before the call because a registrar may call Register, which enters
		// Entries() again. If it were raised afterwards, the inner call would start the same
		// registrar without end.
		Registrars()[Ran++]();
	}
	return List;
}

// The walk goes from the class to its bases, so an entry of a derived class hides one of the same
// name on a base. Within one class the first match in the list wins. The pointer refers into the
// vector and stays valid only until another entry is registered.
const FEntry* FindEntry(const UClass* Class, const FString& Name)
{
	for (const UClass* Each = Class; Each != nullptr; Each = Each->GetSuperClass())
	{
		for (const FEntry& Entry : Entries())
		{
			if (Entry.Class == Each && Entry.Name.Equals(Name, ESearchCase::IgnoreCase))
			{
				return &Entry;
			}
		}
	}
	return nullptr;
}

// Flattens a number or an array of numbers into Out, so that 8 gives one element and [8, 4] gives
// two. An empty array succeeds with no elements, which is why callers must check the size. On
// failure Out may hold the elements read so far.
bool Numbers(const FJsonValue& Value, std::vector<double>& Out)
{
	Out.clear();
	double Single = 0.0;
	// The type is tested as well, so that a string such as "12" is not accepted, whatever
	// TryGetNumber is able to convert.
	if (Value.Type == EJson::Number && Value.TryGetNumber(Single))
	{
		Out.push_back(Single);
		return true;
	}
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Value.TryGetArray(Array))
	{
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		double Number = 0.0;
		if (!Element.IsValid() || Element->Type != EJson::Number || !Element->TryGetNumber(Number))
		{
			return false;
		}
		Out.push_back(Number);
	}
	return true;
}

// The pointer is owned by Value and must not be kept longer than it. Null means that Value is no
// object.
const FJsonObject* AsObject(const FJsonValue& Value)
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	return Value.TryGetObject(Object) && Object->IsValid() ? Object->Get() : nullptr;
}

// Reads every member of Object through Fields: name -> reader.
template <typename T>
bool ReadFields(
    const FJsonValue& Value, T& Out, FString& Error,
    const std::vector<std::pair<const TCHAR*, std::function<bool(const FJsonValue&, T&, FString&)>>>& Fields)
{
	const FJsonObject* Object = AsObject(Value);
	if (Object == nullptr)
	{
		Error = TEXT("expected an object");
		return false;
	}
	// Work starts from a copy of the present value, so fields the JSON does not mention keep what
	// they had. A style can therefore change its tint alone and keep its image.
	T Result = Out;
	for (const auto& [Key, Member] : Object->Values)
	{
		bool bKnown = false;
		for (const auto& [Name, Reader] : Fields)
		{
			if (Key.Equals(Name, ESearchCase::IgnoreCase))
			{
				bKnown = true;
				FString Inner;
				if (!Member.IsValid() || !Reader(*Member, Result, Inner))
				{
					// Each level puts its key in front of the inner message, which gives a path to
					// the fault. A button style of {"Normal": {"ImageSize": "x"}} reports "Normal:
					// ImageSize: expected [x, y] or a number".
					Error = FString::Printf(TEXT("%s: %s"), *Key, *Inner);
					return false;
				}
			}
		}
		// An unknown key fails the whole object instead of being ignored, so a misspelt field is
		// reported.
		if (!bKnown)
		{
			Error = FString::Printf(TEXT("%s is not one of its fields"), *Key);
			return false;
		}
	}
	// Out is written only after every member was read. A failure halfway through leaves the
	// caller's value as it was, with no fields half applied.
	Out = Result;
	return true;
}

// Matches a string against a list of names without regard to case. Several names may map to one
// value, which is how alternative spellings are accepted. Numbers are refused, so an enum's
// numeric value cannot be used in the data.
template <typename E>
bool ReadNamed(const FJsonValue& Value, E& Out, FString& Error,
               std::initializer_list<std::pair<const TCHAR*, E>> Names)
{
	FString Text;
	if (Value.Type != EJson::String || !Value.TryGetString(Text))
	{
		Error = TEXT("expected a name");
		return false;
	}
	for (const auto& [Name, Each] : Names)
	{
		if (Text.Equals(Name, ESearchCase::IgnoreCase))
		{
			Out = Each;
			return true;
		}
	}
	Error = FString::Printf(TEXT("%s is not one of its names"), *Text);
	return false;
}
} // namespace

bool ReadLookValue(const FJsonValue& Value, bool& Out, FString& Error)
{
	if (Value.Type != EJson::Boolean)
	{
		Error = TEXT("expected true or false");
		return false;
	}
	Out = Value.AsBool();
	return true;
}

bool ReadLookValue(const FJsonValue& Value, int32& Out, FString& Error)
{
	double Number = 0.0;
	// The round trip through int32 rejects fractions: 3.0 comes back as 3.0 and passes, while 3.5
	// comes back as 3.0 and fails.
	if (Value.Type != EJson::Number || !Value.TryGetNumber(Number) ||
	    Number != static_cast<double>(static_cast<int32>(Number)))
	{
		Error = TEXT("expected a whole number");
		return false;
	}
	Out = static_cast<int32>(Number);
	return true;
}

bool ReadLookValue(const FJsonValue& Value, float& Out, FString& Error)
{
	double Number = 0.0;
	if (Value.Type != EJson::Number || !Value.TryGetNumber(Number))
	{
		Error = TEXT("expected a number");
		return false;
	}
	Out = static_cast<float>(Number);
	return true;
}

bool ReadLookValue(const FJsonValue& Value, FString& Out, FString& Error)
{
	if (Value.Type != EJson::String)
	{
		Error = TEXT("expected a string");
		return false;
	}
	Out = Value.AsString();
	return true;
}

bool ReadLookValue(const FJsonValue& Value, FText& Out, FString& Error)
{
	FString Text;
	if (!ReadLookValue(Value, Text, Error))
	{
		return false;
	}
	// FromString makes the text from the literal string; no localisation key is read from the
	// JSON.
	Out = FText::FromString(Text);
	return true;
}

bool ReadLookValue(const FJsonValue& Value, FName& Out, FString& Error)
{
	FString Text;
	if (!ReadLookValue(Value, Text, Error))
	{
		return false;
	}
	Out = FName(*Text);
	return true;
}

bool ReadLookValue(const FJsonValue& Value, FVector2D& Out, FString& Error)
{
	std::vector<double> Read;
	if (Numbers(Value, Read) && (Read.size() == 1 || Read.size() == 2))
	{
		// A single number fills both axes, so 32 becomes (32, 32).
		Out = Read.size() == 1 ? FVector2D(Read[0], Read[0]) : FVector2D(Read[0], Read[1]);
		return true;
	}
	if (const FJsonObject* Object = AsObject(Value))
	{
		double X = 0.0;
		double Y = 0.0;
		// Both coordinates are required. An object with only X falls through to the error and does
		// not take 0 for Y.
		if (Object->TryGetNumberField(TEXT("X"), X) && Object->TryGetNumberField(TEXT("Y"), Y))
		{
			Out = FVector2D(X, Y);
			return true;
		}
	}
	Error = TEXT("expected [x, y] or a number");
	return false;
}

// Accepts one number for all sides, two for horizontal and vertical, or four in the order left,
// top, right, bottom. [10, 4] gives 10 on the left and right and 4 at the top and bottom. Any
// other count falls through to the error.
bool ReadLookValue(const FJsonValue& Value, FMargin& Out, FString& Error)
{
	std::vector<double> Read;
	if (Numbers(Value, Read))
	{
		if (Read.size() == 1)
		{
			Out = FMargin(static_cast<float>(Read[0]));
			return true;
		}
		if (Read.size() == 2)
		{
			Out = FMargin(static_cast<float>(Read[0]), static_cast<float>(Read[1]));
			return true;
		}
		if (Read.size() == 4)
		{
			Out = FMargin(static_cast<float>(Read[0]), static_cast<float>(Read[1]),
			              static_cast<float>(Read[2]), static_cast<float>(Read[3]));
			return true;
		}
	}
	if (const FJsonObject* Object = AsObject(Value))
	{
		// The object form starts from a default margin, not from Out, so a side that is left out
		// gets the default and loses its earlier value. Unlike in ReadFields, unknown keys are
		// ignored.
		FMargin Result;
		Object->TryGetNumberField(TEXT("Left"), Result.Left);
		Object->TryGetNumberField(TEXT("Top"), Result.Top);
		Object->TryGetNumberField(TEXT("Right"), Result.Right);
		Object->TryGetNumberField(TEXT("Bottom"), Result.Bottom);
		Out = Result;
		return true;
	}
	Error = TEXT("expected a number, [h, v] or [left, top, right, bottom]");
	return false;
}

bool ReadLookValue(const FJsonValue& Value, FLinearColor& Out, FString& Error)
{
	std::vector<double> Read;
	if (Numbers(Value, Read) && (Read.size() == 3 || Read.size() == 4))
	{
		// Alpha is optional and defaults to opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1). The
		// components are taken as they are, with no clamping to 0..1.
		Out =
		    FLinearColor(static_cast<float>(Read[0]), static_cast<float>(Read[1]),
		                 static_cast<float>(Read[2]), Read.size() == 4 ? static_cast<float>(Read[3]) : 1.0f);
		return true;
	}
	FString Text;
	FColor Color;
	// The leading # is required, so a bare hex string is rejected even though it might parse. The
	// result passes through FColor, and its conversion to FLinearColor decides the final
	// components.
	if (Value.Type == EJson::String && Value.TryGetString(Text) && Text.StartsWith(TEXT("#")) &&
	    FColor::TryParseHex(Text, Color))
	{
		Out = FLinearColor(Color);
		return true;
	}
	if (const FJsonObject* Object = AsObject(Value))
	{
		// Alpha starts at 1 because A may be missing, whereas R, G and B must all be present.
		FLinearColor Result(0.0f, 0.0f, 0.0f, 1.0f);
		if (Object->TryGetNumberField(TEXT("R"), Result.R) &&
		    Object->TryGetNumberField(TEXT("G"), Result.G) && Object->TryGetNumberField(TEXT("B"), Result.B))
		{
			Object->TryGetNumberField(TEXT("A"), Result.A);
			Out = Result;
			return true;
		}
	}
	Error = TEXT("expected [r, g, b, a] or \"#RRGGBB\"");
	return false;
}

bool ReadLookValue(const FJsonValue& Value, FSlateColor& Out, FString& Error)
{
	FString Text;
	// This word has to be caught before the colour reader below, which accepts no string without a
	// leading #. It selects the inherited foreground colour in place of a fixed one.
	if (Value.Type == EJson::String && Value.TryGetString(Text) &&
	    Text.Equals(TEXT("Foreground"), ESearchCase::IgnoreCase))
	{
		Out = FSlateColor::UseForeground();
		return true;
	}
	FLinearColor Color;
	if (!ReadLookValue(Value, Color, Error))
	{
		return false;
	}
	Out = FSlateColor(Color);
	return true;
}

bool ReadLookValue(const FJsonValue& Value, UObject*& Out, FString& Error)
{
	// JSON null clears the reference on purpose and counts as success, unlike a path that fails to
	// load, which keeps the old reference.
	if (Value.IsNull())
	{
		Out = nullptr;
		return true;
	}
	FString Path;
	if (Value.Type != EJson::String || !Value.TryGetString(Path))
	{
		Error = TEXT("expected an object path");
		return false;
	}
	// The object is loaded here and now, and any UObject class is accepted; whether it suits the
	// field it goes into is not checked.
	UObject* Loaded = StaticLoadObject(UObject::StaticClass(), nullptr, *Path);
	if (Loaded == nullptr)
	{
		Error = FString::Printf(TEXT("%s does not load"), *Path);
		return false;
	}
	Out = Loaded;
	return true;
}

bool ReadLookValue(const FJsonValue& Value, FSlateBrush& Out, FString& Error)
{
	using FReader = std::function<bool(const FJsonValue&, FSlateBrush&, FString&)>;
	// Tint and TintColor are two names for one member, as are Image and ResourceObject. If the
	// JSON holds both names of a pair, the one visited last wins.
	return ReadFields<FSlateBrush>(
	    Value, Out, Error,
	    {{TEXT("DrawAs"), FReader(
	                          [](const FJsonValue& V, FSlateBrush& B, FString& E)
	                          {
		                          // None and NoDrawType both select NoDrawType, so a brush can be
		                          // switched off with the plainer word.
		                          return ReadNamed<ESlateBrushDrawType::Type>(
		                              V, B.DrawAs, E,
		                              {{TEXT("None"), ESlateBrushDrawType::NoDrawType},
		                               {TEXT("NoDrawType"), ESlateBrushDrawType::NoDrawType},
		                               {TEXT("Box"), ESlateBrushDrawType::Box},
		                               {TEXT("Border"), ESlateBrushDrawType::Border},
		                               {TEXT("Image"), ESlateBrushDrawType::Image},
		                               {TEXT("RoundedBox"), ESlateBrushDrawType::RoundedBox}});
	                          })},
	     {TEXT("ImageSize"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                                 { return ReadLookValue(V, B.ImageSize, E); })},
	     {TEXT("Margin"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                              { return ReadLookValue(V, B.Margin, E); })},
	     {TEXT("Tint"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                            { return ReadLookValue(V, B.TintColor, E); })},
	     {TEXT("TintColor"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                                 { return ReadLookValue(V, B.TintColor, E); })},
	     {TEXT("Image"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                             { return ReadLookValue(V, B.ResourceObject, E); })},
	     {TEXT("ResourceObject"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                                      { return ReadLookValue(V, B.ResourceObject, E); })},
	     {TEXT("CornerRadius"),
	      FReader(
	          [](const FJsonValue& V, FSlateBrush& B, FString& E)
	          {
		          std::vector<double> Radii;
		          if (!Numbers(V, Radii) || (Radii.size() != 1 && Radii.size() != 4))
		          {
			          E = TEXT("expected a radius or four (top left, top right, bottom right, bottom left)");
			          return false;
		          }
		          // One radius is repeated for the four corners: with [8] each index reads element
		          // 0, and with [8, 8, 0, 0] each corner reads its own.
		          const auto At = [&](size_t I)
		          { return static_cast<float>(Radii[Radii.size() == 1 ? 0 : I]); };
		          // The FLinearColor serves as a plain holder of four floats here, in the order
		          // top left, top right, bottom right, bottom left.
		          B.OutlineSettings.CornerRadii = FLinearColor(At(0), At(1), At(2), At(3));
		          B.OutlineSettings.RoundingType = ESlateBrushRoundingType::FixedRadius;
		          // An image brush is switched to a rounded box so that the radius takes effect.
		          // Other draw types are kept, so a brush set to NoDrawType does not become
		          // visible merely by getting a radius.
		          if (B.DrawAs == ESlateBrushDrawType::Image)
		          {
			          B.DrawAs = ESlateBrushDrawType::RoundedBox;
		          }
		          return true;
	          })},
	     {TEXT("OutlineColor"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                                    { return ReadLookValue(V, B.OutlineSettings.Color, E); })},
	     {TEXT("OutlineWidth"), FReader([](const FJsonValue& V, FSlateBrush& B, FString& E)
	                                    { return ReadLookValue(V, B.OutlineSettings.Width, E); })}});
}

bool ReadLookValue(const FJsonValue& Value, FSlateFontInfo& Out, FString& Error)
{
	using FReader = std::function<bool(const FJsonValue&, FSlateFontInfo&, FString&)>;
	// Size, LetterSpacing and the other fields go to the overload that fits the member's type, so
	// changing a member's type also changes which JSON forms are accepted for it.
	return ReadFields<FSlateFontInfo>(
	    Value, Out, Error,
	    {{TEXT("Size"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                            { return ReadLookValue(V, F.Size, E); })},
	     {TEXT("Typeface"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                                { return ReadLookValue(V, F.TypefaceFontName, E); })},
	     {TEXT("Family"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                              { return ReadLookValue(V, F.FamilyName, E); })},
	     {TEXT("Font"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                            { return ReadLookValue(V, F.FontObject, E); })},
	     {TEXT("LetterSpacing"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                                     { return ReadLookValue(V, F.LetterSpacing, E); })},
	     {TEXT("OutlineSize"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                                   { return ReadLookValue(V, F.OutlineSettings.OutlineSize, E); })},
	     {TEXT("OutlineColor"), FReader([](const FJsonValue& V, FSlateFontInfo& F, FString& E)
	                                    { return ReadLookValue(V, F.OutlineSettings.OutlineColor, E); })}});
}

bool ReadLookValue(const FJsonValue& Value, FButtonStyle& Out, FString& Error)
{
	using FReader = std::function<bool(const FJsonValue&, FButtonStyle&, FString&)>;
	// Each state's brush is read on top of its present value, so {"Hovered": {"Tint": "#FFFFFF"}}
	// changes one tint and leaves the other states and the rest of that brush alone.
	return ReadFields<FButtonStyle>(
	    Value, Out, Error,
	    {{TEXT("Normal"), FReader([](const FJsonValue& V, FButtonStyle& S, FString& E)
	                              { return ReadLookValue(V, S.Normal, E); })},
	     {TEXT("Hovered"), FReader([](const FJsonValue& V, FButtonStyle& S, FString& E)
	                               { return ReadLookValue(V, S.Hovered, E); })},
	     {TEXT("Pressed"), FReader([](const FJsonValue& V, FButtonStyle& S, FString& E)
	                               { return ReadLookValue(V, S.Pressed, E); })},
	     {TEXT("Disabled"), FReader([](const FJsonValue& V, FButtonStyle& S, FString& E)
	                                { return ReadLookValue(V, S.Disabled, E); })},
	     {TEXT("NormalPadding"), FReader([](const FJsonValue& V, FButtonStyle& S, FString& E)
	                                     { return ReadLookValue(V, S.NormalPadding, E); })},
	     {TEXT("PressedPadding"), FReader([](const FJsonValue& V, FButtonStyle& S, FString& E)
	                                      { return ReadLookValue(V, S.PressedPadding, E); })}});
}

bool ReadLookValue(const FJsonValue& Value, FProgressBarStyle& Out, FString& Error)
{
	using FReader = std::function<bool(const FJsonValue&, FProgressBarStyle&, FString&)>;
	return ReadFields<FProgressBarStyle>(
	    Value, Out, Error,
	    {{TEXT("BackgroundImage"), FReader([](const FJsonValue& V, FProgressBarStyle& S, FString& E)
	                                       { return ReadLookValue(V, S.BackgroundImage, E); })},
	     {TEXT("FillImage"), FReader([](const FJsonValue& V, FProgressBarStyle& S, FString& E)
	                                 { return ReadLookValue(V, S.FillImage, E); })}});
}

bool ReadLookValue(const FJsonValue& Value, FWidgetTransform& Out, FString& Error)
{
	using FReader = std::function<bool(const FJsonValue&, FWidgetTransform&, FString&)>;
	// Translation, Scale and Shear accept a single number for both axes, so a Scale of 2 scales
	// evenly.
	return ReadFields<FWidgetTransform>(
	    Value, Out, Error,
	    {{TEXT("Translation"), FReader([](const FJsonValue& V, FWidgetTransform& T, FString& E)
	                                   { return ReadLookValue(V, T.Translation, E); })},
	     {TEXT("Scale"), FReader([](const FJsonValue& V, FWidgetTransform& T, FString& E)
	                             { return ReadLookValue(V, T.Scale, E); })},
	     {TEXT("Shear"), FReader([](const FJsonValue& V, FWidgetTransform& T, FString& E)
	                             { return ReadLookValue(V, T.Shear, E); })},
	     {TEXT("Angle"), FReader([](const FJsonValue& V, FWidgetTransform& T, FString& E)
	                             { return ReadLookValue(V, T.Angle, E); })}});
}

bool ReadLookValue(const FJsonValue& Value, FAnchors& Out, FString& Error)
{
	std::vector<double> Read;
	if (Numbers(Value, Read) && (Read.size() == 1 || Read.size() == 2 || Read.size() == 4))
	{
		// One number sets every edge and two numbers a single point: [0.5, 0] anchors to the
		// middle of the top edge. Four numbers give minimum and maximum, so [0, 0, 1, 0] stretches
		// along the top.
		if (Read.size() == 1)
		{
			Out = FAnchors(static_cast<float>(Read[0]));
		}
		else if (Read.size() == 2)
		{
			Out = FAnchors(static_cast<float>(Read[0]), static_cast<float>(Read[1]));
		}
		else
		{
			Out = FAnchors(static_cast<float>(Read[0]), static_cast<float>(Read[1]),
			               static_cast<float>(Read[2]), static_cast<float>(Read[3]));
		}
		return true;
	}
	if (const FJsonObject* Object = AsObject(Value))
	{
		FAnchors Result;
		const TSharedPtr<FJsonValue> Minimum = Object->TryGetField(TEXT("Minimum"));
		const TSharedPtr<FJsonValue> Maximum = Object->TryGetField(TEXT("Maximum"));
		// Both corners are required, and each may use any form the FVector2D overload takes. If
		// one fails, its message is replaced by the general one below.
		if (Minimum.IsValid() && Maximum.IsValid() && ReadLookValue(*Minimum, Result.Minimum, Error) &&
		    ReadLookValue(*Maximum, Result.Maximum, Error))
		{
			Out = Result;
			return true;
		}
	}
	Error = TEXT("expected [minX, minY, maxX, maxY] or {\"Minimum\": .., \"Maximum\": ..}");
	return false;
}

// A size can be a rule name, a number or an object. "Fill" means a share of 1, and a bare number
// is a fill share too: a child with 2 gets twice the weight of one with 1. Any other string is
// rejected.
bool ReadLookValue(const FJsonValue& Value, FSlateChildSize& Out, FString& Error)
{
	FString Text;
	if (Value.Type == EJson::String && Value.TryGetString(Text))
	{
		if (Text.Equals(TEXT("Auto"), ESearchCase::IgnoreCase) ||
		    Text.Equals(TEXT("Automatic"), ESearchCase::IgnoreCase))
		{
			Out = FSlateChildSize(ESlateSizeRule::Automatic);
			return true;
		}
		if (Text.Equals(TEXT("Fill"), ESearchCase::IgnoreCase))
		{
			Out = FSlateChildSize(ESlateSizeRule::Fill, 1.0f);
			return true;
		}
	}
	double Fill = 0.0;
	if (Value.Type == EJson::Number && Value.TryGetNumber(Fill))
	{
		Out = FSlateChildSize(ESlateSizeRule::Fill, static_cast<float>(Fill));
		return true;
	}
	if (const FJsonObject* Object = AsObject(Value))
	{
		// The object form starts from a default size, so both fields are optional. A SizeRule
		// other than Fill is read as Automatic and raises no error.
		FSlateChildSize Result;
		FString Rule;
		if (Object->TryGetStringField(TEXT("SizeRule"), Rule))
		{
			Result.SizeRule = Rule.Equals(TEXT("Fill"), ESearchCase::IgnoreCase) ? ESlateSizeRule::Fill
			                                                                     : ESlateSizeRule::Automatic;
		}
		Object->TryGetNumberField(TEXT("Value"), Result.Value);
		Out = Result;
		return true;
	}
	Error = TEXT("expected \"Auto\", \"Fill\", a fill share or {\"SizeRule\", \"Value\"}");
	return false;
}

bool ReadLookValue(const FJsonValue& Value, ESlateVisibility& Out, FString& Error)
{
	return ReadNamed<ESlateVisibility>(
	    Value, Out, Error,
	    {{TEXT("Visible"), ESlateVisibility::Visible},
	     {TEXT("Collapsed"), ESlateVisibility::Collapsed},
	     {TEXT("Hidden"), ESlateVisibility::Hidden},
	     {TEXT("HitTestInvisible"), ESlateVisibility::HitTestInvisible},
	     {TEXT("SelfHitTestInvisible"), ESlateVisibility::SelfHitTestInvisible}});
}

bool ReadLookValue(const FJsonValue& Value, EHorizontalAlignment& Out, FString& Error)
{
	// Takes the short names as well as the enumerators' own, and both spellings of centre. The
	// vertical overload follows the same pattern.
	return ReadNamed<EHorizontalAlignment>(Value, Out, Error,
	                                       {{TEXT("Fill"), HAlign_Fill},
	                                        {TEXT("Left"), HAlign_Left},
	                                        {TEXT("Center"), HAlign_Center},
	                                        {TEXT("Centre"), HAlign_Center},
	                                        {TEXT("Right"), HAlign_Right},
	                                        {TEXT("HAlign_Fill"), HAlign_Fill},
	                                        {TEXT("HAlign_Left"), HAlign_Left},
	                                        {TEXT("HAlign_Center"), HAlign_Center},
	                                        {TEXT("HAlign_Right"), HAlign_Right}});
}

bool ReadLookValue(const FJsonValue& Value, EVerticalAlignment& Out, FString& Error)
{
	return ReadNamed<EVerticalAlignment>(Value, Out, Error,
	                                     {{TEXT("Fill"), VAlign_Fill},
	                                      {TEXT("Top"), VAlign_Top},
	                                      {TEXT("Center"), VAlign_Center},
	                                      {TEXT("Centre"), VAlign_Center},
	                                      {TEXT("Bottom"), VAlign_Bottom},
	                                      {TEXT("VAlign_Fill"), VAlign_Fill},
	                                      {TEXT("VAlign_Top"), VAlign_Top},
	                                      {TEXT("VAlign_Center"), VAlign_Center},
	                                      {TEXT("VAlign_Bottom"), VAlign_Bottom}});
}

bool ReadLookValue(const FJsonValue& Value, EOrientation& Out, FString& Error)
{
	return ReadNamed<EOrientation>(
	    Value, Out, Error, {{TEXT("Horizontal"), Orient_Horizontal}, {TEXT("Vertical"), Orient_Vertical}});
}

bool ReadLookValue(const FJsonValue& Value, ETextJustify::Type& Out, FString& Error)
{
	return ReadNamed<ETextJustify::Type>(Value, Out, Error,
	                                     {{TEXT("Left"), ETextJustify::Left},
	                                      {TEXT("Center"), ETextJustify::Center},
	                                      {TEXT("Centre"), ETextJustify::Center},
	                                      {TEXT("Right"), ETextJustify::Right}});
}

bool ReadLookValue(const FJsonValue& Value, ETextOverflowPolicy& Out, FString& Error)
{
	return ReadNamed<ETextOverflowPolicy>(
	    Value, Out, Error,
	    {{TEXT("Clip"), ETextOverflowPolicy::Clip}, {TEXT("Ellipsis"), ETextOverflowPolicy::Ellipsis}});
}

bool ReadLookValue(const FJsonValue& Value, EWidgetClipping& Out, FString& Error)
{
	return ReadNamed<EWidgetClipping>(
	    Value, Out, Error,
	    {{TEXT("Inherit"), EWidgetClipping::Inherit},
	     {TEXT("ClipToBounds"), EWidgetClipping::ClipToBounds},
	     {TEXT("ClipToBoundsWithoutIntersecting"), EWidgetClipping::ClipToBoundsWithoutIntersecting},
	     {TEXT("ClipToBoundsAlways"), EWidgetClipping::ClipToBoundsAlways},
	     {TEXT("OnDemand"), EWidgetClipping::OnDemand}});
}

bool ReadLookValue(const FJsonValue& Value, EStretch::Type& Out, FString& Error)
{
	return ReadNamed<EStretch::Type>(Value, Out, Error,
	                                 {{TEXT("None"), EStretch::None},
	                                  {TEXT("Fill"), EStretch::Fill},
	                                  {TEXT("ScaleToFit"), EStretch::ScaleToFit},
	                                  {TEXT("ScaleToFitX"), EStretch::ScaleToFitX},
	                                  {TEXT("ScaleToFitY"), EStretch::ScaleToFitY},
	                                  {TEXT("ScaleToFill"), EStretch::ScaleToFill},
	                                  {TEXT("ScaleBySafeZone"), EStretch::ScaleBySafeZone},
	                                  {TEXT("UserSpecified"), EStretch::UserSpecified}});
}

bool ReadLookValue(const FJsonValue& Value, EStretchDirection::Type& Out, FString& Error)
{
	return ReadNamed<EStretchDirection::Type>(Value, Out, Error,
	                                          {{TEXT("Both"), EStretchDirection::Both},
	                                           {TEXT("DownOnly"), EStretchDirection::DownOnly},
	                                           {TEXT("UpOnly"), EStretchDirection::UpOnly}});
}

bool ReadLookValue(const FJsonValue& Value, EProgressBarFillType::Type& Out, FString& Error)
{
	return ReadNamed<EProgressBarFillType::Type>(
	    Value, Out, Error,
	    {{TEXT("LeftToRight"), EProgressBarFillType::LeftToRight},
	     {TEXT("RightToLeft"), EProgressBarFillType::RightToLeft},
	     {TEXT("FillFromCenter"), EProgressBarFillType::FillFromCenter},
	     {TEXT("TopToBottom"), EProgressBarFillType::TopToBottom},
	     {TEXT("BottomToTop"), EProgressBarFillType::BottomToTop}});
}

bool ReadLookValue(const FJsonValue& Value, ECheckBoxState& Out, FString& Error)
{
	// true and false are accepted as a shorthand for the two plain states; Undetermined can only
	// be given by name.
	if (Value.Type == EJson::Boolean)
	{
		Out = Value.AsBool() ? ECheckBoxState::Checked : ECheckBoxState::Unchecked;
		return true;
	}
	return ReadNamed<ECheckBoxState>(Value, Out, Error,
	                                 {{TEXT("Unchecked"), ECheckBoxState::Unchecked},
	                                  {TEXT("Checked"), ECheckBoxState::Checked},
	                                  {TEXT("Undetermined"), ECheckBoxState::Undetermined}});
}

void FWidgetLook::Register(const UClass* Class, const TCHAR* Name, FReader Reader, FCopier Copier)
{
	// Entries() runs pending registrars before this entry is added. If three registrars are
	// pending and each calls Register, the first one's call starts the second, whose call starts
	// the third, so the third's entries land first. The list order therefore does not follow the
	// order of AddRegistrar.
	Entries().push_back({Class, FString(Name), std::move(Reader), std::move(Copier)});
}

void FWidgetLook::RegisterEvent(const UClass* Class, const TCHAR* Name, FBinder Binder)
{
	EventEntries().push_back({Class, FString(Name), std::move(Binder)});
}

bool FWidgetLook::BindEvent(UObject* Object, const FString& Name, UObject* Target, FName Function,
                            FString& Error)
{
	// The registrars fill the events too.
	Entries();
	// A null Object skips the loop and ends in the "None has no event" message.
	for (const UClass* Each = Object != nullptr ? Object->GetClass() : nullptr; Each != nullptr;
	     Each = Each->GetSuperClass())
	{
		for (const FEventEntry& Entry : EventEntries())
		{
			if (Entry.Class == Each && Entry.Name.Equals(Name, ESearchCase::IgnoreCase))
			{
				// The first match from the most derived class settles the result. If its binder
				// refuses the function, no event of the same name on a base class is tried.
				if (!Entry.Binder(Object, Target, Function))
				{
					Error = FString::Printf(TEXT("%s has no function %s that %s can call"),
					                        *GetNameSafe(Target), *Function.ToString(), *Name);
					return false;
				}
				return true;
			}
		}
	}
	Error = FString::Printf(TEXT("%s has no event %s"),
	                        Object != nullptr ? *Object->GetClass()->GetName() : TEXT("None"), *Name);
	return false;
}

bool FWidgetLook::AddRegistrar(void (*Registrar)())
{
	Registrars().push_back(Registrar);
	// The constant result lets a call initialise a namespace-scope variable, which is how a
	// registrar can be added during static initialisation.
	return true;
}

// Finds the property's reader and lets it parse Value into Object. Error is written only on
// failure, either because no class in the chain has the property or with the reader's own message
// after the property name.
bool FWidgetLook::Read(UObject* Object, const FString& Name, const FJsonValue& Value, FString& Error)
{
	const FEntry* Entry = Object != nullptr ? FindEntry(Object->GetClass(), Name) : nullptr;
	if (Entry == nullptr)
	{
		Error = FString::Printf(TEXT("%s has no look property %s"),
		                        Object != nullptr ? *Object->GetClass()->GetName() : TEXT("None"), *Name);
		return false;
	}
	FString Inner;
	if (!Entry->Reader(Object, Value, Inner))
	{
		Error = FString::Printf(TEXT("%s: %s"), *Name, *Inner);
		return false;
	}
	return true;
}

// Tells an unknown property from a bad value, which Read alone reports with the same false.
// Callers can ask this first and send unknown names elsewhere.
bool FWidgetLook::Has(const UClass* Class, const FString& Name)
{
	return FindEntry(Class, Name) != nullptr;
}

void FWidgetLook::Copy(UObject* To, const UObject* From)
{
	// To has to be of From's class or a subclass of it. Every class visited below is then also a
	// class of To, so each copier finds its members on both objects.
	if (To == nullptr || From == nullptr || !To->IsA(From->GetClass()))
	{
		return;
	}
	for (const UClass* Each = From->GetClass(); Each != nullptr; Each = Each->GetSuperClass())
	{
		for (const FEntry& Entry : Entries())
		{
			if (Entry.Class == Each)
			{
				// Copiers run for the whole chain, from the derived class down to its bases, and
				// names are not compared. A property registered on both a class and its base is
				// thus copied by both entries, the base's last.
				Entry.Copier(To, From);
			}
		}
	}
}
} // namespace UE::UI
