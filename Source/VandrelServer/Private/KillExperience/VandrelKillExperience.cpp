/*
 * Turns an encounter's participants and a creature's level into the parts of an award: who is
 * paid, how much, and under which key and reason. The functions keep no state between calls. Ids
 * are compared and keyed through the same lower-casing, so one character cannot be listed twice
 * under different casing.
 */
#include "VandrelKillExperience.h"

#include "VandrelContentClient.h"
#include "VandrelGameMode.h"

#include <algorithm>
#include <cmath>

namespace
{
const TCHAR* const BaseRow = TEXT("combat_kill_experience_base");
const TCHAR* const PerLevelRow = TEXT("combat_kill_experience_per_level");
constexpr int32 KeyLimit = 128;
constexpr int32 ReasonLimit = 48;

FString LowerAscii(const FString& Text)
{
	FString Lower = Text;
	for (TCHAR& Char : Lower.GetStd())
	{
		if (Char >= TEXT('A') && Char <= TEXT('Z'))
		{
			Char = static_cast<TCHAR>(Char - TEXT('A') + TEXT('a'));
		}
	}
	return Lower;
}
} // namespace

namespace VandrelKillExperience
{
TArray<FString> CollectHitters(const TArray<FVandrelEncounterParticipant>& Participants)
{
	TArray<FString> Hitters;
	for (const FVandrelEncounterParticipant& Each : Participants)
	{
		// Damage of 0.5 rounds to 1 and counts, while 0.4 rounds to 0 and does not. The negated
		// comparison also drops a NaN, which fails every ordering test.
		if (Each.CharacterId.IsEmpty() || !(std::floor(static_cast<double>(Each.DamageDealt) + 0.5) >= 1.0))
		{
			continue;
		}
		const FString Lower = LowerAscii(Each.CharacterId);
		if (!std::any_of(Hitters.begin(), Hitters.end(),
		                 [&](const FString& Seen) { return LowerAscii(Seen) == Lower; }))
		{
			Hitters.Add(Each.CharacterId);
		}
	}
	return Hitters;
}

FVandrelLevelBand MakeLevelBand(int32 Min, int32 Max)
{
	FVandrelLevelBand Band;
	return VandrelZone::ClampLevelBand(Band, Min, Max);
}

bool LevelInBand(int32 Level, const FVandrelLevelBand* Band, int32& OutLevel)
{
	if (Band == nullptr)
	{
		OutLevel = 0;
		return false;
	}
	// If Max lies below Min, Min wins: a band of 5 to 3 gives 5 for every level.
	const int32 Top = std::max(Band->Min, Band->Max);
	OutLevel = std::max(Band->Min, std::min(Level, Top));
	return true;
}

bool ReadAmount(const UVandrelContentClient* Content, int32 Level, int64& OutAmount, FString& OutReason)
{
	OutAmount = 0;
	if (Content == nullptr)
	{
		OutReason = TEXT("this process has no content client to read the kill experience rows from");
		return false;
	}
	int64 Base = 0;
	int64 PerLevel = 0;
	if (!AVandrelGameMode::ReadBalanceWholeNumber(Content, BaseRow, Base, OutReason) ||
	    !AVandrelGameMode::ReadBalanceWholeNumber(Content, PerLevelRow, PerLevel, OutReason))
	{
		return false;
	}
	// Level is widened first so the product is not computed in 32 bits. A base of 50 and 10 per
	// level give 80 at level 3.
	const int64 Amount = Base + static_cast<int64>(Level) * PerLevel;
	if (Amount < 1)
	{
		OutReason = FString::Printf(TEXT("%s %lld plus %s %lld times level %d is %lld, which is no award"),
		                            BaseRow, static_cast<long long>(Base), PerLevelRow,
		                            static_cast<long long>(PerLevel), Level, static_cast<long long>(Amount));
		return false;
	}
	OutAmount = Amount;
	OutReason.Reset();
	return true;
}

FString MakeKey(const FString& EncounterId, const FString& CharacterId)
{
	return FString::Printf(TEXT("killxp-%s-%s"), *LowerAscii(EncounterId), *LowerAscii(CharacterId));
}

bool IsUsableKey(const FString& Key)
{
	// The fixed parts of a MakeKey key take 8 characters, leaving 120 for the two ids together.
	if (Key.IsEmpty() || Key.Len() > KeyLimit)
	{
		return false;
	}
	for (const TCHAR Char : Key.View())
	{
		if (Char < 0x21 || Char > 0x7e)
		{
			return false;
		}
	}
	return true;
}

FString MakeReason(const FString& CreatureId)
{
	// The prefix takes 5 of the 48 characters, so a creature id keeps at most its first 43.
	return (TEXT("kill:") + CreatureId).Left(ReasonLimit);
}
} // namespace VandrelKillExperience
