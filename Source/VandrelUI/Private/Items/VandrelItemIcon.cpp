#include "VandrelItemIcon.h"

#include "Engine/Texture2D.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelItem.h"
#include "VandrelUIAssets.h"
#include "VandrelUILog.h"

namespace
{
// Only the game's own content folder, and no step up out of a folder.
bool IsGameContentPath(const FString& Package)
{
	if (!Package.StartsWith(TEXT("/Game/"), ESearchCase::IgnoreCase))
	{
		return false;
	}
	TArray<FString> Segments;
	Package.ParseIntoArray(Segments, TEXT("/"), true);
	for (const FString& Segment : Segments)
	{
		if (Segment == TEXT(".."))
		{
			return false;
		}
	}
	return true;
}
} // namespace

namespace VandrelItemIcon
{
TSet<FString>& WarnedIconPaths()
{
	static TSet<FString> Paths;
	return Paths;
}

UTexture2D* LoadIconTexture(const FVandrelItem& Item)
{
	const FSoftObjectPath Path = VandrelUIAssets::CompleteObjectPath(Item.IconRef);
	if (Path.IsNull())
	{
		return nullptr;
	}
	const FString PathText = Path.ToString();
	if (IsGameContentPath(Path.GetLongPackageName()))
	{
		if (UTexture2D* Texture =
		        Cast<UTexture2D>(LoadObject<UObject>(nullptr, *PathText, nullptr, LOAD_Quiet | LOAD_NoWarn)))
		{
			return Texture;
		}
	}
	const FString Key = PathText.ToLower();
	if (!WarnedIconPaths().Contains(Key))
	{
		WarnedIconPaths().Add(Key);
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("item %s names the icon %s and nothing is imported there; its cell draws the item's "
		            "initials. "
		            "game/Scripts/import-icon-textures.bat imports the icons."),
		       *Item.Id.ToString(), *PathText);
	}
	return nullptr;
}
} // namespace VandrelItemIcon
