#pragma once

#include "UObject/Object.h"

// The kind of a damage. Game code derives its own kinds; the class (through
// its default object) rides on every damage event.
class UDamageType : public UObject
{
	DECLARE_VANDREL_CLASS(UDamageType, UObject)

public:
	UDamageType() = default;

	// Damage from the world itself (falling, a volume) rather than from someone.
	bool bCausedByWorld = false;
	bool bScaleMomentumByMass = true;
	float DamageImpulse = 800.0f;
};
