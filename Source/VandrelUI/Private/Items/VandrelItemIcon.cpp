/*
 * Loads the texture an item's row names through the shared game-content loader; the process-long
 * path set is handed to it on each call, so a bag full of one item without a picture logs a single
 * warning.
 */
#include "VandrelItemIcon.h"

#include "VandrelItem.h"
#include "VandrelUIAssets.h"
#include "VandrelUILog.h"

namespace VandrelItemIcon
{
TSet<FString>& WarnedIconPaths()
{
	static TSet<FString> Paths;
	return Paths;
}

UTexture2D* LoadIconTexture(const FVandrelItem& Item)
{
	FString PathText;
	bool bWarn = false;
	UTexture2D* Texture = VandrelUIAssets::LoadGameTexture(Item.IconRef, WarnedIconPaths(), PathText, bWarn);
	if (bWarn)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("item %s names the icon %s and nothing is imported there; its cell draws the item's "
		            "initials. "
		            "game/Scripts/import-icon-textures.bat imports the icons."),
		       *Item.Id.ToString(), *PathText);
	}
	return Texture;
}
} // namespace VandrelItemIcon
