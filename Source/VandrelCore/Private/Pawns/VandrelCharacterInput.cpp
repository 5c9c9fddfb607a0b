// The character's own keys: its mapping context, built in code, and the
// handlers that move and turn the pawn or hand the press to its controller.

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "GameFramework/PlayerController.h"
#include "InputAction.h"
#include "InputActionValue.h"
#include "InputMappingContext.h"
#include "InputModifiers.h"
#include "InputTriggers.h"
#include "Math/Matrix.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TimerManager.h"
#include "VandrelCharacter.h"
#include "VandrelInput.h"
#include "VandrelLog.h"
#include "VandrelPlayerController.h"

namespace
{
// Sets up local keyboard and mouse input through Enhanced Input and turns it into movement, camera
// turns and controller requests. When a player takes the pawn, the base PawnClientRestart has
// SetupPlayerInputComponent bind actions to handlers, and then this class maps keys to those
// actions and adds the context to the local player's subsystem. A key therefore works only when
// its action has both a binding and a mapping. Move and Look act on the pawn itself, while the
// other custom handlers forward to AVandrelPlayerController. An optional timer injects the attack
// key through that same route, flipping it between down and up at this interval.
constexpr float AutoSwingSeconds = 1.5f;

const TCHAR* OkOrNull(const void* Object)
{
	return Object != nullptr ? TEXT("ok") : TEXT("NULL");
}
} // namespace

namespace VandrelInput
{
// Turns a zero-based slot into its key along the number row: slot 0 is One, slot 9 is Zero, slot
// 11 is Equals. A negative slot or one past 11 gives EKeys::Invalid, which BuildInputMappings
// tests for and leaves unmapped.
FKey SlotKey(int32 Slot)
{
	static const TArray<FKey> Keys = {EKeys::One,  EKeys::Two,  EKeys::Three,  EKeys::Four,
	                                  EKeys::Five, EKeys::Six,  EKeys::Seven,  EKeys::Eight,
	                                  EKeys::Nine, EKeys::Zero, EKeys::Hyphen, EKeys::Equals};
	return Keys.IsValidIndex(Slot) ? Keys[Slot] : EKeys::Invalid;
}
} // namespace VandrelInput

// Rebuilds the whole context from the action members. The five pointers tested first are required,
// and they are tested before anything is unmapped, so a refused build leaves the context as it
// was. The camera-turn, attack, bag, character and slot actions are optional and each is skipped
// on its own when null.
void AVandrelCharacter::BuildInputMappings()
{
	if (DefaultMappingContext == nullptr || MoveAction == nullptr || LookAction == nullptr ||
	    JumpAction == nullptr || CraftingAction == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: cannot build input mappings -- context=%s move=%s look=%s jump=%s crafting=%s. This "
		            "pawn "
		            "will not respond to any key"),
		       *GetName(), OkOrNull(DefaultMappingContext), OkOrNull(MoveAction), OkOrNull(LookAction),
		       OkOrNull(JumpAction), OkOrNull(CraftingAction));
		return;
	}
	UInputMappingContext* Context = DefaultMappingContext;
	// PawnClientRestart can run again for the same pawn, so old mappings are cleared first;
	// otherwise every rebuild would add a second copy of each key.
	Context->UnmapAll();
	// Move is a 2D value with X as right and Y as forward. A key reports (1, 0), so D needs no
	// modifier and A only needs negating to (-1, 0).
	Context->MapKey(MoveAction, EKeys::D);
	Context->MapKey(MoveAction, EKeys::A).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
	// Swizzle's default order swaps X and Y, turning the key's (1, 0) into (0, 1), which Move
	// reads as forward.
	Context->MapKey(MoveAction, EKeys::W).Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
	{
		// S is negated and then swizzled: (1, 0) becomes (-1, 0) and then (0, -1), which is
		// backward. The reference points into the context's mapping array, so finish with it
		// before the next MapKey call, which may reallocate that array.
		FEnhancedActionKeyMapping& Back = Context->MapKey(MoveAction, EKeys::S);
		Back.Modifiers.Add(NewObject<UInputModifierNegate>(Context));
		Back.Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
	}
	if (TurnCameraAction != nullptr)
	{
		Context->MapKey(TurnCameraAction, EKeys::RightMouseButton);
	}
	{
		FEnhancedActionKeyMapping& Mouse = Context->MapKey(LookAction, EKeys::Mouse2D);
		// The chord lets mouse movement reach Look only while the camera-turn action is active,
		// that is, while the right button is held. With no such action the mouse turns the camera
		// all the time.
		if (TurnCameraAction != nullptr)
		{
			auto* Chord = NewObject<UInputTriggerChordAction>(Context);
			Chord->ChordAction = TurnCameraAction;
			Mouse.Triggers.Add(Chord);
		}
	}
	Context->MapKey(JumpAction, EKeys::SpaceBar);
	Context->MapKey(CraftingAction, EKeys::P);
	if (AttackAction != nullptr)
	{
		Context->MapKey(AttackAction, EKeys::F);
	}
	if (BagAction != nullptr)
	{
		Context->MapKey(BagAction, EKeys::I);
	}
	if (CharacterAction != nullptr)
	{
		Context->MapKey(CharacterAction, EKeys::C);
	}
	for (int32 Slot = 0; Slot < SlotActions.Num(); ++Slot)
	{
		const FKey Key = VandrelInput::SlotKey(Slot);
		// SlotActions may hold more entries than SlotKey has keys, so a thirteenth action, at
		// index 12, gets no mapping here.
		if (SlotActions[Slot] != nullptr && Key.IsValid())
		{
			Context->MapKey(SlotActions[Slot], Key);
		}
	}
}

// Adds the mapping context for whoever now drives this pawn. Each missing link, from controller to
// local player to subsystem, logs its own error and stops, because the context can only be added
// through a local player's subsystem.
void AVandrelCharacter::PawnClientRestart()
{
	// The base call comes first because it creates the input component and runs
	// SetupPlayerInputComponent when the pawn has none yet.
	Super::PawnClientRestart();
	auto* PC = Cast<APlayerController>(GetController());
	if (PC == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: client restart with no PlayerController -- no mapping context can be added and this "
		            "pawn cannot be driven"),
		       *GetName());
		return;
	}
	ULocalPlayer* LocalPlayer = PC->GetLocalPlayer();
	if (LocalPlayer == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: PlayerController %s has no ULocalPlayer -- no mapping context can be added and this "
		            "pawn "
		            "cannot be driven"),
		       *GetName(), *PC->GetName());
		return;
	}
	auto* Subsystem = LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
	if (Subsystem == nullptr)
	{
		UE_LOG(
		    LogVandrel, Error,
		    TEXT(
		        "%s: no EnhancedInputLocalPlayerSubsystem on the local player -- the EnhancedInput plugin is "
		        "enabled in Vandrel.uproject, so if this fires the plugin did not load"),
		    *GetName());
		return;
	}
	// This returns nothing, so a failed build is noticed through the null test below and through
	// the mapping count after the context is added.
	BuildInputMappings();
	if (DefaultMappingContext == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: DefaultMappingContext is null after building it -- this pawn cannot be driven"),
		       *GetName());
		return;
	}
	Subsystem->AddMappingContext(DefaultMappingContext, 0, FModifyContextOptions());
	const int32 Mapped = DefaultMappingContext->GetMappings().Num();
	if (Mapped == 0)
	{
		UE_LOG(
		    LogVandrel, Error,
		    TEXT(
		        "%s: mapping context added but EMPTY -- no key is mapped to anything and this pawn cannot be "
		        "driven"),
		    *GetName());
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: input mapping context added with %d key mappings"), *GetName(), Mapped);
	UWorld* World = GetWorld();
	// Auto-swing starts only with the VandrelAutoSwing switch on the command line. The timer test
	// keeps a later client restart from arming it again and starting its interval over.
	if (World != nullptr && FParse::Param(FCommandLine::Get(), TEXT("VandrelAutoSwing")) &&
	    !World->GetTimerManager().TimerExists(AutoSwingTimer))
	{
		ArmAutoSwing();
	}
}

void AVandrelCharacter::ArmAutoSwing()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	// The timer loops, and its first call comes one full interval after arming. One call presses
	// and the next releases, so presses are 2 * 1.5 = 3 seconds apart, the figure logged below.
	World->GetTimerManager().SetTimer(AutoSwingTimer, this, &ThisClass::PressAutoSwingKey, AutoSwingSeconds,
	                                  true);
	UE_LOG(
	    LogVandrel, Log,
	    TEXT("%s: auto-swing armed, %s pressed every %.2fs and released between -- input is being injected, "
	         "this is NOT a human at a keyboard"),
	    *GetName(), *EKeys::F.GetDisplayName().ToString(), AutoSwingSeconds * 2.0f);
}

// Sends one half of a key stroke per timer call. The event enters at the player controller like a
// real key, so it passes through the mapping context and the attack binding instead of calling
// HandleAttackKey directly.
void AVandrelCharacter::PressAutoSwingKey()
{
	auto* PC = Cast<APlayerController>(GetController());
	if (PC == nullptr)
	{
		return;
	}
	// Flipped only once a controller is known, so the flag stays in step with the events sent. The
	// release matters: the attack is bound to Started, which does not fire again while the key is
	// held.
	bAutoSwingKeyDown = !bAutoSwingKeyDown;
	const ULocalPlayer* LocalPlayer = PC->GetLocalPlayer();
	const FInputDeviceId Device =
	    LocalPlayer != nullptr ? LocalPlayer->GetPrimaryInputDevice() : FInputDeviceId();
	PC->InputKey(FInputKeyParams(EKeys::F, bAutoSwingKeyDown ? IE_Pressed : IE_Released,
	                             FVector(1.0, 0.0, 0.0), false, Device));
}

// Binds actions, not keys, to handlers, so it does not depend on the mapping context being filled
// yet. A null action costs only its own binding, but a component of another class ends the whole
// setup.
void AVandrelCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	auto* Input = Cast<UEnhancedInputComponent>(PlayerInputComponent);
	if (Input == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: expected an EnhancedInputComponent, got %s -- check DefaultInputComponentClass in "
		            "DefaultInput.ini. Nothing is bound"),
		       *GetName(), PlayerInputComponent != nullptr ? *PlayerInputComponent->GetName() : TEXT("None"));
		return;
	}
	if (MoveAction != nullptr)
	{
		// Triggered fires on every input update while a key is held, which continuous walking
		// needs; the panel, attack and ability bindings use Started to act once per press.
		Input->BindAction(MoveAction, ETriggerEvent::Triggered, this, &ThisClass::Move);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: MoveAction is null -- WASD is not bound and this pawn cannot walk"), *GetName());
	}
	if (LookAction != nullptr)
	{
		Input->BindAction(LookAction, ETriggerEvent::Triggered, this, &ThisClass::Look);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: LookAction is null -- the mouse is not bound and the camera cannot turn"),
		       *GetName());
	}
	if (JumpAction != nullptr)
	{
		Input->BindAction(JumpAction, ETriggerEvent::Started, this, &ThisClass::Jump);
		// The release is bound as well, so that letting go of the key ends the jump input that
		// Started began.
		Input->BindAction(JumpAction, ETriggerEvent::Completed, this, &ThisClass::StopJumping);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: JumpAction is null -- the space bar is not bound and this pawn cannot jump. "
		            "JumpZVelocity "
		            "is set and unreachable, which is what it was from the day this class was written until "
		            "2026-08-15"),
		       *GetName());
	}
	if (CraftingAction != nullptr)
	{
		Input->BindAction(CraftingAction, ETriggerEvent::Started, this, &ThisClass::HandleCraftingKey);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: CraftingAction is null -- P is not bound and the crafting panel cannot be opened "
		            "from the "
		            "keyboard"),
		       *GetName());
	}
	if (AttackAction != nullptr)
	{
		Input->BindAction(AttackAction, ETriggerEvent::Started, this, &ThisClass::HandleAttackKey);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: AttackAction is null -- F is not bound and this pawn cannot swing"), *GetName());
	}
	if (BagAction != nullptr)
	{
		Input->BindAction(BagAction, ETriggerEvent::Started, this, &ThisClass::HandleBagKey);
	}
	else
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: BagAction is null -- I is not bound and the bag cannot be opened from the keyboard"),
		       *GetName());
	}
	if (CharacterAction != nullptr)
	{
		Input->BindAction(CharacterAction, ETriggerEvent::Started, this, &ThisClass::HandleCharacterKey);
	}
	for (int32 Slot = 0; Slot < SlotActions.Num(); ++Slot)
	{
		if (SlotActions[Slot] != nullptr)
		{
			// The slot index travels with the binding as an extra argument, so one handler serves
			// every slot.
			Input->BindAction(SlotActions[Slot], ETriggerEvent::Started, this,
			                  &ThisClass::HandleAbilityKeyPressed, Slot);
		}
		else
		{
			UE_LOG(LogVandrel, Error, TEXT("%s: SlotActions[%d] is null -- key %d is not bound to anything"),
			       *GetName(), Slot, Slot + 1);
		}
	}
}

void AVandrelCharacter::Move(const FInputActionValue& Value)
{
	// A dead pawn ignores movement. Look has no such test, so the view can still be turned after
	// death.
	if (GetController() == nullptr || IsDead())
	{
		return;
	}
	const FVector2D Axis = Value.Get<FVector2D>();
	// Only yaw is kept, so looking up or down neither tilts the walking direction nor shortens its
	// horizontal part. At yaw 90 the frame's X axis is world (0, 1, 0), so W walks along world +Y.
	const FRotator Yaw(0.0, GetController()->GetControlRotation().Yaw, 0.0);
	const FRotationMatrix Frame(Yaw);
	AddMovementInput(Frame.GetUnitAxis(EAxis::X), static_cast<float>(Axis.Y));
	AddMovementInput(Frame.GetUnitAxis(EAxis::Y), static_cast<float>(Axis.X));
}

void AVandrelCharacter::Look(const FInputActionValue& Value)
{
	if (GetController() == nullptr)
	{
		return;
	}
	const FVector2D Axis = Value.Get<FVector2D>();
	const auto* PC = Cast<AVandrelPlayerController>(GetController());
	// The pitch sign comes from the controller, or from the class default object when the
	// controller is of another class, so Look has a sign either way. Yaw is not affected by it.
	const float Sign = (PC != nullptr ? PC : GetDefault<AVandrelPlayerController>())->GetLookPitchSign();
	AddControllerYawInput(static_cast<float>(Axis.X));
	AddControllerPitchInput(Sign * static_cast<float>(Axis.Y));
}

void AVandrelCharacter::HandleCraftingKey()
{
	// The cast gives null both for no controller and for one of another class, so both cases end
	// in the Verbose line below. The other key handlers follow the same pattern.
	if (auto* PC = Cast<AVandrelPlayerController>(GetController()))
	{
		PC->RequestCraftingPanel();
		return;
	}
	UE_LOG(LogVandrel, Verbose,
	       TEXT("%s: crafting key pressed with no Vandrel player controller, so nothing opens"), *GetName());
}

void AVandrelCharacter::HandleAttackKey()
{
	if (auto* PC = Cast<AVandrelPlayerController>(GetController()))
	{
		PC->RequestAttackOnSelection();
		return;
	}
	UE_LOG(LogVandrel, Verbose,
	       TEXT("%s: attack key pressed with no Vandrel player controller, so nothing is sent"), *GetName());
}

void AVandrelCharacter::HandleBagKey()
{
	if (auto* PC = Cast<AVandrelPlayerController>(GetController()))
	{
		PC->RequestPanel(EVandrelPanel::Bag);
		return;
	}
	UE_LOG(LogVandrel, Verbose,
	       TEXT("%s: bag key pressed with no Vandrel player controller, so nothing opens"), *GetName());
}

void AVandrelCharacter::HandleCharacterKey()
{
	if (auto* PC = Cast<AVandrelPlayerController>(GetController()))
	{
		PC->RequestPanel(EVandrelPanel::Character);
		return;
	}
	UE_LOG(LogVandrel, Verbose,
	       TEXT("%s: character key pressed with no Vandrel player controller, so nothing opens"), *GetName());
}

void AVandrelCharacter::HandleAbilityKeyPressed(int32 Slot)
{
	if (auto* PC = Cast<AVandrelPlayerController>(GetController()))
	{
		// The zero-based slot is passed on unchanged; only the log text below adds one.
		PC->HandleAbilityKey(Slot);
		return;
	}
	UE_LOG(LogVandrel, Verbose,
	       TEXT("%s: ability key %d pressed with no Vandrel player controller, so nothing hears it"),
	       *GetName(), Slot + 1);
}

// Asks the timer manager instead of keeping a separate flag, so the answer follows the timer
// itself. Without a world it is false.
bool AVandrelCharacter::IsAutoSwingArmed() const
{
	const UWorld* World = GetWorld();
	return World != nullptr && World->GetTimerManager().TimerExists(AutoSwingTimer);
}
