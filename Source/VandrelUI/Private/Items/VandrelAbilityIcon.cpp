/*
 * Loads the texture an ability's row names through the shared game-content loader, and logs when
 * that loader asks for it; the static path set lasts as long as the process, which keeps one path
 * from being logged twice.
 */
#include "VandrelAbilityIcon.h"

#include "VandrelAbility.h"
#include "VandrelUIAssets.h"
#include "VandrelUILog.h"

namespace VandrelUI
{
TSet<FString>& WarnedAbilityIconPaths()
{
	static TSet<FString> Paths;
	return Paths;
}

UTexture2D* LoadAbilityIcon(const FVandrelAbility& Ability)
{
	FString PathText;
	bool bWarn = false;
	UTexture2D* Texture =
	    VandrelUIAssets::LoadGameTexture(Ability.IconRef, WarnedAbilityIconPaths(), PathText, bWarn);
	if (bWarn)
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("ability %s names the icon %s and nothing is there; its tile draws the ability's initials"),
		    *Ability.Id.ToString(), *PathText);
	}
	return Texture;
}
} // namespace VandrelUI
