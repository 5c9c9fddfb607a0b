#pragma once

// Maps from data. The map "/Game/Maps/<Name>" is the file Content/Maps/<Name>.json:
//
//   {
//     "GameMode": "/Script/VandrelServer.VandrelGameMode",     (optional: the map's own game mode)
//     "Actors": [
//       {"Class": "/Script/Engine.TargetPoint", "Name": "VN_ZoneFacts",
//        "Location": [0, 0, 0], "Rotation": [0, 90, 0], "Scale": [1, 1, 1],
//        "Tags": ["north_yaw:0"], "Properties": {"NodeId": "reed_bed_1"},
//        "Components": {"Mesh": {"bHiddenInGame": true}}},
//       {"Class": "/Script/Engine.Actor", "Name": "Wall_North", "Location": [0, 800, 100],
//        "Shape": {"Box": [600, 20, 200]}, "CollisionProfile": "BlockAll"}
//     ]
//   }
//
// Classes are C++ classes ("/Script/Module.Class") or classes made from data
// ("/Game/Folder/BP_Name.BP_Name_C"). Rotation is [Pitch, Yaw, Roll] in
// degrees. "Shape" gives the actor a simple collision shape ({"Box": half
// extent}, {"Sphere": radius} or {"Capsule": [radius, half height]}) with the
// profile "CollisionProfile" (BlockAll when absent): walls, floors and terrain
// that traces and movement meet. The shape becomes the actor's root when it has
// none, else it is attached to the root. Properties are set through the class's
// registered properties (see UObject/ObjectJson.h); "Components" sets
// properties of the actor's components by their names.
//
// A map that does not read (missing file, bad JSON, unknown key, class or
// profile, a name used twice, a value that does not read) is an error text, and
// nothing of it is left in the world.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Math/Transform.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

class FJsonObject;
class UClass;
class UWorld;
class AActor;

enum class EMapShape : uint8
{
	None,
	Box,
	Sphere,
	Capsule,
};

struct FMapActorData
{
	UClass* Class = nullptr;
	// None: a generated name.
	FName Name;
	FTransform Transform;
	TArray<FName> Tags;
	TSharedPtr<FJsonObject> Properties;
	// Component name -> its properties.
	TMap<FName, TSharedPtr<FJsonObject>> ComponentProperties;
	EMapShape Shape = EMapShape::None;
	// Box: half extent. Sphere: X is the radius. Capsule: X radius, Z half height.
	FVector ShapeSize = FVector::ZeroVector;
	FName CollisionProfile;
	// "Actors[3] (Wall_North)", for error texts.
	FString Describe;
};

struct FMapData
{
	// "/Game/Maps/Dezazar".
	FString PackageName;
	// "Dezazar".
	FString MapName;
	// The map's own game mode class, or null (the project's default applies).
	UClass* GameModeClass = nullptr;
	TArray<FMapActorData> Actors;
};

class FMapLoader
{
public:
	// "Dezazar", "/Game/Maps/Dezazar" or "/Game/Maps/Dezazar.Dezazar" -> "/Game/Maps/Dezazar";
	// empty when the text names no map.
	static FString GetMapPackageName(const FString& MapPackageOrName);
	// Whether the map's file exists.
	static bool DoesMapExist(const FString& MapPackageOrName);
	// Reads and checks the whole map; false with Error, Out untouched.
	static bool LoadMapData(const FString& MapPackageOrName, FMapData& Out, FString& Error);
	// Spawns the map's actors into World. False with Error when one cannot be
	// made; the actors spawned before it are destroyed again.
	static bool SpawnActors(UWorld* World, const FMapData& Data, FString& Error);
	static bool SpawnActors(UWorld* World, const FMapData& Data, FString& Error, TArray<AActor*>& OutActors);
};
