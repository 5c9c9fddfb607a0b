#pragma once

class FTextureRenderTargetResource;
class USceneCaptureComponent2D;

namespace UE::Slate
{
// Draws the stand-in game view (boxes and capsules) from a scene capture into
// its target's picture; installed as the capture's view drawer while the
// widget toolkit runs.
bool DrawCaptureView(const USceneCaptureComponent2D& Capture, FTextureRenderTargetResource& Picture);
} // namespace UE::Slate
