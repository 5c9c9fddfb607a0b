/*
 * Holds the rules behind the settings screen: converting quality levels and slider values,
 * limiting the resolution scale, and finding, changing and describing key bindings. The functions
 * keep no state and work only on what they are given. Key changes are written straight into the
 * mapping contexts passed in.
 */
#include "VandrelSettingsRules.h"

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "InputMappingContext.h"
#include "InputModifiers.h"
#include "Math/UnrealMathUtility.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>

namespace VandrelSettings
{
// Levels outside 0 to 4 read "Custom", including the -1 that QualityPresetOf returns for mixed
// levels.
FText LevelWord(int32 Level)
{
	switch (Level)
	{
	case 0:
		return NSLOCTEXT("Vandrel", "QualityLow", "Low");
	case 1:
		return NSLOCTEXT("Vandrel", "QualityMedium", "Medium");
	case 2:
		return NSLOCTEXT("Vandrel", "QualityHigh", "High");
	case 3:
		return NSLOCTEXT("Vandrel", "QualityEpic", "Epic");
	case 4:
		return NSLOCTEXT("Vandrel", "QualityCinematic", "Cinematic");
	default:
		return NSLOCTEXT("Vandrel", "QualityCustom", "Custom");
	}
}

// Levels {2, 2, 2} give 2, while {2, 3, 2} or an empty list gives -1.
int32 QualityPresetOf(const TArray<int32>& Levels)
{
	if (Levels.Num() == 0)
	{
		return -1;
	}
	for (int32 Level : Levels)
	{
		if (Level != Levels[0])
		{
			return -1;
		}
	}
	return Levels[0];
}

// A slider needs a position even when the levels differ, so the lowest is used: {3, 1, 2} gives 1.
int32 PresetHandleOf(const TArray<int32>& Levels)
{
	if (Levels.Num() == 0)
	{
		return 0;
	}
	int32 Lowest = Levels[0];
	for (int32 Level : Levels)
	{
		Lowest = Level < Lowest ? Level : Lowest;
	}
	return Lowest;
}

int32 LevelFromSlider(float Value)
{
	// Halves round up, so 2.5 becomes 3 and 2.4 becomes 2.
	const double Rounded = std::floor(static_cast<double>(Value) + 0.5);
	// Written as a negated test so that NaN also ends up as 0.
	if (!(Rounded > 0.0))
	{
		return 0;
	}
	// Capped before the cast, because converting an out-of-range double to int32 is undefined.
	return Rounded >= 4.0 ? 4 : static_cast<int32>(Rounded);
}

bool IsAutoResolution(float Percent)
{
	return Percent < 50.0f;
}

float ClampResolutionPercent(float Percent)
{
	return Percent < 50.0f ? 50.0f : (Percent > 100.0f ? 100.0f : Percent);
}

// Escape is refused because the settings screen uses it to cancel a rebind and to close.
bool IsBindableKey(const FKey& Key)
{
	return Key.IsValid() && !Key.IsAnalog() && Key != EKeys::Escape;
}

bool RemapKey(UInputMappingContext* Context, const UInputAction* Action, const FKey& OldKey,
              const FKey& NewKey)
{
	if (Context == nullptr || Action == nullptr || !OldKey.IsValid() || !NewKey.IsValid() || OldKey == NewKey)
	{
		return false;
	}
	// GetMappings is read-only, so the search runs on it and the write goes through GetMapping
	// with the same index. Only the first match changes.
	const TArray<FEnhancedActionKeyMapping>& Mappings = Context->GetMappings();
	for (int32 Index = 0; Index < Mappings.Num(); ++Index)
	{
		if (Mappings[Index].Action == Action && Mappings[Index].Key == OldKey)
		{
			Context->GetMapping(Index).Key = NewKey;
			return true;
		}
	}
	return false;
}

// A context reachable twice is listed once, in the order it was first met.
void NoteMappingContext(UObject* Object, TArray<UInputMappingContext*>& Contexts)
{
	UInputMappingContext* Context = Cast<UInputMappingContext>(Object);
	if (Context != nullptr && !Contexts.Contains(Context))
	{
		Contexts.Add(Context);
	}
}

// Finds contexts by ownership: those whose outer is the controller or its current pawn. The output
// is emptied first, so without a controller the caller gets an empty list.
void CollectMappingContexts(const ULocalPlayer* LocalPlayer, TArray<UInputMappingContext*>& OutContexts)
{
	OutContexts.Reset();
	APlayerController* Controller = LocalPlayer != nullptr ? LocalPlayer->PlayerController : nullptr;
	if (Controller == nullptr)
	{
		return;
	}
	ForEachObjectWithOuter(Controller,
	                       [&OutContexts](UObject* Object) { NoteMappingContext(Object, OutContexts); });
	if (APawn* Pawn = Controller->GetPawn())
	{
		ForEachObjectWithOuter(Pawn,
		                       [&OutContexts](UObject* Object) { NoteMappingContext(Object, OutContexts); });
	}
}

FText NumberRepeatedCaption(const FText& Caption, int32 Nth)
{
	if (Nth <= 1)
	{
		return Caption;
	}
	if (Nth == 2)
	{
		return FText::Format(NSLOCTEXT("Vandrel", "SecondKey", "{0} (second key)"), Caption);
	}
	return FText::Format(NSLOCTEXT("Vandrel", "NthKey", "{0} (key {1})"), Caption, FText::AsNumber(Nth));
}

// Names a movement key by the direction it produces. No modifiers leave (1, 0, 0), "Strafe right";
// a negate gives "Strafe left"; a swizzle that swaps X and Y gives (0, 1, 0), "Move forward", and
// a negate after it gives "Move back".
FText DescribeBinding(const FText& Description, EInputActionValueType ValueType,
                      const TArray<TObjectPtr<UInputModifier>>& Modifiers)
{
	if (ValueType != EInputActionValueType::Axis2D)
	{
		return Description;
	}
	// A bare press as live input gives it, carried through the same modifiers.
	FInputActionValue Value(FVector(1.0, 0.0, 0.0));
	for (UInputModifier* Modifier : Modifiers)
	{
		// Any other modifier, or a null entry, ends the attempt and keeps the plain description,
		// since ModifyRaw is called here with no player input.
		if (Cast<UInputModifierNegate>(Modifier) == nullptr &&
		    Cast<UInputModifierSwizzleAxis>(Modifier) == nullptr)
		{
			return Description;
		}
		Value = Modifier->ModifyRaw(nullptr, Value, 0.0f);
	}
	const FVector Direction = Value.Get<FVector>();
	constexpr double Tolerance = 0.0001;
	auto Near = [](double A, double B) { return std::fabs(A - B) <= Tolerance; };
	if (Near(Direction.X, 1.0) && Near(Direction.Y, 0.0) && Near(Direction.Z, 0.0))
	{
		return NSLOCTEXT("Vandrel", "MoveRight", "Strafe right");
	}
	if (Near(Direction.X, -1.0) && Near(Direction.Y, 0.0) && Near(Direction.Z, 0.0))
	{
		return NSLOCTEXT("Vandrel", "MoveLeft", "Strafe left");
	}
	// From here only pure Y directions can match, so diagonals keep the description.
	if (!Near(Direction.X, 0.0) || !Near(Direction.Z, 0.0))
	{
		return Description;
	}
	if (Near(Direction.Y, 1.0))
	{
		return NSLOCTEXT("Vandrel", "MoveForward", "Move forward");
	}
	if (Near(Direction.Y, -1.0))
	{
		return NSLOCTEXT("Vandrel", "MoveBack", "Move back");
	}
	return Description;
}
} // namespace VandrelSettings
