#pragma once

// The zone's equip keeper, made once by the game mode at the first wear or
// take-off; its work comes with the zone's equipment.

class FVandrelEquipZone
{
};
