#pragma once

// The stand-in renderer of the game's view: every visible primitive of the
// world drawn through a pin-hole camera as a flat-shaded box, capsule or
// sphere in its material's base colour (the vector parameter "Color", else
// "BaseColor"), nearest last. Enough to see where the world's actors stand
// and move; it is no renderer of meshes.

#include "Camera/CameraTypes.h"
#include "CoreTypes.h"

typedef struct _cairo cairo_t;
class UWorld;
class AActor;
class UGameViewportClient;

namespace UE::Slate
{
// Draws World from View into the Width × Height box at the cairo context's origin.
void DrawWorldView(cairo_t* Cr, const UWorld* World, const FMinimalViewInfo& View, int32 Width, int32 Height,
                   const AActor* HiddenActor = nullptr);
// A hash of what the game view would draw (the view and every primitive's
// place, shape and colour): equal hashes draw equal pictures.
uint64 GetWorldViewSignature(const UGameViewportClient* Viewport, int32 Width, int32 Height);
// The view the viewport's first local player sees; false when there is none.
bool GetViewportView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView, const UWorld*& OutWorld);
} // namespace UE::Slate
