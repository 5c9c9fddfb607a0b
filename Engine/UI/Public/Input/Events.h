/*
 * Carries input from the application to the widgets as small value objects filled in at
 * construction and read through const accessors. Key, character and pointer events extend one
 * base, which keeps the modifier keys and the repeat flag as they were when the event was made.
 * Focus and capture-lost events stand apart from that base and carry no modifiers. As the
 * accessors change nothing, one event can be handed to widget after widget along a path; what a
 * widget wants done comes back in its FReply.
 */
#pragma once

// Input events as widgets receive them. Positions are in screen space: pixels
// from the top left of the game's window.

#include "Containers/Set.h"
#include "InputCoreTypes.h"
#include "Layout/Geometry.h"
#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

// Which modifier keys are held.
class FModifierKeysState
{
public:
	FModifierKeysState() = default;
	// All six arguments are bools, ordered shift, control, alt with left before right, so a
	// swapped pair still compiles. Holding only the right control key is (false, false, false,
	// true, false, false).
	FModifierKeysState(bool bInLeftShift, bool bInRightShift, bool bInLeftControl, bool bInRightControl,
	                   bool bInLeftAlt, bool bInRightAlt)
	    : bLeftShift(bInLeftShift), bRightShift(bInRightShift), bLeftControl(bInLeftControl),
	      bRightControl(bInRightControl), bLeftAlt(bInLeftAlt), bRightAlt(bInRightAlt)
	{
	}

	bool IsShiftDown() const { return bLeftShift || bRightShift; }
	bool IsLeftShiftDown() const { return bLeftShift; }
	bool IsRightShiftDown() const { return bRightShift; }
	bool IsControlDown() const { return bLeftControl || bRightControl; }
	bool IsAltDown() const { return bLeftAlt || bRightAlt; }
	// One key on either side is enough: with only right Alt held, the shift and control tests fail
	// and the Alt test makes this true.
	bool AreModifersDown() const { return IsShiftDown() || IsControlDown() || IsAltDown(); }

private:
	bool bLeftShift = false;
	bool bRightShift = false;
	bool bLeftControl = false;
	bool bRightControl = false;
	bool bLeftAlt = false;
	bool bRightAlt = false;
};

class FInputEvent
{
public:
	FInputEvent() = default;
	FInputEvent(const FModifierKeysState& InModifierKeys, bool bInIsRepeat)
	    : ModifierKeys(InModifierKeys), bIsRepeat(bInIsRepeat)
	{
	}
	// Virtual so that deleting a derived event through this base also destroys its own members,
	// such as the pointer event's button set. Passing an event by value as FInputEvent would slice
	// those members off; pass a reference.
	virtual ~FInputEvent() = default;

	bool IsRepeat() const { return bIsRepeat; }
	bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
	bool IsLeftShiftDown() const { return ModifierKeys.IsLeftShiftDown(); }
	bool IsRightShiftDown() const { return ModifierKeys.IsRightShiftDown(); }
	bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
	bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	// Answers 0 whatever index a derived constructor was given, since no event stores one.
	int32 GetUserIndex() const { return 0; }

protected:
	FModifierKeysState ModifierKeys;
	// Pointer events pass false here, so only key and character events can report a repeat.
	bool bIsRepeat = false;
};

class FKeyEvent : public FInputEvent
{
public:
	FKeyEvent() = default;
	FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex,
	          bool bInIsRepeat, uint32 InCharacterCode, uint32 InKeyCode)
	    : FInputEvent(InModifierKeys, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode),
	      KeyCode(InKeyCode)
	{
	}

	const FKey& GetKey() const { return Key; }
	uint32 GetCharacter() const { return CharacterCode; }
	uint32 GetKeyCode() const { return KeyCode; }

private:
	FKey Key;
	uint32 CharacterCode = 0;
	uint32 KeyCode = 0;
};

// A typed character (after the keyboard layout), for text entry.
class FCharacterEvent : public FInputEvent
{
public:
	FCharacterEvent() = default;
	FCharacterEvent(TCHAR InCharacter, const FModifierKeysState& InModifierKeys, uint32 InUserIndex,
	                bool bInIsRepeat)
	    : FInputEvent(InModifierKeys, bInIsRepeat), Character(InCharacter)
	{
	}

	TCHAR GetCharacter() const { return Character; }

private:
	TCHAR Character = 0;
};

class FPointerEvent : public FInputEvent
{
public:
	FPointerEvent() = default;
	// A button change (EffectingButton) or a move (Invalid) at ScreenSpacePosition.
	FPointerEvent(uint32 InPointerIndex, const FVector2D& InScreenSpacePosition,
	              const FVector2D& InLastScreenSpacePosition, const TSet<FKey>& InPressedButtons,
	              const FKey& InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifierKeys)
	    : FInputEvent(InModifierKeys, false), ScreenSpacePosition(InScreenSpacePosition),
	      LastScreenSpacePosition(InLastScreenSpacePosition),
	      CursorDelta(InScreenSpacePosition - InLastScreenSpacePosition), PressedButtons(InPressedButtons),
	      EffectingButton(InEffectingButton), WheelDelta(InWheelDelta)
	{
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
	const FVector2D& GetCursorDelta() const { return CursorDelta; }
	const FKey& GetEffectingButton() const { return EffectingButton; }
	// Looks in the set given at construction, not at the effecting button. Whether a button just
	// pressed or released counts as down therefore depends on what the maker of the event put in
	// the set.
	bool IsMouseButtonDown(const FKey& MouseButton) const { return PressedButtons.Contains(MouseButton); }
	const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }
	float GetWheelDelta() const { return WheelDelta; }
	uint32 GetPointerIndex() const { return 0; }

private:
	FVector2D ScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D LastScreenSpacePosition = FVector2D::ZeroVector;
	// New position minus last: moving from (100, 40) to (103, 44) gives (3, 4), positive Y being
	// downwards.
	FVector2D CursorDelta = FVector2D::ZeroVector;
	// The event's own copy, so later presses and releases do not alter an event already made.
	TSet<FKey> PressedButtons;
	FKey EffectingButton;
	float WheelDelta = 0.0f;
};

class FFocusEvent
{
public:
	FFocusEvent() = default;
	// Explicit, so a bare EFocusCause does not silently turn into an event.
	explicit FFocusEvent(EFocusCause InCause) : Cause(InCause) {}
	EFocusCause GetCause() const { return Cause; }
	uint32 GetUser() const { return 0; }

private:
	EFocusCause Cause = EFocusCause::SetDirectly;
};

struct FCaptureLostEvent
{
	uint32 UserIndex = 0;
	uint32 PointerIndex = 0;
};
