/*
 * Carries a player's input to a pawn and keeps the player, pawn, view target, HUD and camera bound
 * to one controller. SetPlayer builds the input and camera for a local player; each tick then
 * processes the input stack and turns the view, which the pawn may follow. Possession reaches the
 * owning player's machine through ClientRestart. EndPlay and Destroyed undo these links, and
 * OnNetCleanup starts that when a connection closes.
 */
#include "GameFramework/PlayerController.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/InputComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/HUD.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/Pawn.h"
#include "GameFrameworkLog.h"
#include "HAL/IConsoleManager.h"
#include "Misc/SelfRegisteringExec.h"
#include "Misc/StringOutputDevice.h"
#include "Net/RemoteCall.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(APlayerController, Engine)
{
	// Registered so that it is null once the pawn goes: on a client the zone's
	// next pawn may replace it before the old one's possession is undone here.
	Class.Property(TEXT("AcknowledgedPawn"), &APlayerController::AcknowledgedPawn, CPF_Transient)
	    .Client(TEXT("ClientRestart"), &APlayerController::ClientRestart)
	    .Client(TEXT("ClientSetHUD"), &APlayerController::ClientSetHUD);
}

APlayerController::APlayerController()
{
	bIsPlayerController = true;
	bWantsPlayerState = true;
	PrimaryActorTick.bCanEverTick = true;
	// Keeps input working during a pause, so the player can also end it.
	PrimaryActorTick.bTickEvenWhenPaused = true;
	PrimaryActorTick.TickGroup = TG_PrePhysics;
	SetReplicates(true);
	// A player's controller is for that player's machine only.
	bOnlyRelevantToOwner = true;
	NetPriority = 3.0f;
}

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (UWorld* World = GetWorld())
	{
		World->AddPlayerController(this);
	}
}

void APlayerController::SetPlayer(UPlayer* InPlayer)
{
	if (InPlayer == nullptr)
	{
		UE_LOG(LogPlayerController, Warning, TEXT("%s: SetPlayer with no player ignored"), *GetName());
		return;
	}
	// Player is set before InitInputSystem, which reads it back through GetLocalPlayer to reach
	// the subsystem.
	Player = InPlayer;
	InPlayer->PlayerController = this;
	// A player that isn't local, such as a network connection, gets no input or camera here.
	if (ULocalPlayer* LocalPlayer = Cast<ULocalPlayer>(InPlayer))
	{
		InitInputSystem();
		SpawnPlayerCameraManager();
		// The local player's subsystems hear of their new controller last, so
		// what they do with it finds its input and camera in place.
		for (ULocalPlayerSubsystem* Subsystem : LocalPlayer->GetSubsystemArray<ULocalPlayerSubsystem>())
		{
			Subsystem->PlayerControllerChanged(this);
		}
	}
}

ULocalPlayer* APlayerController::GetLocalPlayer() const
{
	return Cast<ULocalPlayer>(Player);
}

bool APlayerController::IsLocalController() const
{
	switch (GetNetMode())
	{
	case NM_DedicatedServer:
		return false;
	case NM_Standalone:
	case NM_Client:
		// A client has only its own players' controllers.
		return true;
	default:
		// On a listen server the net mode can't tell the host from its guests, so the kind of
		// player decides; before SetPlayer the answer is false.
		return GetLocalPlayer() != nullptr;
	}
}

void APlayerController::OnNetCleanup(UNetConnection* Connection)
{
	// The connection is gone: nothing may reach it any more.
	if (NetConnection == Connection)
	{
		NetConnection = nullptr;
	}
	// Both directions of the link are cut, but the player's side only if it still points here and
	// not at a later controller.
	if (Player != nullptr && Player->PlayerController == this)
	{
		Player->PlayerController = nullptr;
	}
	Player = nullptr;
	// With Player already null, Destroyed sees no local player, so with authority the pawn is
	// destroyed too.
	Destroy();
}

void APlayerController::PawnLeavingGame()
{
	if (APawn* Leaving = GetPawn())
	{
		// Unpossessed first, so the pawn is destroyed with its links to this controller already
		// undone.
		UnPossess();
		Leaving->Destroy();
	}
}

void APlayerController::AcknowledgePossession(APawn* P)
{
	AcknowledgedPawn = P;
}

// Takes up a new pawn on the owning player's machine; a null pawn only clears the current one.
void APlayerController::ClientRestart(APawn* NewPawn)
{
	if (!IsLocalController())
	{
		// A remote player's machine learns of its pawn through the network layer.
		return;
	}
	SetPawn(NewPawn);
	if (NewPawn == nullptr)
	{
		return;
	}
	AcknowledgePossession(NewPawn);
	// Must be set before PawnClientRestart, which makes the input component only if the pawn's
	// controller is a local player's.
	NewPawn->Controller = this;
	// A client's view starts where the zone's possession put it: the pawn's
	// facing. The rotation it sends from then on is the zone's control rotation.
	if (!NewPawn->HasAuthority())
	{
		SetControlRotation(NewPawn->GetActorRotation());
	}
	NewPawn->PawnClientRestart();
	SetViewTarget(NewPawn);
	UE_LOG(LogPlayerController, Log, TEXT("%s: possession of %s acknowledged (%s)"), *GetName(),
	       *NewPawn->GetName(),
	       NewPawn->GetLocalRole() == ROLE_AutonomousProxy ? TEXT("autonomous proxy")
	       : NewPawn->HasAuthority()                       ? TEXT("authority")
	                                                       : TEXT("simulated proxy"));
}

void APlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	// The view and the client follow only if the base class really took the pawn.
	if (InPawn != nullptr && GetPawn() == InPawn)
	{
		SetViewTarget(InPawn);
		// A client call: on the owning player's machine, wherever that is.
		UE::Net::CallRemote(this, TEXT("ClientRestart"), InPawn);
	}
}

void APlayerController::OnUnPossess()
{
	// Remembered before Super::OnUnPossess, so the comparisons below still work once the pawn is
	// cleared.
	APawn* Leaving = GetPawn();
	if (Leaving != nullptr && Leaving->InputComponent != nullptr)
	{
		Leaving->DestroyPlayerInputComponent();
	}
	Super::OnUnPossess();
	if (AcknowledgedPawn == Leaving)
	{
		AcknowledgedPawn = nullptr;
	}
	// The view falls back to the controller, so it doesn't stay on a pawn it no longer drives.
	if (ViewTarget.Get() == Leaving)
	{
		SetViewTarget(this);
	}
}

void APlayerController::ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless)
{
	if (GEngine == nullptr)
	{
		UE_LOG(LogPlayerController, Warning, TEXT("%s: travel to %s dropped: there is no engine"), *GetName(),
		       *URL);
		return;
	}
	GEngine->SetClientTravel(GetWorld(), *URL, TravelType);
}

// Offers the line to this controller, its pawn, its HUD and the game instance in turn, then to the
// engine's commands; the first that handles it ends the search. The collected output is returned,
// with a message in it if nothing knew the command.
FString APlayerController::ConsoleCommand(const FString& Command, bool bWriteToLog)
{
	FStringOutputDevice Output;
	const FString Line = Command.TrimStartAndEnd();
	if (Line.IsEmpty())
	{
		return FString();
	}
	bool bHandled = CallFunctionByNameWithArguments(*Line, Output, this);
	if (!bHandled && GetPawn() != nullptr)
	{
		bHandled = GetPawn()->CallFunctionByNameWithArguments(*Line, Output, this);
	}
	if (!bHandled && MyHUD != nullptr)
	{
		bHandled = MyHUD->CallFunctionByNameWithArguments(*Line, Output, this);
	}
	UWorld* World = GetWorld();
	if (!bHandled && World != nullptr && World->GetGameInstance() != nullptr)
	{
		bHandled = World->GetGameInstance()->CallFunctionByNameWithArguments(*Line, Output, this);
	}
	if (!bHandled && GEngine != nullptr)
	{
		// The engine's commands, then the console's and the self-registering ones.
		bHandled = GEngine->Exec(World, *Line, Output);
	}
	else if (!bHandled)
	{
		// Without an engine, the console and the self-registering commands are asked directly.
		bHandled = IConsoleManager::Get().ProcessUserConsoleInput(*Line, Output, World) ||
		           FSelfRegisteringExec::StaticExec(World, *Line, Output);
	}
	if (!bHandled)
	{
		Output.Logf(TEXT("Command not recognized: %s"), *Line);
	}
	if (bWriteToLog && !Output.IsEmpty())
	{
		UE_LOG(LogPlayerController, Log, TEXT("%s"), *static_cast<const FString&>(Output));
	}
	return static_cast<const FString&>(Output);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
	ViewTarget = NewViewTarget;
}

// Never returns null: a target that is gone or being destroyed gives way to the pawn, and without
// a pawn to the controller itself.
AActor* APlayerController::GetViewTarget() const
{
	if (AActor* Target = ViewTarget.Get(); Target != nullptr && !Target->IsActorBeingDestroyed())
	{
		return Target;
	}
	if (GetPawn() != nullptr)
	{
		return GetPawn();
	}
	return const_cast<APlayerController*>(this);
}

// One hook shared by all controllers; while it is unset, SetInputMode only stores the mode.
TFunction<void(APlayerController& Controller, const FInputModeState& Mode)>
    APlayerController::ApplyInputModeHook;

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	InData.ApplyInputMode(InputMode);
	if (ApplyInputModeHook)
	{
		ApplyInputModeHook(*this, InputMode);
	}
}

// Can run again for a new player: an existing PlayerInput is kept, and the subsystem is pointed at
// it again.
void APlayerController::InitInputSystem()
{
	if (PlayerInput == nullptr)
	{
		PlayerInput = NewObject<UEnhancedPlayerInput>(this, FName(TEXT("PlayerInput")));
	}
	SetupInputComponent();
	if (ULocalPlayer* LocalPlayer = GetLocalPlayer())
	{
		if (auto* Subsystem = LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>())
		{
			Subsystem->SetPlayerInput(PlayerInput);
		}
	}
}

void APlayerController::SetupInputComponent()
{
	if (InputComponent == nullptr)
	{
		InputComponent = NewObject<UInputComponent>(this, UInputSettings::GetDefaultInputComponentClass(),
		                                            FName(TEXT("PC_InputComponent0")));
	}
}

bool APlayerController::InputKey(const FInputKeyParams& Params)
{
	return PlayerInput != nullptr && PlayerInput->InputKey(Params);
}

bool APlayerController::IsInputKeyDown(FKey Key) const
{
	return PlayerInput != nullptr && PlayerInput->IsInputKeyDown(Key);
}

bool APlayerController::WasInputKeyJustPressed(FKey Key) const
{
	return PlayerInput != nullptr && PlayerInput->WasInputKeyJustPressed(Key);
}

bool APlayerController::WasInputKeyJustReleased(FKey Key) const
{
	return PlayerInput != nullptr && PlayerInput->WasInputKeyJustReleased(Key);
}

// The pawn's component goes in ahead of the controller's. Components that aren't enhanced input
// components are left out.
void APlayerController::BuildInputStack(TArray<UEnhancedInputComponent*>& InputStack)
{
	if (GetPawn() != nullptr)
	{
		if (auto* PawnInput = Cast<UEnhancedInputComponent>(GetPawn()->InputComponent))
		{
			InputStack.Add(PawnInput);
		}
	}
	if (auto* OwnInput = Cast<UEnhancedInputComponent>(InputComponent))
	{
		InputStack.Add(OwnInput);
	}
}

void APlayerController::ProcessPlayerInput(float DeltaTime, bool bGamePaused)
{
	if (PlayerInput == nullptr)
	{
		return;
	}
	TArray<UEnhancedInputComponent*> InputStack;
	BuildInputStack(InputStack);
	PlayerInput->ProcessInputStack(InputStack, DeltaTime);
}

void APlayerController::PlayerTick(float DeltaTime)
{
	UWorld* World = GetWorld();
	ProcessPlayerInput(DeltaTime, World != nullptr && World->IsPaused());
	// Handling the input can run code that destroys this controller; a destroyed one must not turn
	// the pawn.
	if (IsActorBeingDestroyed())
	{
		return;
	}
	UpdateRotation(DeltaTime);
}

void APlayerController::UpdateRotation(float DeltaTime)
{
	// The pitch is kept within the limits as it is turned, so a large turn
	// stops at the limit instead of wrapping past it.
	FRotator View = GetControlRotation();
	// Normalizing makes 350 degrees into -10, so adding 5 gives -5. Without it, a maximum of 80
	// would catch 355 and throw the view to the upper limit.
	View.Pitch = FRotator::NormalizeAxis(View.Pitch) + RotationInput.Pitch;
	View.Yaw += RotationInput.Yaw;
	View.Roll += RotationInput.Roll;
	// Cleared once used, so the same input doesn't turn the view again next tick.
	RotationInput = FRotator::ZeroRotator;
	if (View.Pitch < ViewPitchMin)
	{
		View.Pitch = ViewPitchMin;
	}
	else if (View.Pitch > ViewPitchMax)
	{
		View.Pitch = ViewPitchMax;
	}
	SetControlRotation(View);
	if (APawn* P = GetPawn())
	{
		P->FaceRotation(View, DeltaTime);
	}
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	// InitInputSystem makes PlayerInput, so a controller that was never given a local player skips
	// this part.
	if (PlayerInput != nullptr && IsLocalController())
	{
		PlayerTick(DeltaTime);
		if (IsActorBeingDestroyed())
		{
			return;
		}
	}
	Super::TickActor(DeltaTime, TickType, ThisTickFunction);
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> NewHUDClass)
{
	if (!IsLocalController())
	{
		return;
	}
	if (MyHUD != nullptr)
	{
		// The old HUD goes even when the new class is null, so a null class just removes it.
		MyHUD->Destroy();
		MyHUD = nullptr;
	}
	UWorld* World = GetWorld();
	if (World == nullptr || NewHUDClass.Get() == nullptr)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.Instigator = GetInstigator();
	MyHUD = World->SpawnActor<AHUD>(NewHUDClass.Get(), Params);
}

void APlayerController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (ULocalPlayer* LocalPlayer = GetLocalPlayer())
	{
		// The subsystem is cleared only if it still holds this controller's input; a successor may
		// have set its own.
		if (auto* Subsystem = LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
		    Subsystem != nullptr && Subsystem->GetPlayerInput() == PlayerInput)
		{
			Subsystem->SetPlayerInput(nullptr);
		}
	}
	// Only the player's side is cleared. Player stays set here, and Destroyed reads it to tell a
	// local player from a remote one.
	if (Player != nullptr && Player->PlayerController == this)
	{
		Player->PlayerController = nullptr;
	}
	if (UWorld* World = GetWorld())
	{
		World->RemovePlayerController(this);
	}
	Super::EndPlay(EndPlayReason);
}

void APlayerController::Destroyed()
{
	if (GetPawn() != nullptr)
	{
		// A remote player who left takes the pawn along; a local one keeps it.
		if (GetLocalPlayer() == nullptr && HasAuthority())
		{
			PawnLeavingGame();
		}
		else
		{
			UnPossess();
		}
	}
	if (MyHUD != nullptr)
	{
		MyHUD->Destroy();
		MyHUD = nullptr;
	}
	if (PlayerCameraManager != nullptr)
	{
		PlayerCameraManager->Destroy();
		PlayerCameraManager = nullptr;
	}
	Super::Destroyed();
}

// Works only where the game mode lives, so a client gets false. True means that the request was
// passed to the world, for pausing and resuming alike.
bool APlayerController::SetPause(bool bPause)
{
	UWorld* World = GetWorld();
	if (World == nullptr || World->GetAuthGameMode() == nullptr)
	{
		return false;
	}
	World->SetPaused(bPause);
	return true;
}
