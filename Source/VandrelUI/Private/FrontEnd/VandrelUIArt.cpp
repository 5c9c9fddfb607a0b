/*
 * Composes asset paths from a prefix and a name and loads them, trying an id before a display
 * name.
 */
#include "VandrelUIArt.h"

#include "Engine/Texture2D.h"
#include "UObject/UObjectGlobals.h"

namespace VandrelUIArt
{
UTexture2D* LoadTexture(const FString& Prefix, const FString& Name)
{
	if (Name.IsEmpty())
	{
		return nullptr;
	}
	const FString Asset = Prefix + Name;
	const FString Path = FString::Printf(TEXT("/Game/UI/Art/%s.%s"), *Asset, *Asset);
	return LoadObject<UTexture2D>(nullptr, *Path, nullptr, LOAD_Quiet | LOAD_NoWarn);
}

UTexture2D* FindTexture(const FString& Prefix, FName Id, const FString& DisplayName)
{
	if (Prefix.IsEmpty())
	{
		return nullptr;
	}
	// None goes in as an empty name, because its ToString would give "None" and look for a picture
	// called that.
	if (UTexture2D* ById = LoadTexture(Prefix, Id.IsNone() ? FString() : Id.ToString()))
	{
		return ById;
	}
	return LoadTexture(Prefix, DisplayName.Replace(TEXT(" "), TEXT("")));
}
} // namespace VandrelUIArt
