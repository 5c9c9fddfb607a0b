/*
 * Defines shared FName constants in one place, so that users of a name cannot differ in spelling
 * and the text is entered in the name table once.
 */
#include "VandrelUINames.h"

namespace VandrelUINames
{
const FName CreatorMark(TEXT("VandrelCreatorMark"));
const FName CreatorTearers(TEXT("VandrelCreatorTearers"));
const FName CreatorWeavers(TEXT("VandrelCreatorWeavers"));
const FName MinimapTexture(TEXT("Map"));
const FName MinimapCentre(TEXT("MapCentre"));
const FName MinimapWindowScale(TEXT("WindowScale"));
const FName FlashColour(TEXT("Color"));
const FName ItemLevelStat(TEXT("__item_level"));
const FName SpeedMsStat(TEXT("speed_ms"));
const FName PreviewBystander(TEXT("npc_preview_bystander"));
} // namespace VandrelUINames
