/*
 * Checks which subsystems a game instance and a local player create, in what order those start and
 * stop, and how one obtains another it depends on. The test classes write lines to a shared log
 * when they are initialised, deinitialised or told of a controller; the tests clear that log,
 * drive the owner through its life and compare what was written. Two flags are read when a class
 * is asked whether it should be created, so they must hold their values before the owner's Init.
 */
#include "EnhancedInputSubsystems.h"
#include "FrameworkTestTypes.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test subsystems exist only in game instances and local players of the test
// classes below, so that the other tests' instances stay as they are.

namespace
{
// The log outlives each test, so a test clears it before the steps whose lines it reads. It is
// handed out by reference so that callers can append and clear.
std::vector<std::string>& Log()
{
	static std::vector<std::string> Lines;
	return Lines;
}
// Stays off except around one Init call: while it is on, any UTestSubsystemGameInstance being
// initialised gets both cycle classes.
bool bCycleOn = false;
bool bDeclineOptional = true;
} // namespace

// Adds no behaviour. Its class alone is what UTestServiceBase looks for in the outer object.
class UTestSubsystemGameInstance : public UGameInstance
{
	DECLARE_VANDREL_CLASS(UTestSubsystemGameInstance, UGameInstance)
};
IMPLEMENT_VANDREL_CLASS(UTestSubsystemGameInstance, WorldTests) {}

class UTestSubsystemLocalPlayer : public ULocalPlayer
{
	DECLARE_VANDREL_CLASS(UTestSubsystemLocalPlayer, ULocalPlayer)
};
IMPLEMENT_VANDREL_CLASS(UTestSubsystemLocalPlayer, WorldTests) {}

// A base with two concrete kinds, one of which needs the other.
class UTestServiceBase : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UTestServiceBase, UGameInstanceSubsystem)

public:
	// Derived classes with a condition of their own combine it with this one, so none of them
	// appears in a plain game instance. A null Outer is declined.
	bool ShouldCreateSubsystem(UObject* Outer) const override
	{
		return Outer != nullptr && Outer->IsA<UTestSubsystemGameInstance>();
	}
	void Initialize(FSubsystemCollectionBase& Collection) override { Log().push_back("init " + Name()); }
	void Deinitialize() override { Log().push_back("deinit " + Name()); }
	// Narrows the class name character by character, which is enough for the plain ASCII names
	// used here. The name comes without the leading U, so the log reads "TestSheetService".
	std::string Name() const
	{
		std::string Out;
		for (TCHAR C : GetClass()->GetName())
		{
			Out += static_cast<char>(C);
		}
		return Out;
	}
};
IMPLEMENT_VANDREL_CLASS(UTestServiceBase, WorldTests)
{
	// Keeps the base from being created itself, while it can still be used to look up the
	// subsystems derived from it.
	Class.Abstract();
}

class UTestAdmissionService : public UTestServiceBase
{
	DECLARE_VANDREL_CLASS(UTestAdmissionService, UTestServiceBase)
};
IMPLEMENT_VANDREL_CLASS(UTestAdmissionService, WorldTests) {}

class UTestSheetService : public UTestServiceBase
{
	DECLARE_VANDREL_CLASS(UTestSheetService, UTestServiceBase)

public:
	UTestAdmissionService* Admission = nullptr;
	void Initialize(FSubsystemCollectionBase& Collection) override
	{
		// Asking for the dependency before calling Super puts "init TestAdmissionService" in the
		// log ahead of this class's own line, whichever of the two classes the collection reaches
		// first. With the two calls swapped, the order checked by the test would depend on the
		// collection.
		Admission = Collection.InitializeDependency<UTestAdmissionService>();
		Super::Initialize(Collection);
	}
};
IMPLEMENT_VANDREL_CLASS(UTestSheetService, WorldTests) {}

// Declines unless asked for.
class UTestOptionalService : public UTestServiceBase
{
	DECLARE_VANDREL_CLASS(UTestOptionalService, UTestServiceBase)

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override
	{
		// The flag is looked at first; when it is off, the base's rule about the outer object
		// still applies.
		return !bDeclineOptional && Super::ShouldCreateSubsystem(Outer);
	}
};
IMPLEMENT_VANDREL_CLASS(UTestOptionalService, WorldTests) {}

// Two that need each other, when the cycle is switched on.
class UTestCycleB;
class UTestCycleA : public UTestServiceBase
{
	DECLARE_VANDREL_CLASS(UTestCycleA, UTestServiceBase)

public:
	// Whatever the request for the other class returned, null if it was refused.
	UTestServiceBase* Other = nullptr;
	bool ShouldCreateSubsystem(UObject* Outer) const override
	{
		return bCycleOn && Super::ShouldCreateSubsystem(Outer);
	}
	// Defined after UTestCycleB, because its body needs that class complete and not just declared.
	void Initialize(FSubsystemCollectionBase& Collection) override;
};
class UTestCycleB : public UTestServiceBase
{
	DECLARE_VANDREL_CLASS(UTestCycleB, UTestServiceBase)

public:
	UTestServiceBase* Other = nullptr;
	bool ShouldCreateSubsystem(UObject* Outer) const override
	{
		return bCycleOn && Super::ShouldCreateSubsystem(Outer);
	}
	void Initialize(FSubsystemCollectionBase& Collection) override
	{
		// If A started first, it is still inside its own Initialize at this point, so the request
		// is refused and Other stays null. Initialisation carries on regardless, and both
		// subsystems end up existing.
		Other = Collection.InitializeDependency<UTestCycleA>();
		Super::Initialize(Collection);
	}
};
void UTestCycleA::Initialize(FSubsystemCollectionBase& Collection)
{
	Other = Collection.InitializeDependency<UTestCycleB>();
	Super::Initialize(Collection);
}
IMPLEMENT_VANDREL_CLASS(UTestCycleA, WorldTests) {}
IMPLEMENT_VANDREL_CLASS(UTestCycleB, WorldTests) {}

// A local-player subsystem of the test local player.
class UTestPanelListener : public ULocalPlayerSubsystem
{
	DECLARE_VANDREL_CLASS(UTestPanelListener, ULocalPlayerSubsystem)

public:
	// The outer object of a local-player subsystem is the player, not the game instance.
	bool ShouldCreateSubsystem(UObject* Outer) const override
	{
		return Outer != nullptr && Outer->IsA<UTestSubsystemLocalPlayer>();
	}
	void Initialize(FSubsystemCollectionBase& Collection) override { Log().push_back("init listener"); }
	void Deinitialize() override { Log().push_back("deinit listener"); }
	void PlayerControllerChanged(APlayerController* Controller) override
	{
		// The controller's input is in place by the time its subsystems hear of it.
		Log().push_back(std::string("controller ") + Controller->GetName().ToUtf8() +
		                (Controller->PlayerInput != nullptr ? " with input" : " without input"));
	}
};
IMPLEMENT_VANDREL_CLASS(UTestPanelListener, WorldTests) {}

TEST(Subsystems, MadeByTheirRulesDependenciesFirstAndGoneInReverse)
{
	Log().clear();
	bDeclineOptional = true;
	UTestSubsystemGameInstance* Instance = NewObject<UTestSubsystemGameInstance>();
	Instance->Init();

	auto* Sheet = Instance->GetSubsystem<UTestSheetService>();
	auto* Admission = Instance->GetSubsystem<UTestAdmissionService>();
	ASSERT_NE(Sheet, nullptr);
	ASSERT_NE(Admission, nullptr);
	EXPECT_EQ(Sheet->Admission, Admission);
	EXPECT_EQ(Sheet->GetGameInstance(), Instance);
	EXPECT_EQ(Sheet->GetOuter(), Instance);
	// Declined, abstract and switched-off classes are absent.
	EXPECT_EQ(Instance->GetSubsystem<UTestOptionalService>(), nullptr);
	EXPECT_EQ(Instance->GetSubsystem<UTestCycleA>(), nullptr);
	// The static form takes the instance as an argument and answers null for a null one.
	EXPECT_EQ(UGameInstance::GetSubsystem<UTestSheetService>(nullptr), nullptr);
	// Every one of a base class; the base asked for alone gives one of them.
	const TArray<UTestServiceBase*> All = Instance->GetSubsystemArray<UTestServiceBase>();
	// Two, because the optional class declined and the cycle classes are switched off, which
	// leaves the sheet and admission services.
	EXPECT_EQ(All.Num(), 2);
	EXPECT_TRUE(All.Contains(Sheet) && All.Contains(Admission));
	EXPECT_NE(Instance->GetSubsystem<UTestServiceBase>(), nullptr);

	// The admission service was made once, before the sheet service finished.
	const std::vector<std::string> Made(Log().begin(), Log().end());
	EXPECT_EQ(std::count(Made.begin(), Made.end(), "init TestAdmissionService"), 1);
	const auto AdmissionAt = std::find(Made.begin(), Made.end(), "init TestAdmissionService");
	const auto SheetAt = std::find(Made.begin(), Made.end(), "init TestSheetService");
	// A missing sheet line would leave SheetAt at the end, and the comparison below would then
	// pass for the wrong reason. A missing admission line needs no such check, as it makes that
	// comparison fail.
	ASSERT_NE(SheetAt, Made.end());
	EXPECT_LT(AdmissionAt, SheetAt);

	Log().clear();
	Instance->Shutdown();
	// The sheet service finished initialising last, so it goes first and can still rely on its
	// admission service while it shuts down.
	const std::vector<std::string> Expected = {"deinit TestSheetService", "deinit TestAdmissionService"};
	EXPECT_EQ(Log(), Expected);
	EXPECT_EQ(Instance->GetSubsystem<UTestSheetService>(), nullptr);
	Instance->ConditionalBeginDestroy();

	// A plain game instance has none of these.
	UGameInstance* Plain = NewObject<UGameInstance>();
	Plain->Init();
	EXPECT_EQ(Plain->GetSubsystem<UTestSheetService>(), nullptr);
	Plain->ConditionalBeginDestroy();
}

TEST(Subsystems, ADependencyCycleIsRefusedWithAnError)
{
	Log().clear();
	bCycleOn = true;
	// The capture has to exist before Init, since the refusal is logged during that call.
	FOutputDeviceCapture Capture;
	UTestSubsystemGameInstance* Instance = NewObject<UTestSubsystemGameInstance>();
	Instance->Init();
	// Switched off before the first assertion that can leave the test early; otherwise later tests
	// would get the cycle classes too. The subsystems already created are not affected.
	bCycleOn = false;

	auto* A = Instance->GetSubsystem<UTestCycleA>();
	auto* B = Instance->GetSubsystem<UTestCycleB>();
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);
	// Whichever started first got the other; the other's ask back was refused.
	EXPECT_TRUE((A->Other == B && B->Other == nullptr) || (B->Other == A && A->Other == nullptr));
	EXPECT_GT(Capture.CountContaining(TEXT("subsystem dependency cycle refused")), 0);
	Instance->ConditionalBeginDestroy();
}

TEST(Subsystems, LocalPlayersHaveTheirOwnAndTheInputSubsystem)
{
	Log().clear();
	UTestSubsystemGameInstance* Instance = NewObject<UTestSubsystemGameInstance>();
	Instance->Init();
	auto* Player = NewObject<UTestSubsystemLocalPlayer>(Instance);
	// Returns the player's index in the instance, 0 for the first one. Adding the same player
	// again gives INDEX_NONE and does not list it twice.
	EXPECT_EQ(Instance->AddLocalPlayer(Player, 0), 0);
	EXPECT_EQ(Instance->AddLocalPlayer(Player, 0), INDEX_NONE);
	auto* Listener = Player->GetSubsystem<UTestPanelListener>();
	ASSERT_NE(Listener, nullptr);
	EXPECT_EQ(Listener->GetLocalPlayer(), Player);
	auto* Input = Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
	ASSERT_NE(Input, nullptr);
	EXPECT_EQ(Input->GetLocalPlayer(), Player);
	EXPECT_EQ(Player->GetGameInstance(), Instance);
	EXPECT_EQ(Player->GetControllerId(), 0);
	// The platform user and the primary input device both follow from the controller id 0 given to
	// AddLocalPlayer.
	EXPECT_EQ(Player->GetPlatformUserId(), FPlatformUserId::CreateFromInternalId(0));
	EXPECT_EQ(Player->GetPrimaryInputDevice(), FInputDeviceId::CreateFromInternalId(0));

	// Each SetPlayer tells the player's subsystems, the same controller again too.
	Log().clear();
	// The log was cleared just before because adding the player had already written "init
	// listener" to it.
	APlayerController* Controller = NewObject<APlayerController>(Instance);
	Controller->SetPlayer(Player);
	Controller->SetPlayer(Player);
	const std::string Heard = std::string("controller ") + Controller->GetName().ToUtf8() + " with input";
	EXPECT_EQ(Log(), std::vector<std::string>({Heard, Heard}));
	EXPECT_EQ(Player->PlayerController, Controller);

	// A plain local player has the input subsystem and not the test one.
	ULocalPlayer* Plain = NewObject<ULocalPlayer>(Instance);
	Instance->AddLocalPlayer(Plain, 1);
	EXPECT_EQ(Plain->GetSubsystem<UTestPanelListener>(), nullptr);
	EXPECT_NE(Plain->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(), nullptr);
	// Players are listed in the order they were added.
	EXPECT_EQ(Instance->GetLocalPlayers(), TArray<ULocalPlayer*>({Player, Plain}));

	Log().clear();
	EXPECT_TRUE(Instance->RemoveLocalPlayer(Player));
	EXPECT_FALSE(Instance->RemoveLocalPlayer(Player));
	// Removal shuts down the player's subsystems at once, and the second, refused removal adds no
	// further line.
	EXPECT_EQ(Log(), std::vector<std::string>({"deinit listener"}));
	EXPECT_EQ(Player->GetSubsystem<UTestPanelListener>(), nullptr);
	// The remaining player moves up to first place, although it was added with controller id 1.
	EXPECT_EQ(Instance->GetFirstGamePlayer(), Plain);
	Instance->Shutdown();
	// Shutdown also drops the players that were never removed one by one.
	EXPECT_TRUE(Instance->GetLocalPlayers().IsEmpty());
	Instance->ConditionalBeginDestroy();
}
