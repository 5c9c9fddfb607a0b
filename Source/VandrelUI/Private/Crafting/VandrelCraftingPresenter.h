#pragma once

// The crafting window's presenter, one per client game instance: what the
// HUD, the crafting key and the Vandrel.Crafting console command call to
// open, toggle or ask about the crafting window. Its panel class is the
// Blueprint /Game/UI/WBP_VandrelCrafting, looked up once per process. Game
// thread only.

#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
class UVandrelCraftingWidget;

class UVandrelCraftingPresenter : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelCraftingPresenter, UGameInstanceSubsystem)

public:
	UVandrelCraftingPresenter();

	// Null when the Blueprint did not load or is not a crafting window.
	TSubclassOf<UVandrelCraftingWidget> GetPanelClass() const { return PanelClass; }
	// While its window is alive and in the viewport.
	bool IsPanelOpen() const;
	bool RequestPanel(APlayerController* Owner);
	bool TogglePanel(APlayerController* Owner);

	// Every client game instance has one; a dedicated zone has none.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

private:
	TSubclassOf<UVandrelCraftingWidget> PanelClass;
	TWeakObjectPtr<UVandrelCraftingWidget> Panel;
};
