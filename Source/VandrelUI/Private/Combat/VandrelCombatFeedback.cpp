// Combat feedback's object: its configuration, listeners, records, passes,
// numbers and impact sounds, in the order a frame runs them.

#include "VandrelCombatFeedback.h"

#include "Audio/AudioDevice.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Misc/CommandLine.h"
#include "Misc/EngineFlavour.h"
#include "Misc/Parse.h"
#include "Sound/SoundAttenuation.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundConcurrency.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelUILog.h"

#include <cmath>

// Turns action cues and replicated health or death into flashes, staggers, falls, damage numbers
// and impact sounds on a client. A cue becomes a plan in HandleActionCue, which plays the sound at
// once and stamps start times on records kept per actor; Tick then advances Clock and has the two
// update passes derive materials and mesh poses from the age of those stamps. Falls start from the
// polled state of the creature or player, while the death cue supplies only their direction.
// Initialize subscribes and builds the shared material and sound settings, and Deinitialize
// unsubscribes before it puts the meshes back.
IMPLEMENT_VANDREL_CLASS(UVandrelCombatFeedback, VandrelUI)
{
	using ThisClass = UVandrelCombatFeedback;
	// WarnZeroKeys lists the thirteen numeric keys again and ResolveImpactSounds the four sound
	// paths, so a key added here needs an entry in one of them for its absence to be logged.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("FlashSeconds"), &ThisClass::FlashSeconds)
	    .Config(TEXT("StaggerSeconds"), &ThisClass::StaggerSeconds)
	    .Config(TEXT("StaggerDistanceCentimetres"), &ThisClass::StaggerDistanceCentimetres)
	    .Config(TEXT("DeathFallSeconds"), &ThisClass::DeathFallSeconds)
	    .Config(TEXT("NumberLifetimeSeconds"), &ThisClass::NumberLifetimeSeconds)
	    .Config(TEXT("NumberRiseUnits"), &ThisClass::NumberRiseUnits)
	    .Config(TEXT("NumberLaneUnits"), &ThisClass::NumberLaneUnits)
	    .Config(TEXT("NumberClearanceCentimetres"), &ThisClass::NumberClearanceCentimetres)
	    .Config(TEXT("NumberFontSize"), &ThisClass::NumberFontSize)
	    .Config(TEXT("ImpactVolume"), &ThisClass::ImpactVolume)
	    .Config(TEXT("ImpactInnerRadiusCentimetres"), &ThisClass::ImpactInnerRadiusCentimetres)
	    .Config(TEXT("ImpactFalloffCentimetres"), &ThisClass::ImpactFalloffCentimetres)
	    .Config(TEXT("ImpactVoiceCap"), &ThisClass::ImpactVoiceCap)
	    .Config(TEXT("WeaponImpactSound"), &ThisClass::WeaponImpactSound)
	    .Config(TEXT("AbilityImpactSound"), &ThisClass::AbilityImpactSound)
	    .Config(TEXT("TakenImpactSound"), &ThisClass::TakenImpactSound)
	    .Config(TEXT("KillImpactSound"), &ThisClass::KillImpactSound);
}

namespace
{
const TCHAR* const FlashBasePath = TEXT("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial");
// Must match a vector parameter of the material at FlashBasePath; MakeFlashMaterial reads it back
// to find out.
const FName ColourParameter(TEXT("Color"));
// The flash's bone white, sRGB (232, 230, 225).
const FColor FlashColour(232, 230, 225);

// A pose within 0.01 (centimetres away, degrees on each axis) of the target
// needs no scene update: the distance, as the stagger's lines judge "off its
// rest", so that a mesh left a hair off its rest by a stagger's last frame is
// put back rather than said to rest again every frame.
bool SitsAt(const USceneComponent& Mesh, const FVector& Location, const FRotator& Rotation)
{
	const FRotator Turn = Mesh.GetRelativeRotation();
	// The difference is normalised before it is compared, so angles on either side of the wrap
	// count as near: 179.998 against -179.998 differs by 359.996, which becomes -0.004 and passes.
	const auto Close = [](double A, double B) { return std::fabs(FRotator::NormalizeAxis(A - B)) <= 0.01; };
	return FVector::Dist(Mesh.GetRelativeLocation(), Location) <= 0.01 && Close(Turn.Pitch, Rotation.Pitch) &&
	       Close(Turn.Yaw, Rotation.Yaw) && Close(Turn.Roll, Rotation.Roll);
}

void Pose(USceneComponent& Mesh, const FVector& Location, const FRotator& Rotation)
{
	if (!SitsAt(Mesh, Location, Rotation))
	{
		Mesh.SetRelativeLocationAndRotation(Location, Rotation);
	}
}

// A push in the world turned into the frame of the component Mesh hangs from.
FVector IntoParentFrame(const USceneComponent* Mesh, const FVector& WorldPush)
{
	// Relative locations are read in the parent's axes, so an unturned world push would send the
	// mesh the wrong way under a rotated actor. With the parent at yaw 90, a world push of (1, 0,
	// 0) becomes (0, -1, 0). Without a parent the two frames are the same.
	const USceneComponent* Parent = Mesh != nullptr ? Mesh->GetAttachParent() : nullptr;
	return Parent != nullptr ? Parent->GetComponentQuat().UnrotateVector(WorldPush) : WorldPush;
}

FString CreatureLabel(const AVandrelCreature& Creature)
{
	return FString::Printf(TEXT("%s '%s'"), *Creature.GetName(), *Creature.GetDisplayName());
}

// Follows the sign of FallSide: below zero is left, and zero or more is right.
const TCHAR* SideWord(float Side)
{
	return Side < 0.0f ? TEXT("left") : TEXT("right");
}
} // namespace

namespace VandrelCombatFeedback
{
// Prefers a character's own mesh, but only if it has an asset; otherwise takes the first skeletal
// mesh component that has one. A character with an empty own mesh and its model on another
// component is thus still found. Null means there is nothing to pose or flash.
USkeletalMeshComponent* FindFeedbackMesh(const AActor* Actor)
{
	if (Actor == nullptr)
	{
		return nullptr;
	}
	if (const ACharacter* Pawn = Cast<ACharacter>(Actor))
	{
		USkeletalMeshComponent* Own = Pawn->GetMesh();
		if (Own != nullptr && Own->GetSkeletalMeshAsset() != nullptr)
		{
			return Own;
		}
	}
	TArray<USkeletalMeshComponent*> Meshes;
	Actor->GetComponents(Meshes);
	for (USkeletalMeshComponent* Mesh : Meshes)
	{
		if (Mesh != nullptr && Mesh->GetSkeletalMeshAsset() != nullptr)
		{
			return Mesh;
		}
	}
	return nullptr;
}
} // namespace VandrelCombatFeedback

UVandrelCombatFeedback::UVandrelCombatFeedback() = default;

// The ticker's lambda holds a bare pointer to this object, so the ticker must be gone before the
// object is, even if Deinitialize did not run.
UVandrelCombatFeedback::~UVandrelCombatFeedback()
{
	FTSTicker::RemoveTicker(TickHandle);
}

bool UVandrelCombatFeedback::ShouldCreateSubsystem(UObject* Outer) const
{
	return VandrelCombatFeedback::RunsFeedback(IsRunningDedicatedServer());
}

// bArmed is set last, because Tick does nothing until then and so never meets half-built settings.
void UVandrelCombatFeedback::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	CueHandle =
	    UVandrelActionCueComponent::OnCueReceived.AddUObject(this, &UVandrelCombatFeedback::HandleActionCue);
	CreatureBeganHandle = AVandrelCreature::OnCreatureBeginPlay.AddUObject(
	    this, &UVandrelCombatFeedback::HandleCreatureBeganPlay);
	CreatureEndedHandle = AVandrelCreature::OnCreatureEndPlay.AddUObject(
	    this, &UVandrelCombatFeedback::HandleCreatureEndedPlay);
	WarnZeroKeys();
	MakeFlashMaterial();
	ResolveImpactSounds();
	MakeImpactSettings();
	FString Stage;
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelCombatPreview="), Stage) && !Stage.IsEmpty())
	{
		ArmPreview(Stage);
	}
	// A delay of zero runs the lambda every frame, and returning true keeps it registered. The
	// core ticker does not stop with a paused world, which is why Tick tests for the pause itself.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("UVandrelCombatFeedback"), 0.0f,
	                                                  [this](float DeltaTime)
	                                                  {
		                                                  Tick(DeltaTime);
		                                                  return true;
	                                                  });
	bArmed = true;
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("combat feedback: armed on this client -- flash %.2f s, stagger %.0f cm over %.2f s, fall %.2f "
	         "s, numbers %.2f s rising %.0f units at size %d, %d of 4 impact sounds, falloff %.0f cm, %d "
	         "voices"),
	    FlashSeconds, StaggerDistanceCentimetres, StaggerSeconds, DeathFallSeconds, NumberLifetimeSeconds,
	    NumberRiseUnits, NumberFontSize, KeptSounds, ImpactFalloffCentimetres, ImpactVoiceCap);
}

// Only reports and changes no value. Negative values are listed along with zeros, and all the
// names go into one warning.
void UVandrelCombatFeedback::WarnZeroKeys() const
{
	const std::pair<const TCHAR*, float> Keys[] = {
	    {TEXT("FlashSeconds"), FlashSeconds},
	    {TEXT("StaggerSeconds"), StaggerSeconds},
	    {TEXT("StaggerDistanceCentimetres"), StaggerDistanceCentimetres},
	    {TEXT("DeathFallSeconds"), DeathFallSeconds},
	    {TEXT("NumberLifetimeSeconds"), NumberLifetimeSeconds},
	    {TEXT("NumberRiseUnits"), NumberRiseUnits},
	    {TEXT("NumberLaneUnits"), NumberLaneUnits},
	    {TEXT("NumberClearanceCentimetres"), NumberClearanceCentimetres},
	    {TEXT("NumberFontSize"), static_cast<float>(NumberFontSize)},
	    {TEXT("ImpactVolume"), ImpactVolume},
	    {TEXT("ImpactInnerRadiusCentimetres"), ImpactInnerRadiusCentimetres},
	    {TEXT("ImpactFalloffCentimetres"), ImpactFalloffCentimetres},
	    {TEXT("ImpactVoiceCap"), static_cast<float>(ImpactVoiceCap)},
	};
	TArray<FString> Zero;
	for (const auto& [Name, Value] : Keys)
	{
		// Written so that a NaN counts as zero too.
		if (!(Value > 0.0f))
		{
			Zero.Add(Name);
		}
	}
	if (!Zero.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("combat feedback: %s read as zero -- [/Script/VandrelUI.VandrelCombatFeedback] in "
		            "DefaultGame.ini did not arrive, and each of these draws or plays nothing until it does"),
		       *FString::Join(Zero, TEXT(", ")));
	}
}

// Makes one dynamic instance that every flashing creature shares. If the base does not load,
// FlashMaterial stays null and UpdateCreatureStates skips the swap, while staggers and falls go
// on.
void UVandrelCombatFeedback::MakeFlashMaterial()
{
	FlashBase = LoadObject<UMaterialInterface>(nullptr, FlashBasePath, nullptr, LOAD_NoWarn | LOAD_Quiet);
	if (FlashBase == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("combat feedback: %s did not load, so no creature will flash"),
		       FlashBasePath);
		return;
	}
	FlashMaterial = UMaterialInstanceDynamic::Create(FlashBase, this);
	// Material parameters are linear, so the sRGB bytes are converted first: 232 is 0.91 as a
	// plain fraction but about 0.81 in linear light.
	const FLinearColor Colour = FLinearColor::FromSRGBColor(FlashColour);
	FlashMaterial->SetVectorParameterValue(ColourParameter, Colour);
	// Setting a parameter returns nothing, so reading it back is how a missing name is noticed.
	FLinearColor ReadBack;
	if (!FlashMaterial->GetVectorParameterValue(FMaterialParameterInfo(ColourParameter), ReadBack))
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("combat feedback: %s has no '%s' parameter, so a flash draws the material's own colour"),
		       *FlashBase->GetPathName(), TEXT("Color"));
	}
}

void UVandrelCombatFeedback::ResolveImpactSounds()
{
	const std::pair<EVandrelImpactSound, const FString*> Paths[] = {
	    {EVandrelImpactSound::Weapon, &WeaponImpactSound},
	    {EVandrelImpactSound::Ability, &AbilityImpactSound},
	    {EVandrelImpactSound::Taken, &TakenImpactSound},
	    {EVandrelImpactSound::Kill, &KillImpactSound},
	};
	// Four fixed places, each at the enum value less one. A sound that does not resolve leaves its
	// place null rather than shifting the others, since PlayImpact finds the slot by the same rule
	// and turns it back with plus one.
	ImpactSounds.Init(nullptr, 4);
	KeptSounds = 0;
	for (const auto& [Kind, Path] : Paths)
	{
		USoundBase* Sound = Path->IsEmpty()
		                        ? nullptr
		                        : LoadObject<USoundBase>(nullptr, **Path, nullptr, LOAD_NoWarn | LOAD_Quiet);
		if (Sound == nullptr)
		{
			UE_LOG(
			    LogVandrelUI, Warning,
			    TEXT("combat feedback: the %s impact names '%s' and it does not resolve to a sound; that hit "
			         "plays silent"),
			    *VandrelCombatFeedback::ImpactWord(Kind), **Path);
			continue;
		}
		ImpactSounds[static_cast<int32>(Kind) - 1] = Sound;
		++KeptSounds;
	}
}

// Both objects are made once and passed to every impact. Sharing the one concurrency object is
// what makes all the impacts count against a single cap.
void UVandrelCombatFeedback::MakeImpactSettings()
{
	ImpactAttenuation = NewObject<USoundAttenuation>(this);
	ImpactAttenuation->Attenuation.bAttenuate = true;
	ImpactAttenuation->Attenuation.bSpatialize = true;
	ImpactAttenuation->Attenuation.AttenuationShape = EAttenuationShape::Sphere;
	// A sphere reads only X, as its radius. Volume is full inside it and fades over the fall-off
	// beyond: a radius of 200 with a fall-off of 1000 goes silent 1200 cm from the hit.
	ImpactAttenuation->Attenuation.AttenuationShapeExtents = FVector(ImpactInnerRadiusCentimetres, 0.0, 0.0);
	ImpactAttenuation->Attenuation.FalloffDistance = ImpactFalloffCentimetres;
	ImpactConcurrency = NewObject<USoundConcurrency>(this);
	// The cap is at least one voice, so a value of zero or less becomes 1. When the group is full,
	// a new impact stops the oldest voice and takes its place.
	ImpactConcurrency->Concurrency.MaxCount = ImpactVoiceCap > 1 ? ImpactVoiceCap : 1;
	ImpactConcurrency->Concurrency.ResolutionRule = EMaxConcurrentResolutionRule::StopOldest;
}

// The ticker and the listeners go first, so that no cue or frame can add a record while the meshes
// are being put back. Creatures regain both their materials and their rest pose.
void UVandrelCombatFeedback::Deinitialize()
{
	bArmed = false;
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle.Reset();
	UVandrelActionCueComponent::OnCueReceived.Remove(CueHandle);
	AVandrelCreature::OnCreatureBeginPlay.Remove(CreatureBeganHandle);
	AVandrelCreature::OnCreatureEndPlay.Remove(CreatureEndedHandle);
	CueHandle.Reset();
	CreatureBeganHandle.Reset();
	CreatureEndedHandle.Reset();
	for (auto& Pair : FlashStates)
	{
		RestoreMaterials(Pair.Value);
		if (USkeletalMeshComponent* Mesh = Pair.Value.Mesh.Get())
		{
			Mesh->SetRelativeLocationAndRotation(Pair.Value.RestLocation, Pair.Value.RestRotation);
		}
	}
	FlashStates.Empty();
	for (auto& Pair : PlayerFalls)
	{
		// A player who is up was never moved by this class, and a record made by a death cue alone
		// may hold no mesh, so only fallen players are put back.
		USkeletalMeshComponent* Mesh = Pair.Value.Mesh.Get();
		if (Mesh != nullptr && Pair.Value.bFallen)
		{
			Mesh->SetRelativeLocationAndRotation(Pair.Value.RestLocation, Pair.Value.RestRotation);
		}
	}
	PlayerFalls.Empty();
	Numbers.Empty();
	NumberLanes.Empty();
	UGameInstanceSubsystem::Deinitialize();
}

// Every effect's age is measured on Clock, so returning before it advances freezes flashes, falls
// and numbers together while the world is paused. The clock moves before the passes run, so they
// all see the same time within a frame.
void UVandrelCombatFeedback::Tick(float DeltaTime)
{
	if (!bArmed || HasAnyFlags(RF_ClassDefaultObject))
	{
		return;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	if (World != nullptr && World->IsPaused())
	{
		return;
	}
	if (PreviewStage.IsEmpty())
	{
		Clock += DeltaTime;
	}
	else
	{
		AdvancePreviewClock(DeltaTime);
	}
	UpdateCreatureStates();
	UpdatePlayerFalls();
	// Walks backwards so that RemoveAt does not shift entries still to be visited.
	for (int32 Index = Numbers.Num() - 1; Index >= 0; --Index)
	{
		const double Age = Clock - Numbers[Index].Born;
		// The negated test also drops numbers when the lifetime is zero, negative or NaN, or when
		// the age is negative. With a lifetime of 1.0, a number aged 0.99 stays and one aged 1.0
		// goes.
		if (!(NumberLifetimeSeconds > 0.0f && Age >= 0.0) || Age >= NumberLifetimeSeconds)
		{
			Numbers.RemoveAt(Index);
		}
	}
	// Dead keys are gathered first because the map must not lose entries while it is being
	// iterated.
	TArray<TWeakObjectPtr<AActor>> Gone;
	for (const auto& Pair : NumberLanes)
	{
		if (!Pair.Key.IsValid())
		{
			Gone.Add(Pair.Key);
		}
	}
	for (const TWeakObjectPtr<AActor>& Key : Gone)
	{
		NumberLanes.Remove(Key);
	}
}

// ---- Cues ----------------------------------------------------------------------

FVector UVandrelCombatFeedback::GroundPush(const AActor* Actor, const AActor* Other) const
{
	// The push points away from the other party or, if the cue names none, away from the local
	// camera. Actor must not be null, which HandleActionCue has already checked.
	FVector Push = FVector::ZeroVector;
	if (Other != nullptr)
	{
		Push = Actor->GetActorLocation() - Other->GetActorLocation();
	}
	else
	{
		const UGameInstance* GameInstance = GetGameInstance();
		const APlayerController* Controller =
		    GameInstance != nullptr ? GameInstance->GetFirstLocalPlayerController() : nullptr;
		if (Controller == nullptr || Controller->PlayerCameraManager == nullptr)
		{
			return FVector::ZeroVector;
		}
		Push = Actor->GetActorLocation() - Controller->PlayerCameraManager->GetCameraLocation();
	}
	// Height is dropped so that the push stays level. Offsets shorter than 0.1 mm have no usable
	// direction and give zero; otherwise the length becomes one, so (300, 400) turns into (0.6,
	// 0.8).
	Push.Z = 0.0;
	const double Squared = Push.SizeSquared2D();
	if (Squared < 1e-8)
	{
		return FVector::ZeroVector;
	}
	if (Squared == 1.0)
	{
		return Push;
	}
	return Push / std::sqrt(Squared);
}

// Answers false for a null actor or one without a game instance, so callers still need their own
// null check.
bool UVandrelCombatFeedback::IsOfAnotherGame(const AActor* Actor) const
{
	const UWorld* World = Actor != nullptr ? Actor->GetWorld() : nullptr;
	const UGameInstance* Owner = World != nullptr ? World->GetGameInstance() : nullptr;
	return Owner != nullptr && Owner != GetGameInstance();
}

// Decides what a cue shows from its kind, its subject and whether the local player caused it, then
// starts each effect. Flash and stagger are only stamped here, and UpdateCreatureStates draws them
// on the next frame. A creature without a usable mesh gets no record, but its number and sound
// still come.
void UVandrelCombatFeedback::HandleActionCue(AActor* Actor, const FVandrelActionCue& Cue)
{
	// The events are the process's; a second game instance's actors are its own.
	if (Actor == nullptr || IsOfAnotherGame(Actor))
	{
		return;
	}
	AVandrelCharacter* Character = Cast<AVandrelCharacter>(Actor);
	AVandrelCreature* Creature = Cast<AVandrelCreature>(Actor);
	EVandrelCueSubject Subject = EVandrelCueSubject::Actor;
	if (Character != nullptr)
	{
		Subject = Character->IsLocallyControlled() ? EVandrelCueSubject::LocalPlayer
		                                           : EVandrelCueSubject::RemotePlayer;
	}
	else if (Creature != nullptr)
	{
		Subject = EVandrelCueSubject::Creature;
	}
	const AVandrelCharacter* OtherCharacter = Cast<AVandrelCharacter>(Cue.Other);
	const bool bOtherIsLocal = (OtherCharacter != nullptr && OtherCharacter->IsLocallyControlled()) ||
	                           (Cue.Other != nullptr && PreviewAttacker.Get() == Cue.Other);
	const bool bAbility = !Cue.Tag.IsNone();
	const FVandrelFeedbackPlan Plan =
	    VandrelCombatFeedback::MakePlan(Cue.Kind, Subject, bOtherIsLocal, bAbility, Cue.Amount);
	const FString Text = Plan.bNumber ? VandrelCombatFeedback::NumberText(Cue.Amount) : FString();
	// Logged before the empty plan returns, so a cue that shows nothing can still be traced.
	UE_LOG(LogVandrelUI, Log, TEXT("combat feedback: kind=%s on %s %s other=%s amount=%.1f -> %s"),
	       *VandrelActionCue::KindWord(static_cast<uint8>(Cue.Kind)),
	       *VandrelTarget::KindWord(static_cast<uint8>(Subject)),
	       Creature != nullptr ? *CreatureLabel(*Creature) : *Actor->GetName(),
	       Cue.Other != nullptr ? *Cue.Other->GetName() : TEXT("none"), Cue.Amount,
	       *VandrelCombatFeedback::DescribePlan(Plan, Text));
	if (Plan.IsEmpty())
	{
		return;
	}
	const FVector Push = GroundPush(Actor, Cue.Other);
	const bool bDied = Cue.Kind == EVandrelActionCueKind::Died;
	// A death needs the record even when the plan has no flash or stagger, because
	// UpdateCreatureStates picks the side of the fall from its Push. A further hit during a
	// stagger replaces the direction and restarts the time.
	if (Creature != nullptr && (Plan.bFlash || Plan.bStagger || bDied))
	{
		if (FVandrelFlashState* State = FindOrAddFlashState(Creature))
		{
			State->Push = IntoParentFrame(State->Mesh.Get(), Push);
			if (Plan.bFlash)
			{
				State->FlashStart = Clock;
			}
			if (Plan.bStagger)
			{
				State->StaggerStart = Clock;
			}
		}
	}
	if (Character != nullptr && bDied)
	{
		// The record does two jobs: its Push picks the side of the fall, and its presence tells
		// UpdatePlayerFalls that this player was known before going down, so the fall is played
		// rather than skipped to its end.
		FVandrelFlashState& Fall = PlayerFalls.FindOrAdd(TWeakObjectPtr<AActor>(Character));
		Fall.Push = IntoParentFrame(VandrelCombatFeedback::FindFeedbackMesh(Character), Push);
	}
	if (Plan.bNumber && !Text.IsEmpty())
	{
		AddNumber(Actor, Text, Plan.bTaken);
	}
	if (Plan.Sound != EVandrelImpactSound::None)
	{
		PlayImpact(Plan.Sound, Actor->GetActorLocation(), Actor);
	}
}

void UVandrelCombatFeedback::AddNumber(AActor* Actor, const FString& Text, bool bTaken)
{
	float Radius = 0.0f;
	float HalfHeight = 0.0f;
	Actor->GetSimpleCollisionCylinder(Radius, HalfHeight);
	FVandrelDamageNumber Number;
	// The anchor is a world point taken once at the hit, and it does not follow the actor
	// afterwards. With a half height of 96 and a clearance of 20 it lies 116 cm above the actor's
	// location.
	Number.Anchor = Actor->GetActorLocation() + FVector(0.0, 0.0, HalfHeight + NumberClearanceCentimetres);
	// Counts every number this actor has had, not those still showing, so successive hits keep
	// moving through the lanes. The count goes when the actor does.
	int32& Count = NumberLanes.FindOrAdd(TWeakObjectPtr<AActor>(Actor));
	Number.Lane = VandrelCombatFeedback::NumberLane(Count);
	++Count;
	Number.Text = Text;
	Number.bTaken = bTaken;
	Number.Born = Clock;
	Numbers.Add(Number);
}

// Plays one impact through the shared attenuation and concurrency. None and unresolved sounds
// return early without a sound. Everything after the play call only serves the verbose log.
void UVandrelCombatFeedback::PlayImpact(EVandrelImpactSound Sound, const FVector& Location,
                                        AActor* WorldContext)
{
	const int32 Slot = static_cast<int32>(Sound) - 1;
	if (Slot < 0 || Slot >= ImpactSounds.Num() || ImpactSounds[Slot] == nullptr)
	{
		return;
	}
	// What the world's device took up, for the logs of a client on a zone: the
	// group's voices before and after, so that a voice a full group stopped
	// for this one is named.
	const FAudioDevice* Device = WorldContext != nullptr && UE_LOG_ACTIVE(LogVandrelUI, Verbose)
	                                 ? FAudioDevice::Get(WorldContext->GetWorld())
	                                 : nullptr;
	const auto GroupVoices = [this, Device]
	{
		// The voices are copied, so those in Before can still be described after the play call has
		// stopped them. The lambda dereferences Device and may be called only when that is set.
		TArray<FActiveSound> Group;
		for (const FActiveSound& Voice : Device->GetActiveSounds())
		{
			if (Voice.Concurrency.Get() == ImpactConcurrency)
			{
				Group.Add(Voice);
			}
		}
		return Group;
	};
	const TArray<FActiveSound> Before = Device != nullptr ? GroupVoices() : TArray<FActiveSound>();
	UGameplayStatics::PlaySoundAtLocation(WorldContext, ImpactSounds[Slot], Location, FRotator::ZeroRotator,
	                                      ImpactVolume, 1.0f, 0.0f, ImpactAttenuation, ImpactConcurrency,
	                                      nullptr, nullptr);
	if (Device == nullptr)
	{
		return;
	}
	const TArray<FActiveSound>& History = Device->GetPlayHistory();
	// The newest entry in the history counts as this impact only if both its sound and its place
	// match; otherwise the log says it was refused.
	const bool bPlays = !History.IsEmpty() && History.Last().Sound.Get() == ImpactSounds[Slot] &&
	                    History.Last().Location.Equals(Location);
	const TArray<FActiveSound> After = GroupVoices();
	const int32 Cap = ImpactConcurrency != nullptr ? ImpactConcurrency->Concurrency.MaxCount : 0;
	UE_LOG(
	    LogVandrelUI, Verbose,
	    TEXT("combat feedback: the %s impact %s at %s, sphere %.0f cm, fall-off %.0f cm, %d of %d voice(s)"),
	    *VandrelCombatFeedback::ImpactWord(Sound), bPlays ? TEXT("plays") : TEXT("was refused"),
	    *WorldContext->GetName(), ImpactInnerRadiusCentimetres, ImpactFalloffCentimetres, After.Num(), Cap);
	// Both readings are of one moment, so a voice missing from the second was
	// stopped by the group, not ended by its own length.
	const double Now = WorldContext->GetWorld() != nullptr ? WorldContext->GetWorld()->GetTimeSeconds() : 0.0;
	for (const FActiveSound& Was : Before)
	{
		// Sound, start time and place together identify a voice, as two impacts may well share the
		// same sound.
		const bool bStill = After.ContainsByPredicate(
		    [&Was](const FActiveSound& Voice)
		    {
			    return Voice.Sound == Was.Sound && Voice.StartedAt == Was.StartedAt &&
			           Voice.Location.Equals(Was.Location);
		    });
		if (bStill)
		{
			continue;
		}
		const int32 Kind = ImpactSounds.IndexOfByKey(Was.Sound.Get());
		UE_LOG(LogVandrelUI, Verbose,
		       TEXT("combat feedback: the impact group was full at %d voice(s), so its oldest, the %s impact "
		            "at %s begun %.2f s before, stopped for the %s impact at %s"),
		       Cap,
		       Kind != INDEX_NONE
		           ? *VandrelCombatFeedback::ImpactWord(static_cast<EVandrelImpactSound>(Kind + 1))
		           : TEXT("unknown"),
		       *Was.Location.ToString(), Now - Was.StartedAt, *VandrelCombatFeedback::ImpactWord(Sound),
		       *WorldContext->GetName());
	}
}

// ---- Records and passes -----------------------------------------------------------

FVandrelFlashState* UVandrelCombatFeedback::FindOrAddFlashState(AActor* Actor)
{
	// The rest pose is read once, when the record is made, and a later call returns that record
	// untouched. Reading it again on a hit during a stagger would take the displaced pose for the
	// rest, and the mesh would creep away. A record whose mesh is gone gives null until
	// UpdateCreatureStates drops it. The pointer leads into the map, so use it before anything is
	// added or removed.
	if (Actor == nullptr)
	{
		return nullptr;
	}
	const TWeakObjectPtr<AActor> Key(Actor);
	if (FVandrelFlashState* Existing = FlashStates.Find(Key))
	{
		return Existing->Mesh.IsValid() ? Existing : nullptr;
	}
	USkeletalMeshComponent* Mesh = VandrelCombatFeedback::FindFeedbackMesh(Actor);
	if (Mesh == nullptr)
	{
		return nullptr;
	}
	FVandrelFlashState State;
	State.Mesh = Mesh;
	State.RestLocation = Mesh->GetRelativeLocation();
	State.RestRotation = Mesh->GetRelativeRotation();
	return &FlashStates.Add(Key, State);
}

const FVandrelFlashState* UVandrelCombatFeedback::FindFlashState(const AActor* Actor) const
{
	return Actor != nullptr ? FlashStates.Find(TWeakObjectPtr<AActor>(const_cast<AActor*>(Actor))) : nullptr;
}

// Standing players have records too, so a result that is not null does not mean a fall; bFallen
// tells that.
const FVandrelFlashState* UVandrelCombatFeedback::FindPlayerFall(const AActor* Pawn) const
{
	return Pawn != nullptr ? PlayerFalls.Find(TWeakObjectPtr<AActor>(const_cast<AActor*>(Pawn))) : nullptr;
}

// May be called at any time, since the flag makes a second call do nothing. If the mesh is gone,
// the saved list and the flag are still cleared.
void UVandrelCombatFeedback::RestoreMaterials(FVandrelFlashState& State)
{
	if (!State.bMaterialsSwapped)
	{
		return;
	}
	if (USkeletalMeshComponent* Mesh = State.Mesh.Get())
	{
		for (int32 Slot = 0; Slot < State.SavedMaterials.Num(); ++Slot)
		{
			Mesh->SetMaterial(Slot, State.SavedMaterials[Slot].Get());
		}
	}
	State.SavedMaterials.Empty();
	State.bMaterialsSwapped = false;
}

// Makes the record as the creature appears, which captures its rest pose before any cue can move
// the mesh. A null creature gets no record and returns before its state is read.
void UVandrelCombatFeedback::HandleCreatureBeganPlay(AVandrelCreature* Creature)
{
	if (IsOfAnotherGame(Creature))
	{
		return;
	}
	FVandrelFlashState* State = FindOrAddFlashState(Creature);
	if (State == nullptr || Creature->GetState() != EVandrelCreatureState::Dead)
	{
		return;
	}
	State->bFallen = true;
	State->FallSide = 1.0f;
	// The start is set back by the whole fall, so the creature lies down at once instead of
	// toppling as it comes into view. At clock 12 with a fall of 0.8 s the start is 11.2, an age
	// of exactly 0.8.
	State->FallStart = Clock - (DeathFallSeconds > 0.0f ? DeathFallSeconds : 0.0f);
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "combat feedback: creature %s '%s' arrived already down (replicated state) -> lying on its side"),
	    *Creature->GetName(), *Creature->GetDisplayName());
}

void UVandrelCombatFeedback::HandleCreatureEndedPlay(AVandrelCreature* Creature)
{
	if (Creature == nullptr)
	{
		return;
	}
	const TWeakObjectPtr<AActor> Key(Creature);
	if (FVandrelFlashState* State = FlashStates.Find(Key))
	{
		// The saved materials live in the record, so they go back before it is removed. Numbers
		// already showing hold no actor and run out by themselves.
		RestoreMaterials(*State);
	}
	FlashStates.Remove(Key);
	NumberLanes.Remove(Key);
}

// Works out each creature's pose anew from its rest pose and the ages of its stagger and fall,
// rather than adding to the last frame's pose, so no error builds up and an effect that has ended
// leaves the mesh at rest.
void UVandrelCombatFeedback::UpdateCreatureStates()
{
	TArray<TWeakObjectPtr<AActor>> Stale;
	for (auto& Pair : FlashStates)
	{
		AVandrelCreature* Creature = Cast<AVandrelCreature>(Pair.Key.Get());
		USkeletalMeshComponent* Mesh = Pair.Value.Mesh.Get();
		if (Creature == nullptr || Mesh == nullptr)
		{
			Stale.Add(Pair.Key);
			continue;
		}
		FVandrelFlashState& State = Pair.Value;
		if (Creature->GetState() == EVandrelCreatureState::Dead)
		{
			if (!State.bFallen)
			{
				State.bFallen = true;
				State.FallStart = Clock;
				// Push is in the frame of the mesh's parent, so the sign of Y gives the side; a
				// push of zero falls to the right.
				State.FallSide = State.Push.Y < 0.0 ? -1.0f : 1.0f;
				UE_LOG(
				    LogVandrelUI, Log,
				    TEXT("combat feedback: creature %s '%s' is down (replicated state) -> it falls to its %s "
				         "side over %.2f s"),
				    *Creature->GetName(), *Creature->GetDisplayName(), SideWord(State.FallSide),
				    DeathFallSeconds);
			}
		}
		else
		{
			// A creature that is no longer dead gets a fall fraction of zero below, which stands
			// it up again.
			State.bFallen = false;
		}

		const bool bFlashOn = State.FlashStart > -1.0 &&
		                      VandrelCombatFeedback::FlashDraws(Clock - State.FlashStart, FlashSeconds);
		// Swaps only when not already swapped. A second hit during a flash extends it through
		// FlashStart, and saving again then would store the flash material as the creature's own.
		if (bFlashOn && !State.bMaterialsSwapped && FlashMaterial != nullptr)
		{
			State.SavedMaterials.Empty();
			for (int32 Slot = 0; Slot < Mesh->GetNumMaterials(); ++Slot)
			{
				State.SavedMaterials.Add(Mesh->GetMaterial(Slot));
				Mesh->SetMaterial(Slot, FlashMaterial);
			}
			State.bMaterialsSwapped = true;
			UE_LOG(LogVandrelUI, Verbose,
			       TEXT("combat feedback: creature %s flashes: %d material slot(s) swapped"),
			       *CreatureLabel(*Creature), State.SavedMaterials.Num());
		}
		else if (!bFlashOn && State.bMaterialsSwapped)
		{
			const int32 Slots = State.SavedMaterials.Num();
			RestoreMaterials(State);
			UE_LOG(LogVandrelUI, Verbose,
			       TEXT("combat feedback: creature %s flash over after %.2f s: %d material slot(s) restored"),
			       *CreatureLabel(*Creature), Clock - State.FlashStart, Slots);
		}

		// A start of -1 or less means that no stagger has begun.
		const float Out = State.StaggerStart > -1.0
		                      ? VandrelCombatFeedback::StaggerOut(Clock - State.StaggerStart, StaggerSeconds)
		                      : 0.0f;
		const float Over =
		    State.bFallen ? VandrelCombatFeedback::FallFraction(Clock - State.FallStart, DeathFallSeconds)
		                  : 0.0f;
		const FVector Location = State.RestLocation + State.Push * (Out * StaggerDistanceCentimetres);
		const FRotator Rotation =
		    VandrelCombatFeedback::FallenRotation(State.RestRotation, State.FallSide, Over);
		// A stagger's first step off its rest and its return, for the logs of a
		// client on a zone (the mesh's motion shows nowhere else).
		const double Away = FVector::Dist(Mesh->GetRelativeLocation(), State.RestLocation);
		const double Going = FVector::Dist(Location, State.RestLocation);
		if (Away <= 0.01 && Going > 0.01)
		{
			const USceneComponent* Parent = Mesh->GetAttachParent();
			const FVector World =
			    Parent != nullptr ? Parent->GetComponentQuat().RotateVector(State.Push) : State.Push;
			UE_LOG(LogVandrelUI, Verbose,
			       TEXT("combat feedback: creature %s staggers off its rest along (%.2f, %.2f) in the world"),
			       *CreatureLabel(*Creature), World.X, World.Y);
		}
		else if (Away > 0.01 && Going <= 0.01)
		{
			UE_LOG(LogVandrelUI, Verbose,
			       TEXT("combat feedback: creature %s rests again %.2f s after its stagger began"),
			       *CreatureLabel(*Creature), Clock - State.StaggerStart);
		}
		Pose(*Mesh, Location, Rotation);
	}
	// With the creature or its mesh gone there is nothing to restore. If only the mesh went, the
	// next cue that needs a record makes a fresh one on whatever mesh is found then.
	for (const TWeakObjectPtr<AActor>& Key : Stale)
	{
		FlashStates.Remove(Key);
	}
	FlashStates.Compact();
}

// Players are polled, because no begin-play listener covers them here: each character in the world
// gets a record when first seen, and its health decides whether it lies or stands.
void UVandrelCombatFeedback::UpdatePlayerFalls()
{
	const UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	TArray<TWeakObjectPtr<AActor>> Gone;
	for (const auto& Pair : PlayerFalls)
	{
		if (!Pair.Key.IsValid())
		{
			Gone.Add(Pair.Key);
		}
	}
	for (const TWeakObjectPtr<AActor>& Key : Gone)
	{
		PlayerFalls.Remove(Key);
	}
	PlayerFalls.Compact();

	for (TActorIterator<AVandrelCharacter> It(World); It; ++It)
	{
		AVandrelCharacter* Pawn = *It;
		if (Pawn == nullptr || Pawn->IsActorBeingDestroyed())
		{
			continue;
		}
		const TWeakObjectPtr<AActor> Key(Pawn);
		// Must be read before FindOrAdd, which would make the answer always true.
		const bool bHadRecord = PlayerFalls.Contains(Key);
		FVandrelFlashState& State = PlayerFalls.FindOrAdd(Key);
		// A pool that reads 0 of 0 does not count as down, so a character whose health has not
		// been set yet is left standing; 0 of 100 is down.
		const bool bDown = Pawn->GetMaxHealth() > 0.0f && Pawn->GetHealth() <= 0.0f;
		// Mesh and rest pose are refreshed every frame while the player stands, which follows a
		// changed mesh. They are frozen during a fall, or the tilted pose would become the rest
		// and the turn would pile up frame by frame.
		if (!State.bFallen)
		{
			USkeletalMeshComponent* Mesh = VandrelCombatFeedback::FindFeedbackMesh(Pawn);
			State.Mesh = Mesh;
			if (Mesh != nullptr)
			{
				State.RestLocation = Mesh->GetRelativeLocation();
				State.RestRotation = Mesh->GetRelativeRotation();
			}
		}
		USkeletalMeshComponent* Mesh = State.Mesh.Get();
		if (Mesh == nullptr)
		{
			continue;
		}
		if (bDown && !State.bFallen)
		{
			State.bFallen = true;
			State.FallSide = State.Push.Y < 0.0 ? -1.0f : 1.0f;
			if (!bHadRecord)
			{
				// First seen already down, so the start is set back by the full fall, as for
				// creatures, and no fall is played.
				State.FallStart = Clock - (DeathFallSeconds > 0.0f ? DeathFallSeconds : 0.0f);
				UE_LOG(LogVandrelUI, Log,
				       TEXT("combat feedback: player %s arrived already down (replicated pool) -> lying on "
				            "its side"),
				       *Pawn->GetName());
			}
			else
			{
				State.FallStart = Clock;
				UE_LOG(
				    LogVandrelUI, Log,
				    TEXT("combat feedback: player %s is down (replicated pool) -> falls to its %s side over "
				         "%.2f s"),
				    *Pawn->GetName(), SideWord(State.FallSide), DeathFallSeconds);
			}
		}
		else if (!bDown && State.bFallen)
		{
			State.bFallen = false;
			// Cleared so that a later death without a cue does not fall to the side of this one.
			State.Push = FVector::ZeroVector;
			Mesh->SetRelativeLocationAndRotation(State.RestLocation, State.RestRotation);
			UE_LOG(LogVandrelUI, Log,
			       TEXT("combat feedback: player %s is up again (replicated pool) -> stands"),
			       *Pawn->GetName());
			continue;
		}
		// A standing player's mesh is left alone here, so whatever else poses it is not
		// overridden.
		if (!State.bFallen)
		{
			continue;
		}
		const float Over = VandrelCombatFeedback::FallFraction(Clock - State.FallStart, DeathFallSeconds);
		Pose(*Mesh, State.RestLocation,
		     VandrelCombatFeedback::FallenRotation(State.RestRotation, State.FallSide, Over));
	}
}
