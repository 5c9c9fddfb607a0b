#pragma once

// The settings' pure rules: quality levels read from the eleven scalability
// groups, slider positions as levels, the resolution's automatic range, the
// keys a player may bind, remapping one mapping in place, gathering a local
// player's mapping contexts and the caption of a binding row.

#include "Containers/Array.h"
#include "InputActionValue.h"
#include "InputCoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/ObjectPtr.h"

class UInputAction;
class UInputMappingContext;
class UInputModifier;
class ULocalPlayer;
class UObject;

namespace VandrelSettings
{
// "Low" … "Cinematic" for 0..4; "Custom" for anything else.
FText LevelWord(int32 Level);
// The level every group shares; -1 for a mix or no groups.
int32 QualityPresetOf(const TArray<int32>& Levels);
// Where the overall slider's handle sits: the shared level, the lowest of a
// mix, 0 without groups.
int32 PresetHandleOf(const TArray<int32>& Levels);
// Rounded half up, then clamped to 0..4.
int32 LevelFromSlider(float Value);
// Below 50 per cent the renderer chooses the resolution.
bool IsAutoResolution(float Percent);
float ClampResolutionPercent(float Percent);

// A valid key that is not an analog axis and is not Escape (kept for the
// menu and for cancelling a capture).
bool IsBindableKey(const FKey& Key);
// The first mapping of Action on OldKey in Context takes NewKey.
bool RemapKey(UInputMappingContext* Context, const UInputAction* Action, const FKey& OldKey,
              const FKey& NewKey);
// Keeps Object in Contexts once when it is a mapping context.
void NoteMappingContext(UObject* Object, TArray<UInputMappingContext*>& Contexts);
// The contexts inside the player's controller, then inside its pawn.
void CollectMappingContexts(const ULocalPlayer* LocalPlayer, TArray<UInputMappingContext*>& OutContexts);
// The caption of a row: a two-dimensional action worded from the direction
// its modifiers give a bare press, otherwise Description.
FText DescribeBinding(const FText& Description, EInputActionValueType ValueType,
                      const TArray<TObjectPtr<UInputModifier>>& Modifiers);
// The caption of the Nth row (from 1) that reads Caption: the first as it is,
// a later one naming which key of its action it is ("Open the journal (second key)").
FText NumberRepeatedCaption(const FText& Caption, int32 Nth);
} // namespace VandrelSettings
