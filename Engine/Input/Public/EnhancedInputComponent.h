#pragma once

// Bindings from an action's trigger events to handlers. A handler takes
// nothing, the action's value or its whole instance, followed by the payload
// given at binding (a slot index, say). Object bindings hold the object
// weakly: once it is gone the binding stays but calls nothing. The player
// input calls the bindings of the components on its input stack, in binding
// order, once per matching event.

#include "Components/InputComponent.h"
#include "Containers/Array.h"
#include "InputAction.h"
#include "Templates/SharedPointer.h"
#include "UObject/CoreUObject.h"

#include <functional>
#include <tuple>
#include <type_traits>

class FEnhancedInputActionEventBinding
{
public:
	FEnhancedInputActionEventBinding(const UInputAction* InAction, ETriggerEvent InEvent, uint32 InHandle,
	                                 std::function<bool()> InIsLive,
	                                 std::function<void(const FInputActionInstance&)> InHandler)
	    : Action(InAction), TriggerEvent(InEvent), Handle(InHandle), IsLiveFunc(std::move(InIsLive)),
	      Handler(std::move(InHandler))
	{
	}

	const UInputAction* GetAction() const { return Action; }
	ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
	uint32 GetHandle() const { return Handle; }
	// False once removed or once its object is gone.
	bool IsLive() const { return !bRemoved && (!IsLiveFunc || IsLiveFunc()); }
	void Execute(const FInputActionInstance& Instance) const
	{
		if (IsLive())
		{
			Handler(Instance);
		}
	}

private:
	friend class UEnhancedInputComponent;

	const UInputAction* Action;
	ETriggerEvent TriggerEvent;
	uint32 Handle;
	bool bRemoved = false;
	std::function<bool()> IsLiveFunc;
	std::function<void(const FInputActionInstance&)> Handler;
};

class UEnhancedInputComponent : public UInputComponent
{
	DECLARE_VANDREL_CLASS(UEnhancedInputComponent, UInputComponent)

public:
	// Binds Object's method; the method takes (Payload...),
	// (const FInputActionValue&, Payload...) or (const FInputActionInstance&,
	// Payload...). The returned binding lives as long as the component keeps it.
	template <class UserClass, class MethodClass, typename... ParamTypes, typename... PayloadTypes>
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent,
	                                             UserClass* Object, void (MethodClass::*Func)(ParamTypes...),
	                                             PayloadTypes&&... Payload);

	FEnhancedInputActionEventBinding&
	BindActionValueLambda(const UInputAction* Action, ETriggerEvent TriggerEvent,
	                      std::function<void(const FInputActionValue&)> Lambda);
	FEnhancedInputActionEventBinding&
	BindActionInstanceLambda(const UInputAction* Action, ETriggerEvent TriggerEvent,
	                         std::function<void(const FInputActionInstance&)> Lambda);

	// False when no binding has this handle.
	bool RemoveBindingByHandle(uint32 Handle);
	bool RemoveBinding(const FEnhancedInputActionEventBinding& Binding)
	{
		return RemoveBindingByHandle(Binding.GetHandle());
	}
	void ClearActionEventBindings();
	// The engine's name for dropping every binding of the component.
	void ClearActionBindings() { ClearActionEventBindings(); }
	void ClearBindingsForObject(const UObject* Object);
	bool HasBindings() const { return ActionEventBindings.Num() > 0; }

	const TArray<TSharedPtr<FEnhancedInputActionEventBinding>>& GetActionEventBindings() const
	{
		return ActionEventBindings;
	}

private:
	FEnhancedInputActionEventBinding& AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent,
	                                             const UObject* Object, std::function<bool()> IsLive,
	                                             std::function<void(const FInputActionInstance&)> Handler);

	TArray<TSharedPtr<FEnhancedInputActionEventBinding>> ActionEventBindings;
	// Objects by binding handle, for ClearBindingsForObject.
	TArray<TPair<uint32, const UObject*>> BoundObjects;
	uint32 NextHandle = 1;
};

template <class UserClass, class MethodClass, typename... ParamTypes, typename... PayloadTypes>
FEnhancedInputActionEventBinding&
UEnhancedInputComponent::BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object,
                                    void (MethodClass::*Func)(ParamTypes...), PayloadTypes&&... Payload)
{
	static_assert(std::is_base_of_v<UObject, UserClass>, "BindAction binds methods of objects");
	static_assert(std::is_base_of_v<MethodClass, UserClass>, "the method must belong to the object's class");
	static_assert(sizeof...(ParamTypes) == sizeof...(PayloadTypes) ||
	                  sizeof...(ParamTypes) == sizeof...(PayloadTypes) + 1,
	              "the method takes the payload, optionally after the value or the instance");
	TWeakObjectPtr<UserClass> Weak(Object);
	auto Saved = std::make_tuple(std::decay_t<PayloadTypes>(std::forward<PayloadTypes>(Payload))...);
	auto Handler = [Weak, Func, Saved](const FInputActionInstance& Instance)
	{
		UserClass* Target = Weak.Get();
		if (Target == nullptr)
		{
			return;
		}
		if constexpr (sizeof...(ParamTypes) == sizeof...(PayloadTypes))
		{
			std::apply([&](const auto&... Args) { (Target->*Func)(Args...); }, Saved);
		}
		else
		{
			using FirstType = std::decay_t<std::tuple_element_t<0, std::tuple<ParamTypes...>>>;
			static_assert(std::is_same_v<FirstType, FInputActionValue> ||
			                  std::is_same_v<FirstType, FInputActionInstance>,
			              "the first parameter is the action's value or instance");
			if constexpr (std::is_same_v<FirstType, FInputActionValue>)
			{
				std::apply([&](const auto&... Args) { (Target->*Func)(Instance.GetValue(), Args...); },
				           Saved);
			}
			else
			{
				std::apply([&](const auto&... Args) { (Target->*Func)(Instance, Args...); }, Saved);
			}
		}
	};
	return AddBinding(
	    Action, TriggerEvent, Object, [Weak] { return Weak.IsValid(); }, std::move(Handler));
}
