#pragma once

// A seed file: the hand-written state a new database starts with (accounts,
// invitations, the principals of auth-service's token exchange, characters with
// their looks, positions, bags, worn items, loadouts, quests, choices and
// professions). Applied once, when the database is made. See seed/seed.json.

#include <string>

namespace VandrelBackend
{
class FBackend;
class FDatabase;

bool ApplySeed(FBackend& Backend, FDatabase& Database, const std::string& Path, std::string& Error);
} // namespace VandrelBackend
