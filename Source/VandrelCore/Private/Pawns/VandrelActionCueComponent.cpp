/*
 * Carries short action cues, such as a swing or a death, from the zone to the clients that have
 * the actor. Send and SendThrottled find the component on an actor, PlayCue multicasts from the
 * authority, and each receiving process that is not a dedicated server logs the cue and broadcasts
 * it on one static delegate. Swings can go through a throttle that drops those coming too soon.
 * The namespaces at the end hold the words and the line format of the log.
 */
#include "VandrelActionCueComponent.h"

#include "GameFramework/Actor.h"
#include "HAL/PlatformTime.h"
#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelLog.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UVandrelActionCueComponent, VandrelCore)
{
	// The name must match the string MulticastActionCue gives to CallRemote.
	Class.ConfigFile(TEXT("Engine"))
	    .NetMulticast(TEXT("MulticastActionCue"),
	                  &UVandrelActionCueComponent::MulticastActionCue_Implementation, false);
}

// One delegate for every component in the process; the owner passed with each cue tells listeners
// whose it is.
FVandrelActionCueReceived UVandrelActionCueComponent::OnCueReceived;

namespace
{
// The role word and the name a received cue is logged with. Pawns of the game
// name themselves; any other owner is a plain actor under its object name.
void DescribeOwner(const AActor* Owner, uint8& OutRole, FString& OutName)
{
	// Owner must not be null: the fallback below reads its name. A creature returns early because
	// its line also carries a display name.
	if (const AVandrelCreature* Creature = Cast<AVandrelCreature>(Owner))
	{
		OutRole = EVandrelCueActorRole::Creature;
		OutName = FString::Printf(TEXT("%s '%s'"), *Creature->GetName(), *Creature->GetDisplayName());
		return;
	}
	OutRole = EVandrelCueActorRole::Actor;
	OutName = Owner->GetName();
	if (const AVandrelCharacter* Character = Cast<AVandrelCharacter>(Owner))
	{
		OutRole = Character->IsLocallyControlled() ? EVandrelCueActorRole::LocalPlayer
		                                           : EVandrelCueActorRole::RemotePlayer;
	}
}
} // namespace

UVandrelActionCueComponent::UVandrelActionCueComponent()
{
	PrimaryComponentTick.bCanEverTick = false;
	// A multicast reaches clients only through a replicated component.
	SetIsReplicatedByDefault(true);
}

bool UVandrelActionCueComponent::PlayCue(EVandrelActionCueKind Kind, AActor* Other, float Amount, FName Tag)
{
	const AActor* Owner = GetOwner();
	// A client's call ends here with false, so a cue cannot start from a client's copy.
	if (Owner == nullptr || !Owner->HasAuthority())
	{
		return false;
	}
	const FVandrelActionCue Cue{Kind, Other, Amount, Tag};
	// Counts what is sent, throttled swings included, since they pass through here as well.
	++CuesSent;
	MulticastActionCue(Cue);
	return true;
}

bool UVandrelActionCueComponent::PlaySwingThrottled(AActor* Other, double MinIntervalSeconds)
{
	const AActor* Owner = GetOwner();
	if (Owner == nullptr || !Owner->HasAuthority())
	{
		return false;
	}
	const double Now = FPlatformTime::Seconds();
	// A swing that comes too soon is dropped, not queued, and does not move the deadline.
	if (!VandrelActionCue::IsSwingCueDue(Now, NextSwingCueSeconds))
	{
		return false;
	}
	// A negative interval counts as 0, so the deadline never lies in the past. With Now at 10.0
	// and an interval of 0.5, a swing at 10.3 is dropped and one at 10.5 goes out.
	NextSwingCueSeconds = Now + std::max(MinIntervalSeconds, 0.0);
	return PlayCue(EVandrelActionCueKind::Swing, Other, 0.f, NAME_None);
}

void UVandrelActionCueComponent::MulticastActionCue(const FVandrelActionCue& Cue)
{
	// Runs here on the zone and on every client that has the owner.
	UE::Net::CallRemote(this, TEXT("MulticastActionCue"), Cue);
}

void UVandrelActionCueComponent::MulticastActionCue_Implementation(const FVandrelActionCue& Cue)
{
	AActor* Owner = GetOwner();
	// The multicast also runs on the zone, where a dedicated server has nobody to show it to. A
	// listen server goes on, since it has a player of its own.
	if (Owner == nullptr || Owner->GetNetMode() == NM_DedicatedServer)
	{
		return;
	}
	// The names and the line are built only when they will be written. The broadcast stays outside
	// this test, so log settings cannot silence cues.
	if (UE_LOG_ACTIVE(LogVandrel, Log))
	{
		uint8 Role = EVandrelCueActorRole::Actor;
		FString Name;
		DescribeOwner(Owner, Role, Name);
		const FString OtherName = Cue.Other != nullptr ? Cue.Other->GetName() : FString();
		UE_LOG(LogVandrel, Log, TEXT("%s"),
		       VandrelActionCue::FormatReceivedLine(static_cast<uint8>(Cue.Kind), Role, Name, OtherName,
		                                            Cue.Amount, Cue.Tag));
	}
	OnCueReceived.Broadcast(Owner, Cue);
}

namespace VandrelActionCue
{
TArray<EVandrelActionCueKind> AllKinds()
{
	// ParseKindWord searches this list, so a new kind has to be added here and in KindWord before
	// its word can be read back.
	return {EVandrelActionCueKind::Swing, EVandrelActionCueKind::Cast, EVandrelActionCueKind::Hit,
	        EVandrelActionCueKind::Died};
}

FString KindWord(uint8 Kind)
{
	switch (Kind)
	{
	case static_cast<uint8>(EVandrelActionCueKind::Swing):
		return TEXT("swing");
	case static_cast<uint8>(EVandrelActionCueKind::Cast):
		return TEXT("cast");
	case static_cast<uint8>(EVandrelActionCueKind::Hit):
		return TEXT("hit");
	case static_cast<uint8>(EVandrelActionCueKind::Died):
		return TEXT("died");
	// Takes a raw byte so that a value outside the enum still gets a printable word. ParseKindWord
	// does not accept that word.
	default:
		return TEXT("unknown");
	}
}

bool ParseKindWord(const FString& Text, EVandrelActionCueKind& Out)
{
	for (const EVandrelActionCueKind Kind : AllKinds())
	{
		// Case counts: swing matches, Swing does not. Out is left as it was when nothing matches.
		if (Text.Equals(KindWord(static_cast<uint8>(Kind)), ESearchCase::CaseSensitive))
		{
			Out = Kind;
			return true;
		}
	}
	return false;
}

FString FormatReceivedLine(uint8 Kind, uint8 Role, const FString& ActorName, const FString& OtherName,
                           float Amount, FName Tag)
{
	return FString::Printf(
	    TEXT("action cue received: kind=%s by %s %s other=%s amount=%.1f tag=%s"), KindWord(Kind),
	    VandrelTarget::KindWord(Role), ActorName.IsEmpty() ? FString(TEXT("(unnamed)")) : ActorName,
	    OtherName.IsEmpty() ? FString(TEXT("none")) : OtherName, static_cast<double>(Amount),
	    Tag.IsNone() ? FString(TEXT("none")) : Tag.ToString());
}

bool IsSwingCueDue(double NowSeconds, double NextSwingCueSeconds)
{
	// The deadline itself already counts as due, so an interval of 0 lets every swing through.
	return NowSeconds >= NextSwingCueSeconds;
}

bool Send(AActor* Actor, EVandrelActionCueKind Kind, AActor* Other, float Amount, FName Tag)
{
	UVandrelActionCueComponent* Component =
	    Actor != nullptr ? Actor->FindComponentByClass<UVandrelActionCueComponent>() : nullptr;
	// False covers a null actor, an actor without the component and a call without authority; the
	// caller cannot tell which.
	return Component != nullptr && Component->PlayCue(Kind, Other, Amount, Tag);
}

bool SendThrottled(AActor* Actor, AActor* Other, double MinIntervalSeconds)
{
	UVandrelActionCueComponent* Component =
	    Actor != nullptr ? Actor->FindComponentByClass<UVandrelActionCueComponent>() : nullptr;
	return Component != nullptr && Component->PlaySwingThrottled(Other, MinIntervalSeconds);
}
} // namespace VandrelActionCue

namespace VandrelTarget
{
FString KindWord(uint8 Role)
{
	switch (Role)
	{
	case EVandrelCueActorRole::LocalPlayer:
		return TEXT("local player");
	case EVandrelCueActorRole::RemotePlayer:
		return TEXT("remote player");
	case EVandrelCueActorRole::Creature:
		return TEXT("creature");
	default:
		return TEXT("actor");
	}
}
} // namespace VandrelTarget
