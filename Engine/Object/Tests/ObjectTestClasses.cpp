/*
 * Registers the object-model tests' classes with the class system and gives their methods bodies
 * that leave evidence. Each registration block binds names to members, so config values and calls
 * by name can reach them. Called functions append to arrays on the object, or set a property, and
 * tests read those afterwards. The constructor and the post-init hook each copy the same config
 * value, which shows what was loaded between them.
 */
#include "ObjectTestClasses.h"

IMPLEMENT_VANDREL_CLASS(UTestGreeterHost, ObjectTests) {}
IMPLEMENT_VANDREL_CLASS(UTestCounterHost, ObjectTests) {}

IMPLEMENT_VANDREL_CLASS(UTestThing, ObjectTests)
{
	// NotConfig is left out on purpose, so config must not touch it. NotExec is registered with
	// Function rather than Exec, unlike the two entries after it.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("MaxPlayers"), &UTestThing::MaxPlayers)
	    .Config(TEXT("PeriodicSaveSeconds"), &UTestThing::PeriodicSaveSeconds)
	    .Config(TEXT("Scale"), &UTestThing::Scale)
	    .Config(TEXT("bInvertLookPitch"), &UTestThing::bInvertLookPitch)
	    .Config(TEXT("BaseUrl"), &UTestThing::BaseUrl)
	    .Config(TEXT("RegionId"), &UTestThing::RegionId)
	    .Config(TEXT("Mood"), &UTestThing::Mood)
	    .Config(TEXT("UntrackedQuests"), &UTestThing::UntrackedQuests)
	    .Config(TEXT("KeyOverrides"), &UTestThing::KeyOverrides)
	    .Function(TEXT("HandleContentReady"), &UTestThing::HandleContentReady)
	    .Function(TEXT("HandleTwo"), &UTestThing::HandleTwo)
	    .Function(TEXT("NotExec"), &UTestThing::NotExec)
	    .Exec(TEXT("SetInvertLook"), &UTestThing::SetInvertLook)
	    .Exec(TEXT("RenameRegion"), &UTestThing::RenameRegion);
}

UTestThing::UTestThing()
{
	// Member initializers have already run here, so this records 150, whatever config holds.
	MaxPlayersSeenByConstructor = MaxPlayers;
}

void UTestThing::PostInitProperties()
{
	MaxPlayersSeenByPostInit = MaxPlayers;
	bPostInitSawConfig = true;
}

void UTestThing::HandleContentReady(int32 Version)
{
	ContentVersions.Add(Version);
}

void UTestThing::HandleTwo(const FString& Text, float Number)
{
	Calls.Add(FString::Printf(TEXT("HandleTwo %s %g"), *Text, Number));
}

void UTestThing::SetInvertLook(int32 bInvert)
{
	// Any nonzero argument turns it on: 2 and -1 count as true.
	bInvertLookPitch = bInvert != 0;
}

void UTestThing::RenameRegion(FName NewRegion, FString Reason)
{
	RegionId = NewRegion;
	Calls.Add(FString::Printf(TEXT("RenameRegion %s (%s)"), *NewRegion.ToString(), *Reason));
}

void UTestThing::NotExec(int32 Value)
{
	Calls.Add(FString::Printf(TEXT("NotExec %d"), Value));
}

IMPLEMENT_VANDREL_CLASS(UTestDerivedThing, ObjectTests)
{
	Class.Implements<ITestGreeterHost>().Implements<ITestCounterHost>();
}

IMPLEMENT_VANDREL_CLASS(UTestAbstractThing, ObjectTests)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UTestPureThing, ObjectTests) {}

TArray<FString>* UTestOwner::DestroyLog = nullptr;

IMPLEMENT_VANDREL_CLASS(UTestOwner, ObjectTests) {}

UTestOwner::UTestOwner()
{
	// First is created before Second; both take this object as their outer.
	First = CreateDefaultSubobject<UTestThing>(TEXT("First"));
	Second = CreateDefaultSubobject<UTestThing>(TEXT("Second"));
}

void UTestOwner::BeginDestroy()
{
	// The log is shared by all owners and null by default. A test that points it at a local array
	// must set it back to null before that array goes away.
	if (DestroyLog != nullptr)
	{
		// Inner objects are still alive when their outer's destruction begins.
		DestroyLog->Add(FString::Printf(TEXT("%s (first alive: %s)"), *GetName(),
		                                IsValid(First) ? TEXT("yes") : TEXT("no")));
	}
}

IMPLEMENT_VANDREL_CLASS(UTestRemote, ObjectTests)
{
	Class
	    .Server(TEXT("ServerRequestGather"), &UTestRemote::ServerRequestGather_Implementation,
	            &UTestRemote::ServerRequestGather_Validate)
	    .Client(TEXT("ClientGatherAnswered"), &UTestRemote::ClientGatherAnswered_Implementation);
}

void UTestRemote::ServerRequestGather_Implementation(FName NodeId, int32 Quantity)
{
	Received.Add(FString::Printf(TEXT("gather %s x%d"), *NodeId.ToString(), Quantity));
}

bool UTestRemote::ServerRequestGather_Validate(FName NodeId, int32 Quantity)
{
	// Accepts quantities 1 to 9999 for a named node; 0, 10000 or a None name is refused.
	return !NodeId.IsNone() && Quantity >= 1 && Quantity <= 9999;
}

void UTestRemote::ClientGatherAnswered_Implementation(const FString& Answer)
{
	Received.Add(Answer);
}
