#pragma once

// Ability effects on a game client: every cast, and every hit or death a
// damaging ability causes, is drawn with the effect set its content row's
// vfx_ref names (a cast, an impact and a lingering system). The sets the
// bundle names are loaded asynchronously once per path, before any cue needs
// them; a cue only reads what has arrived. Lingers are taken down when their
// effect's duration is over, or replaced by the same ability's next cast on
// the same actor. Nothing of it exists on a dedicated server.
//
// The capture switch -VandrelAbilityVfxPreview=<ability id> stands a mire wolf
// before the camera, has the local pawn cast that ability at it through the
// action cue and pauses the world 0.3 s after the cue for a picture.
//
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DelegateHandle.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelActionCue.h"

class AActor;
class UNiagaraComponent;
class UNiagaraSystem;
class AVandrelCreature;
class UObject;
class UVandrelAbilityVfxSet;
struct FStreamableHandle;

enum class EVandrelVfxResolution : uint8
{
	NoRow = 0,
	NoRef = 1,
	Loading = 2,
	Missing = 3,
	NotASet = 4,
	Resolved = 5,
};

// What one cue draws.
struct FVandrelAbilityVfxPlan
{
	bool bCast = false;
	bool bImpact = false;
	bool bImpactOnTarget = false;
	bool bLinger = false;
	bool bLingerOnTarget = false;
	double LingerSeconds = 0.0;

	bool IsEmpty() const { return !bCast && !bImpact && !bLinger; }
};

struct FVandrelPendingSetLoad
{
	TSharedPtr<FStreamableHandle> Handle;
	TArray<FSoftObjectPath> Paths;
	double RequestedAt = 0.0;
};

struct FVandrelAbilityLinger
{
	TWeakObjectPtr<UNiagaraComponent> Component;
	TWeakObjectPtr<AActor> Actor;
	FName Ability;
	double ExpiresAt = 0.0;
};

namespace VandrelAbilityVfx
{
bool RunsOn(bool bIsDedicatedServer);
// DurationMs that is not above 0 (a NaN too) lingers nowhere.
FVandrelAbilityVfxPlan Plan(EVandrelActionCueKind Kind, bool bHasTag, FName Intent, double DurationMs,
                            bool bHasOther);
// "cast, impact on target, linger on target 8.0 s"; "nothing" for an empty plan.
FString PlanLine(const FVandrelAbilityVfxPlan& Plan);
EVandrelVfxResolution Resolve(bool bHasRow, const FSoftObjectPath& Path, bool bHasArrived,
                              const UObject* Object);
FString ResolutionWord(EVandrelVfxResolution State);
// False for None; else true only the first time the id is met (it is added).
bool ShouldWarnOnce(TSet<FName>& Warned, FName Id);
} // namespace VandrelAbilityVfx

class UVandrelAbilityVfx : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelAbilityVfx, UGameInstanceSubsystem)

public:
	UVandrelAbilityVfx();
	~UVandrelAbilityVfx() override;

	// Every finished load, by path; null where nothing loaded. Keeps the sets in memory.
	TMap<FSoftObjectPath, UObject*> Loaded;

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// One frame: the clock, the lingers' expiry and the finished loads. Not while paused.
	void Tick(float DeltaSeconds);

	// Bound to the content client's OnContentReady.
	void HandleContentReady(int32 ContentVersion);
	// Asks for every set path the bundle names that was not asked for before.
	void RequestSets();
	void SetsArrived(const TArray<FSoftObjectPath>& Paths);
	EVandrelVfxResolution ResolveAbility(FName AbilityId, UVandrelAbilityVfxSet*& OutSet) const;
	// The cue handler, bound to the action-cue event.
	void OnActionCue(AActor* Actor, const FVandrelActionCue& Cue);
	// The system attached to the actor's root, pooled or not; null for no
	// system or an actor without a root.
	UNiagaraComponent* SpawnOn(UNiagaraSystem* System, AActor* Actor, float Scale, bool bPooled);
	// One step of the capture staging: turn, stand the wolf, cue, settle.
	void StepPreview();

	// ---- Read by tests ----------------------------------------------------------
	const TSet<FSoftObjectPath>& GetRequested() const { return Requested; }
	const TSet<FSoftObjectPath>& GetArrived() const { return Arrived; }
	const TArray<FVandrelAbilityLinger>& GetLingers() const { return Lingers; }
	int32 NumPendingLoads() const { return PendingLoads.Num(); }
	double GetClock() const { return Clock; }
	bool IsArmed() const { return bArmed; }
	FName GetPreviewAbility() const { return PreviewAbility; }
	AVandrelCreature* GetPreviewCreature() const;
	bool IsPreviewCued() const { return bPreviewCued; }
	bool IsPreviewSettled() const { return bPreviewSettled; }
	const FString& GetPreviewDrawn() const { return PreviewDrawn; }

private:
	TSet<FSoftObjectPath> Requested;
	TSet<FSoftObjectPath> Arrived;
	TArray<FVandrelPendingSetLoad> PendingLoads;
	TArray<FVandrelAbilityLinger> Lingers;
	TSet<FName> WarnedAbilities;
	FDelegateHandle CueHandle;
	FTSTicker::FDelegateHandle TickHandle;
	double Clock = 0.0;
	bool bArmed = false;

	// The capture staging.
	FName PreviewAbility;
	TWeakObjectPtr<AVandrelCreature> PreviewCreature;
	// The clock when the wolf stood; after the cue, the cue's clock less 0.5 s.
	double PreviewCueTime = -1.0;
	double PreviewStoodAt = -1.0;
	bool bPreviewFaced = false;
	bool bPreviewStood = false;
	bool bPreviewCued = false;
	bool bPreviewSettled = false;
	FString PreviewDrawn;
};
