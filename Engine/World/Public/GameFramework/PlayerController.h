#pragma once

#include "Containers/Array.h"
#include "Engine/EngineBaseTypes.h"
#include "EnhancedPlayerInput.h"
#include "GameFramework/Controller.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtr.h"

class AHUD;
class APlayerCameraManager;
class UEnhancedInputComponent;
class UInputComponent;
class ULocalPlayer;
class UNetConnection;
class UPlayer;

// How the mouse is kept in the game's window.
enum class EMouseLockMode : uint8
{
	DoNotLock,
	LockOnCapture,
	LockAlways,
	LockInFullscreen,
};

// When the game's viewport takes the mouse.
enum class EMouseCaptureMode : uint8
{
	NoCapture,
	CapturePermanently,
	CapturePermanently_IncludingInitialMouseDown,
	CaptureDuringMouseDown,
	CaptureDuringRightMouseDown,
};

// What the player controller keeps of the last input mode set.
struct FInputModeState
{
	// Keys and the mouse reach the player input / the interface.
	bool bGameInput = true;
	bool bUIInput = false;
	EMouseLockMode MouseLockMode = EMouseLockMode::LockOnCapture;
	bool bHideCursorDuringCapture = true;
	// The widget to focus (null: none); held weakly.
	TWeakObjectPtr<UObject> WidgetToFocus;
};

// The three input modes. Set one with APlayerController::SetInputMode.
struct FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;
	virtual void ApplyInputMode(FInputModeState& State) const = 0;
};

struct FInputModeGameOnly : FInputModeDataBase
{
	FInputModeGameOnly& SetConsumeCaptureMouseDown(bool bInConsume)
	{
		bConsumeCaptureMouseDown = bInConsume;
		return *this;
	}
	void ApplyInputMode(FInputModeState& State) const override
	{
		State.bGameInput = true;
		State.bUIInput = false;
		State.MouseLockMode = EMouseLockMode::LockOnCapture;
		State.bHideCursorDuringCapture = true;
		State.WidgetToFocus = nullptr;
	}
	bool bConsumeCaptureMouseDown = true;
};

struct FInputModeGameAndUI : FInputModeDataBase
{
	FInputModeGameAndUI& SetWidgetToFocus(UObject* InWidget)
	{
		WidgetToFocus = InWidget;
		return *this;
	}
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool bInHide)
	{
		bHideCursorDuringCapture = bInHide;
		return *this;
	}
	void ApplyInputMode(FInputModeState& State) const override
	{
		State.bGameInput = true;
		State.bUIInput = true;
		State.MouseLockMode = MouseLockMode;
		State.bHideCursorDuringCapture = bHideCursorDuringCapture;
		State.WidgetToFocus = WidgetToFocus;
	}
	UObject* WidgetToFocus = nullptr;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = true;
};

struct FInputModeUIOnly : FInputModeDataBase
{
	FInputModeUIOnly& SetWidgetToFocus(UObject* InWidget)
	{
		WidgetToFocus = InWidget;
		return *this;
	}
	FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	void ApplyInputMode(FInputModeState& State) const override
	{
		State.bGameInput = false;
		State.bUIInput = true;
		State.MouseLockMode = MouseLockMode;
		State.bHideCursorDuringCapture = false;
		State.WidgetToFocus = WidgetToFocus;
	}
	UObject* WidgetToFocus = nullptr;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
};

// The controller of a human player: a local player at this machine or a remote
// one behind a network connection (the net layer sets NetConnection, then
// SetPlayer). On the machine that drives it, it owns the player input and each
// frame runs the input stack: the possessed pawn's input component first, its
// own last, so the controller's bindings are called first.
//
// Exec functions registered with Exec(...) in a controller's class block run
// from ConsoleCommand ("Name Arg1 Arg2", int, float and text arguments).
class APlayerController : public AController
{
	DECLARE_VANDREL_CLASS(APlayerController, AController)

public:
	APlayerController();

	// The player: a ULocalPlayer or the net layer's connection.
	UPlayer* Player = nullptr;
	UNetConnection* NetConnection = nullptr;
	// A local player: the controller becomes local, gets its player input and
	// its input component (SetupInputComponent). A connection: the net layer
	// has set NetConnection first.
	virtual void SetPlayer(UPlayer* InPlayer);
	UNetConnection* GetNetConnection() const { return NetConnection; }
	ULocalPlayer* GetLocalPlayer() const;
	bool IsLocalController() const override;

	// Server side: the connection closed. The base destroys the controller (the
	// game mode's Logout runs as it goes).
	virtual void OnNetCleanup(UNetConnection* Connection);
	// While the controller is destroyed on the authority with no local player
	// (a remote player left): the base destroys the pawn.
	virtual void PawnLeavingGame();
	// Client side, when the server's possession of P arrives (a standalone or
	// listen game: at once, from the possession).
	virtual void AcknowledgePossession(APawn* P);
	// On the controller's own machine after a possession: acknowledges it and
	// restarts the pawn there (PawnClientRestart).
	virtual void ClientRestart(APawn* NewPawn);
	APawn* AcknowledgedPawn = nullptr;

	// Travels this player's game to URL: handed to the engine, which takes it up
	// at the start of the next frame.
	virtual void ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless = false);

	// Runs a console line for this player: the controller's exec functions, then
	// the pawn's, the HUD's, the game instance's, then the console's commands.
	// Returns what the command wrote.
	FString ConsoleCommand(const FString& Command, bool bWriteToLog = true);

	// View target: the actor the player's camera looks from (the pawn, else the
	// controller, when none was set or it is gone).
	virtual void SetViewTarget(AActor* NewViewTarget);
	AActor* GetViewTarget() const;
	APlayerCameraManager* PlayerCameraManager = nullptr;

	// Camera and screen. A local player's controller gets a camera manager of
	// PlayerCameraManagerClass (APlayerCameraManager when unset) as its player
	// is set. The viewport is the engine's game viewport, or the virtual one of
	// the configured size (UGameViewportClient); a controller that is not local
	// has none: its size is 0 × 0 and nothing projects.
	TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
	virtual void SpawnPlayerCameraManager();
	// The camera's view point; the pawn's eyes (or the controller's place and
	// rotation) without a camera manager.
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
	void GetViewportSize(int32& SizeX, int32& SizeY) const;
	// The pixel (from the viewport's top left) where WorldLocation appears. True
	// for a point in front of the camera, even off the screen's edges; false
	// behind it or without a viewport. One player fills the viewport, so
	// bPlayerViewportRelative changes nothing.
	bool ProjectWorldLocationToScreen(FVector WorldLocation, FVector2D& ScreenLocation,
	                                  bool bPlayerViewportRelative = false) const;
	// The ray through a pixel: from the camera's location, along a unit direction.
	bool DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation,
	                                    FVector& WorldDirection) const;
	// How far a trace under the cursor reaches.
	float HitResultTraceDistance = 100000.0f;

	// Input mode and cursor, kept as state for the viewport and the interface;
	// the interface layer applies a mode as it is set (ApplyInputModeHook:
	// keyboard focus, the viewport's hold on the mouse, input to the game).
	void SetInputMode(const FInputModeDataBase& InData);
	static TFunction<void(APlayerController& Controller, const FInputModeState& Mode)> ApplyInputModeHook;
	// The pointer over this player's viewport, in pixels; false when it is not over it.
	bool GetMousePosition(float& LocationX, float& LocationY) const;
	const FInputModeState& GetInputMode() const { return InputMode; }
	bool bShowMouseCursor = false;
	bool ShouldShowMouseCursor() const { return bShowMouseCursor; }

	// Pauses or resumes the world's game time where a game mode holds
	// authority (standalone play, a host); false, changing nothing, elsewhere.
	virtual bool SetPause(bool bPause);

	// Input. The player input exists on a local controller (from SetPlayer).
	UEnhancedPlayerInput* PlayerInput = nullptr;
	UInputComponent* InputComponent = nullptr;
	// Makes the player input when there is none (the local player's input
	// subsystem is told), then SetupInputComponent.
	virtual void InitInputSystem();
	// The base makes InputComponent (the configured default class) once.
	virtual void SetupInputComponent();
	// A key event for the next input frame; false when the player input refused it.
	bool InputKey(const FInputKeyParams& Params);
	bool IsInputKeyDown(FKey Key) const;
	bool WasInputKeyJustPressed(FKey Key) const;
	bool WasInputKeyJustReleased(FKey Key) const;
	float GetInputKeyTimeDown(FKey Key) const { return IsInputKeyDown(Key) ? 1.0f : 0.0f; }
	// The stack of this frame: the pawn's Enhanced Input component, then this
	// controller's (components of another class carry no bindings and are left out).
	virtual void BuildInputStack(TArray<UEnhancedInputComponent*>& InputStack);
	virtual void ProcessPlayerInput(float DeltaTime, bool bGamePaused);
	// The local controller's frame: input, then rotation.
	virtual void PlayerTick(float DeltaTime);

	// Rotation input, summed in a frame and added to the control rotation by
	// UpdateRotation (pitch kept within ViewPitchMin..ViewPitchMax).
	virtual void AddYawInput(float Val) { RotationInput.Yaw += Val * InputYawScale; }
	virtual void AddPitchInput(float Val) { RotationInput.Pitch += Val * InputPitchScale; }
	virtual void AddRollInput(float Val) { RotationInput.Roll += Val * InputRollScale; }
	virtual void UpdateRotation(float DeltaTime);
	FRotator RotationInput;
	float InputYawScale = 2.5f;
	float InputPitchScale = -1.75f;
	float InputRollScale = 1.0f;
	float ViewPitchMin = -89.9f;
	float ViewPitchMax = 89.9f;

	// HUD: the game mode gives it its class; the controller's own machine spawns it.
	virtual void ClientSetHUD(TSubclassOf<AHUD> NewHUDClass);
	AHUD* GetHUD() const { return MyHUD; }
	template <typename T> T* GetHUD() const { return Cast<T>(MyHUD); }
	AHUD* MyHUD = nullptr;

	void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
	void PostInitializeComponents() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Destroyed() override;

protected:
	void OnPossess(APawn* InPawn) override;
	void OnUnPossess() override;

private:
	FInputModeState InputMode;
	TWeakObjectPtr<AActor> ViewTarget;
};
