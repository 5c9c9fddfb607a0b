#pragma once

#include "Math/Rotator.h"
#include "Math/Vector.h"

// A view: where the eye is, where it looks, and its horizontal field of view
// in degrees.
struct FMinimalViewInfo
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float FOV = 90.0f;
	// Width over height; kept for callers, the viewport's own shape decides the
	// projection.
	float AspectRatio = 16.0f / 9.0f;
	bool bConstrainAspectRatio = false;
};
