#include "EnhancedInputComponent.h"

IMPLEMENT_VANDREL_CLASS(UEnhancedInputComponent, EnhancedInput) {}

FEnhancedInputActionEventBinding&
UEnhancedInputComponent::AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                    const UObject* Object, std::function<bool()> IsLive,
                                    std::function<void(const FInputActionInstance&)> Handler)
{
	const uint32 Handle = NextHandle++;
	ActionEventBindings.Add(MakeShared<FEnhancedInputActionEventBinding>(
	    Action, TriggerEvent, Handle, std::move(IsLive), std::move(Handler)));
	if (Object != nullptr)
	{
		BoundObjects.Add(TPair<uint32, const UObject*>(Handle, Object));
	}
	return *ActionEventBindings.Last();
}

FEnhancedInputActionEventBinding&
UEnhancedInputComponent::BindActionValueLambda(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                               std::function<void(const FInputActionValue&)> Lambda)
{
	return AddBinding(Action, TriggerEvent, nullptr, nullptr,
	                  [Lambda = std::move(Lambda)](const FInputActionInstance& Instance)
	                  { Lambda(Instance.GetValue()); });
}

FEnhancedInputActionEventBinding&
UEnhancedInputComponent::BindActionInstanceLambda(const UInputAction* Action, ETriggerEvent TriggerEvent,
                                                  std::function<void(const FInputActionInstance&)> Lambda)
{
	return AddBinding(Action, TriggerEvent, nullptr, nullptr, std::move(Lambda));
}

bool UEnhancedInputComponent::RemoveBindingByHandle(uint32 Handle)
{
	const int32 Index = ActionEventBindings.IndexOfByPredicate(
	    [Handle](const TSharedPtr<FEnhancedInputActionEventBinding>& Binding)
	    { return Binding->GetHandle() == Handle; });
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// A binding the player input is calling through stays alive in its copy
	// of the list; marking it keeps it from running after removal.
	ActionEventBindings[Index]->bRemoved = true;
	ActionEventBindings.RemoveAt(Index);
	BoundObjects.RemoveAll([Handle](const TPair<uint32, const UObject*>& Pair)
	                       { return Pair.Key == Handle; });
	return true;
}

void UEnhancedInputComponent::ClearActionEventBindings()
{
	for (const TSharedPtr<FEnhancedInputActionEventBinding>& Binding : ActionEventBindings)
	{
		Binding->bRemoved = true;
	}
	ActionEventBindings.Empty();
	BoundObjects.Empty();
}

void UEnhancedInputComponent::ClearBindingsForObject(const UObject* Object)
{
	TArray<uint32> Handles;
	for (const TPair<uint32, const UObject*>& Pair : BoundObjects)
	{
		if (Pair.Value == Object)
		{
			Handles.Add(Pair.Key);
		}
	}
	for (uint32 Handle : Handles)
	{
		RemoveBindingByHandle(Handle);
	}
}
