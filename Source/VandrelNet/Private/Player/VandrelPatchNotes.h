#pragma once

// Releases ("a.b.c", one to six digits each) and dates ("YYYY-MM-DD", a real
// Gregorian day) of the patch-notes document.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelPatchNotes
{
bool IsRelease(const FString& Text);
bool IsDate(const FString& Text);
// False (order 0) unless both are releases; then Order is -1, 0 or +1 by
// major, minor and patch compared as numbers.
bool CompareReleases(const FString& A, const FString& B, int32& Order);
} // namespace VandrelPatchNotes
