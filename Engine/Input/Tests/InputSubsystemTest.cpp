// The local player's input subsystem: contexts, priorities, options and rebuilds.

#include "InputTestFixture.h"

#include "Misc/OutputDeviceCapture.h"

TEST_F(FInputTest, RebuildIsServedNextFrameThenAnnounced)
{
	UInputTestListener* Listener = NewObject<UInputTestListener>();
	Subsystem->ControlMappingsRebuiltDelegate.AddDynamic(Listener, &UInputTestListener::OnRebuilt);
	UInputAction* Menu = MakeAction(EInputActionValueType::Boolean, TEXT("MenuAction"));
	Context->MapKey(Menu, EKeys::Escape);

	// The context is recorded at once, but the player input gets its mappings only in the next
	// frame, hence the count of 0 below.
	Subsystem->AddMappingContext(Context, 0);
	EXPECT_TRUE(Subsystem->HasMappingContext(Context));
	EXPECT_EQ(Listener->Rebuilds, 0);
	EXPECT_EQ(PlayerInput->GetEnhancedActionMappings().Num(), 0);
	// Requests before the frame merge into one rebuild.
	Subsystem->RequestRebuildControlMappings();
	// The add and the explicit request are both served here, and the delegate fires once.
	Frame();
	EXPECT_EQ(Listener->Rebuilds, 1);
	EXPECT_EQ(PlayerInput->GetEnhancedActionMappings().Num(), 1);
	Frame();
	EXPECT_EQ(Listener->Rebuilds, 1);

	// A key changed in place reaches the player input with the next rebuild.
	Context->GetMapping(0).Key = EKeys::P;
	FModifyContextOptions Now;
	// Makes the rebuild happen inside the call, so the count is 2 before another frame runs.
	Now.bForceImmediately = true;
	Subsystem->RequestRebuildControlMappings(Now);
	EXPECT_EQ(Listener->Rebuilds, 2);
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Menu), TArray<FKey>({EKeys::P}));
	Frame();
	EXPECT_EQ(Listener->Rebuilds, 2) << "a forced rebuild leaves nothing pending";

	Subsystem->RemoveMappingContext(Context);
	Frame();
	EXPECT_FALSE(Subsystem->HasMappingContext(Context));
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Menu).Num(), 0);
	// The removal used default options, so it was served by the frame above as the third rebuild.
	EXPECT_EQ(Listener->Rebuilds, 3);
	// Removing what is not there asks for nothing.
	Subsystem->RemoveMappingContext(Context);
	Frame();
	EXPECT_EQ(Listener->Rebuilds, 3);
	Listener->ConditionalBeginDestroy();
}

TEST_F(FInputTest, HigherPriorityContextTakesASharedKey)
{
	UInputAction* Menu = MakeAction(EInputActionValueType::Boolean, TEXT("MenuAction"));
	UInputAction* Close = MakeAction(EInputActionValueType::Boolean, TEXT("CloseAction"));
	UInputAction* Journal = MakeAction(EInputActionValueType::Boolean, TEXT("JournalAction"));
	UInputMappingContext* Panel = NewObject<UInputMappingContext>(Context);
	Context->MapKey(Menu, EKeys::Escape);
	Context->MapKey(Journal, EKeys::J);
	Panel->MapKey(Close, EKeys::Escape);

	Subsystem->AddMappingContext(Context, 0);
	Subsystem->AddMappingContext(Panel, 1);
	// Starts at a value the panel does not have, so reading 1 shows that the call wrote it.
	int32 Priority = -1;
	EXPECT_TRUE(Subsystem->HasMappingContext(Panel, Priority));
	EXPECT_EQ(Priority, 1);
	Frame();
	TArray<FString> Fired;
	for (UInputAction* Action : {Menu, Close, Journal})
	{
		Component->BindActionInstanceLambda(Action, ETriggerEvent::Started,
		                                    [&](const FInputActionInstance& Instance)
		                                    { Fired.Add(Instance.GetSourceAction()->GetName()); });
	}
	Press(EKeys::Escape);
	Press(EKeys::J);
	Frame();
	// Both contexts map Escape. The panel has priority 1 over 0 and Close consumes the key, so
	// Menu never sees it. J is mapped only in the lower context and still works.
	EXPECT_EQ(Fired, TArray<FString>({TEXT("CloseAction"), TEXT("JournalAction")}));

	// Lowering the panel below the game's context gives Escape back; an
	// action that does not consume input shares its key.
	Release(EKeys::Escape);
	// Adding a context again with another priority moves it. At -1 the panel comes after Menu,
	// which still consumes Escape, so the flag on Close makes no difference yet.
	Subsystem->AddMappingContext(Panel, -1);
	Close->bConsumeInput = false;
	Frame();
	Fired.Empty();
	Press(EKeys::Escape);
	Frame();
	EXPECT_EQ(Fired, TArray<FString>({TEXT("MenuAction")}));
	Release(EKeys::Escape);
	Menu->bConsumeInput = false;
	// Setting the flag goes through no subsystem call, so the test asks for the rebuild that
	// applies it. Menu then leaves Escape for Close in the lower context.
	Subsystem->RequestRebuildControlMappings();
	Frame();
	Fired.Empty();
	Press(EKeys::Escape);
	Frame();
	EXPECT_EQ(Fired, TArray<FString>({TEXT("MenuAction"), TEXT("CloseAction")}));

	Subsystem->ClearAllMappings();
	Frame();
	EXPECT_FALSE(Subsystem->HasMappingContext(Context));
	EXPECT_EQ(PlayerInput->GetEnhancedActionMappings().Num(), 0);
}

// Record binds before the context is added, so an event raised by the key already held could not
// be missed.
TEST_F(FInputTest, KeysHeldWhenAContextArrivesWaitForRelease)
{
	UInputAction* Attack = MakeAction(EInputActionValueType::Boolean, TEXT("AttackAction"));
	Context->MapKey(Attack, EKeys::F);
	Record(Attack);

	Press(EKeys::F);
	Subsystem->AddMappingContext(Context, 0);
	Frame();
	// The second frame shows that the key stays ignored for as long as it is held, not just in the
	// frame of the rebuild.
	Frame();
	EXPECT_EQ(TakeEvents(), "") << "F was held before the context came";
	Release(EKeys::F);
	// The release gets a frame of its own, so the next press counts as a new one.
	Frame();
	Press(EKeys::F);
	Frame();
	EXPECT_EQ(TakeEvents(), "Started Triggered");

	// Without the option a held key counts at once.
	Release(EKeys::F);
	Subsystem->RemoveMappingContext(Context);
	Frame();
	// Discards what the release and the removal raised, so the next check starts empty.
	TakeEvents();
	Press(EKeys::F);
	FModifyContextOptions Options;
	// F is again down before the context is added, as in the first half; only this option differs.
	Options.bIgnoreAllPressedKeysUntilRelease = false;
	Subsystem->AddMappingContext(Context, 0, Options);
	Frame();
	EXPECT_EQ(TakeEvents(), "Started Triggered");

	// Removing the context completes what it held; a flush releases keys.
	Subsystem->RemoveMappingContext(Context);
	Frame();
	EXPECT_EQ(TakeEvents(), "Completed");
	// Removing the context ended the action but left the key's own state alone. Only the flushing
	// rebuild below makes the key read as up, again in the next frame.
	EXPECT_TRUE(PlayerInput->IsInputKeyDown(EKeys::F));
	Subsystem->RequestRebuildControlMappings(FModifyContextOptions(),
	                                         EInputMappingRebuildType::RebuildWithFlush);
	Frame();
	EXPECT_FALSE(PlayerInput->IsInputKeyDown(EKeys::F));
}

TEST_F(FInputTest, ContextsWaitForAPlayerInputAndRefuseNull)
{
	UEnhancedInputLocalPlayerSubsystem* Early = NewObject<UEnhancedInputLocalPlayerSubsystem>();
	UInputAction* Jump = MakeAction(EInputActionValueType::Boolean, TEXT("JumpAction"));
	Context->MapKey(Jump, EKeys::SpaceBar);
	// Must exist before the null call, so that it catches the message.
	FOutputDeviceCapture Capture;
	Early->AddMappingContext(nullptr, 0);
	EXPECT_EQ(Capture.CountContaining(TEXT("AddMappingContext was called with no mapping context")), 1);
	EXPECT_FALSE(Early->HasMappingContext(nullptr));
	// The context is kept although there is no player input yet, and the query returns an empty
	// list.
	Early->AddMappingContext(Context, 0);
	EXPECT_EQ(Early->GetPlayerInput(), nullptr);
	EXPECT_EQ(Early->QueryKeysMappedToAction(Jump).Num(), 0);

	UEnhancedPlayerInput* Later = NewObject<UEnhancedPlayerInput>();
	Early->SetPlayerInput(Later);
	// An empty component list is enough: the waiting context is applied as part of processing the
	// frame.
	Later->ProcessInputStack({}, FrameSeconds);
	EXPECT_EQ(Early->QueryKeysMappedToAction(Jump), TArray<FKey>({EKeys::SpaceBar}));
	// The subsystem goes first, and the frame below checks that the player input can run on
	// without it.
	Early->ConditionalBeginDestroy();
	Later->ProcessInputStack({}, FrameSeconds);
	Later->ConditionalBeginDestroy();
}

TEST_F(FInputTest, AContextDestroyedWithItsOwnerIsDroppedAndTheKeysItTookApplyAgain)
{
	// A pawn's context, its action and trigger belong to the pawn; a pawn
	// replaced on the player's machine takes them along while still added.
	UInputAction* Menu = MakeAction(EInputActionValueType::Boolean, TEXT("MenuAction"));
	UInputAction* Wave = MakeAction(EInputActionValueType::Boolean, TEXT("WaveAction"));
	Context->MapKey(Menu, EKeys::Escape);
	Context->MapKey(Wave, EKeys::SpaceBar);
	// Any object will do as the owner here, so the listener class plays the pawn.
	UObject* Pawn = NewObject<UInputTestListener>();
	UInputMappingContext* PawnContext = NewObject<UInputMappingContext>(Pawn);
	UInputAction* Jump =
	    NewObject<UInputAction>(Pawn, UInputAction::StaticClass(), FName(TEXT("JumpAction")));
	Jump->ValueType = EInputActionValueType::Boolean;
	// The trigger's outer is the pawn, not the context, so both go when the pawn is destroyed.
	PawnContext->MapKey(Jump, EKeys::SpaceBar).Triggers.Add(NewObject<UInputTriggerPressed>(Pawn));
	Subsystem->AddMappingContext(Context, 0);
	Subsystem->AddMappingContext(PawnContext, 1);
	Record(Wave);
	Frame();
	// The pawn's context takes the space bar.
	ASSERT_EQ(PlayerInput->GetEnhancedActionMappings().Num(), 2);
	EXPECT_TRUE(Subsystem->QueryKeysMappedToAction(Wave).IsEmpty());

	// Nobody calls RemoveMappingContext. The next frame has to notice that the context is gone and
	// rebuild from what remains.
	Pawn->ConditionalBeginDestroy();
	Frame();
	// The count is 2 before and after, first Menu and Jump, then Menu and Wave, so the queries
	// below are what tell the two states apart.
	EXPECT_EQ(PlayerInput->GetEnhancedActionMappings().Num(), 2);
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Menu), TArray<FKey>({EKeys::Escape}));
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Wave), TArray<FKey>({EKeys::SpaceBar}));
	Press(EKeys::SpaceBar);
	Frame();
	EXPECT_EQ(TakeEvents(), "Started Triggered");
}
