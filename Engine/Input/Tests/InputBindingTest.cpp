// Action bindings: object methods with values and payloads, lambdas, removal.

#include "InputTestFixture.h"

// Covers three method shapes: payload only, value and payload, and no arguments.
TEST_F(FInputTest, MethodBindingsCarryValuesAndPayloads)
{
	UInputAction* Slot2 = MakeAction(EInputActionValueType::Boolean, TEXT("SlotAction2"));
	UInputAction* Slot3 = MakeAction(EInputActionValueType::Boolean, TEXT("SlotAction3"));
	Context->MapKey(Slot2, EKeys::Three);
	Context->MapKey(Slot3, EKeys::Four);
	Subsystem->AddMappingContext(Context, 0);
	Frame();

	UInputTestListener* Listener = NewObject<UInputTestListener>();
	// The trailing 2 is kept with the binding and handed to OnSlot as its argument on each call.
	Component->BindAction(Slot2, ETriggerEvent::Started, Listener, &UInputTestListener::OnSlot, 2);
	Component->BindAction(Slot3, ETriggerEvent::Started, Listener, &UInputTestListener::OnValueSlot, 3);
	Component->BindAction(Slot2, ETriggerEvent::Completed, Listener, &UInputTestListener::OnPlain);

	Press(EKeys::Three);
	Frame();
	// Three is still down here, so the action triggers again but does not start again.
	Frame();
	EXPECT_EQ(Listener->Slots, TArray<int32>({2})) << "holding a key starts once";
	Press(EKeys::Four);
	Frame();
	EXPECT_EQ(Listener->Slots, TArray<int32>({2, 3}));
	// OnValueSlot alone stores a value, so one entry means the Slot2 binding passed only its
	// payload.
	ASSERT_EQ(Listener->Values.Num(), 1);
	EXPECT_TRUE(Listener->Values[0].Get<bool>());
	Release(EKeys::Three);
	Frame();
	EXPECT_EQ(Listener->PlainCalls, 1);

	// A gone object is not called.
	Release(EKeys::Four);
	Frame();
	// The bindings stay in the component after their object is gone. The press below raises
	// Started for Slot2, whose binding is entry 0, the first one made, and that entry must now
	// report that it is not live.
	Listener->ConditionalBeginDestroy();
	Press(EKeys::Three);
	Frame();
	EXPECT_FALSE(Component->GetActionEventBindings()[0]->IsLive());
}

TEST_F(FInputTest, BindingsRemovedDuringACallStopAtOnce)
{
	UInputAction* Talk = MakeAction(EInputActionValueType::Boolean, TEXT("TalkAction"));
	Context->MapKey(Talk, EKeys::E);
	Subsystem->AddMappingContext(Context, 0);
	Frame();

	TArray<FString> Calls;
	// Captured by reference because the first lambda is bound before the second has a handle. It
	// is filled in below, before any frame can run the lambda.
	uint32 SecondHandle = 0;
	Component->BindActionValueLambda(Talk, ETriggerEvent::Triggered,
	                                 [&](const FInputActionValue&)
	                                 {
		                                 Calls.Add(TEXT("first"));
		                                 Component->RemoveBindingByHandle(SecondHandle);
		                                 Component->BindActionValueLambda(Talk, ETriggerEvent::Triggered,
		                                                                  [&](const FInputActionValue&)
		                                                                  { Calls.Add(TEXT("added")); });
	                                 });
	SecondHandle = Component
	                   ->BindActionValueLambda(Talk, ETriggerEvent::Triggered,
	                                           [&](const FInputActionValue&) { Calls.Add(TEXT("second")); })
	                   .GetHandle();
	Press(EKeys::E);
	Frame();
	// Neither the removed binding nor the one added during the call runs in this pass. The removal
	// below returns false because the handle is already gone.
	EXPECT_EQ(Calls, TArray<FString>({TEXT("first")}));
	EXPECT_FALSE(Component->RemoveBindingByHandle(SecondHandle));

	// Components later on the stack are asked first.
	UEnhancedInputComponent* Top = NewObject<UEnhancedInputComponent>();
	// Also takes out the first lambda and the one it added, which would otherwise join the calls
	// counted below.
	Component->ClearActionBindings();
	EXPECT_FALSE(Component->HasBindings());
	Calls.Empty();
	Component->BindActionValueLambda(Talk, ETriggerEvent::Triggered,
	                                 [&](const FInputActionValue&) { Calls.Add(TEXT("pawn")); });
	Top->BindActionValueLambda(Talk, ETriggerEvent::Triggered,
	                           [&](const FInputActionValue&) { Calls.Add(TEXT("controller")); });
	// E is still down, so Talk triggers again without a new press. Top is last in the list and is
	// called first, and handling the action there does not keep it from Component.
	PlayerInput->ProcessInputStack({Component, Top}, FrameSeconds);
	EXPECT_EQ(Calls, TArray<FString>({TEXT("controller"), TEXT("pawn")}));

	// Dropping one object's bindings leaves the others.
	UInputTestListener* Listener = NewObject<UInputTestListener>();
	Top->BindAction(Talk, ETriggerEvent::Triggered, Listener, &UInputTestListener::OnPlain);
	Top->ClearBindingsForObject(Listener);
	// The one left is the controller lambda, which belongs to no listener.
	EXPECT_EQ(Top->GetActionEventBindings().Num(), 1);
	Listener->ConditionalBeginDestroy();
	// The fixture does not know Top, so the test destroys it itself.
	Top->ConditionalBeginDestroy();
}
