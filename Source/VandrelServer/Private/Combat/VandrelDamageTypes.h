#pragma once

// The kinds of damage the zone deals, so that a receiver can tell a player's
// swing from an ability and from a creature's bite. None carries anything of
// its own: the class itself is the message.

#include "GameFramework/DamageType.h"

// A player's basic attack.
class UVandrelBasicAttackDamage : public UDamageType
{
	DECLARE_VANDREL_CLASS(UVandrelBasicAttackDamage, UDamageType)
};

// A landed ability of a player.
class UVandrelAbilityDamage : public UDamageType
{
	DECLARE_VANDREL_CLASS(UVandrelAbilityDamage, UDamageType)
};

// A hunting creature's bite.
class UVandrelCreatureAttackDamage : public UDamageType
{
	DECLARE_VANDREL_CLASS(UVandrelCreatureAttackDamage, UDamageType)
};
