#pragma once

// The local player's panel-key listener: it owns the heads-up display of its
// player (held weakly) and routes the front end's keys and answers to it. What
// stands so far is the HUD's registration, which the HUD makes when it opens
// and drops when it leaves; the keys come with the front end.
//
// Game thread only.

#include "Subsystems/LocalPlayerSubsystem.h"
#include "UObject/WeakObjectPtr.h"

class ULocalPlayer;
class UVandrelHudWidget;

class UVandrelPanelKeyListener : public ULocalPlayerSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelPanelKeyListener, ULocalPlayerSubsystem)

public:
	// The listener of LocalPlayer, or null.
	static UVandrelPanelKeyListener* Get(const ULocalPlayer* LocalPlayer);

	// Remembers Hud weakly (null forgets it).
	void SetHud(UVandrelHudWidget* Hud);
	UVandrelHudWidget* GetHud() const;

private:
	TWeakObjectPtr<UVandrelHudWidget> Hud;
};
