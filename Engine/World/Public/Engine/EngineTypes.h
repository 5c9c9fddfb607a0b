#pragma once

#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"

// Collision channels. A body has one object type (WorldStatic, WorldDynamic,
// Pawn, PhysicsBody, Vehicle, Destructible) and a response to every channel;
// Visibility and Camera are trace channels only. The game's own channels are the
// GameTraceChannels.
enum ECollisionChannel : uint8
{
	ECC_WorldStatic,
	ECC_WorldDynamic,
	ECC_Pawn,
	ECC_Visibility,
	ECC_Camera,
	ECC_PhysicsBody,
	ECC_Vehicle,
	ECC_Destructible,
	ECC_GameTraceChannel1,
	ECC_GameTraceChannel2,
	ECC_GameTraceChannel3,
	ECC_GameTraceChannel4,
	ECC_GameTraceChannel5,
	ECC_GameTraceChannel6,
	ECC_GameTraceChannel7,
	ECC_GameTraceChannel8,
	ECC_MAX,
};

// Ordered: the response between two parties is the lesser of what each asks.
enum ECollisionResponse : uint8
{
	ECR_Ignore,
	ECR_Overlap,
	ECR_Block,
	ECR_MAX,
};

namespace ECollisionEnabled
{
enum Type : uint8
{
	NoCollision,
	QueryOnly,
	PhysicsOnly,
	QueryAndPhysics,
};
}

// Why an actor or component stops playing.
namespace EEndPlayReason
{
enum Type : uint8
{
	// Destroy() was called on it.
	Destroyed,
	// Its world goes away because of travel to another map.
	LevelTransition,
	// The play session it belonged to ended (a test's or tool's world).
	EndPlayInEditor,
	// It was taken out of a world that lives on.
	RemovedFromWorld,
	// The program is shutting down.
	Quit,
};
}

// What spawning does when the new actor's root would collide where it stands.
enum class ESpawnActorCollisionHandlingMethod : uint8
{
	// The actor class's own default (AlwaysSpawn unless it says otherwise).
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding,
};

// An actor's part in replication. The networking layer sets the roles; until a
// world is networked every actor is its own authority.
enum ENetRole : uint8
{
	ROLE_None,
	ROLE_SimulatedProxy,
	ROLE_AutonomousProxy,
	ROLE_Authority,
	ROLE_MAX,
};

// Whether the networking layer looks at an actor every frame. A dormant actor
// is sent whole to a connection it becomes relevant to and then costs nothing
// until FlushNetDormancy (or ForceNetUpdate) sends what changed once.
enum ENetDormancy : uint8
{
	// Considered at its update frequency like any actor.
	DORM_Awake = 1,
	// Dormant from now on, once its state as it is has gone out.
	DORM_DormantAll = 2,
	// Dormant from the start (an actor of the map that seldom changes); the
	// first flush makes it DORM_DormantAll.
	DORM_Initial = 4,
};

// How a move treats physics and velocity. This layer has no physics, so the
// kinds differ only in what they report.
enum class ETeleportType : uint8
{
	None,
	TeleportPhysics,
	ResetPhysics,
};

// How attaching or detaching treats the child's transform.
enum class EAttachmentRule : uint8
{
	// Keep the relative transform as it is, so the world transform follows the parent.
	KeepRelative,
	// Keep the world transform; the relative transform is recomputed.
	KeepWorld,
	// Snap to the parent (or socket): the relative transform becomes identity.
	SnapToTarget,
};

enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
};

struct FAttachmentTransformRules
{
	EAttachmentRule LocationRule = EAttachmentRule::KeepRelative;
	EAttachmentRule RotationRule = EAttachmentRule::KeepRelative;
	EAttachmentRule ScaleRule = EAttachmentRule::KeepRelative;
	bool bWeldSimulatedBodies = false;

	FAttachmentTransformRules() = default;
	FAttachmentTransformRules(EAttachmentRule Rule, bool bInWeldSimulatedBodies)
	    : LocationRule(Rule), RotationRule(Rule), ScaleRule(Rule),
	      bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}

	static const FAttachmentTransformRules KeepRelativeTransform;
	static const FAttachmentTransformRules KeepWorldTransform;
	static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
	static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

struct FDetachmentTransformRules
{
	EDetachmentRule LocationRule = EDetachmentRule::KeepRelative;
	EDetachmentRule RotationRule = EDetachmentRule::KeepRelative;
	EDetachmentRule ScaleRule = EDetachmentRule::KeepRelative;
	bool bCallModify = true;

	FDetachmentTransformRules() = default;
	FDetachmentTransformRules(EDetachmentRule Rule, bool bInCallModify)
	    : LocationRule(Rule), RotationRule(Rule), ScaleRule(Rule), bCallModify(bInCallModify)
	{
	}

	static const FDetachmentTransformRules KeepRelativeTransform;
	static const FDetachmentTransformRules KeepWorldTransform;
};

// A response to every channel.
struct FCollisionResponseContainer
{
	ECollisionResponse EnumArray[ECC_MAX];

	explicit FCollisionResponseContainer(ECollisionResponse Default = ECR_Block) { SetAllChannels(Default); }

	void SetAllChannels(ECollisionResponse Response)
	{
		for (ECollisionResponse& Each : EnumArray)
		{
			Each = Response;
		}
	}
	void SetResponse(ECollisionChannel Channel, ECollisionResponse Response)
	{
		EnumArray[Channel] = Response;
	}
	ECollisionResponse GetResponse(ECollisionChannel Channel) const { return EnumArray[Channel]; }
};

namespace EComponentMobility
{
enum Type : uint8
{
	Static,
	Stationary,
	Movable,
};
}
