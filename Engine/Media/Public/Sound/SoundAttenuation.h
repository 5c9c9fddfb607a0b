#pragma once

#include "Math/Vector.h"
#include "UObject/Object.h"

namespace EAttenuationShape
{
enum Type : uint8
{
	Sphere,
	Capsule,
	Box,
	Cone,
};
}

// How a sound fades with distance: inside the shape it plays at full volume,
// then it falls off to silence over FalloffDistance. For a sphere the first
// extent is its radius.
struct FSoundAttenuationSettings
{
	bool bAttenuate = true;
	bool bSpatialize = true;
	EAttenuationShape::Type AttenuationShape = EAttenuationShape::Sphere;
	FVector AttenuationShapeExtents = FVector(400.0, 0.0, 0.0);
	float FalloffDistance = 3600.0f;
};

class USoundAttenuation : public UObject
{
	DECLARE_VANDREL_CLASS(USoundAttenuation, UObject)

public:
	USoundAttenuation() = default;

	FSoundAttenuationSettings Attenuation;
};
