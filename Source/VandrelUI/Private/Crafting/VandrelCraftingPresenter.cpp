/*
 * Registers the crafting presenter with the engine's reflection, finds its window's Blueprint
 * class when constructed, and limits the subsystem to processes that are not dedicated servers.
 * Whether the window is open is worked out from the weakly held panel on each call, with no flag
 * to keep in step.
 */
#include "VandrelCraftingPresenter.h"

#include "GameFramework/PlayerController.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "UObject/ConstructorHelpers.h"
#include "VandrelCraftingWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCraftingPresenter, VandrelUI)
{
	using ThisClass = UVandrelCraftingPresenter;
	Class.Property(TEXT("PanelClass"), &ThisClass::PanelClass, CPF_None)
	    .Function(TEXT("GetPanelClass"), &ThisClass::GetPanelClass)
	    .Function(TEXT("IsPanelOpen"), &ThisClass::IsPanelOpen)
	    .Function(TEXT("RequestPanel"), &ThisClass::RequestPanel)
	    .Function(TEXT("TogglePanel"), &ThisClass::TogglePanel);
}

UVandrelCraftingPresenter::UVandrelCraftingPresenter()
{
	// Class finders may run only inside a constructor. Being static, the lookup happens once and
	// later instances reuse its result.
	static ConstructorHelpers::FClassFinder<UVandrelCraftingWidget> Finder(
	    TEXT("/Game/UI/WBP_VandrelCrafting"));
	PanelClass = Finder.Class;
}

bool UVandrelCraftingPresenter::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningDedicatedServer();
}

bool UVandrelCraftingPresenter::IsPanelOpen() const
{
	// The weak pointer does not keep the window alive, so validity comes first; a live window
	// taken off the viewport counts as closed.
	return Panel.IsValid() && Panel->IsInViewport();
}

// Opening, toggling and the crafting key's subscription come with the
// presenter's behaviour; until then nothing opens and both answer false.
bool UVandrelCraftingPresenter::RequestPanel(APlayerController* Owner)
{
	return false;
}

bool UVandrelCraftingPresenter::TogglePanel(APlayerController* Owner)
{
	return false;
}

void UVandrelCraftingPresenter::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
}

void UVandrelCraftingPresenter::Deinitialize()
{
	UGameInstanceSubsystem::Deinitialize();
}
