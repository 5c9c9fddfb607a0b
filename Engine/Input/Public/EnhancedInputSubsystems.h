#pragma once

// The local player's input subsystem: which mapping contexts are active, with
// what priority, and the rebuild that turns them into the player input's
// applied mappings. A rebuild is served at the start of the player input's
// next frame (or at once when forced), then ControlMappingsRebuiltDelegate
// is broadcast. Higher priorities come first; at equal priority the context
// added first. A key that a higher-priority context maps to an action that
// consumes input is not given to lower-priority contexts.

#include "Containers/Array.h"
#include "Delegates/DynamicDelegate.h"
#include "EnhancedPlayerInput.h"
#include "InputActionValue.h"
#include "InputCoreTypes.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "UObject/CoreUObject.h"
#include "UObject/WeakObjectPtr.h"

class UInputAction;
class UInputMappingContext;
class UInputModifier;
class UInputTrigger;

struct FModifyContextOptions
{
	// Keys held when the change is applied do not reach the new mappings
	// until released.
	bool bIgnoreAllPressedKeysUntilRelease = true;
	// Rebuild now instead of at the start of the next frame.
	bool bForceImmediately = false;
	// Kept for the user settings' key overrides; nothing listens yet.
	bool bNotifyUserSettings = false;
};

enum class EInputMappingRebuildType : uint8
{
	None,
	Rebuild,
	// Also releases every held key.
	RebuildWithFlush,
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnControlMappingsRebuilt);

class UEnhancedInputLocalPlayerSubsystem : public ULocalPlayerSubsystem
{
	DECLARE_VANDREL_CLASS(UEnhancedInputLocalPlayerSubsystem, ULocalPlayerSubsystem)

public:
	// The player input the contexts apply to; held weakly. Until there is
	// one, rebuilds wait and are served once it is set.
	void SetPlayerInput(UEnhancedPlayerInput* InPlayerInput);
	UEnhancedPlayerInput* GetPlayerInput() const { return PlayerInput.Get(); }

	// Adds the context, or changes its priority when it is already active.
	// Null is logged and ignored.
	void AddMappingContext(const UInputMappingContext* MappingContext, int32 Priority,
	                       const FModifyContextOptions& Options = FModifyContextOptions());
	// Nothing happens for a context that is not active.
	void RemoveMappingContext(const UInputMappingContext* MappingContext,
	                          const FModifyContextOptions& Options = FModifyContextOptions());
	void ClearAllMappings();
	bool HasMappingContext(const UInputMappingContext* MappingContext) const;
	bool HasMappingContext(const UInputMappingContext* MappingContext, int32& OutFoundPriority) const;

	// Asks for the applied mappings to be made again (after a context's
	// mappings changed, say). Requests before the rebuild merge into one.
	void
	RequestRebuildControlMappings(const FModifyContextOptions& Options = FModifyContextOptions(),
	                              EInputMappingRebuildType RebuildType = EInputMappingRebuildType::Rebuild);

	// The keys the applied mappings give this action, in mapping order.
	TArray<FKey> QueryKeysMappedToAction(const UInputAction* Action) const;

	// Forwarded to the player input; nothing without one.
	void InjectInputForAction(const UInputAction* Action, FInputActionValue RawValue,
	                          const TArray<UInputModifier*>& Modifiers = {},
	                          const TArray<UInputTrigger*>& Triggers = {});

	FOnControlMappingsRebuilt ControlMappingsRebuiltDelegate;

private:
	struct FActiveContext
	{
		// Weak, as the applied mappings' context: a destroyed context is skipped.
		TWeakObjectPtr<const UInputMappingContext> Context;
		int32 Priority = 0;
	};

	void RebuildControlMappings();
	// Drops contexts destroyed while added and applies the rest again at once.
	void ForgetDestroyedContexts();

	TWeakObjectPtr<UEnhancedPlayerInput> PlayerInput;
	TArray<FActiveContext> ActiveContexts;
	EInputMappingRebuildType PendingRebuildType = EInputMappingRebuildType::None;
	bool bPendingIgnorePressedKeys = false;
};
