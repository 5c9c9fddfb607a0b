#pragma once

// Small classes the object-model tests register, each with its registration
// block in ObjectTestClasses.cpp, as a game class would have.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Records/Record.h"
#include "UObject/CoreUObject.h"

VANDREL_ENUM(ETestMood, uint8, Calm, Eager = 4, Sullen);

// A record saved in config, one array element per line in its struct text.
struct FTestKeyOverride
{
	FName ActionName;
	FString DefaultKey;
	FString OverrideKey;
	TArray<int32> Chord;

	VANDREL_RECORD(FTestKeyOverride, ActionName, DefaultKey, OverrideKey, Chord);
};

class UTestGreeterHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UTestGreeterHost, UInterface)
};

class ITestGreeterHost
{
	DECLARE_VANDREL_INTERFACE(ITestGreeterHost, UTestGreeterHost)
	virtual FString Greet() const = 0;
};

class UTestCounterHost : public UInterface
{
	DECLARE_VANDREL_CLASS(UTestCounterHost, UInterface)
};

class ITestCounterHost
{
	DECLARE_VANDREL_INTERFACE(ITestCounterHost, UTestCounterHost)
	virtual int32 Count() const = 0;
};

// A config class with one member of each config type.
class UTestThing : public UObject
{
	DECLARE_VANDREL_CLASS(UTestThing, UObject)

public:
	UTestThing();

	int32 MaxPlayers = 150;
	float PeriodicSaveSeconds = 60.0f;
	double Scale = 1.5;
	bool bInvertLookPitch = false;
	FString BaseUrl = TEXT("https://default.invalid");
	FName RegionId;
	ETestMood Mood = ETestMood::Calm;
	TArray<FString> UntrackedQuests;
	TArray<FTestKeyOverride> KeyOverrides;

	// Not a config property: stays as the constructor left it.
	int32 NotConfig = 7;

	// What the constructor saw of the object, to prove the order of construction.
	int32 MaxPlayersSeenByConstructor = 0;
	bool bPostInitSawConfig = false;
	int32 MaxPlayersSeenByPostInit = 0;

	void PostInitProperties() override;

	// Functions by name.
	void HandleContentReady(int32 Version);
	void HandleTwo(const FString& Text, float Number);
	void SetInvertLook(int32 bInvert);
	void RenameRegion(FName NewRegion, FString Reason);
	void NotExec(int32 Value);

	TArray<int32> ContentVersions;
	TArray<FString> Calls;
};

// A subclass: inherits config properties, reads its own section.
class UTestDerivedThing : public UTestThing, public ITestGreeterHost, public ITestCounterHost
{
	DECLARE_VANDREL_CLASS(UTestDerivedThing, UTestThing)

public:
	FString Greet() const override { return TEXT("hello from ") + GetName(); }
	int32 Count() const override { return 42; }

	bool bDestroyed = false;
};

// Abstract in the registration block only: it has a default object, but no instances.
class UTestAbstractThing : public UObject
{
	DECLARE_VANDREL_CLASS(UTestAbstractThing, UObject)
};

// Abstract in C++: no default object, no instances.
class UTestPureThing : public UObject
{
	DECLARE_VANDREL_CLASS(UTestPureThing, UObject)

public:
	virtual void Required() = 0;
};

// Owns two sub-objects made in its constructor.
class UTestOwner : public UObject
{
	DECLARE_VANDREL_CLASS(UTestOwner, UObject)

public:
	UTestOwner();

	UTestThing* First = nullptr;
	UTestThing* Second = nullptr;
	void BeginDestroy() override;

	// Where the destruction order is written down.
	static TArray<FString>* DestroyLog;
};

// A remote call with validation, as the network layer will use it.
class UTestRemote : public UObject
{
	DECLARE_VANDREL_CLASS(UTestRemote, UObject)

public:
	void ServerRequestGather_Implementation(FName NodeId, int32 Quantity);
	bool ServerRequestGather_Validate(FName NodeId, int32 Quantity);
	void ClientGatherAnswered_Implementation(const FString& Answer);

	TArray<FString> Received;
};
