// Keys through mapping contexts, triggers and modifiers into action events and values.

#include "InputTestFixture.h"

namespace
{
// One frame of input on the F key. Hold sends nothing, so the key stays as the step before left
// it: after Press it is still down, after Release it is an idle frame.
enum class EStep : uint8
{
	Press,
	Release,
	Tap,
	Hold,
};

struct FStep
{
	EStep Step;
	// The words Record writes for this step's single frame, joined by spaces. An empty string
	// means the frame must raise no event.
	const char* Expected;
};
} // namespace

// Each case gets a new context and action but shares the fixture's player input, subsystem and
// component, so the end of the loop has to undo everything the case left there.
TEST_F(FInputTest, TriggersTurnKeyStepsIntoEvents)
{
	struct FCase
	{
		const TCHAR* Name;
		// Null leaves the mapping without a trigger, so it behaves like Down.
		UClass* TriggerClass;
		std::vector<FStep> Steps;
	};
	// With the pressed trigger the action completes on the first Hold although F is still down:
	// the trigger fires for one frame only, and the later Release therefore has nothing left to
	// end.
	const FCase Cases[] = {
	    {TEXT("no trigger: held"),
	     nullptr,
	     {{EStep::Press, "Started Triggered"},
	      {EStep::Hold, "Triggered"},
	      {EStep::Release, "Completed"},
	      {EStep::Hold, ""}}},
	    {TEXT("no trigger: a tap between frames still presses"),
	     nullptr,
	     {{EStep::Tap, "Started Triggered"}, {EStep::Hold, "Completed"}}},
	    {TEXT("pressed: once per press"),
	     UInputTriggerPressed::StaticClass(),
	     {{EStep::Press, "Started Triggered"},
	      {EStep::Hold, "Completed"},
	      {EStep::Hold, ""},
	      {EStep::Release, ""},
	      {EStep::Press, "Started Triggered"}}},
	    {TEXT("released: fires on letting go"),
	     UInputTriggerReleased::StaticClass(),
	     {{EStep::Press, "Started"},
	      {EStep::Hold, "Ongoing"},
	      {EStep::Release, "Triggered"},
	      {EStep::Hold, "Completed"}}},
	};
	for (const FCase& Case : Cases)
	{
		// The pointer difference is the case's index, shown with a failure.
		SCOPED_TRACE(&Case - Cases);
		UInputMappingContext* Local = NewObject<UInputMappingContext>();
		UInputAction* Action = NewObject<UInputAction>(Local);
		FEnhancedActionKeyMapping& Mapping = Local->MapKey(Action, EKeys::F);
		if (Case.TriggerClass != nullptr)
		{
			Mapping.Triggers.Add(NewObject<UInputTrigger>(Local, Case.TriggerClass));
		}
		// The mapping only takes effect in the Frame below, so that frame must run before the
		// first step presses F.
		Subsystem->AddMappingContext(Local, 0);
		Frame();
		Record(Action);
		for (const FStep& Step : Case.Steps)
		{
			// Tap passes both conditions, so its press and release reach the player input, in that
			// order, before the same Frame.
			if (Step.Step == EStep::Press || Step.Step == EStep::Tap)
			{
				Press(EKeys::F);
			}
			if (Step.Step == EStep::Release || Step.Step == EStep::Tap)
			{
				Release(EKeys::F);
			}
			Frame();
			EXPECT_EQ(TakeEvents(), Step.Expected) << "step " << (&Step - Case.Steps.data());
		}
		// The last case steps may leave F down. A key still held when the next case adds its
		// context would be ignored until released.
		Release(EKeys::F);
		// The order matters. The Frame drops the mappings while Record's bindings still exist,
		// then the bindings go, and the last TakeEvents discards a Completed this may have raised,
		// which would otherwise lead the next case's text.
		Subsystem->ClearAllMappings();
		Frame();
		Component->ClearActionEventBindings();
		TakeEvents();
		// Destroyed only after the frame above has taken its mappings out of the player input.
		Local->ConditionalBeginDestroy();
	}
}

// A pressed key arrives as (1, 0, 0), and the modifiers move that 1 to the right axis and sign. D
// needs none, A is negated to (-1, 0), and W is swizzled to (0, 1).
TEST_F(FInputTest, NegateAndSwizzleMakeFourKeysOneMoveAxis)
{
	// The classic layout: W and S on the Y axis, A and D on X.
	UInputAction* Move = MakeAction(EInputActionValueType::Axis2D, TEXT("MoveAction"));
	Context->MapKey(Move, EKeys::D);
	Context->MapKey(Move, EKeys::A).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
	Context->MapKey(Move, EKeys::W).Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
	FEnhancedActionKeyMapping& Back = Context->MapKey(Move, EKeys::S);
	// Modifiers run in list order: (1, 0, 0) becomes (0, 1, 0), then (0, -1, 0). Negate flips all
	// components by default, so the reverse order would agree here, but not with bX or bY switched
	// off.
	Back.Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
	Back.Modifiers.Add(NewObject<UInputModifierNegate>(Context));
	Subsystem->AddMappingContext(Context, 0);

	UInputTestListener* Listener = NewObject<UInputTestListener>();
	Component->BindAction(Move, ETriggerEvent::Triggered, Listener, &UInputTestListener::OnValue);
	Frame();

	struct FCase
	{
		FKey Key;
		FVector2D Expected;
	};
	const FCase Cases[] = {
	    {EKeys::W, FVector2D(0, 1)},
	    {EKeys::S, FVector2D(0, -1)},
	    {EKeys::D, FVector2D(1, 0)},
	    {EKeys::A, FVector2D(-1, 0)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Key.ToString().Len());
		Listener->Values.Empty();
		Press(Case.Key);
		Frame();
		Release(Case.Key);
		// Lets the key go before the next case, so two keys never add up. The count of 1 below
		// also shows that this frame raises no further Triggered.
		Frame();
		ASSERT_EQ(Listener->Values.Num(), 1);
		EXPECT_EQ(Listener->Values[0].GetValueType(), EInputActionValueType::Axis2D);
		EXPECT_EQ(Listener->Values[0].Get<FVector2D>(), Case.Expected);
	}

	// W and D together give both axes.
	Listener->Values.Empty();
	Press(EKeys::W);
	Press(EKeys::D);
	Frame();
	// Two mappings fire, but the action calls its listener once, with (0, 1) and (1, 0) added to
	// (1, 1). The sum is not scaled back to length one.
	ASSERT_EQ(Listener->Values.Num(), 1);
	EXPECT_EQ(Listener->Values[0].Get<FVector2D>(), FVector2D(1, 1));
	Listener->ConditionalBeginDestroy();
}

// Calls ModifyRaw directly with no player input and a zero delta, so modifiers must cope with a
// null PlayerInput.
TEST_F(FInputTest, ModifierDefaultsOnAUnitValue)
{
	// A settings screen describes a binding by running its modifiers on (1, 0, 0).
	UInputModifierNegate* Negate = NewObject<UInputModifierNegate>();
	UInputModifierSwizzleAxis* Swizzle = NewObject<UInputModifierSwizzleAxis>();
	UInputModifierScalar* Scalar = NewObject<UInputModifierScalar>();
	const FInputActionValue Unit(FVector(1, 0, 0));
	EXPECT_EQ(Negate->ModifyRaw(nullptr, Unit, 0).Get<FVector>(), FVector(-1, 0, 0));
	EXPECT_EQ(Swizzle->ModifyRaw(nullptr, Unit, 0).Get<FVector>(), FVector(0, 1, 0));
	EXPECT_EQ(Scalar->ModifyRaw(nullptr, Unit, 0).Get<FVector>(), FVector(1, 0, 0));

	const FInputActionValue Mixed(FVector(1, 2, 3));
	Negate->bY = false;
	// Only Y keeps its sign: (1, 2, 3) becomes (-1, 2, -3).
	EXPECT_EQ(Negate->ModifyRaw(nullptr, Mixed, 0).Get<FVector>(), FVector(-1, 2, -3));
	struct FCase
	{
		EInputAxisSwizzle Order;
		FVector Expected;
	};
	// The letters name the input component each output takes, so YZX turns (1, 2, 3) into (2, 3,
	// 1). Three different numbers keep YZX and ZXY from being mistaken for each other.
	for (const FCase& Case :
	     {FCase{EInputAxisSwizzle::YXZ, FVector(2, 1, 3)}, FCase{EInputAxisSwizzle::ZYX, FVector(3, 2, 1)},
	      FCase{EInputAxisSwizzle::XZY, FVector(1, 3, 2)}, FCase{EInputAxisSwizzle::YZX, FVector(2, 3, 1)},
	      FCase{EInputAxisSwizzle::ZXY, FVector(3, 1, 2)}})
	{
		// The loop leaves ZXY set, and the 1-D check further down depends on an order that moves X
		// to Y. Ending on XZY would keep the 1 on X and break it.
		Swizzle->Order = Case.Order;
		EXPECT_EQ(Swizzle->ModifyRaw(nullptr, Mixed, 0).Get<FVector>(), Case.Expected)
		    << static_cast<int>(Case.Order);
	}
	Scalar->Scalar = FVector(2, 0.5, -1);
	EXPECT_EQ(Scalar->ModifyRaw(nullptr, Mixed, 0).Get<FVector>(), FVector(2, 1, -3));
	// The value keeps its type: a 1-D value swizzled onto Y reads as zero.
	EXPECT_EQ(Swizzle->ModifyRaw(nullptr, FInputActionValue(1.0f), 0).Get<FVector>(), FVector(0, 0, 0));
	// The casts give the list a single element type, since the three pointers differ in class.
	for (UObject* Object :
	     {static_cast<UObject*>(Negate), static_cast<UObject*>(Swizzle), static_cast<UObject*>(Scalar)})
	{
		Object->ConditionalBeginDestroy();
	}
}

TEST_F(FInputTest, ChordedLookOnlyWhileTheRightButtonIsHeld)
{
	UInputAction* TurnCamera = MakeAction(EInputActionValueType::Boolean, TEXT("TurnCameraAction"));
	UInputAction* Look = MakeAction(EInputActionValueType::Axis2D, TEXT("LookAction"));
	// The look mapping comes first, so the chord's order does not follow the
	// mapping order.
	FEnhancedActionKeyMapping& LookMapping = Context->MapKey(Look, EKeys::Mouse2D);
	UInputModifierNegate* NegateY = NewObject<UInputModifierNegate>(Context);
	// Only Y is to be flipped, so the other two are switched off.
	NegateY->bX = false;
	NegateY->bZ = false;
	LookMapping.Modifiers.Add(NegateY);
	// The chord is implicit and adds to the default held condition, so Look needs both the right
	// button and a mouse movement that reaches the actuation threshold.
	UInputTriggerChordAction* Chord = NewObject<UInputTriggerChordAction>(Context);
	Chord->ChordAction = TurnCamera;
	LookMapping.Triggers.Add(Chord);
	Context->MapKey(TurnCamera, EKeys::RightMouseButton);
	Subsystem->AddMappingContext(Context, 0);

	TArray<FVector2D> Looks;
	Component->BindActionValueLambda(Look, ETriggerEvent::Triggered,
	                                 [&](const FInputActionValue& Value)
	                                 { Looks.Add(Value.Get<FVector2D>()); });

	MoveMouse(0, 4);
	Frame();
	EXPECT_EQ(Looks.Num(), 0) << "without the right button the mouse turns nothing";

	// The button goes down in the same frame as the movement, and Look already fires. That works
	// only if TurnCamera is evaluated before Look.
	Press(EKeys::RightMouseButton);
	// The two movements sum to (4, 4), and negating Y gives (4, -4).
	MoveMouse(3, 2);
	MoveMouse(1, 2);
	Frame();
	ASSERT_EQ(Looks.Num(), 1);
	EXPECT_EQ(Looks[0], FVector2D(4, -4)) << "a frame's movements add up; up becomes negative";

	// The button is still held, but movement is not carried into the next frame. The value falls
	// to zero, below the threshold, so the chord alone fires nothing.
	Frame();
	EXPECT_EQ(Looks.Num(), 1) << "a still mouse looks nowhere";
	EXPECT_EQ(PlayerInput->GetActionValue(Look).Get<FVector2D>(), FVector2D(0, 0));

	Release(EKeys::RightMouseButton);
	MoveMouse(5, 5);
	// The release and the movement share a frame, and the release wins: (5, 5) never reaches the
	// listener.
	Frame();
	EXPECT_EQ(Looks.Num(), 1);
}

TEST_F(FInputTest, InstancesCountTimeWhileActive)
{
	UInputAction* Jump = MakeAction(EInputActionValueType::Boolean, TEXT("JumpAction"));
	Context->MapKey(Jump, EKeys::SpaceBar);
	Subsystem->AddMappingContext(Context, 0);
	Frame();
	EXPECT_EQ(PlayerInput->FindActionInstanceData(Jump)->GetTriggerEvent(), ETriggerEvent::None);
	Press(EKeys::SpaceBar);
	// The frame that sees the press counts as well, so two frames give 2/60 of a second. Elapsed
	// and triggered time match because the default trigger fires from the first frame.
	Frame();
	Frame();
	const FInputActionInstance* Instance = PlayerInput->FindActionInstanceData(Jump);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetSourceAction(), Jump);
	EXPECT_TRUE(Instance->GetValue().Get<bool>());
	EXPECT_EQ(Instance->GetTriggerEvent(), ETriggerEvent::Triggered);
	EXPECT_FLOAT_EQ(Instance->GetElapsedTime(), 2 * FrameSeconds);
	EXPECT_FLOAT_EQ(Instance->GetTriggeredTime(), 2 * FrameSeconds);
	Release(EKeys::SpaceBar);
	Frame();
	// Instance was fetched before the release and is read again here, so frames must update the
	// instance in place. Elapsed time is already back to zero in the frame that reports Completed.
	EXPECT_EQ(Instance->GetTriggerEvent(), ETriggerEvent::Completed);
	EXPECT_FALSE(Instance->GetValue().Get<bool>());
	EXPECT_EQ(Instance->GetElapsedTime(), 0.0f);
}
