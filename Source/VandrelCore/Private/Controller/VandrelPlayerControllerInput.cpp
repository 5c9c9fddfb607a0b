// The controller's own keys: its mapping context and actions, the key handlers
// that turn a press into a class-wide event for the interface, the cursor mode,
// the look-pitch sign and the local start of play.

#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelLog.h"
#include "VandrelPlayerController.h"

// Turns local key presses into static events and sets up the mouse for play. ConstructInputObjects
// makes the actions and the mapping context, SetupInputComponent ties keys to actions and actions
// to handlers, and the handlers broadcast. The events belong to the class rather than to one
// controller, so each broadcast passes the controller as its first argument and a listener can
// tell whose key it was. Handlers, cursor mode and key setup stop early on a controller that is
// not local, so the zone's copies raise no interface events.
FVandrelPanelKeyPressed AVandrelPlayerController::OnPanelKeyPressed;
FVandrelChatKeyPressed AVandrelPlayerController::OnChatKeyPressed;
FVandrelCraftingPanelRequested AVandrelPlayerController::OnCraftingPanelRequested;
FVandrelAbilityKeyPressed AVandrelPlayerController::OnAbilityKeyPressed;

namespace
{
const TCHAR* OnOff(bool bOn)
{
	return bOn ? TEXT("on") : TEXT("off");
}

// Usable during construction of Owner only, because CreateDefaultSubobject is not allowed later.
// The action is Boolean, a plain pressed or not pressed. A null Description leaves the action's
// description unset, as MenuAction does.
UInputAction* MakeAction(AVandrelPlayerController* Owner, const TCHAR* Name, const TCHAR* Description)
{
	UInputAction* Action = Owner->CreateDefaultSubobject<UInputAction>(FName(Name));
	Action->ValueType = EInputActionValueType::Boolean;
	if (Description != nullptr)
	{
		Action->ActionDescription = FText::FromString(FString(Description));
	}
	return Action;
}
} // namespace

void AVandrelPlayerController::DeclareInputMembers(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	// These four fields are read from the Game config, so the values the Tab and look code see can
	// differ from the defaults in the class. SaveConfig in VandrelInvertLook writes config fields
	// back.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("bInvertLookPitch"), &ThisClass::bInvertLookPitch)
	    .Config(TEXT("TabTargetRangeCentimetres"), &ThisClass::TabTargetRangeCentimetres)
	    .Config(TEXT("TabCycleResetSeconds"), &ThisClass::TabCycleResetSeconds)
	    .Config(TEXT("bClickOnNothingClears"), &ThisClass::bClickOnNothingClears)
	    .Function(TEXT("GetLookPitchSign"), &ThisClass::GetLookPitchSign)
	    .Exec(TEXT("VandrelInvertLook"), &ThisClass::VandrelInvertLook);
}

// Has to run from the constructor, since it creates default subobjects. It makes the objects on
// every copy of the controller; keys are mapped later, in SetupInputComponent, for a local one.
void AVandrelPlayerController::ConstructInputObjects()
{
	SetReplicates(true);
	ControllerMappingContext =
	    CreateDefaultSubobject<UInputMappingContext>(FName(TEXT("ControllerMappingContext")));
	MenuAction = MakeAction(this, TEXT("MenuAction"), nullptr);
	ChatAction = MakeAction(this, TEXT("ChatAction"), TEXT("Chat"));
	BugReportAction = MakeAction(this, TEXT("BugReportAction"), TEXT("Report a bug"));
	JournalAction = MakeAction(this, TEXT("JournalAction"), TEXT("Open the journal"));
	MapAction = MakeAction(this, TEXT("MapAction"), TEXT("Open the map"));
	TalkAction = MakeAction(this, TEXT("TalkAction"), TEXT("Talk to a person, loot a body or gather"));
	TargetAction =
	    MakeAction(this, TEXT("TargetAction"), TEXT("Target the nearest enemy (Shift: the previous)"));
}

// Works in a fixed order: check the actions, fill the context, bind the handlers, and add the
// context to the local player last. A return on the way leaves the later steps undone, so keys
// reach the handlers only once the whole chain has succeeded. It may run again on the same
// controller, hence the clearing of both mappings and bindings.
void AVandrelPlayerController::SetupInputComponent()
{
	Super::SetupInputComponent();
	if (!IsLocalController())
	{
		return;
	}
	// Tested before UnmapAll, so that a missing action leaves the context as it was rather than
	// half filled. TargetAction is not in the list: without it just Tab goes unmapped.
	if (ControllerMappingContext == nullptr || MenuAction == nullptr || BugReportAction == nullptr ||
	    JournalAction == nullptr || TalkAction == nullptr)
	{
		return;
	}
	if (ChatAction == nullptr)
	{
		UE_LOG(LogVandrel, Error, TEXT("%s: no ChatAction; Enter opens nothing"), *GetName());
		return;
	}
	if (MapAction == nullptr)
	{
		UE_LOG(LogVandrel, Error, TEXT("%s: no MapAction; M opens nothing"), *GetName());
		return;
	}

	// Emptied first, so that a second setup maps each key once.
	ControllerMappingContext->UnmapAll();
	ControllerMappingContext->MapKey(MenuAction, EKeys::Escape);
	ControllerMappingContext->MapKey(ChatAction, EKeys::Enter);
	ControllerMappingContext->MapKey(BugReportAction, EKeys::F8);
	// J and L both lead to JournalAction, so a single binding below serves the two keys.
	ControllerMappingContext->MapKey(JournalAction, EKeys::J);
	ControllerMappingContext->MapKey(JournalAction, EKeys::L);
	ControllerMappingContext->MapKey(TalkAction, EKeys::E);
	ControllerMappingContext->MapKey(MapAction, EKeys::M);
	if (TargetAction != nullptr)
	{
		ControllerMappingContext->MapKey(TargetAction, EKeys::Tab);
	}

	// Binding a UInputAction to a handler needs the enhanced component; the plain UInputComponent
	// has no such call. Which class is created is a project setting, so the cast can fail through
	// configuration alone.
	auto* Input = Cast<UEnhancedInputComponent>(InputComponent);
	if (Input == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: expected an EnhancedInputComponent, got %s -- check DefaultInputComponentClass in "
		            "DefaultInput.ini. Escape is not bound and the menu cannot open from the keyboard"),
		       *GetName(), InputComponent != nullptr ? *InputComponent->GetName() : TEXT("None"));
		return;
	}
	// The component outlives a second setup: its old bindings would fire each
	// press twice.
	Input->ClearBindingsForObject(this);
	// Started fires once as the key goes down, where Triggered would fire on every frame it is
	// held. The panel value is stored with the binding and handed to RequestPanel, which lets one
	// handler serve Escape, F8, the journal keys and M.
	Input->BindAction(MenuAction, ETriggerEvent::Started, this, &ThisClass::RequestPanel,
	                  EVandrelPanel::Pause);
	Input->BindAction(ChatAction, ETriggerEvent::Started, this, &ThisClass::HandleChatKey);
	Input->BindAction(BugReportAction, ETriggerEvent::Started, this, &ThisClass::RequestPanel,
	                  EVandrelPanel::Bug);
	Input->BindAction(JournalAction, ETriggerEvent::Started, this, &ThisClass::RequestPanel,
	                  EVandrelPanel::Journal);
	Input->BindAction(TalkAction, ETriggerEvent::Started, this, &ThisClass::HandleInteractKey);
	Input->BindAction(MapAction, ETriggerEvent::Started, this, &ThisClass::RequestPanel, EVandrelPanel::Map);
	if (TargetAction != nullptr)
	{
		Input->BindAction(TargetAction, ETriggerEvent::Started, this, &ThisClass::TargetNearestEnemy);
	}

	// The subsystem belongs to the local player, so a controller that has no player attached yet
	// ends here with its handlers bound but no context to feed them.
	ULocalPlayer* LocalPlayer = GetLocalPlayer();
	auto* Subsystem =
	    LocalPlayer != nullptr ? LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
	if (Subsystem == nullptr)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%s: no EnhancedInputLocalPlayerSubsystem on the local player, so the menu key's context "
		            "is not added and Escape reaches nothing"),
		       *GetName());
		return;
	}
	Subsystem->AddMappingContext(ControllerMappingContext, 0, FModifyContextOptions());
	// With every action present the count is 8: Escape, Enter, F8, J, L, E, M and Tab. It is 7
	// when TargetAction is null.
	UE_LOG(LogVandrel, Log, TEXT("%s: controller mapping context added with %d key mapping(s)"), *GetName(),
	       ControllerMappingContext->GetMappings().Num());
}

// Gives the factor for the look axis. With the setting off, a Y of 3 becomes -3; with it on, 3
// stays 3.
float AVandrelPlayerController::GetLookPitchSign() const
{
	return bInvertLookPitch ? 1.0f : -1.0f;
}

// Console command that takes a number: 0 turns inversion off, and any other value, 1 or -5 alike,
// turns it on. The field is set before SaveConfig because the save writes the current value.
void AVandrelPlayerController::VandrelInvertLook(int32 bInvert)
{
	bInvertLookPitch = bInvert != 0;
	SaveConfig();
	UE_LOG(LogVandrel, Log, TEXT("%s: look pitch sign is now %+.0f (invert=%s), saved"), *GetName(),
	       GetLookPitchSign(), OnOff(bInvertLookPitch));
}

// Opens nothing itself: it announces the wanted panel and leaves the answer to whoever listens to
// OnPanelKeyPressed.
void AVandrelPlayerController::RequestPanel(EVandrelPanel Panel)
{
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Verbose, TEXT("%s: %s panel key pressed"), *GetName(),
	       *VandrelPanels::PanelName(Panel));
	OnPanelKeyPressed.Broadcast(this, Panel);
}

// Chat has its own event instead of an EVandrelPanel value, so a listener for panels does not hear
// Enter.
void AVandrelPlayerController::HandleChatKey()
{
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Verbose, TEXT("%s: chat key pressed"), *GetName());
	OnChatKeyPressed.Broadcast(this);
}

// Reached by a direct call, not by a key mapped in SetupInputComponent, and likewise has an event
// of its own.
void AVandrelPlayerController::RequestCraftingPanel()
{
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Verbose, TEXT("%s: crafting panel requested"), *GetName());
	OnCraftingPanelRequested.Broadcast(this);
}

// SlotNo counts from zero and is broadcast as given; the log adds one for the key, so slot 0 is
// reported as ability key 1.
void AVandrelPlayerController::HandleAbilityKey(int32 SlotNo)
{
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Verbose, TEXT("%s: ability key %d (slot %d) pressed"), *GetName(), SlotNo + 1, SlotNo);
	OnAbilityKeyPressed.Broadcast(this, SlotNo);
}

void AVandrelPlayerController::EnterCursorMode()
{
	if (!IsLocalController())
	{
		return;
	}
	// Game and interface both receive input. No widget is given focus, and the cursor may leave
	// the window because the mouse is not locked to it.
	FInputModeGameAndUI Mode;
	Mode.SetWidgetToFocus(nullptr)
	    .SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock)
	    .SetHideCursorDuringCapture(true);
	SetInputMode(Mode);
	bShowMouseCursor = true;
	if (UWorld* World = GetWorld())
	{
		// Comes after SetInputMode, which sets a capture mode of its own and would overwrite this
		// one. The cursor stays free until the right button is held; then the viewport captures
		// the mouse and hides the cursor.
		if (UGameViewportClient* Viewport = World->GetGameViewport())
		{
			Viewport->SetMouseCaptureMode(EMouseCaptureMode::CaptureDuringRightMouseDown);
		}
	}
	bCursorMode = true;
}

void AVandrelPlayerController::BeginPlay()
{
	Super::BeginPlay();
	if (!IsLocalController())
	{
		return;
	}
	EnterCursorMode();
	// The switch can turn inversion on but not off: without it the configured value stands.
	if (FParse::Param(FCommandLine::Get(), TEXT("VandrelInvertLook")))
	{
		// For this run only; the saved choice is the console command's.
		bInvertLookPitch = true;
	}
	// Logged after the switch is applied, so the line shows the sign in force for this run.
	UE_LOG(LogVandrel, Log,
	       TEXT("%s: look pitch sign %+.0f (invert=%s) -- the look axis Y is multiplied by this before it "
	            "reaches AddControllerPitchInput"),
	       *GetName(), GetLookPitchSign(), OnOff(bInvertLookPitch));
	// The three switches are tested separately, so one run can arm any combination of them.
	const TCHAR* CommandLine = FCommandLine::Get();
	if (FParse::Param(CommandLine, TEXT("VandrelAutoWalk")))
	{
		ArmAutoWalk();
	}
	if (FParse::Param(CommandLine, TEXT("VandrelAutoJump")))
	{
		ArmAutoJump();
	}
	if (FParse::Param(CommandLine, TEXT("VandrelAutoLook")))
	{
		ArmAutoLook();
	}
}
