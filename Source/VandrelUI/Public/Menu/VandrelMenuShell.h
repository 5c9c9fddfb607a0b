#pragma once

// Decides after every map load whether the front end shows, and owns the one
// main-menu widget of the game instance. The menu map has no start-of-play
// logic of its own, so this is what puts the menu on screen there and takes
// it down when the client lands in a zone. The widget is made on the first
// show and kept for the game instance's life: hidden and shown again, never
// made anew, so the front end keeps its state across a visit to a zone.
//
// Every game instance has one, a dedicated server's too, where the map-load
// rule keeps it hidden. Game thread only.

#include "Delegates/DelegateHandle.h"
#include "Subsystems/GameInstanceSubsystem.h"

class UClass;
class UUserWidget;
class UWorld;

class UVandrelMenuShell : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelMenuShell, UGameInstanceSubsystem)

public:
	// The main menu's widget Blueprint.
	static constexpr const TCHAR* ShellWidgetPath = TEXT("/Game/UI/WBP_VandrelMainMenu");

	UVandrelMenuShell();

	bool ShouldCreateSubsystem(UObject* Outer) const override { return true; }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// True when the shell is in the viewport after the call.
	bool ShowShell();
	// True when the shell was on screen and was taken down.
	bool HideShell();
	bool IsShellVisible() const;
	UUserWidget* GetShell() const { return Shell; }
	UClass* GetShellWidgetClass() const { return ShellWidgetClass; }

	// The map-load rule: shows the shell over a standalone or listen world of
	// this game instance in an attended process, and hides it otherwise.
	void HandleMapLoaded(UWorld* LoadedWorld);

private:
	UClass* ShellWidgetClass = nullptr;
	UUserWidget* Shell = nullptr;
	FDelegateHandle MapLoadedHandle;
	bool bNoClassSaid = false;
};
