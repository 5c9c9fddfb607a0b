// The plates' subsystem: hanging and dropping one plate component per creature
// and per person as they begin and end play.

#include "VandrelCreaturePlates.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/CapsuleComponent.h"
#include "Components/WidgetComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "VandrelCreature.h"
#include "VandrelCreaturePlateWidget.h"
#include "VandrelNpc.h"
#include "VandrelPlateSpread.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"

#include <cmath>

// Hangs a screen-space widget component on each creature and person of this game instance and
// keeps overlapping plates apart. The actors' static begin-play and end-play delegates drive
// HangPlate, HangPersonPlate and their Drop counterparts, which keep two maps from actor to
// component, weak on both sides. MakeComponent builds the component, and the widget in it is then
// told whom to follow. A core ticker runs SpreadPlates, which measures the visible plates of both
// maps together, shifts them and refills ShownPlateBoxes. Deinitialize undoes the ticker, the
// bindings and the components.
IMPLEMENT_VANDREL_CLASS(UVandrelCreaturePlates, VandrelUI)
{
	using ThisClass = UVandrelCreaturePlates;
	Class.Function(TEXT("GetPlateClass"), &ThisClass::GetPlateClass)
	    .Function(TEXT("GetPlateCount"), &ThisClass::GetPlateCount);
}

const TCHAR* const UVandrelCreaturePlates::PlateBlueprintPath = TEXT("/Game/UI/WBP_VandrelCreaturePlate");

namespace
{
// How far above the capsule's top the plate's bottom edge stands.
constexpr double PlateLiftUnits = 24.0;

// Height of the capsule's top above its centre: a half height of 88 at Z scale 1.5 gives 132. An
// actor that is no character gives 0, and its plate then stands only PlateLiftUnits above the
// root.
double CapsuleTop(const AActor& Actor)
{
	const ACharacter* Character = Cast<ACharacter>(&Actor);
	const UCapsuleComponent* Capsule = Character != nullptr ? Character->GetCapsuleComponent() : nullptr;
	return Capsule != nullptr ? Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z
	                          : 0.0;
}

// An entry can outlast its actor or its component, so the map's own size could be too high; a pair
// counts only while both are alive.
template <typename ActorType>
int32 CountLive(const TMap<TWeakObjectPtr<ActorType>, TWeakObjectPtr<UWidgetComponent>>& Map)
{
	int32 Count = 0;
	for (const auto& [Actor, Component] : Map)
	{
		Count += Actor.IsValid() && Component.IsValid() ? 1 : 0;
	}
	return Count;
}

template <typename ActorType>
void Drop(TMap<TWeakObjectPtr<ActorType>, TWeakObjectPtr<UWidgetComponent>>& Map, ActorType* Actor)
{
	const TWeakObjectPtr<UWidgetComponent>* Entry = Map.Find(Actor);
	if (Entry == nullptr)
	{
		return;
	}
	// Entry points into the map, so the component must be read out before Remove makes that
	// pointer stale.
	UWidgetComponent* Component = Entry->Get();
	Map.Remove(Actor);
	if (Component != nullptr)
	{
		Component->DestroyComponent(false);
	}
}
} // namespace

UVandrelCreaturePlates::UVandrelCreaturePlates()
{
	// Looked up once per process: every game instance's plates share the answer.
	static ConstructorHelpers::FClassFinder<UVandrelCreaturePlateWidget> Finder(PlateBlueprintPath);
	PlateClass = Finder.Class;
}

bool UVandrelCreaturePlates::ShouldCreateSubsystem(UObject* Outer) const
{
	// A zone server has no creature that announces itself, and would only log
	// the missing Blueprint for nothing.
	return !IsRunningDedicatedServer();
}

void UVandrelCreaturePlates::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	// These delegates are static and fire for every game instance in the process, which is why the
	// handlers ask IsOfAnotherGame. The handles are kept because Deinitialize needs them to
	// unbind.
	CreatureBeganHandle =
	    AVandrelCreature::OnCreatureBeginPlay.AddUObject(this, &UVandrelCreaturePlates::HangPlate);
	CreatureEndedHandle =
	    AVandrelCreature::OnCreatureEndPlay.AddUObject(this, &UVandrelCreaturePlates::DropPlate);
	PersonBeganHandle =
	    AVandrelNpc::OnNpcBeginPlay.AddUObject(this, &UVandrelCreaturePlates::HangPersonPlate);
	PersonEndedHandle = AVandrelNpc::OnNpcEndPlay.AddUObject(this, &UVandrelCreaturePlates::DropPersonPlate);
	// An interval of 0 runs it every frame, and returning true keeps it registered. The lambda
	// holds a bare this, so the ticker has to be removed before the subsystem goes away.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("UVandrelCreaturePlates"), 0.0f,
	                                                  [this](float)
	                                                  {
		                                                  SpreadPlates();
		                                                  return true;
	                                                  });
	// The bindings above stay in place without a class; the hanging methods check for it
	// themselves and return.
	if (PlateClass.Get() == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("creature plates: %s did not load, so no creature will carry a health bar. The Blueprint is "
		         "made by game/Scripts/make-widget-blueprints.bat."),
		    PlateBlueprintPath);
		return;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("creature plates: ready, will hang %s over every creature that appears"),
	       *PlateClass.Get()->GetPathName());
}

void UVandrelCreaturePlates::Deinitialize()
{
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle = FTSTicker::FDelegateHandle();
	ShownPlateBoxes.Reset();
	AVandrelCreature::OnCreatureBeginPlay.Remove(CreatureBeganHandle);
	AVandrelCreature::OnCreatureEndPlay.Remove(CreatureEndedHandle);
	AVandrelNpc::OnNpcBeginPlay.Remove(PersonBeganHandle);
	AVandrelNpc::OnNpcEndPlay.Remove(PersonEndedHandle);
	CreatureBeganHandle.Reset();
	CreatureEndedHandle.Reset();
	PersonBeganHandle.Reset();
	PersonEndedHandle.Reset();
	// The components belong to their actors, which can outlive this subsystem, so emptying the
	// maps alone would leave plates on screen.
	for (const auto& [Actor, Component] : Plates)
	{
		if (UWidgetComponent* Live = Component.Get())
		{
			Live->DestroyComponent(false);
		}
	}
	for (const auto& [Actor, Component] : PersonPlates)
	{
		if (UWidgetComponent* Live = Component.Get())
		{
			Live->DestroyComponent(false);
		}
	}
	Plates.Empty();
	PersonPlates.Empty();
	UGameInstanceSubsystem::Deinitialize();
}

// Render translation grows downwards, so the sign is turned: a translation of -12 is a rise of 12,
// in widget units rather than pixels.
double UVandrelCreaturePlates::RiseOf(const UWidgetComponent& Component)
{
	const UUserWidget* Widget = Component.GetUserWidgetObject();
	return Widget != nullptr ? -Widget->RenderTransform.Translation.Y : 0.0;
}

void UVandrelCreaturePlates::SpreadPlates()
{
	// Emptied before the early return, so a frame without a camera leaves no boxes from the frame
	// before.
	ShownPlateBoxes.Reset();
	const UGameInstance* GameInstance = GetGameInstance();
	APlayerController* Controller =
	    GameInstance != nullptr ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	if (Controller == nullptr || Controller->PlayerCameraManager == nullptr)
	{
		return;
	}
	const double Scale = UWidgetLayoutLibrary::GetViewportScale(Controller);
	const FVector Camera = Controller->PlayerCameraManager->GetCameraLocation();
	TArray<UWidgetComponent*> Shown;
	TArray<FVandrelPlateBox> Boxes;
	// Adds to Boxes and Shown together or to neither, so one index means the same plate in both.
	// Hidden plates and those that do not project to the screen are left out and push nobody
	// aside.
	const auto Take = [&](UWidgetComponent* Component)
	{
		UUserWidget* Widget = Component != nullptr ? Component->GetUserWidgetObject() : nullptr;
		FVector2D Screen;
		if (Widget == nullptr || !Component->IsVisible() || !Widget->IsVisible() ||
		    !Controller->ProjectWorldLocationToScreen(Component->GetComponentLocation(), Screen))
		{
			return;
		}
		const FVector2D Size = Component->GetCurrentDrawSize() * Scale;
		const FVector2D Pivot = Component->GetPivot();
		FVandrelPlateBox& Box = Boxes.AddDefaulted_GetRef();
		// Built from the projected location without the current render translation, so last
		// frame's rise does not feed into this one. With the pivot at (0.5, 1.0), a 200 by 40
		// pixel plate projected to (800, 400) spans 700 to 900 across and 360 to 400 down.
		Box.Box = FSlateRect(static_cast<float>(Screen.X - Size.X * Pivot.X),
		                     static_cast<float>(Screen.Y - Size.Y * Pivot.Y),
		                     static_cast<float>(Screen.X + Size.X * (1.0 - Pivot.X)),
		                     static_cast<float>(Screen.Y + Size.Y * (1.0 - Pivot.Y)));
		Box.Distance = (Component->GetComponentLocation() - Camera).Size();
		Shown.Add(Component);
	};
	for (const auto& [Actor, Component] : Plates)
	{
		Take(Component.Get());
	}
	for (const auto& [Actor, Component] : PersonPlates)
	{
		Take(Component.Get());
	}
	// Boxes and rises are in pixels, so the second argument is scaled as well: 3 pixels at a
	// viewport scale of 1.5.
	const TArray<float> Rises = VandrelPlateSpread::Rises(Boxes, static_cast<float>(2.0 * Scale));
	for (int32 Index = 0; Index < Shown.Num(); ++Index)
	{
		UUserWidget* Widget = Shown[Index]->GetUserWidgetObject();
		// Back from pixels to widget units: 30 pixels at scale 1.5 is a translation of 20. A scale
		// of 0 gives no rise instead of a division by zero.
		const double Rise = Scale > 0.0 ? Rises[Index] / Scale : 0.0;
		// Written only when it moves, so that a still screen is not laid out again.
		if (std::abs(RiseOf(*Shown[Index]) - Rise) > 0.25)
		{
			Widget->SetRenderTranslation(FVector2D(0.0, -Rise));
		}
		FSlateRect Box = Boxes[Index].Box;
		// Screen Y grows downwards, so subtracting lifts the box. The full rise is used even when
		// the small-move test above left the widget where it was.
		Box.Top -= Rises[Index];
		Box.Bottom -= Rises[Index];
		ShownPlateBoxes.Add(Box);
	}
}

int32 UVandrelCreaturePlates::GetPlateCount() const
{
	return CountLive(Plates);
}

int32 UVandrelCreaturePlates::GetPersonPlateCount() const
{
	return CountLive(PersonPlates);
}

// An actor without a world, or whose world has no game instance, counts as ours; only a known,
// different owner is turned away.
bool UVandrelCreaturePlates::IsOfAnotherGame(const AActor* Actor) const
{
	const UWorld* World = Actor != nullptr ? Actor->GetWorld() : nullptr;
	const UGameInstance* Owner = World != nullptr ? World->GetGameInstance() : nullptr;
	return Owner != nullptr && Owner != GetGameInstance();
}

UWidgetComponent* UVandrelCreaturePlates::MakeComponent(AActor& Actor, const TCHAR* Name, const TCHAR* Draws)
{
	// The actor is the outer, so the component belongs to it and not to this subsystem.
	UWidgetComponent* Component = NewObject<UWidgetComponent>(&Actor, FName(Name));
	Component->SetWidgetSpace(EWidgetSpace::Screen);
	Component->SetWidgetClass(PlateClass.Get());
	// The pivot is the bottom centre, so a taller plate grows upwards, away from the head.
	Component->SetPivot(FVector2D(0.5, 1.0));
	Component->SetDrawAtDesiredSize(true);
	Component->SetupAttachment(Actor.GetRootComponent());
	Component->SetRelativeLocation(FVector(0.0, 0.0, CapsuleTop(Actor) + PlateLiftUnits));
	Component->RegisterComponent();
	// Creates the widget at once; the check below and the callers' Follow calls need it before
	// this frame's drawing.
	Component->InitWidget();
	UUserWidget* Made = Component->GetUserWidgetObject();
	// The cast fails both for no widget and for one of another class. A component that is returned
	// therefore always holds a plate widget.
	if (Cast<UVandrelCreaturePlateWidget>(Made) == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("creature plates: the component on %s made no %s widget (got %s), so the %s"),
		       *Actor.GetName(), *PlateClass.Get()->GetName(),
		       Made != nullptr ? *Made->GetName() : TEXT("None"), Draws);
		Component->DestroyComponent(false);
		return nullptr;
	}
	return Component;
}

void UVandrelCreaturePlates::HangPlate(AVandrelCreature* Creature)
{
	if (Creature == nullptr || IsOfAnotherGame(Creature))
	{
		return;
	}
	if (PlateClass.Get() == nullptr)
	{
		// Said once for this subsystem, or each further creature would repeat the same error.
		if (VandrelSayOnce::First(bWarnedNoPlateClass))
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("creature plates: no plate class, so %s and every creature after it carries no bar. "
			            "%s did "
			            "not load; run game/Scripts/make-widget-blueprints.bat, and check the cook carried "
			            "/Game/UI "
			            "if this is a packaged build."),
			       *Creature->GetName(), PlateBlueprintPath);
		}
		return;
	}
	// A second begin play keeps the plate already hung. An entry whose component has died does not
	// count, and the Add below replaces it.
	if (const TWeakObjectPtr<UWidgetComponent>* Held = Plates.Find(Creature);
	    Held != nullptr && Held->IsValid())
	{
		return;
	}
	UWidgetComponent* Component =
	    MakeComponent(*Creature, TEXT("VandrelCreaturePlate"), TEXT("bar draws nothing"));
	if (Component == nullptr)
	{
		return;
	}
	// MakeComponent has already made this same cast succeed, so the result is not null here.
	Cast<UVandrelCreaturePlateWidget>(Component->GetUserWidgetObject())->Follow(Creature);
	Plates.Add(Creature, Component);
	UE_LOG(LogVandrelUI, Log, TEXT("creature plates: plate hung over %s (%s), %d plate(s) now"),
	       *Creature->GetName(), *Creature->GetDisplayName(), GetPlateCount());
}

void UVandrelCreaturePlates::HangPersonPlate(AVandrelNpc* Person)
{
	// A missing class is passed over silently, as Initialize has already logged it.
	if (Person == nullptr || IsOfAnotherGame(Person) || PlateClass.Get() == nullptr)
	{
		return;
	}
	if (const TWeakObjectPtr<UWidgetComponent>* Held = PersonPlates.Find(Person);
	    Held != nullptr && Held->IsValid())
	{
		return;
	}
	UWidgetComponent* Component =
	    MakeComponent(*Person, TEXT("VandrelPersonPlate"), TEXT("name draws nothing"));
	if (Component == nullptr)
	{
		return;
	}
	Cast<UVandrelCreaturePlateWidget>(Component->GetUserWidgetObject())->FollowPerson(Person);
	PersonPlates.Add(Person, Component);
	UE_LOG(LogVandrelUI, Log, TEXT("creature plates: name hung over %s (%s), %d person plate(s) now"),
	       *Person->GetName(), *Person->GetDisplayName(), GetPersonPlateCount());
}

void UVandrelCreaturePlates::DropPlate(AVandrelCreature* Creature)
{
	// Creatures of another game were never added, so they stop here. Drop would tolerate a missing
	// entry, but the log line below would then report a drop that did not happen.
	if (Creature == nullptr || !Plates.Contains(Creature))
	{
		return;
	}
	Drop(Plates, Creature);
	UE_LOG(LogVandrelUI, Verbose, TEXT("creature plates: plate dropped with %s, %d plate(s) now"),
	       *Creature->GetName(), GetPlateCount());
}

void UVandrelCreaturePlates::DropPersonPlate(AVandrelNpc* Person)
{
	if (Person != nullptr)
	{
		Drop(PersonPlates, Person);
	}
}
