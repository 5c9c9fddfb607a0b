#pragma once

// A ready-made look of one people, offered by the character creator.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "VandrelLook.h"

struct FVandrelAppearancePreset
{
	FString Id; // never empty in a kept preset
	FString PeopleId;
	FString BaseBody;
	FString Name;
	int32 SortOrder = 0; // carried for the creator to order by; the list keeps document order
	FVandrelLook Look;
	FString PortraitRef;
};
