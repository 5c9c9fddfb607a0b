// Ability effects: the pure rules, the set loads, the cue handler, the spawns
// and the lingers' expiry.

#include "VandrelAbilityVfx.h"

#include "Components/SceneComponent.h"
#include "Engine/AssetManager.h"
#include "Engine/GameInstance.h"
#include "Engine/StreamableManager.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/CommandLine.h"
#include "Misc/EngineFlavour.h"
#include "Misc/Parse.h"
#include "Niagara/NiagaraComponent.h"
#include "Niagara/NiagaraFunctionLibrary.h"
#include "Niagara/NiagaraSystem.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAbility.h"
#include "VandrelAbilityVfxSet.h"
#include "VandrelActionCueComponent.h"
#include "VandrelContentClient.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"

// Turns action cues into attached Niagara effects, with loading and drawing kept apart. Content
// readiness drives RequestSets, whose async loads Tick polls and hands to SetsArrived, which fills
// Loaded and Arrived. A cue goes through Plan, which decides what to draw and on whom, and
// ResolveAbility, which reads those two containers and never starts a load; SpawnOn then attaches
// the systems. Lingers outlive their cue, so they are kept in Lingers and timed on Clock, which
// Tick advances only while armed and unpaused. The namespace functions hold the rules and touch no
// subsystem state.
IMPLEMENT_VANDREL_CLASS(UVandrelAbilityVfx, VandrelUI)
{
	using ThisClass = UVandrelAbilityVfx;
	// Registering Loaded lets the garbage collector see the sets it points to, and Transient keeps
	// it out of saved data. HandleContentReady is registered because a dynamic delegate finds its
	// target by function name.
	Class.Property(TEXT("Loaded"), &ThisClass::Loaded, CPF_Transient)
	    .Function(TEXT("HandleContentReady"), &ThisClass::HandleContentReady);
}

namespace
{
const FName DamageIntent(TEXT("damage"));
// Key into a content row's EffectNumbers; the value is in milliseconds and Plan converts it to
// seconds.
const FName DurationKey(TEXT("duration_ms"));

// Lets log lines name a null Cue.Other or an unset system as "none" instead of dereferencing it.
FString NameOf(const UObject* Object)
{
	return Object != nullptr ? Object->GetName() : FString(TEXT("none"));
}
} // namespace

namespace VandrelAbilityVfx
{
bool RunsOn(bool bIsDedicatedServer)
{
	return !bIsDedicatedServer;
}

// Decides from plain values alone. A non-damage cast with duration 8000 and another actor gives
// cast, impact on target and linger on target for 8.0 s. A damage cast with the same input gives
// cast and linger only; its impact comes from a later Hit or Died cue.
FVandrelAbilityVfxPlan Plan(EVandrelActionCueKind Kind, bool bHasTag, FName Intent, double DurationMs,
                            bool bHasOther)
{
	FVandrelAbilityVfxPlan Made;
	// OnActionCue passes a None Intent when the ability has no content row, so an unknown ability
	// gets an empty plan here.
	if (!bHasTag || Intent.IsNone())
	{
		return Made;
	}
	const bool bDamage = Intent == DamageIntent;
	switch (Kind)
	{
	case EVandrelActionCueKind::Cast:
		Made.bCast = true;
		if (!bDamage)
		{
			// Only a damaging ability waits for its hit to show where it lands.
			Made.bImpact = true;
			// Without another actor the impact falls on the caster; OnActionCue uses this flag to
			// choose between Cue.Other and Actor, so it must never be true when there is no other.
			Made.bImpactOnTarget = bHasOther;
		}
		if (DurationMs > 0.0)
		{
			Made.bLinger = true;
			Made.bLingerOnTarget = bHasOther;
			Made.LingerSeconds = DurationMs * 0.001;
		}
		break;
	case EVandrelActionCueKind::Hit:
	case EVandrelActionCueKind::Died:
		// bImpactOnTarget stays false here, so the impact is drawn on the cue's own actor, not on
		// Cue.Other. Other intents already showed their impact at the cast and would draw it
		// twice.
		if (bDamage)
		{
			Made.bImpact = true;
		}
		break;
	default:
		break;
	}
	return Made;
}

FString PlanLine(const FVandrelAbilityVfxPlan& Plan)
{
	TArray<FString> Parts;
	if (Plan.bCast)
	{
		Parts.Add(TEXT("cast"));
	}
	if (Plan.bImpact)
	{
		Parts.Add(Plan.bImpactOnTarget ? TEXT("impact on target") : TEXT("impact on actor"));
	}
	if (Plan.bLinger)
	{
		Parts.Add(FString::Printf(TEXT("linger on %s %.1f s"),
		                          Plan.bLingerOnTarget ? TEXT("target") : TEXT("actor"), Plan.LingerSeconds));
	}
	return Parts.IsEmpty() ? FString(TEXT("nothing")) : FString::Join(Parts, TEXT(", "));
}

// The order of the tests matters. A null path is never requested, so it must be caught before the
// arrival test or it would read as Loading for good. A null Object means Missing only once the
// load has finished.
EVandrelVfxResolution Resolve(bool bHasRow, const FSoftObjectPath& Path, bool bHasArrived,
                              const UObject* Object)
{
	if (!bHasRow)
	{
		return EVandrelVfxResolution::NoRow;
	}
	if (Path.IsNull())
	{
		return EVandrelVfxResolution::NoRef;
	}
	if (!bHasArrived)
	{
		return EVandrelVfxResolution::Loading;
	}
	if (Object == nullptr)
	{
		return EVandrelVfxResolution::Missing;
	}
	return Cast<UVandrelAbilityVfxSet>(Object) == nullptr ? EVandrelVfxResolution::NotASet
	                                                      : EVandrelVfxResolution::Resolved;
}

FString ResolutionWord(EVandrelVfxResolution State)
{
	switch (State)
	{
	case EVandrelVfxResolution::NoRow:
		return TEXT("no row");
	case EVandrelVfxResolution::NoRef:
		return TEXT("no ref");
	case EVandrelVfxResolution::Loading:
		return TEXT("loading");
	case EVandrelVfxResolution::Missing:
		return TEXT("missing");
	case EVandrelVfxResolution::NotASet:
		return TEXT("not a set");
	case EVandrelVfxResolution::Resolved:
		return TEXT("resolved");
	default:
		return TEXT("unknown");
	}
}

bool ShouldWarnOnce(TSet<FName>& Warned, FName Id)
{
	return !Id.IsNone() && VandrelSayOnce::First(Warned, Id);
}
} // namespace VandrelAbilityVfx

UVandrelAbilityVfx::UVandrelAbilityVfx() = default;

// The ticker's lambda captures this, so it must not outlive the object even if Deinitialize never
// ran. After Deinitialize the handle is already reset and there is nothing left to remove.
UVandrelAbilityVfx::~UVandrelAbilityVfx()
{
	FTSTicker::RemoveTicker(TickHandle);
}

bool UVandrelAbilityVfx::ShouldCreateSubsystem(UObject* Outer) const
{
	return VandrelAbilityVfx::RunsOn(IsRunningDedicatedServer());
}

void UVandrelAbilityVfx::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	// Initialises the content client first, so that it exists both for this binding and for the
	// RequestSets call below.
	if (UVandrelContentClient* Content = Collection.InitializeDependency<UVandrelContentClient>())
	{
		Content->OnContentReady.AddUniqueDynamic(this, &UVandrelAbilityVfx::HandleContentReady);
	}
	CueHandle = UVandrelActionCueComponent::OnCueReceived.AddUObject(this, &UVandrelAbilityVfx::OnActionCue);
	// A delay of 0 runs the lambda every frame, and returning true keeps it registered.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("UVandrelAbilityVfx"), 0.0f,
	                                                  [this](float DeltaTime)
	                                                  {
		                                                  Tick(DeltaTime);
		                                                  return true;
	                                                  });
	FString Preview;
	if (FParse::Value(FCommandLine::Get(), TEXT("-VandrelAbilityVfxPreview="), Preview) && !Preview.IsEmpty())
	{
		PreviewAbility = FName(*Preview);
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("ability vfx: -VandrelAbilityVfxPreview=%s is a capture switch and not what a player would "
		         "see; a mire wolf will stand in front of the camera and the local pawn will cast at it "
		         "through the action cue"),
		    *Preview);
	}
	bArmed = true;
	// Covers content that was ready before the binding above; if there is none yet, nothing is
	// requested and HandleContentReady asks later.
	RequestSets();
	UE_LOG(LogVandrelUI, Log, TEXT("ability vfx: armed on this client -- %d set path(s) requested so far"),
	       Requested.Num());
}

void UVandrelAbilityVfx::Deinitialize()
{
	bArmed = false;
	// The cue event is static and so outlives this subsystem; the binding has to be taken off by
	// its handle.
	UVandrelActionCueComponent::OnCueReceived.Remove(CueHandle);
	CueHandle.Reset();
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle = FTSTicker::FDelegateHandle();
	const UGameInstance* GameInstance = GetGameInstance();
	if (UVandrelContentClient* Content =
	        GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr)
	{
		Content->OnContentReady.RemoveDynamic(this, &UVandrelAbilityVfx::HandleContentReady);
	}
	for (const FVandrelAbilityLinger& Linger : Lingers)
	{
		if (UNiagaraComponent* Component = Linger.Component.Get())
		{
			// No tick will follow to watch these components, so their particles are cut at once
			// instead of fading out as they do on expiry.
			Component->DeactivateImmediate();
		}
	}
	Lingers.Empty();
	for (FVandrelPendingSetLoad& Pending : PendingLoads)
	{
		if (Pending.Handle.IsValid())
		{
			Pending.Handle->CancelHandle();
		}
	}
	PendingLoads.Empty();
	UGameInstanceSubsystem::Deinitialize();
}

void UVandrelAbilityVfx::HandleContentReady(int32 ContentVersion)
{
	UE_LOG(LogVandrelUI, Log,
	       TEXT("ability vfx: content version %d is ready; asking for the sets its abilities name"),
	       ContentVersion);
	RequestSets();
}

// Requested only grows, so a later content version asks just for its new paths, and a path that
// failed to load is not tried again.
void UVandrelAbilityVfx::RequestSets()
{
	const UGameInstance* GameInstance = GetGameInstance();
	const UVandrelContentClient* Content =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
	if (Content == nullptr)
	{
		return;
	}
	TArray<FSoftObjectPath> Paths;
	for (const auto& [Id, Ability] : Content->GetAbilities())
	{
		// Adding to Requested inside the loop also removes duplicates within one pass: two
		// abilities naming the same set put one path in the batch.
		if (!Ability.VfxRef.IsNull() && !Requested.Contains(Ability.VfxRef))
		{
			Requested.Add(Ability.VfxRef);
			Paths.Add(Ability.VfxRef);
		}
	}
	if (Paths.IsEmpty())
	{
		return;
	}
	TSharedPtr<FStreamableHandle> Handle = UAssetManager::GetStreamableManager().RequestAsyncLoad(Paths);
	if (Handle.IsValid())
	{
		PendingLoads.Add(FVandrelPendingSetLoad{Handle, Paths, Clock});
	}
	else
	{
		// No handle means there is nothing for Tick to poll, so the paths are settled now;
		// otherwise they would stay Loading forever.
		SetsArrived(Paths);
	}
	TArray<FString> Words;
	for (const FSoftObjectPath& Path : Paths)
	{
		Words.Add(Path.ToString());
	}
	UE_LOG(LogVandrelUI, Log, TEXT("ability vfx: asked for %d set(s): %s"), Paths.Num(),
	       *FString::Join(Words, TEXT(", ")));
}

// Looks up what is in memory without loading. A path that resolves to nothing is still recorded in
// both containers, with a null object, which is how Resolve tells Missing from Loading.
void UVandrelAbilityVfx::SetsArrived(const TArray<FSoftObjectPath>& Paths)
{
	int32 Sets = 0;
	for (const FSoftObjectPath& Path : Paths)
	{
		UObject* Object = Path.ResolveObject();
		Loaded.Add(Path, Object);
		Arrived.Add(Path);
		Sets += Cast<UVandrelAbilityVfxSet>(Object) != nullptr ? 1 : 0;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("ability vfx: %d of %d requested path(s) arrived as a set"), Sets,
	       Paths.Num());
}

// OutSet is non-null exactly when the result is Resolved, so callers may test either one.
EVandrelVfxResolution UVandrelAbilityVfx::ResolveAbility(FName AbilityId,
                                                         UVandrelAbilityVfxSet*& OutSet) const
{
	OutSet = nullptr;
	const UGameInstance* GameInstance = GetGameInstance();
	const UVandrelContentClient* Content =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
	FVandrelAbility Row;
	const bool bHasRow = Content != nullptr && !AbilityId.IsNone() && Content->FindAbility(AbilityId, Row);
	UObject* const* Object = bHasRow ? Loaded.Find(Row.VfxRef) : nullptr;
	const EVandrelVfxResolution State = VandrelAbilityVfx::Resolve(
	    bHasRow, Row.VfxRef, bHasRow && Arrived.Contains(Row.VfxRef), Object != nullptr ? *Object : nullptr);
	if (State == EVandrelVfxResolution::Resolved)
	{
		// Object cannot be null here: Resolve returns Resolved only for a non-null object, which
		// can only have come from a found Loaded entry.
		OutSet = Cast<UVandrelAbilityVfxSet>(*Object);
	}
	return State;
}

UNiagaraComponent* UVandrelAbilityVfx::SpawnOn(UNiagaraSystem* System, AActor* Actor, float Scale,
                                               bool bPooled)
{
	USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	if (System == nullptr || Root == nullptr)
	{
		return nullptr;
	}
	// Pooled components go back to the pool by themselves when they finish, which suits casts and
	// impacts that nobody keeps. Lingers are unpooled because their component is held and
	// deactivated later, when a pooled one might already be serving another effect. The last
	// argument lets Niagara cull the spawn up front, so null can also mean the effect was not
	// worth drawing.
	return UNiagaraFunctionLibrary::SpawnSystemAttached(
	    System, Root, NAME_None, FVector::ZeroVector, FRotator::ZeroRotator, FVector(Scale, Scale, Scale),
	    EAttachLocation::SnapToTarget, true, bPooled ? ENCPoolMethod::AutoRelease : ENCPoolMethod::None, true,
	    true);
}

void UVandrelAbilityVfx::OnActionCue(AActor* Actor, const FVandrelActionCue& Cue)
{
	if (Actor == nullptr || Cue.Tag.IsNone())
	{
		return;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UVandrelContentClient* Content =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
	FVandrelAbility Row;
	const bool bHasRow = Content != nullptr && Content->FindAbility(Cue.Tag, Row);
	const double* Duration = bHasRow ? Row.EffectNumbers.Find(DurationKey) : nullptr;
	const FVandrelAbilityVfxPlan Plan =
	    VandrelAbilityVfx::Plan(Cue.Kind, true, bHasRow ? Row.Intent : FName(),
	                            Duration != nullptr ? *Duration : 0.0, Cue.Other != nullptr);
	UVandrelAbilityVfxSet* Set = nullptr;
	const EVandrelVfxResolution State = ResolveAbility(Cue.Tag, Set);
	// Cues that call for no drawing stop here without a log line, such as a Hit from a
	// non-damaging ability or a tag with no content row.
	if (Plan.IsEmpty())
	{
		return;
	}
	const FString Kind = VandrelActionCue::KindWord(static_cast<uint8>(Cue.Kind));
	const FString Line = VandrelAbilityVfx::PlanLine(Plan);
	if (Set == nullptr)
	{
		// The state is tested first so that a cue arriving while the set loads doesn't use up the
		// ability's single warning; if the load then fails, the next cue can still report it.
		if (State != EVandrelVfxResolution::NoRef && State != EVandrelVfxResolution::Loading &&
		    VandrelAbilityVfx::ShouldWarnOnce(WarnedAbilities, Cue.Tag))
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("ability vfx: %s names '%s' and it is %s, so its casts draw nothing on this client; "
			            "said once"),
			       *Cue.Tag.ToString(), *Row.VfxRef.ToString(), *VandrelAbilityVfx::ResolutionWord(State));
		}
		UE_LOG(LogVandrelUI, Log,
		       TEXT("ability vfx: kind=%s ability=%s by %s other=%s -> %s, drawn: nothing (%s)"), *Kind,
		       *Cue.Tag.ToString(), *Actor->GetName(), *NameOf(Cue.Other), *Line,
		       *VandrelAbilityVfx::ResolutionWord(State));
		return;
	}
	TArray<FString> Drawn;
	if (Plan.bCast)
	{
		if (SpawnOn(Set->CastSystem, Actor, Set->CastScale, true) != nullptr)
		{
			Drawn.Add(FString::Printf(TEXT("%s on %s"), *NameOf(Set->CastSystem), *Actor->GetName()));
		}
	}
	if (Plan.bImpact)
	{
		AActor* Target = Plan.bImpactOnTarget ? Cue.Other : Actor;
		if (SpawnOn(Set->ImpactSystem, Target, Set->ImpactScale, true) != nullptr)
		{
			Drawn.Add(FString::Printf(TEXT("%s on %s"), *NameOf(Set->ImpactSystem), *NameOf(Target)));
		}
	}
	if (Plan.bLinger)
	{
		AActor* Target = Plan.bLingerOnTarget ? Cue.Other : Actor;
		// The same ability on the same actor replaces its standing linger.
		for (int32 Index = Lingers.Num() - 1; Index >= 0; --Index)
		{
			// The match is on both actor and ability, so different abilities can linger on one
			// actor together. The old linger goes before the new spawn is tried, and stays gone if
			// that spawn returns null.
			if (Lingers[Index].Actor.Get() == Target && Lingers[Index].Ability == Cue.Tag)
			{
				if (UNiagaraComponent* Component = Lingers[Index].Component.Get())
				{
					Component->Deactivate();
				}
				Lingers.RemoveAt(Index);
			}
		}
		if (UNiagaraComponent* Component = SpawnOn(Set->LingerSystem, Target, Set->LingerScale, false))
		{
			// The expiry is on Clock, not world time: with Clock at 10.0 and a linger of 8.0 s it
			// ends at 18.0, and time spent paused does not count.
			Lingers.Add(FVandrelAbilityLinger{Component, Target, Cue.Tag, Clock + Plan.LingerSeconds});
			Drawn.Add(FString::Printf(TEXT("%s on %s for %.1f s"), *NameOf(Set->LingerSystem),
			                          *NameOf(Target), Plan.LingerSeconds));
		}
	}
	const FString DrawnText = Drawn.IsEmpty() ? FString(TEXT("nothing")) : FString::Join(Drawn, TEXT("; "));
	UE_LOG(LogVandrelUI, Log,
	       TEXT("ability vfx: kind=%s ability=%s school=%s by %s other=%s -> %s, drawn: %s"), *Kind,
	       *Cue.Tag.ToString(), *Set->School.ToString(), *Actor->GetName(), *NameOf(Cue.Other), *Line,
	       *DrawnText);
	if (!PreviewAbility.IsNone() && PreviewAbility == Cue.Tag)
	{
		// One preview can span several cues, such as a cast and then its hit, so their texts are
		// joined rather than overwritten.
		PreviewDrawn = PreviewDrawn.IsEmpty() ? DrawnText : PreviewDrawn + TEXT("; ") + DrawnText;
	}
}

void UVandrelAbilityVfx::Tick(float DeltaSeconds)
{
	if (!bArmed)
	{
		return;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	// While paused, Clock stands still, so no linger runs out; finished loads also wait until the
	// world resumes.
	if (World != nullptr && World->IsPaused())
	{
		return;
	}
	Clock += DeltaSeconds;
	if (bPreviewCued && !bPreviewSettled)
	{
		// The picture is taken exactly 0.3 s after the cue, whatever the frame rate.
		Clock = FMath::Min(Clock, PreviewCueTime + 0.8);
	}
	// Runs backwards so that RemoveAt doesn't shift entries still to be visited.
	for (int32 Index = Lingers.Num() - 1; Index >= 0; --Index)
	{
		FVandrelAbilityLinger& Linger = Lingers[Index];
		UNiagaraComponent* Component = Linger.Component.Get();
		// The component has already been destroyed, for instance after its system finished by
		// itself, so only the entry is left to drop.
		if (Component == nullptr)
		{
			Lingers.RemoveAt(Index);
		}
		else if (!Linger.Actor.IsValid() || Linger.ExpiresAt <= Clock)
		{
			// Stops new particles but lets living ones finish; the component, spawned with
			// auto-destroy, then removes itself.
			Component->Deactivate();
			Lingers.RemoveAt(Index);
		}
	}
	for (int32 Index = PendingLoads.Num() - 1; Index >= 0; --Index)
	{
		const TSharedPtr<FStreamableHandle>& Handle = PendingLoads[Index].Handle;
		// A cancelled load never reports completion, so it is settled here too; its paths then
		// resolve to whatever is in memory, or to Missing.
		if (!Handle.IsValid() || Handle->HasLoadCompleted() || Handle->WasCanceled())
		{
			// Copied because RemoveAt destroys the entry that owns the array, and the Handle
			// reference with it. SetsArrived follows in the same call, so Loaded holds the sets
			// before garbage collection can run.
			const TArray<FSoftObjectPath> Paths = PendingLoads[Index].Paths;
			PendingLoads.RemoveAt(Index);
			SetsArrived(Paths);
		}
	}
	if (!PreviewAbility.IsNone() && !bPreviewSettled)
	{
		StepPreview();
	}
}
