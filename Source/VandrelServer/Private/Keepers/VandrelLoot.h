#pragma once

// The zone's loot keeper: corpses and their rolls. Only a dedicated zone makes
// one; without it every loot request is answered no_loot_host. Its work comes
// with the zone's loot.

class FVandrelLoot
{
};
