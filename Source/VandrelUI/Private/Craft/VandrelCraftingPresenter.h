#pragma once

// The crafting window's presenter, one per client game instance: what the
// HUD, the crafting key and the Vandrel.Crafting console command call to
// open, toggle or ask about the crafting window. Its panel class is the
// Blueprint /Game/UI/WBP_VandrelCrafting, looked up once per process. Game
// thread only.

#include "Delegates/Delegate.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
class AVandrelPlayerController;
class UVandrelCraftingWidget;
class UWidget;
class UWorld;

class UVandrelCraftingPresenter : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelCraftingPresenter, UGameInstanceSubsystem)

public:
	UVandrelCraftingPresenter();

	// Null when the Blueprint did not load or is not a crafting window.
	TSubclassOf<UVandrelCraftingWidget> GetPanelClass() const { return PanelClass; }
	// While its window is alive and in the viewport: one closed from inside
	// (its close button, Escape) is not open even while the object lives.
	bool IsPanelOpen() const;
	// The crafting key's way in. Whether the window is open afterwards.
	bool RequestPanel(APlayerController* Owner);
	// Closes the open window, else opens a new one for Owner at z-order 900;
	// whether it is open afterwards. Every refusal is an Error line.
	bool TogglePanel(APlayerController* Owner);
	// The window this presenter last opened, while it lives.
	UVandrelCraftingWidget* GetPanel() const;

	// The presenter of Widget's game instance, or null.
	static UVandrelCraftingPresenter* FromWidget(const UWidget* Widget);

	// Every client game instance has one; a dedicated zone has none.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

private:
	void HandlePanelRequested(AVandrelPlayerController* Requester);

	TSubclassOf<UVandrelCraftingWidget> PanelClass;
	TWeakObjectPtr<UVandrelCraftingWidget> Panel;
	FDelegateHandle PanelRequestedHandle;
	bool bWarnedNoPanelClass = false;
};

namespace VandrelConsole
{
// Vandrel.Crafting: the first local player's crafting window opened, or
// closed when it is up, through World's presenter; each missing link is one
// Error line.
void ToggleCrafting(UWorld* World);
} // namespace VandrelConsole
