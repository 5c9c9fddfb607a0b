#include "VandrelAbilityIcon.h"

#include "Engine/Texture2D.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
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
	const FSoftObjectPath Path = VandrelUIAssets::CompleteObjectPath(Ability.IconRef);
	if (Path.IsNull())
	{
		return nullptr;
	}
	const FString PathText = Path.ToString();
	if (VandrelUIAssets::IsGameContentPath(Path.GetLongPackageName()))
	{
		if (UTexture2D* Texture =
		        Cast<UTexture2D>(LoadObject<UObject>(nullptr, *PathText, nullptr, LOAD_Quiet | LOAD_NoWarn)))
		{
			return Texture;
		}
	}
	const FString Key = PathText.ToLower();
	if (!WarnedAbilityIconPaths().Contains(Key))
	{
		WarnedAbilityIconPaths().Add(Key);
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("ability %s names the icon %s and nothing is there; its tile draws the ability's initials"),
		    *Ability.Id.ToString(), *PathText);
	}
	return nullptr;
}
} // namespace VandrelUI
