#pragma once

// Small pieces of the body machinery that the pawns call directly.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

class USkeletalMesh;

namespace VandrelBody
{
// The short fingerprint of a worn body's description in the pawns' look lines:
// the first 16 lower-case hexadecimal digits of the SHA-1 of the text's UTF-8
// bytes; empty for an empty text.
FString FingerprintOf(const FString& Text);

// The name of the folder that holds the mesh asset ("Reedfolk" for
// "/Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged"): the
// people's folder of its clips. Empty without a mesh or a folder name.
FString PeopleFolderOf(const USkeletalMesh* Mesh);

// "/Game/Characters/Rigged/Anims/<people folder>/<clip>.<clip>"; empty without
// a mesh, a folder name or a clip.
FString IdlePathFor(const USkeletalMesh* Mesh, const TCHAR* Clip);
// The same for the default clip, VN_MM_Idle.
FString DefaultIdlePath(const USkeletalMesh* Mesh);
} // namespace VandrelBody

namespace VandrelAssets
{
// Loads a skeletal mesh by its path. A path without "." and with a "/" is first
// completed in place to an object path ("/Game/A/B" becomes "/Game/A/B.B").
// Null when nothing loads or it is no skeletal mesh.
USkeletalMesh* LoadSkeletalMeshByPath(FString& Path, uint32 LoadFlags);
} // namespace VandrelAssets
