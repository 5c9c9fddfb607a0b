#pragma once

// The plates over creatures and persons on a game client. Every creature that
// begins play gets a screen-space widget component above its head showing its
// name, level and health bar; every person one with its name and the quest mark
// it holds for the local character. The look is /Game/UI/WBP_VandrelCreaturePlate;
// the code fills its named children (UVandrelCreaturePlateWidget).
//
// The world click picks creatures by their plates, so Plates and each
// component's place, draw size, pivot and visibility are read from outside.
// Not made on a dedicated server, where no creature or person announces itself.
//
// Game thread only.

#include "Components/WidgetComponent.h"
#include "Containers/Map.h"
#include "Containers/Ticker.h"
#include "CoreTypes.h"
#include "Delegates/DelegateHandle.h"
#include "Layout/SlateRect.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCreature.h"
#include "VandrelNpc.h"

class AActor;
class UVandrelCreaturePlateWidget;

class UVandrelCreaturePlates : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelCreaturePlates, UGameInstanceSubsystem)

public:
	UVandrelCreaturePlates();

	// The plate's Blueprint, looked up once per process.
	static const TCHAR* const PlateBlueprintPath;

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	TSubclassOf<UVandrelCreaturePlateWidget> GetPlateClass() const { return PlateClass; }
	// Entries whose actor and component both still exist.
	int32 GetPlateCount() const;
	int32 GetPersonPlateCount() const;

	void HangPlate(AVandrelCreature* Creature);
	void DropPlate(AVandrelCreature* Creature);
	void HangPersonPlate(AVandrelNpc* Person);
	void DropPersonPlate(AVandrelNpc* Person);

	TMap<TWeakObjectPtr<AVandrelCreature>, TWeakObjectPtr<UWidgetComponent>> Plates;
	TMap<TWeakObjectPtr<AVandrelNpc>, TWeakObjectPtr<UWidgetComponent>> PersonPlates;

	// Where the shown plates stood on the screen at the last spreading, in
	// viewport pixels (the HUD lifts damage numbers above them).
	const TArray<FSlateRect>& GetShownPlateBoxes() const { return ShownPlateBoxes; }
	// A plate's rise in its widget's units: what the spreading moved it up by
	// (the world click picks it where it is drawn).
	static double RiseOf(const UWidgetComponent& Component);

	// Stands apart the plates of the first local player's view that would
	// cover one another; runs on the core ticker every frame.
	void SpreadPlates();

private:
	// True for an actor whose world another game instance of this process owns.
	bool IsOfAnotherGame(const AActor* Actor) const;
	// A plate component on Actor showing the plate class, or null (logged)
	// when its widget is of another class.
	UWidgetComponent* MakeComponent(AActor& Actor, const TCHAR* Name, const TCHAR* Draws);

	TSubclassOf<UVandrelCreaturePlateWidget> PlateClass;
	FDelegateHandle CreatureBeganHandle;
	FDelegateHandle CreatureEndedHandle;
	FDelegateHandle PersonBeganHandle;
	FDelegateHandle PersonEndedHandle;
	FTSTicker::FDelegateHandle TickHandle;
	TArray<FSlateRect> ShownPlateBoxes;
	bool bWarnedNoPlateClass = false;
};
