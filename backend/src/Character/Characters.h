#pragma once

// What character-service keeps of a character, and the rules its routes share:
// the living character by id, the sheet's stats, the experience curve, the
// mutation every recorded change leaves behind (the claim economy settles),
// and making a new character.

#include "Answer.h"
#include "Json.h"

#include <optional>
#include <string>
#include <vector>

namespace VandrelBackend
{
class FBackend;
class FDatabase;

struct FCharacter
{
	std::string Id;
	std::string AccountId;
	std::string Name;
	std::string CallingId;
	std::string PeopleId;
	long long Level = 1;
	long long Experience = 0;
	long long StatsVersion = 1;
	long long BagSlots = 16;
	// The look document, or nothing.
	std::optional<FJson> Appearance;
	long long AppearanceRevision = 0;
	std::optional<std::string> AppearanceConfirmedAt;
	std::string ArrivalMarker;
	std::optional<std::string> RegionId;
	std::optional<double> X, Y, Z;
	std::optional<std::string> PositionRecordedAt;
};

struct FNewCharacter
{
	std::string Id;
	std::string AccountId;
	std::string Name;
	std::string PeopleId;
	std::string CallingId;
	std::optional<FJson> Appearance;
	long long AppearanceRevision = 0;
	std::optional<std::string> AppearanceConfirmedAt;
	long long Level = 1;
	long long Experience = 0;
	long long BagSlots = 16;
	long long Copper = 0;
	std::string ArrivalMarker;
};

namespace Characters
{
std::optional<FCharacter> Find(FDatabase& Database, const std::string& Id);
// The refusal of a route whose character is not (or no longer) there.
FAnswer NoSuchCharacter();
// Inserts the character, its purse and its calling's loadout.
void Create(FBackend& Backend, FDatabase& Database, const FNewCharacter& New);

// The stats every pawn carries: the level's base values plus what is worn.
FJson StatsOf(FBackend& Backend, FDatabase& Database, const FCharacter& Character);
long long BumpStatsVersion(FDatabase& Database, const std::string& CharacterId);

// The experience total at which a level begins: 0 up to level 1, else
// 100 x (level - 1)^exponent, truncated.
long long LevelFloor(long long Level, double Exponent);
struct FExperienceResult
{
	long long Experience = 0;
	long long Level = 1;
	bool bLevelled = false;
};
// Adds experience and raises the level along the bundle's curve.
FExperienceResult AddExperience(FBackend& Backend, FDatabase& Database, const FCharacter& Character,
                                long long Amount);

// Records one change of a character; the answer is its mutation id.
long long RecordMutation(FBackend& Backend, FDatabase& Database, const std::string& CharacterId,
                         const std::string& Operation, long long DeltaCopper, const FJson& Reference);
long long BalanceOf(FDatabase& Database, const std::string& CharacterId);
} // namespace Characters
} // namespace VandrelBackend
