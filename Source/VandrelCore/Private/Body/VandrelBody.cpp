/*
 * Derives names and paths for character bodies: a short fingerprint of a text, the idle animation
 * path that goes with a mesh, and a mesh loaded by path. The idle path hangs on the folder holding
 * the mesh, and an empty string means no answer throughout.
 */
#include "VandrelBody.h"

#include "Engine/SkeletalMesh.h"
#include "Misc/SecureHash.h"
#include "UObject/UObjectGlobals.h"

#include <string>

namespace VandrelBody
{
FString FingerprintOf(const FString& Text)
{
	if (Text.IsEmpty())
	{
		return FString();
	}
	const std::string Utf8 = Text.ToUtf8();
	// Sixteen hex digits keep the first 64 bits of the SHA-1; hashing UTF-8 keeps the result
	// independent of TCHAR's width.
	return FSHA1::HashBuffer(Utf8.data(), Utf8.size()).ToLowerString().Left(16);
}

FString PeopleFolderOf(const USkeletalMesh* Mesh)
{
	if (Mesh == nullptr)
	{
		return FString();
	}
	const FString Path = Mesh->GetPathName();
	int32 Cut = INDEX_NONE;
	for (int32 Index = Path.Len() - 1; Index >= 0; --Index)
	{
		if (Path[Index] == TCHAR('/') || Path[Index] == TCHAR('\\'))
		{
			Cut = Index;
			break;
		}
	}
	if (Cut == INDEX_NONE)
	{
		return FString();
	}
	const FString Folder = Path.Left(Cut);
	// "/Game/People/Tall/Body.Body" was cut to "/Game/People/Tall" and yields "Tall"; with no
	// slash left, the whole remainder is the folder.
	int32 Start = 0;
	for (int32 Index = Folder.Len() - 1; Index >= 0; --Index)
	{
		if (Folder[Index] == TCHAR('/') || Folder[Index] == TCHAR('\\'))
		{
			Start = Index + 1;
			break;
		}
	}
	return Folder.Mid(Start);
}

FString IdlePathFor(const USkeletalMesh* Mesh, const TCHAR* Clip)
{
	const FString Folder = PeopleFolderOf(Mesh);
	if (Folder.IsEmpty() || Clip == nullptr || *Clip == TCHAR(0))
	{
		return FString();
	}
	return FString::Printf(TEXT("/Game/Characters/Rigged/Anims/%s/%s.%s"), *Folder, Clip, Clip);
}

FString DefaultIdlePath(const USkeletalMesh* Mesh)
{
	return IdlePathFor(Mesh, TEXT("VN_MM_Idle"));
}
} // namespace VandrelBody

namespace VandrelAssets
{
USkeletalMesh* LoadSkeletalMeshByPath(FString& Path, uint32 LoadFlags)
{
	int32 LastSlash = INDEX_NONE;
	// Completes the caller's own string: "/Game/Tall/Body" becomes "/Game/Tall/Body.Body". A dot
	// anywhere leaves it as given.
	if (!Path.Contains(TEXT(".")) && Path.FindLastChar(TCHAR('/'), LastSlash))
	{
		Path += TEXT(".") + Path.Mid(LastSlash + 1);
	}
	return LoadObject<USkeletalMesh>(nullptr, *Path, nullptr, LoadFlags);
}
} // namespace VandrelAssets
