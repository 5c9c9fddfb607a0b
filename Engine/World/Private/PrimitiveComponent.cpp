/*
 * Holds a component's collision settings and keeps its entry in the world's collision index in
 * step with them. A profile name is looked up in a fixed table that supplies the enabled state,
 * object type and channel responses. UpdateBounds then adds, refreshes or removes the index entry;
 * it runs on registration and after a profile change, and does nothing while the component is
 * unregistered. Two components' responses are combined by taking the weaker one.
 */
#include "Components/PrimitiveComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/ClassBuilder.h"
#include "WorldLog.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UPrimitiveComponent, Engine) {}

namespace
{
// One row of the profile table: AllChannels is applied to the whole container first, then at most
// one channel is overridden.
struct FProfile
{
	const char* Name;
	ECollisionEnabled::Type Enabled;
	ECollisionChannel ObjectType;
	ECollisionResponse AllChannels;
	// A channel set apart from the rest, or ECC_MAX for none.
	ECollisionChannel Exception;
	// Read only when Exception names a real channel.
	ECollisionResponse ExceptionResponse;
};

// Pawn, for example, blocks each channel but Visibility, so a visibility trace passes through it.
const FProfile Profiles[] = {
    {"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECC_MAX, ECR_Ignore},
    {"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECC_MAX, ECR_Block},
    {"BlockAllDynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block, ECC_MAX, ECR_Block},
    {"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECC_MAX, ECR_Overlap},
    {"OverlapAllDynamic", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECC_MAX, ECR_Overlap},
    {"Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block, ECC_Visibility, ECR_Ignore},
    {"Trigger", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECC_MAX, ECR_Overlap},
    {"InvisibleWall", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECC_Visibility,
     ECR_Ignore},
};
} // namespace

// Fills in the settings only; the index entry is made later, through OnRegister.
UPrimitiveComponent::UPrimitiveComponent()
{
	SetCollisionProfileName(FName("BlockAllDynamic"));
}

void UPrimitiveComponent::OnRegister()
{
	Super::OnRegister();
	UpdateBounds();
}

void UPrimitiveComponent::OnUnregister()
{
	// The entry is dropped before the base class unregisters, so the index does not keep a pointer
	// to an unregistered component.
	UWorld* World = bInCollisionIndex ? GetWorld() : nullptr;
	if (World != nullptr)
	{
		World->RemoveFromCollisionIndex(this);
	}
	Super::OnUnregister();
}

void UPrimitiveComponent::UpdateBounds()
{
	// Only what queries can see is in the index: a component that has no query
	// collision and is not there costs nothing as it moves.
	const bool bQueries = CollisionEnabled == ECollisionEnabled::QueryOnly ||
	                      CollisionEnabled == ECollisionEnabled::QueryAndPhysics;
	// A component that has just lost query collision must get past this test while it is still
	// indexed: going from BlockAll to NoCollision leaves bQueries false and bInCollisionIndex
	// true, and the code below removes the entry.
	if (!IsRegistered() || (!bQueries && !bInCollisionIndex))
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		if (bQueries)
		{
			World->UpdateCollisionIndex(this);
		}
		else
		{
			World->RemoveFromCollisionIndex(this);
		}
	}
}

// The owner's switch counts here but not in UpdateBounds, so an indexed component can still answer
// false.
bool UPrimitiveComponent::IsQueryCollisionEnabled() const
{
	if (CollisionEnabled != ECollisionEnabled::QueryOnly &&
	    CollisionEnabled != ECollisionEnabled::QueryAndPhysics)
	{
		return false;
	}
	const AActor* Owner = GetOwner();
	return Owner == nullptr || Owner->GetActorEnableCollision();
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel,
                                                        ECollisionResponse NewResponse)
{
	if (Channel < ECC_MAX)
	{
		Responses.SetResponse(Channel, NewResponse);
	}
}

// Responses do not decide index membership, so the response setters need no UpdateBounds. They
// also leave CollisionProfileName as it is.
void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
	Responses.SetAllChannels(NewResponse);
}

void UPrimitiveComponent::SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses)
{
	Responses = NewResponses;
}

ECollisionResponse UPrimitiveComponent::GetCollisionResponseToChannel(ECollisionChannel Channel) const
{
	// A channel out of range is answered with ignore, just as SetCollisionResponseToChannel drops
	// it.
	return Channel < ECC_MAX ? Responses.GetResponse(Channel) : ECR_Ignore;
}

// The outputs are written only on a match. SetCollisionProfileName relies on this when it passes
// its own members: an unknown name changes nothing.
bool UPrimitiveComponent::GetProfileSettings(FName ProfileName, ECollisionEnabled::Type& OutEnabled,
                                             ECollisionChannel& OutObjectType,
                                             FCollisionResponseContainer& OutResponses)
{
	for (const FProfile& Profile : Profiles)
	{
		if (ProfileName == FName(Profile.Name))
		{
			OutEnabled = Profile.Enabled;
			OutObjectType = Profile.ObjectType;
			// Must come before the exception, which it would otherwise overwrite.
			OutResponses.SetAllChannels(Profile.AllChannels);
			if (Profile.Exception != ECC_MAX)
			{
				OutResponses.SetResponse(Profile.Exception, Profile.ExceptionResponse);
			}
			return true;
		}
	}
	return false;
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps)
{
	if (!GetProfileSettings(InCollisionProfileName, CollisionEnabled, ObjectType, Responses))
	{
		UE_LOG(LogWorld, Warning,
		       TEXT("%s: there is no collision profile named %s; the collision settings stay as they were"),
		       *GetName(), *InCollisionProfileName.ToString());
		return;
	}
	CollisionProfileName = InCollisionProfileName;
	UpdateBounds();
}

// Relies on the enum rising from ignore through overlap to block: if A blocks B's type but B
// overlaps A's, the pair overlaps, and ignore on either side wins.
ECollisionResponse UPrimitiveComponent::GetMutualResponse(const UPrimitiveComponent& A,
                                                          const UPrimitiveComponent& B)
{
	return std::min(A.GetCollisionResponseToChannel(B.GetCollisionObjectType()),
	                B.GetCollisionResponseToChannel(A.GetCollisionObjectType()));
}
