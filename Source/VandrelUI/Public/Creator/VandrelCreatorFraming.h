#pragma once

// The creator stage's pure rules: where its camera stands so that a body's
// crown, soles and axis land on chosen fractions of the screen, the inverse
// that checks a framing, the stage's yaw wrapping, and which body it stands.

#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "VandrelBodyComponent.h"
#include "VandrelBodyLookup.h"

// Where the stage camera stands relative to the body, in world units: along
// the stage's forward axis from the body axis, over the soles, and sideways.
struct FVandrelFramingSolution
{
	float Distance = 0.0f;
	float OverSoles = 0.0f;
	float Across = 0.0f;
	float HorizontalFieldOfViewDegrees = 0.0f;
	bool bSolved = false;
};

namespace VandrelCreatorStage
{
// A + B wrapped into [0, 360); 0 for a sum that is not a number.
float NormaliseYaw(float A, float B);

// The camera for a body of BodyHeight under a vertical field of view and an
// aspect ratio (width over height), putting the crown at HeadFraction and the
// soles at FeetFraction of the screen height from the top, and the body axis at
// AxisFraction of its width from the left. Unsolved (all zero) unless the
// height, field of view (below 170) and aspect are positive and the crown is
// above the soles. Single precision throughout.
FVandrelFramingSolution SolveFraming(float BodyHeight, float VerticalFieldOfViewDegrees, float AspectRatio,
                                     float HeadFraction, float FeetFraction, float AxisFraction);

// The inverse: X is where the body axis lands across the screen and Y where a
// point HeightOverSoles up the axis lands down it, both as fractions; (-1, -1)
// for an unsolved framing or a view that cannot project.
FVector2D ProjectFraming(const FVandrelFramingSolution& Solution, float VerticalFieldOfViewDegrees,
                         float AspectRatio, float HeightOverSoles);

// The body the stage stands: the pawn's own rule, so the stage shows what a pawn
// with the same look and people would wear.
EVandrelBodySource DecideBodySource(EVandrelBodyLookup Lookup, bool bOwnBodyLoaded, bool bFallbackLoaded);
} // namespace VandrelCreatorStage
