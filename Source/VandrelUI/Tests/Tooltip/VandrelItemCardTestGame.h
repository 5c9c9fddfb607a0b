#pragma once

// A player's game for the item windows' tests: the interface's test game
// (project Content as /Game/, with the tests' fixture Blueprints and assets
// laid over it under /Game/UI/Fixtures and /Game/UI/Icons/Odd) whose content
// client holds a small bundle of the sample items (Tests/Fixtures/
// item_card_bundle.json): the Cinder blade, the deep chest piece, the marsh
// broth, reed fibre and a marsh blade whose levels list rank 1 only.

#include "VandrelItem.h"
#include "VandrelItemSlot.h"
#include "VandrelRarity.h"
#include "VandrelUITestGame.h"

#include <map>
#include <string>

class UVandrelContentClient;
class UVandrelItemTooltipWidget;

struct FVandrelItemCardGame
{
	explicit FVandrelItemCardGame(FIntPoint ViewportSize = FIntPoint(1920, 1080));

	// The rows of the bundle by id (an empty row for an id it lacks).
	FVandrelItem Item(const char* Id) const;
	FVandrelRarity Rarity(const char* Id) const;
	FVandrelItemSlot Slot(const char* Id) const;
	// A card made from the Blueprint at Path for the game's controller.
	UVandrelItemTooltipWidget* MakeCard(const TCHAR* Path = TEXT("/Game/UI/WBP_VandrelItemTooltip")) const;

	FVandrelUITestGame Game;
	UVandrelContentClient* Content = nullptr;
};

// What a card shows: each shown text part by name ("Lines" for the stat list,
// its lines joined by " | "); collapsed and missing parts are absent.
std::map<std::string, std::string> Shown(const UVandrelItemTooltipWidget* Card);
