#pragma once

// -VandrelLookProbe=<look file>, a capture switch and never what a player
// sees: it reads the look, stands the creator's stage on the ground in front
// of the player's pawn, dresses that stage (-VandrelLookProbeSide=stage) or a
// pawn of its own spawned on it (=pawn) for -VandrelLookProbePeople= (savfolk
// without it), hides everything else, pauses the world and logs the worn
// body's description with its SHA-1, so that a stage run and a pawn run of one
// look can be held against each other by their ready lines. It ticks on the
// core ticker (so also while paused) and waits on platform seconds: 5 s before
// it places the stage, at most 60 s for the creation catalogue, 2 s before the
// pause and 2 s more before the fingerprint. Nothing it spawned, hid or paused
// is undone. Game thread only.

#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelLook.h"

class APlayerController;
class AVandrelCharacter;
class AVandrelCreatorStage;
class AVandrelPlayerState;
class USkeletalMeshComponent;
class UWorld;

enum class EVandrelLookProbeState : uint8
{
	None = 0,
	Waiting = 1,
	Dressing = 2,
	Dressed = 3,
	Paused = 4,
	Ready = 5,
	Failed = 6,
};

class UVandrelLookProbe : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelLookProbe, UGameInstanceSubsystem)

public:
	~UVandrelLookProbe() override;

	// Only with a value of at least one character for -VandrelLookProbe=.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// One frame; nothing unless IsTickable.
	void Tick(float DeltaTime);
	bool IsTickable() const
	{
		return State != EVandrelLookProbeState::None && State != EVandrelLookProbeState::Failed;
	}
	UWorld* GetTickableGameObjectWorld() const;

	// Fails the probe with its one Error line.
	void Fail(const FString& Reason);
	// Finds ground in front of the pawn and stands the stage there; false,
	// after failing, when no spot had ground.
	bool PlaceStage(APlayerController& Controller);
	// Collapses every shown top-level widget and hides the creatures, the
	// people and the controller's pawn.
	void HideEverythingElse(APlayerController& Controller);
	// The mesh that wears the look: the probe pawn's on the pawn side, the
	// stage body's leader on the stage side.
	USkeletalMeshComponent* GetDressedMesh() const;

	EVandrelLookProbeState GetState() const { return State; }
	const FVandrelLook& GetLook() const { return Look; }
	FName GetPeople() const { return People; }
	bool IsPawnSide() const { return bPawn; }
	AVandrelCreatorStage* GetStage() const;
	AVandrelCharacter* GetProbePawn() const;
	const FString& GetFingerprint() const { return Fingerprint; }

private:
	void SetState(EVandrelLookProbeState NewState, double Now);
	// The dressing step, tried each tick until the catalogue has answered.
	void Dress(APlayerController& Controller, double Now);
	void PinClocks(UWorld& World) const;
	void ReadFingerprint(APlayerController& Controller);

	EVandrelLookProbeState State = EVandrelLookProbeState::None;
	FVandrelLook Look;
	FName People;
	bool bPawn = false;
	double StartSeconds = 0.0;
	double StateSeconds = 0.0;
	// Weak: the world owns what the probe spawned.
	TWeakObjectPtr<AVandrelCreatorStage> Stage;
	TWeakObjectPtr<AVandrelCharacter> ProbePawn;
	TWeakObjectPtr<AVandrelPlayerState> ProbePlayerState;
	FString Fingerprint;
	FTSTicker::FDelegateHandle TickHandle;
};
