// Raw key, axis and mouse injection, key state, and injection for an action.

#include "InputTestFixture.h"

TEST_F(FInputTest, InjectedKeysReportTheirState)
{
	EXPECT_FALSE(PlayerInput->IsInputKeyDown(EKeys::LeftShift));
	Press(EKeys::LeftShift);
	EXPECT_TRUE(PlayerInput->IsInputKeyDown(EKeys::LeftShift));
	EXPECT_TRUE(PlayerInput->WasInputKeyJustPressed(EKeys::LeftShift));
	EXPECT_EQ(PlayerInput->GetKeyValue(EKeys::LeftShift), 1.0f);
	// The frame that processed the press still answers it, for code later in
	// the engine frame; the next frame does not.
	Frame();
	EXPECT_TRUE(PlayerInput->IsInputKeyDown(EKeys::LeftShift));
	EXPECT_TRUE(PlayerInput->WasInputKeyJustPressed(EKeys::LeftShift));
	Frame();
	EXPECT_FALSE(PlayerInput->WasInputKeyJustPressed(EKeys::LeftShift));
	Release(EKeys::LeftShift);
	EXPECT_FALSE(PlayerInput->IsInputKeyDown(EKeys::LeftShift));
	EXPECT_TRUE(PlayerInput->WasInputKeyJustReleased(EKeys::LeftShift));
	Frame();
	EXPECT_TRUE(PlayerInput->WasInputKeyJustReleased(EKeys::LeftShift));
	// A new event of the key replaces the spent answers at once.
	Press(EKeys::LeftShift);
	EXPECT_TRUE(PlayerInput->WasInputKeyJustPressed(EKeys::LeftShift));
	EXPECT_FALSE(PlayerInput->WasInputKeyJustReleased(EKeys::LeftShift));
	Frame();
	Frame();
	EXPECT_FALSE(PlayerInput->WasInputKeyJustPressed(EKeys::LeftShift));
	EXPECT_FALSE(PlayerInput->WasInputKeyJustReleased(EKeys::LeftShift));
	Release(EKeys::LeftShift);

	// Any device id is let through.
	EXPECT_TRUE(PlayerInput->InputKey(FInputKeyParams(EKeys::Tab, IE_Pressed, FVector(1, 0, 0), false,
	                                                  FInputDeviceId::CreateFromInternalId(7))));
	EXPECT_TRUE(PlayerInput->IsInputKeyDown(EKeys::Tab));

	EXPECT_FALSE(PlayerInput->InputKey(FInputKeyParams(EKeys::Invalid, IE_Pressed, FVector())));
	EXPECT_FALSE(PlayerInput->InputKey(FInputKeyParams(EKeys::F, 0.5, FrameSeconds, 1)))
	    << "a button carries no axis value";
}

TEST_F(FInputTest, MouseMovementCountsPerFrame)
{
	UInputAction* Pitch = MakeAction(EInputActionValueType::Axis1D, TEXT("PitchAction"));
	FEnhancedActionKeyMapping& Mapping = Context->MapKey(Pitch, EKeys::MouseY);
	UInputModifierScalar* Scale = NewObject<UInputModifierScalar>(Context);
	Scale->Scalar = FVector(0.5, 1, 1);
	Mapping.Modifiers.Add(Scale);
	Subsystem->AddMappingContext(Context, 0);
	Frame();

	PlayerInput->InputKey(FInputKeyParams(EKeys::MouseY, 2.0, FrameSeconds, 1));
	PlayerInput->InputKey(FInputKeyParams(EKeys::MouseY, 4.0, FrameSeconds, 1));
	EXPECT_EQ(PlayerInput->GetKeyValue(EKeys::MouseY), 6.0f);
	Frame();
	EXPECT_EQ(PlayerInput->GetActionValue(Pitch).Get<float>(), 3.0f);
	EXPECT_EQ(PlayerInput->GetKeyValue(EKeys::MouseY), 6.0f) << "the processed frame's movement";
	// Movement after the frame belongs to the next one alone.
	PlayerInput->InputKey(FInputKeyParams(EKeys::MouseY, 1.0, FrameSeconds, 1));
	EXPECT_EQ(PlayerInput->GetKeyValue(EKeys::MouseY), 1.0f);
	Frame();
	EXPECT_EQ(PlayerInput->GetActionValue(Pitch).Get<float>(), 0.5f);
	Frame();
	EXPECT_EQ(PlayerInput->GetKeyValue(EKeys::MouseY), 0.0f);
	EXPECT_EQ(PlayerInput->GetActionValue(Pitch).Get<float>(), 0.0f);
	EXPECT_EQ(PlayerInput->FindActionInstanceData(Pitch)->GetTriggerEvent(), ETriggerEvent::Completed);

	// The 2-D mouse feeds both axes.
	MoveMouse(-1, 8);
	EXPECT_EQ(PlayerInput->GetKeyValue(EKeys::MouseX), -1.0f);
	Frame();
	EXPECT_EQ(PlayerInput->GetActionValue(Pitch).Get<float>(), 4.0f);
}

TEST_F(FInputTest, InjectionForAnActionLastsOneFrame)
{
	UInputAction* Attack = MakeAction(EInputActionValueType::Boolean, TEXT("AttackAction"));
	UInputAction* Move = MakeAction(EInputActionValueType::Axis2D, TEXT("MoveAction"));
	Record(Attack);
	TArray<FVector2D> Moves;
	Component->BindActionValueLambda(Move, ETriggerEvent::Triggered,
	                                 [&](const FInputActionValue& Value)
	                                 { Moves.Add(Value.Get<FVector2D>()); });

	Subsystem->InjectInputForAction(Attack, FInputActionValue(true));
	Frame();
	EXPECT_EQ(TakeEvents(), "Started Triggered");
	Frame();
	EXPECT_EQ(TakeEvents(), "Completed");

	// Modifiers given with the injection shape it as a mapping's would.
	UInputModifierSwizzleAxis* Swizzle = NewObject<UInputModifierSwizzleAxis>(Context);
	PlayerInput->InjectInputVectorForAction(Move, FVector(1, 0, 0), {Swizzle});
	Frame();
	EXPECT_EQ(Moves, TArray<FVector2D>({FVector2D(0, 1)}));

	// A pressed trigger on an injection held over frames fires once.
	UInputTriggerPressed* Pressed = NewObject<UInputTriggerPressed>(Context);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		PlayerInput->InjectInputForAction(Attack, FInputActionValue(true), {}, {Pressed});
		Frame();
	}
	EXPECT_EQ(TakeEvents(), "Started Triggered Completed");
}
