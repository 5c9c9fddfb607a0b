// The ten host interfaces: registered in the core module's package, each found at
// its own base of an object that implements them all, and none on one that does not.

#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelChatHost.h"
#include "VandrelChoiceHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelGatherHost.h"
#include "VandrelHosts.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelTalkHost.h"
#include "VandrelTestDriver.h"
#include "VandrelVendorHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records which operation each call reached, in the order of the interfaces' table.
class UVandrelTestAllHosts : public UObject,
                             public IVandrelCraftHost,
                             public IVandrelCombatHost,
                             public IVandrelChatHost,
                             public IVandrelTalkHost,
                             public IVandrelVendorHost,
                             public IVandrelLootHost,
                             public IVandrelGatherHost,
                             public IVandrelLogoutHost,
                             public IVandrelChoiceHost,
                             public IVandrelEquipHost
{
	DECLARE_VANDREL_CLASS(UVandrelTestAllHosts, UObject)

public:
	// Appended to and never cleared, so comparing the whole list catches a missing, extra or
	// misrouted call as well as a wrong order.
	std::vector<std::string> Calls;
	// Held by value because the subject arrives by reference and may be a temporary that is gone
	// once the call returns.
	FString LastSubject;
	// Starts at -1 so that the roll id 7 sent by the test can't be mistaken for the initial value.
	int64 LastRollId = -1;

	void RequestCraft(APlayerController*, FName) override { Calls.push_back("RequestCraft"); }
	void CancelCraft(APlayerController*, FName) override { Calls.push_back("CancelCraft"); }
	void RequestAttack(APlayerController*, const FVandrelTargetChoice&) override
	{
		Calls.push_back("RequestAttack");
	}
	void NoteCreatureDamaged(AVandrelCreature*, AController*, float) override
	{
		Calls.push_back("NoteCreatureDamaged");
	}
	void NoteCreatureKilled(AVandrelCreature*, AController*) override
	{
		Calls.push_back("NoteCreatureKilled");
	}
	void NoteCreatureDisengaged(AVandrelCreature*) override { Calls.push_back("NoteCreatureDisengaged"); }
	void RequestCast(APlayerController*, int32, const FVandrelTargetChoice&) override
	{
		Calls.push_back("RequestCast");
	}
	void RequestChat(APlayerController*, const FVandrelChatRequest&) override
	{
		Calls.push_back("RequestChat");
	}
	void RequestTalk(APlayerController*, FName) override { Calls.push_back("RequestTalk"); }
	void RequestTalkAct(APlayerController*, FName, FName, EVandrelTalkAct) override
	{
		Calls.push_back("RequestTalkAct");
	}
	void RequestVendorTrade(APlayerController*, EVandrelVendorOperation, FName, const FString& Subject,
	                        int32) override
	{
		Calls.push_back("RequestVendorTrade");
		LastSubject = Subject;
	}
	void RequestLoot(APlayerController*, EVandrelLootAct, AVandrelCreature*, int64 RollId) override
	{
		Calls.push_back("RequestLoot");
		LastRollId = RollId;
	}
	void RequestGather(APlayerController*, AVandrelGatherNode*) override { Calls.push_back("RequestGather"); }
	// The one operation here that returns something. The two durations differ, so a result with
	// its fields swapped would show in the test that reads them back.
	FVandrelLogoutRules GetLogoutRules() override
	{
		Calls.push_back("GetLogoutRules");
		return FVandrelLogoutRules{true, 30.0, 15.0};
	}
	void RequestChoice(APlayerController*, FName, FName, FName) override { Calls.push_back("RequestChoice"); }
	void RequestWear(APlayerController*, const FString&, int32) override { Calls.push_back("RequestWear"); }
	void RequestTakeOff(APlayerController*, const FString&, int32, int32) override
	{
		Calls.push_back("RequestTakeOff");
	}
};

IMPLEMENT_VANDREL_CLASS(UVandrelTestAllHosts, VandrelCoreTests)
{
	// The C++ bases supply the overrides, while this chain declares the same interfaces to the
	// class object, which ImplementsInterface is asked about. An interface added to the base list
	// has to be added here too.
	Class.Implements<IVandrelCraftHost>()
	    .Implements<IVandrelCombatHost>()
	    .Implements<IVandrelChatHost>()
	    .Implements<IVandrelTalkHost>()
	    .Implements<IVandrelVendorHost>()
	    .Implements<IVandrelLootHost>()
	    .Implements<IVandrelGatherHost>()
	    .Implements<IVandrelLogoutHost>()
	    .Implements<IVandrelChoiceHost>()
	    .Implements<IVandrelEquipHost>();
}

namespace
{
// Pairs an interface's class object with the path it must be registered under. PathName may stay a
// bare pointer because the rows point at string literals, which live as long as the program.
struct FHostCase
{
	UClass* Class;
	const TCHAR* PathName;
};

// The order of the rows is part of the contract: EachIsFoundAtItsOwnBase pairs them by index with
// its own list of casts, so a row moved or inserted here must be moved or inserted there as well.
// The paths carry the class name without its U prefix.
std::vector<FHostCase> AllHosts()
{
	return {
	    {UVandrelCraftHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelCraftHost")},
	    {UVandrelCombatHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelCombatHost")},
	    {UVandrelChatHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelChatHost")},
	    {UVandrelTalkHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelTalkHost")},
	    {UVandrelVendorHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelVendorHost")},
	    {UVandrelLootHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelLootHost")},
	    {UVandrelGatherHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelGatherHost")},
	    {UVandrelLogoutHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelLogoutHost")},
	    {UVandrelChoiceHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelChoiceHost")},
	    {UVandrelEquipHost::StaticClass(), TEXT("/Script/VandrelCore.VandrelEquipHost")},
	};
}

// Checks the registration alone, without creating any host object.
TEST(VandrelHostInterfaces, AreAbstractInterfacesOfTheCorePackage)
{
	for (const FHostCase& Host : AllHosts())
	{
		// Asserted rather than expected, because the checks below call through the pointer.
		ASSERT_NE(Host.Class, nullptr);
		// The path includes the package, so a class registered under another module's package
		// would fail here even with the right name.
		EXPECT_EQ(Host.Class->GetPathName(), FString(Host.PathName));
		EXPECT_TRUE(Host.Class->IsChildOf(UInterface::StaticClass())) << Host.Class->GetName().ToUtf8();
		EXPECT_TRUE(Host.Class->GetClassFlags() & CLASS_Abstract) << Host.Class->GetName().ToUtf8();
	}
}

// Goes from the outside in: first the class must claim each interface, then the cast and the
// address lookup must agree on where it lies in the object, and last a call through each one must
// land in the right override.
TEST(VandrelHostInterfaces, EachIsFoundAtItsOwnBase)
{
	UVandrelTestAllHosts* Hosts = NewObject<UVandrelTestAllHosts>();
	// From here on the object is known just as a UObject, so each cast has to find its interface
	// at run time.
	UObject* Object = Hosts;
	for (const FHostCase& Host : AllHosts())
	{
		EXPECT_TRUE(Hosts->GetClass()->ImplementsInterface(Host.Class)) << Host.Class->GetName().ToUtf8();
	}
	// Turning an interface pointer into void* keeps its adjusted address inside the object, which
	// makes bases of unrelated types comparable. The entries must follow the order of AllHosts.
	const std::vector<void*> Bases = {Cast<IVandrelCraftHost>(Object),  Cast<IVandrelCombatHost>(Object),
	                                  Cast<IVandrelChatHost>(Object),   Cast<IVandrelTalkHost>(Object),
	                                  Cast<IVandrelVendorHost>(Object), Cast<IVandrelLootHost>(Object),
	                                  Cast<IVandrelGatherHost>(Object), Cast<IVandrelLogoutHost>(Object),
	                                  Cast<IVandrelChoiceHost>(Object), Cast<IVandrelEquipHost>(Object)};
	const std::vector<FHostCase> Classes = AllHosts();
	for (size_t Index = 0; Index < Bases.size(); ++Index)
	{
		// Without this stop, a failed cast and a failed address lookup would both be null and pass
		// the comparison below as equal.
		ASSERT_NE(Bases[Index], nullptr) << Index;
		EXPECT_EQ(Object->GetInterfaceAddress(Classes[Index].Class), Bases[Index]) << Index;
		// Compares with the earlier entries alone, so each pair is checked once: 45 pairs for ten
		// interfaces. Two interfaces sharing an address would mean that calls through one run on
		// the other's table of functions.
		for (size_t Other = 0; Other < Index; ++Other)
		{
			EXPECT_NE(Bases[Index], Bases[Other]) << Index << " aliases " << Other;
		}
	}

	// A call through one interface reaches that interface's own operation.
	Cast<IVandrelCraftHost>(Object)->CancelCraft(nullptr, FName(TEXT("cancelled")));
	// Null players and default arguments will do, since the recorder ignores most of them. Where
	// it overrides several operations of an interface, the one called is not the first, so
	// dispatch that always took the first would be noticed.
	Cast<IVandrelCombatHost>(Object)->RequestCast(nullptr, 2, FVandrelTargetChoice());
	Cast<IVandrelChatHost>(Object)->RequestChat(nullptr, FVandrelChatRequest());
	Cast<IVandrelTalkHost>(Object)->RequestTalkAct(nullptr, NAME_None, NAME_None, EVandrelTalkAct::TurnIn);
	Cast<IVandrelVendorHost>(Object)->RequestVendorTrade(nullptr, EVandrelVendorOperation::Buy,
	                                                     FName(TEXT("b_smith")), TEXT("food_bread"), 2);
	Cast<IVandrelLootHost>(Object)->RequestLoot(nullptr, EVandrelLootAct::Take, nullptr, 7);
	Cast<IVandrelGatherHost>(Object)->RequestGather(nullptr, nullptr);
	const FVandrelLogoutRules Rules = Cast<IVandrelLogoutHost>(Object)->GetLogoutRules();
	Cast<IVandrelChoiceHost>(Object)->RequestChoice(nullptr, NAME_None, NAME_None, NAME_None);
	Cast<IVandrelEquipHost>(Object)->RequestTakeOff(nullptr, TEXT("inst-1"), 0, 3);
	const std::vector<std::string> Expected = {
	    "CancelCraft", "RequestCast",   "RequestChat",    "RequestTalkAct", "RequestVendorTrade",
	    "RequestLoot", "RequestGather", "GetLogoutRules", "RequestChoice",  "RequestTakeOff"};
	// The list must hold exactly these ten names in call order, one for each interface.
	EXPECT_EQ(Hosts->Calls, Expected);
	EXPECT_EQ(Hosts->LastSubject, FString(TEXT("food_bread")));
	EXPECT_EQ(Hosts->LastRollId, 7);
	EXPECT_TRUE(Rules.bTimed);
	EXPECT_EQ(Rules.LogoutSeconds, 30.0);
	EXPECT_EQ(Rules.DisengageSeconds, 15.0);
	Hosts->ConditionalBeginDestroy();
}

// The negative side: a plain object must give null both through the cast and through the address
// lookup, so that callers can use null as the sign of no host.
TEST(VandrelHostInterfaces, AnObjectThatImplementsNoneIsNoHost)
{
	UObject* Plain = NewObject<UObject>();
	EXPECT_EQ(Cast<IVandrelCraftHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelCombatHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelChatHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelTalkHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelVendorHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelLootHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelGatherHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelLogoutHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelChoiceHost>(Plain), nullptr);
	EXPECT_EQ(Cast<IVandrelEquipHost>(Plain), nullptr);
	for (const FHostCase& Host : AllHosts())
	{
		EXPECT_EQ(Plain->GetInterfaceAddress(Host.Class), nullptr);
	}
	// The static_cast gives the null a pointed-to type, which a bare nullptr lacks and the cast
	// needs to deduce its source. A null object must yield a null interface.
	EXPECT_EQ(Cast<IVandrelCraftHost>(static_cast<UObject*>(nullptr)), nullptr);
	Plain->ConditionalBeginDestroy();
}
} // namespace

// A game mode that hosts gathering and nothing else.
class AVandrelTestGatherGameMode : public AGameModeBase, public IVandrelGatherHost
{
	DECLARE_VANDREL_CLASS(AVandrelTestGatherGameMode, AGameModeBase)

public:
	// Lives on the game mode, so the test can see that a call made through the found interface
	// pointer reached this very object.
	int32 Requests = 0;
	void RequestGather(APlayerController*, AVandrelGatherNode*) override { ++Requests; }
};

IMPLEMENT_VANDREL_CLASS(AVandrelTestGatherGameMode, VandrelCoreTests)
{
	Class.Implements<IVandrelGatherHost>();
}

namespace
{
// Keeps one caller and changes the game mode of its world, so each lookup must reflect the mode
// set at that moment. The rest covers callers for which there is no authority game mode to ask.
TEST(VandrelHostInterfaces, AreFoundOnTheWorldsAuthorityGameModeOnly)
{
	FVandrelTestDriver Driver;
	UWorld* Zone = Driver.CreateWorld(NM_DedicatedServer);
	// A bare actor that implements no host itself: all it contributes is the world it stands in.
	AActor* Caller = Zone->SpawnActor<AActor>();
	EXPECT_EQ(VandrelHosts::Find<IVandrelGatherHost>(Caller), nullptr) << "no game mode yet";

	AVandrelTestGatherGameMode* Hosting = Zone->SpawnActor<AVandrelTestGatherGameMode>();
	Zone->SetAuthGameMode(Hosting);
	IVandrelGatherHost* Host = VandrelHosts::Find<IVandrelGatherHost>(Caller);
	// The static_cast applies the offset of the interface base, so the expected address is that of
	// the interface part and not the start of the actor. It is asserted because the next line
	// calls through Host.
	ASSERT_EQ(Host, static_cast<IVandrelGatherHost*>(Hosting));
	Host->RequestGather(nullptr, nullptr);
	EXPECT_EQ(Hosting->Requests, 1);
	EXPECT_EQ(VandrelHosts::Find<IVandrelCombatHost>(Caller), nullptr)
	    << "a host of one feature is no other's";

	// A game mode that hosts nothing, as the menu's, is judged afresh.
	Zone->SetAuthGameMode(Zone->SpawnActor<AGameModeBase>());
	// Same caller and same world as the successful lookup above, so an answer remembered from then
	// would fail here.
	EXPECT_EQ(VandrelHosts::Find<IVandrelGatherHost>(Caller), nullptr);

	// A client world has no authority game mode.
	UWorld* Client = Driver.CreateWorld(NM_Client);
	EXPECT_EQ(VandrelHosts::Find<IVandrelGatherHost>(Client->SpawnActor<AActor>()), nullptr);
	EXPECT_EQ(VandrelHosts::Find<IVandrelGatherHost>(nullptr), nullptr);
	// Unlike the null just before, this is a valid object, but it leads to no world and so to no
	// game mode.
	EXPECT_EQ(VandrelHosts::Find<IVandrelGatherHost>(NewObject<UObject>()), nullptr)
	    << "an object of no world";
}
} // namespace
