#pragma once

// pango under the font measure and the text drawing: one font map and
// context for the process (hinting of metrics off, so sizes scale linearly and
// measuring agrees with drawing at any scale), and a cache of laid-out texts.
// Game thread only.

#include "Containers/UnrealString.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Vector2D.h"
#include "Rendering/DrawElements.h"

typedef struct _PangoLayout PangoLayout;

namespace UE::Slate::Text
{
struct FLayoutRequest
{
	const FString* Text = nullptr;
	const FSlateFontInfo* Font = nullptr;
	// Lines break at this width; 0 or less: only at line breaks.
	float WrapWidth = 0.0f;
	// The box the lines are justified in (and ended with "…" when bEllipsis); 0: none.
	float BoxWidth = 0.0f;
	ETextJustify::Type Justification = ETextJustify::Left;
	bool bEllipsis = false;
	float LineHeightPercentage = 1.0f;
};

// The laid-out text, owned by the cache: good until the next call.
PangoLayout* GetLayout(const FLayoutRequest& Request);
// The logical size of the laid-out text (one empty line for an empty text).
FVector2D GetLayoutSize(const FLayoutRequest& Request);
// The x offset of the layout's first line when drawn in BoxWidth.
double GetLayoutLeft(PangoLayout* Layout);
int32 GetCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& Font, float Offset);
int32 GetBaseline(const FSlateFontInfo& Font);
// Frees what pango holds (at exit, and in tests that check for leaks).
void ReleaseAll();
} // namespace UE::Slate::Text

namespace UE::Slate
{
// At exit: the drawing's cached pictures, pango's fonts, then cairo's and
// fontconfig's caches, so that nothing read about fonts is left unowned.
// Whatever draws or shapes first registers it once.
void RegisterDrawingCleanupAtExit();
// The drawing's cached pictures of textures (SlateRenderer.cpp).
void ReleaseSurfaceCache();
} // namespace UE::Slate
