/*
 * Turns a bundle's picture reference into a loaded texture. LoadGameTexture completes the path
 * first, then checks its package against the game's content folder, and only then loads; a refused
 * path and a failed load end in the same once-per-path warning.
 */
#include "VandrelUIAssets.h"

#include "Engine/Texture2D.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelSayOnce.h"

namespace VandrelUIAssets
{
FSoftObjectPath CompleteObjectPath(const FSoftObjectPath& Path)
{
	const FString Package = Path.GetLongPackageName();
	if (Package.IsEmpty())
	{
		return FSoftObjectPath();
	}
	if (!Path.GetAssetName().IsEmpty())
	{
		return Path;
	}
	// "/Game/Icons/mat_a" becomes "/Game/Icons/mat_a.mat_a"; a package ending in a slash has no
	// short name and gives the empty path.
	int32 Slash = INDEX_NONE;
	Package.FindLastChar(TEXT('/'), Slash);
	const FString Short = Slash == INDEX_NONE ? Package : Package.Mid(Slash + 1);
	if (Short.IsEmpty())
	{
		return FSoftObjectPath();
	}
	return FSoftObjectPath(Package + TEXT(".") + Short);
}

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
		// Whole segments are compared, so a name such as "a..b" passes.
		if (Segment == TEXT(".."))
		{
			return false;
		}
	}
	return true;
}

UTexture2D* LoadGameTexture(const FSoftObjectPath& Reference, TSet<FString>& Warned, FString& OutPathText,
                            bool& bOutShouldWarn)
{
	bOutShouldWarn = false;
	const FSoftObjectPath Path = CompleteObjectPath(Reference);
	if (Path.IsNull())
	{
		return nullptr;
	}
	OutPathText = Path.ToString();
	if (IsGameContentPath(Path.GetLongPackageName()))
	{
		// Loading as UObject and then casting turns an asset of another class into null.
		if (UTexture2D* Texture = Cast<UTexture2D>(
		        LoadObject<UObject>(nullptr, *OutPathText, nullptr, LOAD_Quiet | LOAD_NoWarn)))
		{
			return Texture;
		}
	}
	bOutShouldWarn = VandrelSayOnce::First(Warned, OutPathText.ToLower());
	return nullptr;
}
} // namespace VandrelUIAssets
