/*
 * Turns key events and injected values into a trigger state and value for each action, then calls
 * the bindings whose event occurred. InputKey gathers events in KeyStates between frames, and
 * ProcessInputStack consumes them once per frame. It orders the actions so chords come first, has
 * EvaluateAction combine mappings and injections through modifiers and triggers, and passes the
 * resulting FrameEvents to CallBindings. Key states are marked spent at the end of a frame and
 * cleared lazily by Refresh, so queries between frames still see the last frame's presses and
 * movement.
 */
#include "EnhancedPlayerInput.h"

#include "EnhancedInputComponent.h"
#include "InputModifiers.h"
#include "InputTriggers.h"

#include <algorithm>
#include <cmath>

DEFINE_LOG_CATEGORY(LogEnhancedInput);

IMPLEMENT_VANDREL_CLASS(UEnhancedPlayerInput, EnhancedInput) {}

namespace
{
// These keys report movement, not a position: InputKey sums their deltas and Refresh zeroes them
// for a new frame. Other analog keys keep their last value.
bool IsRelativeAxis(const FKey& Key)
{
	return Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::Mouse2D ||
	       Key == EKeys::MouseWheelAxis;
}

uint8 EventBit(ETriggerEvent Event)
{
	// The enumerator value doubles as a bit in the frame's mask, so events must not share bits.
	return static_cast<uint8>(Event);
}

// The events of one frame's move between trigger states.
uint8 EventsForTransition(ETriggerState From, ETriggerState To)
{
	using S = ETriggerState;
	if (From == S::None)
	{
		// Firing at once yields both events, so a Started binding also runs for an action that
		// skips Ongoing.
		return To == S::Ongoing     ? EventBit(ETriggerEvent::Started)
		       : To == S::Triggered ? EventBit(ETriggerEvent::Started) | EventBit(ETriggerEvent::Triggered)
		                            : 0;
	}
	if (To == S::Triggered)
	{
		return EventBit(ETriggerEvent::Triggered);
	}
	if (To == S::Ongoing)
	{
		return EventBit(ETriggerEvent::Ongoing);
	}
	// Here To is None. Only the previous frame's state counts: Triggered, Ongoing, None ends in
	// Canceled although the action fired earlier.
	return From == S::Ongoing ? EventBit(ETriggerEvent::Canceled) : EventBit(ETriggerEvent::Completed);
}

// The one event an instance reports: the most telling of the frame's.
ETriggerEvent MainEvent(uint8 Events)
{
	// The list order is the priority: Started together with Triggered reports Triggered.
	// CallBindings tests the whole mask, so Started handlers are still called.
	for (ETriggerEvent Event : {ETriggerEvent::Triggered, ETriggerEvent::Completed, ETriggerEvent::Canceled,
	                            ETriggerEvent::Started, ETriggerEvent::Ongoing})
	{
		if ((Events & EventBit(Event)) != 0)
		{
			return Event;
		}
	}
	return ETriggerEvent::None;
}

// Mappings of one action meet component by component; the larger magnitude wins.
FVector Accumulate(const FVector& A, const FVector& B)
{
	// The comparison is strict, so a tie keeps the earlier value: 1 then -1 stays 1, while 0.5
	// then -1 gives -1. Values are not summed.
	auto Pick = [](double X, double Y) { return std::abs(Y) > std::abs(X) ? Y : X; };
	return FVector(Pick(A.X, B.X), Pick(A.Y, B.Y), Pick(A.Z, B.Z));
}
} // namespace

// Records one event and returns whether it was accepted; no action is evaluated until
// ProcessInputStack.
bool UEnhancedPlayerInput::InputKey(const FInputKeyParams& Params)
{
	const FKey& Key = Params.Key;
	if (!Key.IsValid())
	{
		UE_LOG(LogEnhancedInput, Verbose, TEXT("Input for the invalid key '%s' was ignored"),
		       *Key.ToString());
		return false;
	}
	if (Params.Event == IE_Axis)
	{
		if (!Key.IsAnalog())
		{
			return false;
		}
		// Mouse2D keeps no state of its own. Its delta is split over MouseX and MouseY, each
		// stored in Value.X, where ReadKey looks when it joins them again.
		if (Key == EKeys::Mouse2D)
		{
			FreshState(EKeys::MouseX).Value.X += Params.Delta.X;
			FreshState(EKeys::MouseY).Value.X += Params.Delta.Y;
		}
		else if (Key == EKeys::MouseX || Key == EKeys::MouseY)
		{
			FreshState(Key).Value.X += Params.Delta.X;
		}
		else if (IsRelativeAxis(Key))
		{
			FreshState(Key).Value += Params.Delta;
		}
		else
		{
			// An absolute axis takes the latest report: 0.3 then 0.5 leaves 0.5, where a relative
			// axis would hold 0.8.
			FreshState(Key).Value = Params.Delta;
		}
		return true;
	}

	// The state must be refreshed before its flags are set. With bSpent still true, the next
	// ProcessInputStack would wipe the new press or release before any action saw it.
	FKeyState& State = FreshState(Key);
	switch (Params.Event)
	{
	case IE_Pressed:
	case IE_DoubleClick:
		// A second press without a release between is not a new press.
		if (!State.bDown)
		{
			State.bDown = true;
			State.bPressedSinceFrame = true;
		}
		break;
	case IE_Released:
		if (State.bDown)
		{
			State.bDown = false;
			State.bReleasedSinceFrame = true;
		}
		// This runs even when the key was not recorded as down, so a release after
		// FlushPressedKeys still ends the ignoring.
		for (FAppliedKeyMapping& Applied : AppliedMappings)
		{
			if (Applied.Mapping.Key == Key)
			{
				Applied.bIgnoredUntilReleased = false;
			}
		}
		break;
	// A repeat changes nothing, as bDown already says the key is held. IE_Axis has returned above.
	case IE_Repeat:
	case IE_Axis:
		break;
	}
	return true;
}

bool UEnhancedPlayerInput::IsPressed(FKey Key) const
{
	const FKeyState* State = KeyStates.Find(Key);
	return State != nullptr && State->bDown;
}

// The flag outlives EndFrame and holds until the next accepted event for this key or the next
// ProcessInputStack. After a quick tap, this and WasJustReleased are both true.
bool UEnhancedPlayerInput::WasJustPressed(FKey Key) const
{
	const FKeyState* State = KeyStates.Find(Key);
	return State != nullptr && State->bPressedSinceFrame;
}

bool UEnhancedPlayerInput::WasJustReleased(FKey Key) const
{
	const FKeyState* State = KeyStates.Find(Key);
	return State != nullptr && State->bReleasedSinceFrame;
}

float UEnhancedPlayerInput::GetKeyValue(FKey Key) const
{
	return ReadKey(Key).Get<float>();
}

void UEnhancedPlayerInput::FlushPressedKeys()
{
	// Forgetting the states records no release: WasJustReleased turns false, and a held key reads
	// as up until it is pressed again.
	KeyStates.Empty();
	for (FAppliedKeyMapping& Applied : AppliedMappings)
	{
		Applied.bIgnoredUntilReleased = false;
	}
}

FInputActionValue UEnhancedPlayerInput::ReadKey(const FKey& Key) const
{
	if (Key == EKeys::Mouse2D)
	{
		const FKeyState* X = KeyStates.Find(EKeys::MouseX);
		const FKeyState* Y = KeyStates.Find(EKeys::MouseY);
		return FInputActionValue(FVector2D(X != nullptr ? X->Value.X : 0.0, Y != nullptr ? Y->Value.X : 0.0));
	}
	const FKeyState* State = KeyStates.Find(Key);
	if (State == nullptr)
	{
		// A key with no recorded event reads as zero.
		return FInputActionValue(EInputActionValueType::Axis3D, FVector());
	}
	if (Key.IsAnalog())
	{
		return FInputActionValue(EInputActionValueType::Axis3D, State->Value);
	}
	// The second test keeps a tap that began and ended between two frames: bDown is false again,
	// yet the key reads as true for one frame.
	return FInputActionValue(State->bDown || State->bPressedSinceFrame);
}

// An injection counts for one frame, since EndFrame clears them all. Several for the same action
// are kept side by side and combined in EvaluateAction.
void UEnhancedPlayerInput::InjectInputForAction(const UInputAction* Action, FInputActionValue RawValue,
                                                const TArray<UInputModifier*>& Modifiers,
                                                const TArray<UInputTrigger*>& Triggers)
{
	if (Action == nullptr)
	{
		UE_LOG(LogEnhancedInput, Warning, TEXT("Input was injected for no action and was ignored"));
		return;
	}
	InjectedInputs[Action].push_back(FInjectedInput{RawValue, Modifiers, Triggers});
}

void UEnhancedPlayerInput::InjectInputVectorForAction(const UInputAction* Action, FVector Value,
                                                      const TArray<UInputModifier*>& Modifiers,
                                                      const TArray<UInputTrigger*>& Triggers)
{
	// The vector is passed with all three axes; EvaluateAction narrows it to the action's own
	// value type.
	InjectInputForAction(Action, FInputActionValue(EInputActionValueType::Axis3D, Value), Modifiers,
	                     Triggers);
}

// Replaces the whole list while carrying over which mappings wait for their key to be released.
void UEnhancedPlayerInput::SetAppliedMappings(TArray<FAppliedKeyMapping> Mappings, bool bIgnorePressedKeys)
{
	for (FAppliedKeyMapping& Applied : Mappings)
	{
		const int32 Before = AppliedMappings.IndexOfByPredicate(
		    [&](const FAppliedKeyMapping& Old)
		    {
			    return Old.Context == Applied.Context && Old.Mapping.Action == Applied.Mapping.Action &&
			           Old.Mapping.Key == Applied.Mapping.Key;
		    });
		if (Before != INDEX_NONE)
		{
			// A mapping that was already applied keeps its flag, so a rebuild neither silences a
			// held key in use nor wakes one still being ignored.
			Applied.bIgnoredUntilReleased = AppliedMappings[Before].bIgnoredUntilReleased;
		}
		else
		{
			// A new mapping on a key already held stays quiet until release if the caller asks for
			// it, so the old press does not fire it.
			Applied.bIgnoredUntilReleased = bIgnorePressedKeys && IsPressed(Applied.Mapping.Key);
		}
	}
	// The old list is replaced last because the loop above reads it, both directly and for its
	// flags.
	AppliedMappings = std::move(Mappings);
}

const FInputActionInstance* UEnhancedPlayerInput::FindActionInstanceData(const UInputAction* Action) const
{
	auto Found = ActionInstances.find(Action);
	// The map is keyed by address, so an entry whose action is gone counts as not found.
	return Found != ActionInstances.end() && Found->second.Action.IsValid() ? &Found->second.Instance
	                                                                        : nullptr;
}

FInputActionValue UEnhancedPlayerInput::GetActionValue(const UInputAction* Action) const
{
	const FInputActionInstance* Instance = FindActionInstanceData(Action);
	if (Instance != nullptr)
	{
		return Instance->GetValue();
	}
	// An action not evaluated yet gives zero in its own value type; no action gives a false
	// Boolean.
	return FInputActionValue(Action != nullptr ? Action->ValueType : EInputActionValueType::Boolean,
	                         FVector());
}

FInputActionValue UEnhancedPlayerInput::ApplyModifiers(const TArray<TObjectPtr<UInputModifier>>& Modifiers,
                                                       FInputActionValue Value, float DeltaTime) const
{
	const EInputActionValueType Type = Value.GetValueType();
	for (UInputModifier* Modifier : Modifiers)
	{
		if (Modifier != nullptr)
		{
			// Each result is put back into the starting type, so a modifier cannot widen the
			// value. A Boolean true scaled by 0.5 becomes 1 again, as any non-zero vector does.
			Value = FInputActionValue(Type, Modifier->ModifyRaw(this, Value, DeltaTime).Get<FVector>());
		}
	}
	return Value;
}

// Combines the triggers of one mapping: the strongest explicit state counts, all implicit triggers
// must fire, and one firing blocker vetoes the result. The std::max calls rely on None, Ongoing,
// Triggered being in rising order.
ETriggerState UEnhancedPlayerInput::EvaluateTriggers(const TArray<TObjectPtr<UInputTrigger>>& Triggers,
                                                     const FInputActionValue& Value, float DeltaTime) const
{
	bool bAnyExplicit = false;
	ETriggerState Explicit = ETriggerState::None;
	bool bAllImplicit = true;
	bool bAnyImplicitOngoing = false;
	bool bBlocked = false;
	for (UInputTrigger* Trigger : Triggers)
	{
		if (Trigger == nullptr)
		{
			continue;
		}
		// There is no early exit, so every trigger is updated each time, even once the result is
		// settled.
		const ETriggerState State = Trigger->UpdateState(this, Value, DeltaTime);
		// Set after UpdateState, which can therefore still compare with the value of the previous
		// evaluation.
		Trigger->LastValue = Value;
		switch (Trigger->GetTriggerType())
		{
		case ETriggerType::Explicit:
			bAnyExplicit = true;
			Explicit = std::max(Explicit, State);
			break;
		case ETriggerType::Implicit:
			bAllImplicit = bAllImplicit && State == ETriggerState::Triggered;
			// A Triggered implicit counts here too: with one at Triggered and another at None, a
			// firing mapping is held at Ongoing.
			bAnyImplicitOngoing = bAnyImplicitOngoing || State != ETriggerState::None;
			break;
		case ETriggerType::Blocker:
			bBlocked = bBlocked || State == ETriggerState::Triggered;
			break;
		}
	}
	if (!bAnyExplicit)
	{
		// Without an explicit trigger the mapping fires while actuated.
		Explicit = Value.IsNonZero() ? ETriggerState::Triggered : ETriggerState::None;
	}
	if (bBlocked)
	{
		return ETriggerState::None;
	}
	if (!bAllImplicit)
	{
		// An unmet implicit trigger holds a firing mapping at Ongoing at most.
		return Explicit != ETriggerState::None && bAnyImplicitOngoing ? ETriggerState::Ongoing
		                                                              : ETriggerState::None;
	}
	return Explicit;
}

// Depth-first walk that appends an action after the actions its chord triggers name.
void UEnhancedPlayerInput::OrderByChords(const UInputAction* Action, std::vector<const UInputAction*>& Order,
                                         std::vector<const UInputAction*>& Visiting) const
{
	// Order prevents duplicates and Visiting breaks cycles. If A needs B and B needs A, starting
	// at A yields B, A: the inner visit to A returns at once.
	if (std::find(Order.begin(), Order.end(), Action) != Order.end() ||
	    std::find(Visiting.begin(), Visiting.end(), Action) != Visiting.end())
	{
		return;
	}
	Visiting.push_back(Action);
	auto VisitChords = [&](const auto& Triggers)
	{
		for (UInputTrigger* Trigger : Triggers)
		{
			if (const UInputTriggerChordAction* Chord = Cast<UInputTriggerChordAction>(Trigger))
			{
				if (Chord->ChordAction != nullptr)
				{
					// The chord action joins Order even with no mapping of its own; EvaluateAction
					// then leaves it at None.
					OrderByChords(Chord->ChordAction, Order, Visiting);
				}
			}
		}
	};
	for (const FAppliedKeyMapping& Applied : AppliedMappings)
	{
		if (Applied.Mapping.Action == Action)
		{
			VisitChords(Applied.Mapping.Triggers);
		}
	}
	auto Injected = InjectedInputs.find(Action);
	if (Injected != InjectedInputs.end())
	{
		for (const FInjectedInput& Input : Injected->second)
		{
			VisitChords(Input.Triggers);
		}
	}
	Visiting.pop_back();
	Order.push_back(Action);
}

// Reduces all mappings and injections of one action to a single state and value, then derives the
// frame's events from the change since the last evaluation.
void UEnhancedPlayerInput::EvaluateAction(const UInputAction* Action, float DeltaTime)
{
	const EInputActionValueType Type = Action->ValueType;
	FVector Value;
	ETriggerState State = ETriggerState::None;
	for (const FAppliedKeyMapping& Applied : AppliedMappings)
	{
		if (Applied.Mapping.Action != Action)
		{
			continue;
		}
		// An ignored mapping reads as zero but still passes through its modifiers and triggers, so
		// they keep being updated.
		FInputActionValue Raw(
		    Type, Applied.bIgnoredUntilReleased ? FVector() : ReadKey(Applied.Mapping.Key).Get<FVector>());
		const FInputActionValue Modified = ApplyModifiers(Applied.Mapping.Modifiers, Raw, DeltaTime);
		// The strongest state among the mappings wins. The value below is gathered from every
		// mapping, whether or not its triggers fired.
		State = std::max(State, EvaluateTriggers(Applied.Mapping.Triggers, Modified, DeltaTime));
		Value = Accumulate(Value, Modified.Get<FVector>());
	}
	auto Injected = InjectedInputs.find(Action);
	if (Injected != InjectedInputs.end())
	{
		for (const FInjectedInput& Input : Injected->second)
		{
			TArray<TObjectPtr<UInputModifier>> Modifiers;
			for (UInputModifier* Modifier : Input.Modifiers)
			{
				Modifiers.Add(Modifier);
			}
			TArray<TObjectPtr<UInputTrigger>> Triggers;
			for (UInputTrigger* Trigger : Input.Triggers)
			{
				Triggers.Add(Trigger);
			}
			const FInputActionValue Modified =
			    ApplyModifiers(Modifiers, FInputActionValue(Type, Input.Value.Get<FVector>()), DeltaTime);
			State = std::max(State, EvaluateTriggers(Triggers, Modified, DeltaTime));
			Value = Accumulate(Value, Modified.Get<FVector>());
		}
	}

	// try_emplace leaves an existing instance alone, and its TriggerState from the last evaluation
	// is what the transition needs.
	auto [Found, bNew] =
	    ActionInstances.try_emplace(Action, FActionState{Action, FInputActionInstance(Action)});
	FInputActionInstance& Instance = Found->second.Instance;
	// Must come before TriggerState is overwritten at the end.
	const uint8 Events = EventsForTransition(Instance.TriggerState, State);
	FrameEvents[Action] = Events;
	Instance.Value = FInputActionValue(Type, Value);
	Instance.TriggerEvent = MainEvent(Events);
	if (State == ETriggerState::None)
	{
		Instance.ElapsedProcessedTime = 0.0f;
		Instance.ElapsedTriggeredTime = 0.0f;
	}
	else
	{
		// Processed time grows in both active states, triggered time only while firing. Two
		// Ongoing and three Triggered frames of 0.1 give 0.5 and 0.3.
		Instance.ElapsedProcessedTime += DeltaTime;
		if (State == ETriggerState::Triggered)
		{
			Instance.ElapsedTriggeredTime += DeltaTime;
		}
	}
	Instance.TriggerState = State;
}

void UEnhancedPlayerInput::ProcessInputStack(const TArray<UEnhancedInputComponent*>& InputStack,
                                             float DeltaTime)
{
	if (PendingRebuild.IsBound())
	{
		// Moved out and unbound before the call, so a rebuild requested while this one runs stays
		// bound for the next frame. Serving it first lets new mappings count in this frame.
		TDelegate<void()> Serve = std::move(PendingRebuild);
		PendingRebuild.Unbind();
		Serve.Execute();
	}

	// The previous frame's answers and movement give way to this frame's.
	for (auto& Pair : KeyStates)
	{
		// Only spent states are cleared; keys with events since the last frame were already
		// refreshed by FreshState and keep them.
		Refresh(Pair.Key, Pair.Value);
	}
	// Dropped before evaluation, or a new action at a reused address would inherit the old state.
	std::erase_if(ActionInstances, [](const auto& Entry) { return !Entry.second.Action.IsValid(); });
	// The mappings of a context destroyed since (with the actions they name) are
	// not read again.
	if (AppliedMappings.RemoveAll([](const FAppliedKeyMapping& Applied)
	                              { return Applied.Context.IsStale(); }) > 0 &&
	    OnAppliedContextLost.IsBound())
	{
		OnAppliedContextLost.Execute();
	}

	// Actions named as chords are evaluated before the actions that need them;
	// actions that were active and lost their mappings still complete.
	std::vector<const UInputAction*> Order;
	std::vector<const UInputAction*> Visiting;
	for (const FAppliedKeyMapping& Applied : AppliedMappings)
	{
		if (Applied.Mapping.Action != nullptr)
		{
			OrderByChords(Applied.Mapping.Action, Order, Visiting);
		}
	}
	for (const auto& [Action, Inputs] : InjectedInputs)
	{
		OrderByChords(Action, Order, Visiting);
	}
	for (const auto& [Action, State] : ActionInstances)
	{
		// With no mapping or injection left, these evaluate to None and so get their Completed or
		// Canceled.
		if (State.Instance.TriggerState != ETriggerState::None)
		{
			OrderByChords(Action, Order, Visiting);
		}
	}
	// Emptied so that an action not evaluated this frame has no events to deliver.
	FrameEvents.clear();
	for (const UInputAction* Action : Order)
	{
		EvaluateAction(Action, DeltaTime);
	}
	CallBindings(InputStack);
	EndFrame();
}

void UEnhancedPlayerInput::CallBindings(const TArray<UEnhancedInputComponent*>& InputStack)
{
	std::vector<TWeakObjectPtr<UEnhancedInputComponent>> Stack;
	// The last component of the stack is served first. Weak pointers are held because a handler
	// may destroy a component still waiting.
	for (int32 Index = InputStack.Num() - 1; Index >= 0; --Index)
	{
		Stack.emplace_back(InputStack[Index]);
	}
	for (const TWeakObjectPtr<UEnhancedInputComponent>& Weak : Stack)
	{
		UEnhancedInputComponent* Component = Weak.Get();
		if (Component == nullptr)
		{
			continue;
		}
		// A copy: handlers may add or remove bindings while they run.
		const TArray<TSharedPtr<FEnhancedInputActionEventBinding>> Bindings =
		    Component->GetActionEventBindings();
		for (const TSharedPtr<FEnhancedInputActionEventBinding>& Binding : Bindings)
		{
			// Checked again before each call, since an earlier handler may have removed this
			// binding or destroyed the component.
			if (!Weak.IsValid() || !Binding->IsLive())
			{
				continue;
			}
			auto Events = FrameEvents.find(Binding->GetAction());
			if (Events == FrameEvents.end() || (Events->second & EventBit(Binding->GetTriggerEvent())) == 0)
			{
				continue;
			}
			// EvaluateAction stores an instance for each action it enters in FrameEvents, so the
			// lookup finds one.
			Binding->Execute(ActionInstances.at(Binding->GetAction()).Instance);
		}
	}
}

void UEnhancedPlayerInput::EndFrame()
{
	InjectedInputs.clear();
	for (auto& Pair : KeyStates)
	{
		// Marked rather than cleared, so WasJustPressed and GetKeyValue keep answering after the
		// frame.
		Pair.Value.bSpent = true;
	}
}

UEnhancedPlayerInput::FKeyState& UEnhancedPlayerInput::FreshState(FKey Key)
{
	FKeyState& State = KeyStates.FindOrAdd(Key);
	Refresh(Key, State);
	return State;
}

void UEnhancedPlayerInput::Refresh(const FKey& Key, FKeyState& State)
{
	if (State.bSpent)
	{
		State.bSpent = false;
		State.bPressedSinceFrame = false;
		State.bReleasedSinceFrame = false;
		// bDown and absolute axes survive: a stick resting at 0.5 sends no new event but must
		// still read 0.5.
		if (IsRelativeAxis(Key))
		{
			State.Value = FVector();
		}
	}
}
