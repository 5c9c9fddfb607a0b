/*
 * Reads a map's JSON package into an FMapData and spawns its actors into a world. LoadMapData
 * checks the file first, resolving classes and collision profiles and refusing unknown keys, so
 * such faults are reported before anything is spawned. SpawnActors then creates each actor
 * deferred, applies its tags, properties and collision shape, and finishes it; a failure part way
 * destroys the actors made so far.
 */
#include "Engine/MapLoader.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SphereComponent.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/Paths.h"
#include "UObject/ObjectJson.h"
#include "UObject/UObjectGlobals.h"

#include <set>

namespace
{
const TCHAR* const MapsFolder = TEXT("/Game/Maps/");

// Succeeds only on an array of exactly Count numbers. Out may be partly written on failure, so its
// contents count only on success.
bool ReadNumbers(const FJsonValue& Value, int32 Count, double* Out)
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Value.TryGetArray(Array) || Array->Num() != Count)
	{
		return false;
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const TSharedPtr<FJsonValue>& Element = (*Array)[Index];
		// The type is checked as well, so text such as "5" is refused even if TryGetNumber would
		// convert it.
		if (!Element.IsValid() || Element->Type != EJson::Number || !Element->TryGetNumber(Out[Index]))
		{
			return false;
		}
	}
	return true;
}

// An absent key counts as success and leaves Out alone, so the caller's preset value is the
// default. Out is written only after all three numbers are read.
bool ReadVector(const FJsonObject& Entry, const TCHAR* Key, FVector& Out, FString& Error)
{
	const TSharedPtr<FJsonValue> Value = Entry.TryGetField(Key);
	if (!Value.IsValid())
	{
		return true;
	}
	double Numbers[3];
	if (!ReadNumbers(*Value, 3, Numbers))
	{
		Error = FString::Printf(TEXT("%s must be three numbers"), Key);
		return false;
	}
	Out = FVector(Numbers[0], Numbers[1], Numbers[2]);
	return true;
}

// Fills the shape, its size and its collision profile. Having no Shape key is a success that
// leaves the actor's shape as it was. Actor may be partly written on failure; LoadMapData drops it
// then.
bool ReadShape(const FJsonObject& Entry, FMapActorData& Actor, FString& Error)
{
	const TSharedPtr<FJsonObject>* Shape = nullptr;
	if (!Entry.HasField(TEXT("Shape")))
	{
		return true;
	}
	// Exactly one key is allowed, so an entry with both Box and Sphere is refused rather than
	// decided by the order of the tests below.
	if (!Entry.TryGetObjectField(TEXT("Shape"), Shape) || !Shape->IsValid() || (*Shape)->Values.Num() != 1)
	{
		Error = TEXT(
		    "Shape must be one of {\"Box\": [x, y, z]}, {\"Sphere\": radius}, {\"Capsule\": [radius, half "
		    "height]}");
		return false;
	}
	// Zeroed because a sphere fills only the first slot and a capsule the first two, while the
	// size check below reads all three.
	double Numbers[3] = {0.0, 0.0, 0.0};
	const TSharedPtr<FJsonValue> Box = (*Shape)->TryGetField(TEXT("Box"));
	const TSharedPtr<FJsonValue> Sphere = (*Shape)->TryGetField(TEXT("Sphere"));
	const TSharedPtr<FJsonValue> Capsule = (*Shape)->TryGetField(TEXT("Capsule"));
	bool bRead = false;
	if (Box.IsValid())
	{
		bRead = ReadNumbers(*Box, 3, Numbers);
		Actor.Shape = EMapShape::Box;
		Actor.ShapeSize = FVector(Numbers[0], Numbers[1], Numbers[2]);
	}
	else if (Sphere.IsValid())
	{
		bRead = Sphere->Type == EJson::Number && Sphere->TryGetNumber(Numbers[0]);
		Actor.Shape = EMapShape::Sphere;
		Actor.ShapeSize = FVector(Numbers[0], 0.0, 0.0);
	}
	else if (Capsule.IsValid())
	{
		bRead = ReadNumbers(*Capsule, 2, Numbers);
		Actor.Shape = EMapShape::Capsule;
		// The half height goes in Z and Y stays zero: {"Capsule": [40, 90]} gives (40, 0, 90),
		// which AddShape reads back as X and Z.
		Actor.ShapeSize = FVector(Numbers[0], 0.0, Numbers[1]);
	}
	if (!bRead || Numbers[0] <= 0.0 || Numbers[1] < 0.0 || Numbers[2] < 0.0 ||
	    (Actor.Shape == EMapShape::Box && (Numbers[1] <= 0.0 || Numbers[2] <= 0.0)))
	{
		Error = TEXT(
		    "Shape must be one of {\"Box\": [x, y, z]}, {\"Sphere\": radius}, {\"Capsule\": [radius, half "
		    "height]} with sizes above zero");
		return false;
	}
	FString Profile = TEXT("BlockAll");
	if (Entry.HasField(TEXT("CollisionProfile")) &&
	    !Entry.TryGetStringField(TEXT("CollisionProfile"), Profile))
	{
		Error = TEXT("CollisionProfile must be a profile name");
		return false;
	}
	ECollisionEnabled::Type Enabled;
	ECollisionChannel ObjectType;
	FCollisionResponseContainer Responses;
	// The settings read here are dropped; the call only proves that the profile exists, so a
	// misspelt name fails at load and not at spawn.
	if (!UPrimitiveComponent::GetProfileSettings(FName(Profile), Enabled, ObjectType, Responses))
	{
		Error = FString::Printf(TEXT("there is no collision profile %s"), *Profile);
		return false;
	}
	Actor.CollisionProfile = FName(Profile);
	return true;
}

// Checks and reads one actor entry, stopping at the first fault. Each failing path must set Error,
// because LoadMapData tells failure by the text and not by the returned value.
bool ReadActor(const FJsonObject& Entry, FMapActorData& Actor, FString& Error)
{
	// A new key must be added here as well as read below, or entries that use it are refused.
	static const std::set<FString> Known = {
	    TEXT("Class"), TEXT("Name"),       TEXT("Location"),   TEXT("Rotation"), TEXT("Scale"),
	    TEXT("Tags"),  TEXT("Properties"), TEXT("Components"), TEXT("Shape"),    TEXT("CollisionProfile")};
	for (const auto& Pair : Entry.Values)
	{
		if (Known.count(Pair.Key) == 0)
		{
			Error = FString::Printf(TEXT("unknown key %s"), *Pair.Key);
			return false;
		}
	}
	FString ClassPath;
	if (!Entry.TryGetStringField(TEXT("Class"), ClassPath) || ClassPath.IsEmpty())
	{
		Error = TEXT("it names no Class");
		return false;
	}
	Actor.Class = StaticLoadClass(AActor::StaticClass(), nullptr, *ClassPath, nullptr, LOAD_Quiet);
	if (Actor.Class == nullptr)
	{
		Error = FString::Printf(TEXT("its class %s is not a known actor class"), *ClassPath);
		return false;
	}
	if (!Actor.Class->CanCreateObjects())
	{
		Error = FString::Printf(TEXT("its class %s makes no actors"), *ClassPath);
		return false;
	}
	FString Name;
	if (Entry.HasField(TEXT("Name")))
	{
		// '.', ':' and '/' separate the parts of object paths, so a name holding one of them would
		// be ambiguous in a path.
		if (!Entry.TryGetStringField(TEXT("Name"), Name) || Name.IsEmpty() || Name.Contains(TEXT(".")) ||
		    Name.Contains(TEXT(":")) || Name.Contains(TEXT("/")) || Name.Contains(TEXT(" ")))
		{
			Error = TEXT("Name must be a name without '.', ':', '/' or blanks");
			return false;
		}
		Actor.Name = FName(Name);
	}
	FVector Location = FVector::ZeroVector;
	FVector Rotation = FVector::ZeroVector;
	FVector Scale(1.0, 1.0, 1.0);
	if (!ReadVector(Entry, TEXT("Location"), Location, Error) ||
	    !ReadVector(Entry, TEXT("Rotation"), Rotation, Error) ||
	    !ReadVector(Entry, TEXT("Scale"), Scale, Error))
	{
		return false;
	}
	// Rotation is listed as pitch, yaw, roll in degrees: [0, 90, 0] turns the actor 90 degrees in
	// yaw. A missing Scale stays at 1.
	Actor.Transform = FTransform(FRotator(Rotation.X, Rotation.Y, Rotation.Z).Quaternion(), Location, Scale);
	if (Entry.HasField(TEXT("Tags")))
	{
		TArray<FString> Tags;
		if (!Entry.TryGetStringArrayField(TEXT("Tags"), Tags))
		{
			Error = TEXT("Tags must be an array of names");
			return false;
		}
		for (const FString& Tag : Tags)
		{
			Actor.Tags.Add(FName(Tag));
		}
	}
	if (Entry.HasField(TEXT("Properties")) && !Entry.TryGetObjectField(TEXT("Properties"), Actor.Properties))
	{
		Error = TEXT("Properties must be an object");
		return false;
	}
	const TSharedPtr<FJsonObject>* Components = nullptr;
	if (Entry.HasField(TEXT("Components")))
	{
		if (!Entry.TryGetObjectField(TEXT("Components"), Components) || !Components->IsValid())
		{
			Error = TEXT("Components must be an object of component names");
			return false;
		}
		for (const auto& Pair : (*Components)->Values)
		{
			TSharedPtr<FJsonObject> Properties;
			if (!Pair.Value.IsValid() || !Pair.Value->TryGetObject(Properties) || !Properties.IsValid())
			{
				Error = FString::Printf(TEXT("Components.%s must be an object of properties"), *Pair.Key);
				return false;
			}
			Actor.ComponentProperties.Add(FName(Pair.Key), Properties);
		}
	}
	return ReadShape(Entry, Actor, Error);
}

UPrimitiveComponent* AddShape(AActor* Actor, const FMapActorData& Data)
{
	UShapeComponent* Shape = nullptr;
	switch (Data.Shape)
	{
	case EMapShape::Box:
	{
		UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("CollisionShape")));
		Box->InitBoxExtent(Data.ShapeSize);
		Shape = Box;
		break;
	}
	case EMapShape::Sphere:
	{
		USphereComponent* Sphere = NewObject<USphereComponent>(Actor, FName(TEXT("CollisionShape")));
		Sphere->InitSphereRadius(static_cast<float>(Data.ShapeSize.X));
		Shape = Sphere;
		break;
	}
	case EMapShape::Capsule:
	{
		UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>(Actor, FName(TEXT("CollisionShape")));
		Capsule->InitCapsuleSize(static_cast<float>(Data.ShapeSize.X), static_cast<float>(Data.ShapeSize.Z));
		Shape = Capsule;
		break;
	}
	case EMapShape::None:
		return nullptr;
	}
	Shape->SetCollisionProfileName(Data.CollisionProfile);
	// With no root component the actor has nothing to hold its place, so the shape becomes the
	// root and takes the map's transform. Otherwise the shape hangs on the existing root, whose
	// placement it follows.
	if (Actor->GetRootComponent() == nullptr)
	{
		Actor->SetRootComponent(Shape);
		Shape->SetWorldTransform(Data.Transform);
	}
	else
	{
		Shape->SetupAttachment(Actor->GetRootComponent());
	}
	// Registered last, so it goes into the world with its profile, size and attachment already
	// set.
	Shape->RegisterComponent();
	return Shape;
}

// Applies the map's data to a spawned actor before its spawning is finished. Stops at the first
// error and leaves what was already applied, since SpawnActors destroys the actor in that case.
bool SetUpActor(AActor* Actor, const FMapActorData& Data, FString& Error)
{
	for (const FName& Tag : Data.Tags)
	{
		Actor->Tags.Add(Tag);
	}
	if (Data.Properties.IsValid() && !FObjectJson::SetProperties(Actor, *Data.Properties, Error))
	{
		return false;
	}
	for (const auto& Pair : Data.ComponentProperties)
	{
		UObject* Component = StaticFindObjectFast(nullptr, Actor, Pair.Key);
		if (Component == nullptr)
		{
			Error = FString::Printf(TEXT("%s has no component %s"), *Actor->GetClass()->GetName(),
			                        *Pair.Key.ToString());
			return false;
		}
		if (!FObjectJson::SetProperties(Component, *Pair.Value, Error))
		{
			return false;
		}
	}
	// Comes after the component properties, so a Components entry can't address the shape added
	// here.
	AddShape(Actor, Data);
	return true;
}
} // namespace

// Turns a short name, a package name or an object path into a package name, or an empty string if
// it is none of these. "Zone" becomes "/Game/Maps/Zone"; "/Game/Maps/Zone.Zone" gives the same;
// "/Game/Maps/Zone.Other" gives nothing.
FString FMapLoader::GetMapPackageName(const FString& MapPackageOrName)
{
	FString Text = MapPackageOrName.TrimStartAndEnd();
	if (Text.IsEmpty())
	{
		return FString();
	}
	if (!Text.StartsWith(TEXT("/")))
	{
		Text = MapsFolder + Text;
	}
	FString Left;
	FString Right;
	if (Text.Split(TEXT("."), &Left, &Right, ESearchCase::CaseSensitive))
	{
		// "/Game/Maps/Zone.Zone": the map's own object, nothing else.
		if (!Left.EndsWith(TEXT("/") + Right))
		{
			return FString();
		}
		Text = Left;
	}
	return FAssetRegistry::IsValidPackageName(Text) ? Text : FString();
}

bool FMapLoader::DoesMapExist(const FString& MapPackageOrName)
{
	const FString PackageName = GetMapPackageName(MapPackageOrName);
	FString File;
	return !PackageName.IsEmpty() && FAssetRegistry::Get().GetFilenameForPackage(PackageName, File) &&
	       FPaths::FileExists(File);
}

// Out is written only on success: everything is gathered in a local FMapData and moved at the end.
// The first fault ends the load.
bool FMapLoader::LoadMapData(const FString& MapPackageOrName, FMapData& Out, FString& Error)
{
	const FString PackageName = GetMapPackageName(MapPackageOrName);
	if (PackageName.IsEmpty())
	{
		Error = FString::Printf(TEXT("'%s' names no map"), *MapPackageOrName);
		return false;
	}
	TSharedPtr<FJsonObject> File;
	FString ReadError;
	if (!FAssetRegistry::Get().ReadPackageFile(PackageName, File, ReadError))
	{
		Error = FString::Printf(TEXT("map %s does not load: %s"), *PackageName, *ReadError);
		return false;
	}
	FMapData Data;
	Data.PackageName = PackageName;
	// Splits at the last '/', so "/Game/Maps/Zone" gives the map name "Zone".
	PackageName.Split(TEXT("/"), nullptr, &Data.MapName, ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	for (const auto& Pair : File->Values)
	{
		if (Pair.Key != TEXT("GameMode") && Pair.Key != TEXT("Actors"))
		{
			Error = FString::Printf(TEXT("map %s: unknown key %s"), *PackageName, *Pair.Key);
			return false;
		}
	}
	FString GameModePath;
	if (File->HasField(TEXT("GameMode")))
	{
		if (!File->TryGetStringField(TEXT("GameMode"), GameModePath))
		{
			Error = FString::Printf(TEXT("map %s: GameMode must be a class path"), *PackageName);
			return false;
		}
		if (!GameModePath.IsEmpty())
		{
			Data.GameModeClass =
			    StaticLoadClass(AActor::StaticClass(), nullptr, *GameModePath, nullptr, LOAD_Quiet);
			if (Data.GameModeClass == nullptr)
			{
				Error = FString::Printf(TEXT("map %s: its game mode %s is not a known actor class"),
				                        *PackageName, *GameModePath);
				return false;
			}
		}
	}
	const TArray<TSharedPtr<FJsonValue>>* Actors = nullptr;
	if (File->HasField(TEXT("Actors")) && !File->TryGetArrayField(TEXT("Actors"), Actors))
	{
		Error = FString::Printf(TEXT("map %s: Actors must be an array"), *PackageName);
		return false;
	}
	std::set<FName> Names;
	// Actors stays null when the key is missing, and the map then loads with no actors.
	for (int32 Index = 0; Actors != nullptr && Index < Actors->Num(); ++Index)
	{
		FMapActorData Actor;
		Actor.Describe = FString::Printf(TEXT("Actors[%d]"), Index);
		TSharedPtr<FJsonObject> Entry;
		FString ActorError;
		if (!(*Actors)[Index].IsValid() || !(*Actors)[Index]->TryGetObject(Entry) || !Entry.IsValid())
		{
			ActorError = TEXT("it is not an object");
		}
		else
		{
			FString NameText;
			// Taken ahead of ReadActor so that an error in this entry can name it, as in
			// "Actors[2] (Gate)".
			if (Entry->TryGetStringField(TEXT("Name"), NameText) && !NameText.IsEmpty())
			{
				Actor.Describe += FString::Printf(TEXT(" (%s)"), *NameText);
			}
			// insert gives false in second when the name was already there. Unnamed actors are
			// left out of the set, so a map can hold many of them.
			if (ReadActor(*Entry, Actor, ActorError) && !Actor.Name.IsNone() &&
			    !Names.insert(Actor.Name).second)
			{
				ActorError = TEXT("its name is used by an earlier actor");
			}
		}
		if (!ActorError.IsEmpty())
		{
			Error = FString::Printf(TEXT("map %s, %s: %s"), *PackageName, *Actor.Describe, *ActorError);
			return false;
		}
		Data.Actors.Add(std::move(Actor));
	}
	Out = std::move(Data);
	return true;
}

bool FMapLoader::SpawnActors(UWorld* World, const FMapData& Data, FString& Error)
{
	TArray<AActor*> Spawned;
	return SpawnActors(World, Data, Error, Spawned);
}

// Spawns in file order, all or nothing: OutActors is filled only on success.
bool FMapLoader::SpawnActors(UWorld* World, const FMapData& Data, FString& Error, TArray<AActor*>& OutActors)
{
	if (World == nullptr)
	{
		Error = TEXT("there is no world to spawn the map into");
		return false;
	}
	TArray<AActor*> Spawned;
	FString Failure;
	for (const FMapActorData& Each : Data.Actors)
	{
		// Names are checked against the world as well, since LoadMapData only compares them within
		// the map. A clash sets Failure, which skips the spawn and leads to the clean-up below.
		if (!Each.Name.IsNone() &&
		    StaticFindObjectFast(nullptr, World->PersistentLevel, Each.Name) != nullptr)
		{
			Failure = FString::Printf(TEXT("map %s, %s: the world already has an actor of that name"),
			                          *Data.PackageName, *Each.Describe);
		}
		FActorSpawnParameters Params;
		Params.Name = Each.Name;
		// Deferred, so that SetUpActor can apply the map's values before FinishSpawning completes
		// the actor.
		Params.bDeferConstruction = true;
		Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		// Placed actors belong to the map, not to the session.
		Params.ObjectFlags = RF_Public;
		AActor* Actor = Failure.IsEmpty() ? World->SpawnActor(Each.Class, &Each.Transform, Params) : nullptr;
		FString SetUpError;
		if (Actor != nullptr)
		{
			// Added before it is set up, so a failure in SetUpActor also destroys this half-made
			// actor.
			Spawned.Add(Actor);
			if (!SetUpActor(Actor, Each, SetUpError))
			{
				Failure =
				    FString::Printf(TEXT("map %s, %s: %s"), *Data.PackageName, *Each.Describe, *SetUpError);
			}
		}
		else if (Failure.IsEmpty())
		{
			Failure = FString::Printf(TEXT("map %s, %s: the world refused to spawn it"), *Data.PackageName,
			                          *Each.Describe);
		}
		if (!Failure.IsEmpty())
		{
			for (AActor* Made : Spawned)
			{
				Made->Destroy();
			}
			Error = Failure;
			return false;
		}
		Actor->FinishSpawning(Each.Transform);
	}
	OutActors = std::move(Spawned);
	return true;
}
