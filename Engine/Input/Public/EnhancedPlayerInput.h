#pragma once

// The player's input: key state and the per-frame evaluation of the applied
// key mappings into action states, values and trigger events, which it then
// hands to the bindings of an input stack. Keys arrive from a window or are
// injected (tests, automation switches) through InputKey; both take the same
// path. One per player; the game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Delegates/Delegate.h"
#include "EnhancedActionKeyMapping.h"
#include "InputAction.h"
#include "InputCoreTypes.h"
#include "Logging/LogMacros.h"
#include "UObject/CoreUObject.h"
#include "UObject/WeakObjectPtr.h"

#include <map>
#include <memory>
#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogEnhancedInput, Log, All);

class UEnhancedInputComponent;
class UInputMappingContext;
class UInputModifier;
class UInputTrigger;

// One raw key event. For IE_Axis, Delta holds the value: mouse axes add their
// movement to the frame's, other axes hold the value until the next event.
struct FInputKeyParams
{
	FInputKeyParams() = default;
	FInputKeyParams(FKey InKey, EInputEvent InEvent, FVector InDelta, bool bGamepad = false,
	                FInputDeviceId InDevice = FInputDeviceId())
	    : Key(InKey), InputDevice(InDevice), Event(InEvent), Delta(InDelta), bIsGamepadOverride(bGamepad)
	{
	}
	FInputKeyParams(FKey InKey, double InDelta, float InDeltaTime, int32 InNumSamples, bool bGamepad = false,
	                FInputDeviceId InDevice = FInputDeviceId())
	    : Key(InKey), InputDevice(InDevice), Event(IE_Axis), NumSamples(InNumSamples), DeltaTime(InDeltaTime),
	      Delta(InDelta, 0.0, 0.0), bIsGamepadOverride(bGamepad)
	{
	}

	FKey Key;
	FInputDeviceId InputDevice;
	EInputEvent Event = IE_Pressed;
	int32 NumSamples = 1;
	float DeltaTime = 1.0f / 60.0f;
	FVector Delta;
	bool bIsGamepadOverride = false;
};

// A mapping as the subsystem applied it: the context it came from and whether
// a key held when it was applied is ignored until released.
struct FAppliedKeyMapping
{
	FEnhancedActionKeyMapping Mapping;
	// Weak: a context (and the actions its mappings name) may be destroyed with
	// its owner, a pawn replaced on the player's machine; its mappings then go.
	TWeakObjectPtr<const UInputMappingContext> Context;
	bool bIgnoredUntilReleased = false;
};

class UEnhancedPlayerInput : public UObject
{
	DECLARE_VANDREL_CLASS(UEnhancedPlayerInput, UObject)

public:
	// Records one key event for the next frame. False, with nothing recorded,
	// for an invalid key or an axis event on a button. Every device id is
	// accepted. A press and release between two frames still counts as a
	// press in the next frame.
	bool InputKey(const FInputKeyParams& Params);

	// Key state. A key is down from its press until its release; "just"
	// answers are true from the event until the next input frame begins (or
	// the key's next event), so the whole engine frame that processed the
	// event reads them, the core ticker's tickers included.
	bool IsPressed(FKey Key) const;
	bool WasJustPressed(FKey Key) const;
	bool WasJustReleased(FKey Key) const;
	// The value the key would give this frame: 1 or 0 for a button, the
	// movement of the frame being processed (or last processed) for a mouse axis.
	float GetKeyValue(FKey Key) const;
	// The controller's spelling of IsPressed and the "just" answers.
	bool IsInputKeyDown(FKey Key) const { return IsPressed(Key); }
	bool WasInputKeyJustPressed(FKey Key) const { return WasJustPressed(Key); }
	bool WasInputKeyJustReleased(FKey Key) const { return WasJustReleased(Key); }
	// Releases every key at once, without release events reaching actions
	// as presses; held actions complete in the next frame.
	void FlushPressedKeys();

	// Feeds the action a value for the next frame only, as if a key mapped to
	// it gave that value, shaped by these modifiers and triggers (none: held
	// while non-zero). The value is read as the action's type.
	void InjectInputForAction(const UInputAction* Action, FInputActionValue RawValue,
	                          const TArray<UInputModifier*>& Modifiers = {},
	                          const TArray<UInputTrigger*>& Triggers = {});
	void InjectInputVectorForAction(const UInputAction* Action, FVector Value,
	                                const TArray<UInputModifier*>& Modifiers = {},
	                                const TArray<UInputTrigger*>& Triggers = {});

	// One frame: serves a pending mapping rebuild, evaluates every mapped or
	// injected action and calls the matching bindings of the stack's
	// components, the last component first. Components may go away during
	// the calls; bindings added during the calls take effect next frame.
	void ProcessInputStack(const TArray<UEnhancedInputComponent*>& InputStack, float DeltaTime);

	// The action's state after the last frame; null for an action that was
	// never mapped or injected.
	const FInputActionInstance* FindActionInstanceData(const UInputAction* Action) const;
	// Zero of the action's type when it has no state.
	FInputActionValue GetActionValue(const UInputAction* Action) const;

	// The subsystem's side. Replaces the applied mappings; with
	// bIgnorePressedKeys a mapping that was not applied before and whose key
	// is down reads nothing until that key is released.
	void SetAppliedMappings(TArray<FAppliedKeyMapping> Mappings, bool bIgnorePressedKeys);
	const TArray<FAppliedKeyMapping>& GetEnhancedActionMappings() const { return AppliedMappings; }
	// Served (and cleared) at the start of the next frame; one slot, the
	// latest request wins.
	void SetPendingMappingRebuild(TDelegate<void()> Serve) { PendingRebuild = std::move(Serve); }
	// Run when the mappings of a destroyed context were dropped, so that what
	// they had taken keys from can apply again.
	void SetOnAppliedContextLost(TDelegate<void()> Handler) { OnAppliedContextLost = std::move(Handler); }

private:
	struct FKeyState
	{
		FVector Value;
		bool bDown = false;
		bool bPressedSinceFrame = false;
		bool bReleasedSinceFrame = false;
		// The frame that answered these flags and this movement has run; they
		// are cleared before the key's next event or the next frame, whichever
		// comes first, so code later in the engine frame still reads them.
		bool bSpent = false;
	};
	// The key's state, its spent answers cleared first.
	FKeyState& FreshState(FKey Key);
	static void Refresh(const FKey& Key, FKeyState& State);

	struct FInjectedInput
	{
		FInputActionValue Value;
		TArray<UInputModifier*> Modifiers;
		TArray<UInputTrigger*> Triggers;
	};

	FInputActionValue ReadKey(const FKey& Key) const;
	ETriggerState EvaluateTriggers(const TArray<TObjectPtr<UInputTrigger>>& Triggers,
	                               const FInputActionValue& Value, float DeltaTime) const;
	FInputActionValue ApplyModifiers(const TArray<TObjectPtr<UInputModifier>>& Modifiers,
	                                 FInputActionValue Value, float DeltaTime) const;
	void EvaluateAction(const UInputAction* Action, float DeltaTime);
	void OrderByChords(const UInputAction* Action, std::vector<const UInputAction*>& Order,
	                   std::vector<const UInputAction*>& Visiting) const;
	void CallBindings(const TArray<UEnhancedInputComponent*>& InputStack);
	void EndFrame();

	TMap<FKey, FKeyState> KeyStates;
	TArray<FAppliedKeyMapping> AppliedMappings;
	std::map<const UInputAction*, std::vector<FInjectedInput>> InjectedInputs;
	struct FActionState
	{
		// Drops the state once the action is gone, so that a new action made
		// at the same address starts afresh.
		TWeakObjectPtr<const UInputAction> Action;
		FInputActionInstance Instance;
	};
	std::map<const UInputAction*, FActionState> ActionInstances;
	// Events of the last frame per action, as bits of ETriggerEvent.
	std::map<const UInputAction*, uint8> FrameEvents;
	TDelegate<void()> PendingRebuild;
	TDelegate<void()> OnAppliedContextLost;
};
