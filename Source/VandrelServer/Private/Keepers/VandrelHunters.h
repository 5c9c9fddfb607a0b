#pragma once

// The hunters' shared bookkeeping (hunters standing, hunt steps and bites)
// that the creature stand-up hands to every hunter it makes. Only a dedicated
// zone makes one; its work comes with the zone's creatures.

struct FVandrelHunters
{
};
