#pragma once

// The stand-in renderer of the game's view: every visible primitive of the
// world drawn through a pin-hole camera as a flat-shaded box, capsule or
// sphere in its material's base colour (the vector parameter "Color", else
// "BaseColor"), nearest last. Enough to see where the world's actors stand
// and move; it is no renderer of meshes.

#include "Camera/CameraTypes.h"

typedef struct _cairo cairo_t;
class UWorld;
class AActor;
class UGameViewportClient;

namespace UE::Slate
{
// Draws World from View into the Width × Height box at the cairo context's origin.
void DrawWorldView(cairo_t* Cr, const UWorld* World, const FMinimalViewInfo& View, int32 Width, int32 Height,
                   const AActor* HiddenActor = nullptr);
// The view the viewport's first local player sees; false when there is none.
bool GetViewportView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView, const UWorld*& OutWorld);
} // namespace UE::Slate
