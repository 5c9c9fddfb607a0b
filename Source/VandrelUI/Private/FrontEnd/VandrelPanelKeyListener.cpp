#include "VandrelPanelKeyListener.h"

#include "Engine/LocalPlayer.h"
#include "UObject/ClassBuilder.h"
#include "VandrelHudWidget.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPanelKeyListener, VandrelUI) {}

UVandrelPanelKeyListener* UVandrelPanelKeyListener::Get(const ULocalPlayer* LocalPlayer)
{
	return LocalPlayer != nullptr ? LocalPlayer->GetSubsystem<UVandrelPanelKeyListener>() : nullptr;
}

UVandrelHudWidget* UVandrelPanelKeyListener::GetHud() const
{
	return Hud.Get();
}

void UVandrelPanelKeyListener::SetHud(UVandrelHudWidget* InHud)
{
	Hud = InHud;
	UE_LOG(LogVandrelUI, Verbose, TEXT("panel keys: %s is the listener now"),
	       InHud != nullptr ? *InHud->GetName() : TEXT("none"));
}
