#pragma once

// Names the interface shares with content: actor tags, material parameters,
// stat keys and a preview's person. Made once, compared and passed by value;
// the content carries exactly these names.

#include "UObject/NameTypes.h"

namespace VandrelUINames
{
// Actor tag of the mark in the main-menu map where the creator stage stands.
extern const FName CreatorMark;
// Actor tags of the set pieces shown for the Tearers' and the Weavers' side.
extern const FName CreatorTearers;
extern const FName CreatorWeavers;
// The minimap material's texture, window centre and window scale parameters.
extern const FName MinimapTexture;
extern const FName MinimapCentre;
extern const FName MinimapWindowScale;
// The colour parameter of combat feedback's flashes.
extern const FName FlashColour;
// The stat key standing for the item-level figure (no content stat bears it).
extern const FName ItemLevelStat;
// The item stat key of a speed in milliseconds.
extern const FName SpeedMsStat;
// The person id of the stub bystander in the heads-up display's preview.
extern const FName PreviewBystander;
} // namespace VandrelUINames
