/*
 * Names the effect keys this build knows, sorts each into a policy, and gathers the keys an
 * ability carries. KnownEffectKeys is the base list and EffectKeyLabels extends a copy of it.
 * EffectKeyPolicy holds its own sets, so a new key has to be entered in both places.
 */
#include "VandrelEffectKeys.h"

#include "Containers/Set.h"

#include <initializer_list>

namespace
{
TArray<FName> NamesOf(std::initializer_list<const TCHAR*> Words)
{
	TArray<FName> Names;
	for (const TCHAR* Word : Words)
	{
		Names.Add(FName(Word));
	}
	return Names;
}

TSet<FName> SetOf(std::initializer_list<const TCHAR*> Words)
{
	TSet<FName> Set;
	for (const TCHAR* Word : Words)
	{
		Set.Add(FName(Word));
	}
	return Set;
}
} // namespace

namespace VandrelAbility
{
const TArray<FName>& KnownEffectKeys()
{
	static const TArray<FName> Keys =
	    NamesOf({TEXT("damage_flat"), TEXT("damage_scale"), TEXT("heal_flat"), TEXT("heal_scale"),
	             TEXT("duration_ms"), TEXT("tick_ms"), TEXT("radius_m"), TEXT("targets"),
	             TEXT("damage_taken_scale"), TEXT("damage_dealt_scale"), TEXT("haste_scale"),
	             TEXT("threat_flat"), TEXT("binds"), TEXT("diminishing_returns"), TEXT("scales_with")});
	return Keys;
}

const TArray<FName>& EffectKeyLabels()
{
	static const TArray<FName> Labels = []
	{
		// Works on a copy, so the two extra labels don't leak into the known keys: 15 keys become
		// 17 labels.
		TArray<FName> Names = KnownEffectKeys();
		Names.Add(FName(TEXT("unknown_to_this_build")));
		Names.Add(FName(TEXT("redirect_no_neighbour")));
		return Names;
	}();
	return Labels;
}

// Of the 15 known keys, 11 are interpreted, 3 counted and "binds" refused. A key added only to
// KnownEffectKeys would come back as Unknown.
EVandrelEffectKeyPolicy EffectKeyPolicy(FName Key)
{
	static const TSet<FName> Interpreted =
	    SetOf({TEXT("damage_flat"), TEXT("damage_scale"), TEXT("heal_flat"), TEXT("heal_scale"),
	           TEXT("duration_ms"), TEXT("tick_ms"), TEXT("radius_m"), TEXT("targets"),
	           TEXT("damage_taken_scale"), TEXT("damage_dealt_scale"), TEXT("haste_scale")});
	static const TSet<FName> Counted =
	    SetOf({TEXT("threat_flat"), TEXT("scales_with"), TEXT("diminishing_returns")});
	if (Interpreted.Contains(Key))
	{
		return EVandrelEffectKeyPolicy::Interpreted;
	}
	if (Counted.Contains(Key))
	{
		return EVandrelEffectKeyPolicy::Counted;
	}
	if (Key == FName(TEXT("binds")))
	{
		return EVandrelEffectKeyPolicy::Refused;
	}
	return EVandrelEffectKeyPolicy::Unknown;
}

// Order is numbers, flags, then words. A key present in more than one of these containers appears
// once for each, and an ability without effects gives an empty array.
TArray<FName> EffectKeysOf(const FVandrelAbility& Ability)
{
	TArray<FName> Keys;
	for (const auto& Entry : Ability.EffectNumbers)
	{
		Keys.Add(Entry.Key);
	}
	for (const auto& Entry : Ability.EffectFlags)
	{
		Keys.Add(Entry.Key);
	}
	for (const auto& Entry : Ability.EffectWords)
	{
		Keys.Add(Entry.Key);
	}
	return Keys;
}
} // namespace VandrelAbility
