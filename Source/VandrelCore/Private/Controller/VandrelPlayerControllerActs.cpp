// The act shortcuts: what the keys and the interface call to send one server
// call with what the act needs gathered on the client (the typed chat line is
// the chat feature's, in VandrelPlayerControllerChat.cpp). Also the switches
// that press keys by themselves for an unattended run; every line they write
// says so.

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "Math/UnrealMathUtility.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TimerManager.h"
#include "VandrelCreature.h"
#include "VandrelGather.h"
#include "VandrelGatherNode.h"
#include "VandrelLog.h"
#include "VandrelNpc.h"
#include "VandrelPawnDescription.h"
#include "VandrelPlayerController.h"
#include "VandrelReach.h"

#include <cmath>

namespace
{
// The unattended input's fixed schedule.
constexpr float AutoTickSeconds = 0.1f;
// Forward and backward legs alternate, so the walk repeats every 3 seconds.
constexpr double WalkLegSeconds = 1.5;
// Three walk legs long, so when both switches share a start time each jump falls at the same point
// of a leg, by turns going forward and going back.
constexpr double JumpCycleSeconds = 4.5;
constexpr double JumpFirstPressSeconds = 0.15;
constexpr double JumpHeldSeconds = 0.4;
constexpr int32 LookSteps = 10;
constexpr double LookStepValue = 1.0;
constexpr int32 ChecksBeforeGivingUp = 10;
constexpr double SmallestPitchChange = 0.01;

// Degrees in (-180, 180].
double NormalisedDegrees(double Degrees)
{
	// The remainder keeps the sign of the input and stays within 360 either way, so one correction
	// is enough: 350 becomes -10, -190 becomes 170 and -180 becomes 180.
	double Angle = std::fmod(Degrees, 360.0);
	if (Angle <= -180.0)
	{
		Angle += 360.0;
	}
	else if (Angle > 180.0)
	{
		Angle -= 360.0;
	}
	return Angle;
}
} // namespace

// ---------------------------------------------------------------------------
// Acts on the selection.

void AVandrelPlayerController::RequestAttackOnSelection()
{
	// The choice is read once, so the log line and the request name the same target. A null pawn
	// is not an obstacle: the request still goes out, logged as the soft pick.
	const FVandrelTargetChoice Claim = GetTargetChoice();
	UE_LOG(LogVandrel, Verbose, TEXT("%s: swing at %s"), *GetName(),
	       Claim.Pawn != nullptr ? *VandrelTarget::DescribePawn(Claim.Pawn) : TEXT("the soft pick"));
	ServerRequestAttack(Claim);
}

void AVandrelPlayerController::RequestCastOnSelection(int32 SlotNo)
{
	// SlotNo goes out unchecked, and one outside 0 to 63 fails ServerRequestCast_Validate, so
	// callers have to keep to that range.
	ServerRequestCast(SlotNo, GetTargetChoice());
}

// ---------------------------------------------------------------------------
// The interact key.

namespace
{
// The nearest actor of a class on the ground plane from Origin; the first met
// of equally near ones. Filter leaves actors out.
template <typename ActorType, typename FilterType>
ActorType* NearestOnGround(UWorld* World, const FVector& Origin, float& OutDistance, FilterType Filter)
{
	ActorType* Nearest = nullptr;
	// Stays at -1 when nothing is found, so a caller has to test the returned pointer before using
	// the distance.
	OutDistance = -1.0f;
	for (TActorIterator<ActorType> It(World); It; ++It)
	{
		ActorType* Actor = *It;
		// The null and destruction checks come before Filter, which lets a filter use the actor
		// without checking it again.
		if (Actor == nullptr || Actor->IsActorBeingDestroyed() || !Filter(Actor))
		{
			continue;
		}
		const float Distance =
		    static_cast<float>(VandrelReach::GroundDistance(Origin, Actor->GetActorLocation()));
		// No distance is below the starting -1, so without the null test the first actor could not
		// be taken and nothing would be found.
		if (Nearest == nullptr || Distance < OutDistance)
		{
			Nearest = Actor;
			OutDistance = Distance;
		}
	}
	return Nearest;
}
} // namespace

// True means that a gather request was sent, not that anything was gathered. False lets
// HandleInteractKey go on to bodies and people.
bool AVandrelPlayerController::RequestGatherNearest()
{
	double Distance = -1.0;
	AVandrelGatherNode* Node = VandrelGather::NearestNodeForInteract(GetPawn(), Distance);
	if (Node == nullptr)
	{
		return false;
	}
	// A node this client sees as spent is asked for all the same; the state only changes the log
	// line.
	UE_LOG(LogVandrel, Log, TEXT("%s: E pressed at the reed bed %s (%s) %.0f uu away%s; asking to gather it"),
	       *GetName(), *Node->GetNodeId().ToString(), *VandrelGather::NodeIdFromTags(Node->Tags).ToString(),
	       Distance, Node->IsSpent() ? TEXT(", which this client sees as cut") : TEXT(""));
	ServerRequestGather(Node);
	return true;
}

// Tries a gather node first, then weighs the nearest dead creature against the nearest person, and
// sends at most one request for a press.
void AVandrelPlayerController::HandleInteractKey()
{
	if (!IsLocalController())
	{
		return;
	}
	if (RequestGatherNearest())
	{
		return;
	}
	UWorld* World = GetWorld();
	APawn* Own = GetPawn();
	// Without a pawn the search for a person runs from the world origin, while bodies are not
	// searched for at all. Neither search has a distance limit, so the nearest match is taken
	// however far away it is.
	const FVector Origin = Own != nullptr ? Own->GetActorLocation() : FVector::ZeroVector;
	float PersonDistance = -1.0f;
	AVandrelNpc* Person = World != nullptr ? NearestOnGround<AVandrelNpc>(World, Origin, PersonDistance,
	                                                                      [](AVandrelNpc*) { return true; })
	                                       : nullptr;
	float BodyDistance = -1.0f;
	AVandrelCreature* Body =
	    World != nullptr && Own != nullptr
	        ? NearestOnGround<AVandrelCreature>(World, Origin, BodyDistance,
	                                            [](AVandrelCreature* Creature) { return Creature->IsDead(); })
	        : nullptr;
	// The body has to be strictly nearer: at 150 against a person at 200 it is looted, and at
	// equal distance the person is spoken to.
	if (Body != nullptr && (Person == nullptr || BodyDistance < PersonDistance))
	{
		const FString PersonText =
		    Person != nullptr ? FString::Printf(TEXT("%.0f uu"), PersonDistance) : FString(TEXT("none"));
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: E pressed at the body of %s %.0f uu away (nearest person %s); asking to open it"),
		       *GetName(), *Body->GetCreatureId().ToString(), BodyDistance, *PersonText);
		ServerRequestLoot(Body);
		return;
	}
	if (Person != nullptr)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: talk key pressed, asking about %s (%s) %.0f uu away"), *GetName(),
		       *Person->GetNpcId().ToString(), *Person->GetDisplayName(), PersonDistance);
		ServerRequestTalk(Person->GetNpcId());
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: talk key pressed with no person in this world; nothing sent"),
	       *GetName());
	// Nothing was sent, so no answer will come from the server. Raising the same event locally
	// lets listeners show this case like any other talk answer.
	FVandrelTalkAnswer Answer;
	Answer.Reason = FName(TEXT("no_person_actor"));
	Answer.Detail = TEXT("Nobody here to talk to.");
	OnTalkAnswered.Broadcast(Answer);
}

// ---------------------------------------------------------------------------
// The unattended switches.

void AVandrelPlayerController::UseAutomationDevice()
{
	// The injected presses come from the device the player's own keyboard would.
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	AutomationInputDevice = LocalPlayer != nullptr ? LocalPlayer->GetPrimaryInputDevice().GetId() : 0;
}

void AVandrelPlayerController::InjectAutoKey(FKey Key, EInputEvent Event)
{
	// The key enters through InputKey, like a real press, instead of moving the pawn directly, so
	// the run depends on the player input and its bindings.
	FInputKeyParams Params(Key, Event, FVector(1.0, 0.0, 0.0), false,
	                       FInputDeviceId::CreateFromInternalId(AutomationInputDevice));
	InputKey(Params);
}

void AVandrelPlayerController::ArmAutoWalk()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	// Has to come before the timer is set, because each injected key carries the device id stored
	// here.
	UseAutomationDevice();
	AutoWalkStartSeconds = static_cast<float>(World->GetTimeSeconds());
	World->GetTimerManager().SetTimer(AutoWalkTimer, this, &ThisClass::InjectAutoWalk, AutoTickSeconds, true);
	UE_LOG(
	    LogVandrel, Log,
	    TEXT("%s: auto-walk armed, device %d, %.2fs legs -- input is being injected, this is NOT a human at "
	         "a keyboard"),
	    *GetName(), AutomationInputDevice, WalkLegSeconds);
}

void AVandrelPlayerController::InjectAutoWalk()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	const double Elapsed = World->GetTimeSeconds() - AutoWalkStartSeconds;
	// From 0 to 1.5 seconds the leg is 0 and W is held, then S; at 4.0 seconds the leg is 2 and W
	// is held again.
	const int64 Leg = static_cast<int64>(std::floor(Elapsed / WalkLegSeconds));
	const FKey Key = Leg % 2 == 0 ? EKeys::W : EKeys::S;
	// On a change of leg the old key is released before the new one is pressed, otherwise W and S
	// would be down together. On the first tick no key is held yet and there is nothing to
	// release.
	if (Key.GetFName() != AutoWalkHeldKey)
	{
		if (!AutoWalkHeldKey.IsNone())
		{
			InjectAutoKey(FKey(AutoWalkHeldKey), IE_Released);
		}
		AutoWalkHeldKey = Key.GetFName();
	}
	// The press is repeated on each tick, so one that is lost early is made up for by the next.
	InjectAutoKey(Key, IE_Pressed);
	if (bAutoWalkChecked)
	{
		return;
	}
	if (IsInputKeyDown(Key))
	{
		// AutoWalkChecks counts only the ticks that failed, so a key found down at the first look
		// is logged with 0.
		bAutoWalkChecked = true;
		UE_LOG(LogVandrel, Log, TEXT("%s: auto-walk key %s registered as down after %d tick(s)"), *GetName(),
		       *Key.ToString(), AutoWalkChecks);
		return;
	}
	// Ten ticks of 0.1 seconds end at about 1 second, inside the first leg, so the failures
	// normally all concern W. Giving up stops only the check; the presses go on.
	if (++AutoWalkChecks >= ChecksBeforeGivingUp)
	{
		bAutoWalkChecked = true;
		UE_LOG(
		    LogVandrel, Error,
		    TEXT("%s: auto-walk key %s did NOT register as down after %d consecutive presses -- the injected "
		         "press is being discarded before it reaches the player input. Check "
		         "bFilterInputByPlatformUser and the device id. No pawn will move, and that will be the "
		         "harness's fault and not the game's"),
		    *GetName(), *Key.ToString(), AutoWalkChecks);
	}
}

void AVandrelPlayerController::ArmAutoJump()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	UseAutomationDevice();
	// Sharing the walk's start time keeps the jumps in step with its legs. That works only if the
	// walk was armed first; otherwise the jump counts from now.
	const bool bWalkArmed = World->GetTimerManager().TimerExists(AutoWalkTimer);
	AutoJumpStartSeconds = bWalkArmed ? AutoWalkStartSeconds : static_cast<float>(World->GetTimeSeconds());
	World->GetTimerManager().SetTimer(AutoJumpTimer, this, &ThisClass::InjectAutoJump, AutoTickSeconds, true);
	UE_LOG(
	    LogVandrel, Log,
	    TEXT("%s: auto-jump armed, device %d, %s held %.2fs every %.2fs starting %.2fs into a %.2fs walk leg "
	         "-- input is being injected, this is NOT a human at a keyboard"),
	    *GetName(), AutomationInputDevice, *EKeys::SpaceBar.ToString(), JumpHeldSeconds, JumpCycleSeconds,
	    JumpFirstPressSeconds, WalkLegSeconds);
}

void AVandrelPlayerController::InjectAutoJump()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	const double Into = World->GetTimeSeconds() - AutoJumpStartSeconds - JumpFirstPressSeconds;
	if (Into < 0.0)
	{
		return;
	}
	// At 4.75 seconds after the start, 4.6 have passed since the first press was due and the phase
	// is 0.1, so the key goes down for the second jump.
	const double Phase = std::fmod(Into, JumpCycleSeconds);
	if (Phase >= JumpHeldSeconds)
	{
		// The flag lets one release through, instead of one on each tick until the next jump.
		if (bAutoJumpHeld)
		{
			InjectAutoKey(EKeys::SpaceBar, IE_Released);
			bAutoJumpHeld = false;
		}
		return;
	}
	InjectAutoKey(EKeys::SpaceBar, IE_Pressed);
	bAutoJumpHeld = true;
	if (bAutoJumpChecked)
	{
		return;
	}
	if (IsInputKeyDown(EKeys::SpaceBar))
	{
		bAutoJumpChecked = true;
		UE_LOG(LogVandrel, Log, TEXT("%s: auto-jump key %s registered as down after %d held tick(s)"),
		       *GetName(), *EKeys::SpaceBar.ToString(), AutoJumpChecks);
		return;
	}
	// Only ticks inside a hold are counted, and a hold spans about four of them, so giving up
	// takes until roughly the third jump.
	if (++AutoJumpChecks >= ChecksBeforeGivingUp)
	{
		bAutoJumpChecked = true;
		UE_LOG(
		    LogVandrel, Error,
		    TEXT("%s: auto-jump key %s did NOT register as down after %d held tick(s) -- the injected press "
		         "is being discarded before it reaches the player input. Check bFilterInputByPlatformUser "
		         "and the device id. No pawn will leave the ground, and that will be the harness's fault "
		         "and not the game's"),
		    *GetName(), *EKeys::SpaceBar.ToString(), AutoJumpChecks);
	}
}

void AVandrelPlayerController::ArmAutoLook()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	UseAutomationDevice();
	// Normalised here because InjectAutoLook later subtracts it from a pitch normalised the same
	// way.
	AutoLookStartPitch = static_cast<float>(NormalisedDegrees(GetControlRotation().Pitch));
	AutoLookSteps = 0;
	// As a player's right drag would: the viewport captures the mouse.
	InjectAutoKey(EKeys::RightMouseButton, IE_Pressed);
	World->GetTimerManager().SetTimer(AutoLookTimer, this, &ThisClass::InjectAutoLook, AutoTickSeconds, true);
	UE_LOG(
	    LogVandrel, Log,
	    TEXT(
	        "%s: auto-look armed, device %d, %d x MouseY %+.1f from pitch %.2f -- a mouse is being injected, "
	        "this is NOT a human at a desk"),
	    *GetName(), AutomationInputDevice, LookSteps, LookStepValue, AutoLookStartPitch);
}

void AVandrelPlayerController::InjectAutoLook()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	if (AutoLookSteps < LookSteps)
	{
		// The press made at arming is lost when the controller had no player
		// input yet (its start of play comes before its player is set): the
		// button must be held for the drag to turn anything.
		if (!IsInputKeyDown(EKeys::RightMouseButton))
		{
			InjectAutoKey(EKeys::RightMouseButton, IE_Pressed);
		}
		// One mouse step goes out per tick. The result is read on the tick after the tenth step,
		// not in the same call, which leaves time for that step to reach the camera.
		++AutoLookSteps;
		InputKey(FInputKeyParams(EKeys::MouseY, LookStepValue, World->GetDeltaSeconds(), 1, false,
		                         FInputDeviceId::CreateFromInternalId(AutomationInputDevice)));
		return;
	}
	// Stopped before the result is read, so the release and the report happen once for each
	// arming.
	World->GetTimerManager().ClearTimer(AutoLookTimer);
	InjectAutoKey(EKeys::RightMouseButton, IE_Released);
	const double Now = NormalisedDegrees(GetControlRotation().Pitch);
	// The difference is normalised again for a pitch that crosses the half turn: from 179 to -179
	// is a change of 2 and not of -358.
	const double Change = NormalisedDegrees(Now - AutoLookStartPitch);
	// Only movement is tested. The direction is logged beside the look sign and the invert setting
	// but not judged.
	if (std::fabs(Change) > SmallestPitchChange)
	{
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: auto-look: %d x MouseY %+.1f took control pitch %.2f -> %.2f, change %+.2f degrees, "
		            "look pitch sign %+.0f (invert=%s)"),
		       *GetName(), LookSteps, LookStepValue, AutoLookStartPitch, Now, Change, GetLookPitchSign(),
		       bInvertLookPitch ? TEXT("on") : TEXT("off"));
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: auto-look injected %d x MouseY %+.1f and the control pitch did not move (%.2f). The "
		            "delta is not reaching the camera at all -- look at the mapping context, at LookAction's "
		            "binding, and at bFilterInputByPlatformUser. This says nothing about which way the sign "
		            "points"),
		       *GetName(), LookSteps, LookStepValue, Now);
	}
}

void AVandrelPlayerController::ArmAutoCraft()
{
	UWorld* World = GetWorld();
	// The flag makes this arm once, so AcknowledgePossession can call it again for each new pawn
	// without a second craft. A controller that is not local, or a world that is not a network
	// client, does nothing.
	if (bAutoCraftArmed || World == nullptr || !IsLocalController() || World->GetNetMode() != NM_Client)
	{
		return;
	}
	FString Value;
	if (!FParse::Value(FCommandLine::Get(), TEXT("VandrelAutoCraft="), Value) || Value.IsEmpty())
	{
		return;
	}
	bAutoCraftArmed = true;
	FString RecipeText = Value;
	FString DelayText;
	Value.Split(TEXT("@"), &RecipeText, &DelayText);
	AutoCraftRecipe = FName(*RecipeText);
	// Text that does not begin with a number converts to 0, so the craft is then requested at
	// once.
	const double Delay = DelayText.IsEmpty() ? 0.0 : FCString::Atod(*DelayText);
	UE_LOG(LogVandrel, Log,
	       TEXT("%s: auto-craft armed (%s in %.1f s) -- this press is NOT a human at a keyboard"), *GetName(),
	       *AutoCraftRecipe.ToString(), Delay);
	// A timer set with a rate of 0 is cleared and does not fire, so an undelayed craft has to be
	// called directly.
	if (Delay > 0.0)
	{
		World->GetTimerManager().SetTimer(AutoCraftTimer, this, &ThisClass::FireAutoCraft,
		                                  static_cast<float>(Delay), false);
	}
	else
	{
		FireAutoCraft();
	}
}

void AVandrelPlayerController::FireAutoCraft()
{
	ServerRequestCraft(AutoCraftRecipe);
}
