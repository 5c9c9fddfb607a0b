#pragma once

// One object the patcher's download fetches into its staging folder.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

struct FVandrelQueuedObject
{
	// File name in the staging folder (a bare file name).
	FString Name;
	// Key of the object in the release bucket.
	FString ObjectKey;
	// Size the file must have.
	int64 Bytes = 0;
	// Digest the file must have, 64 lower-case hex digits.
	FString Sha256;
};
