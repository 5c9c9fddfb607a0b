/*
 * Turns character and calling data into the text and row choices of a character list.
 * FormatSelectRowLine builds on FormatLevelLine, and the functions keep no state, so they can be
 * called in any order.
 */
#include "VandrelSelectRows.h"

#include "VandrelCatalogueRows.h"

namespace VandrelSelect
{
// With 3 rows, hovering row 2 gives 2, while -1 or 5 falls back to row 0. An empty list gives -1,
// which callers must not use as an index.
int32 RowToStand(int32 Count, int32 HoveredRow)
{
	if (Count < 1)
	{
		return -1;
	}
	return HoveredRow >= 0 && HoveredRow < Count ? HoveredRow : 0;
}
} // namespace VandrelSelect

namespace VandrelUI
{
FText FormatLevelLine(const TArray<FVandrelCatalogueEntry>& Callings, const FString& CallingId, int32 Level)
{
	const FString Name = VandrelContent::FindEntryName(Callings, CallingId);
	// An id with no name in the catalogue still yields a usable line, "Level 7" for instance.
	if (!Name.IsEmpty())
	{
		return FText::Format(NSLOCTEXT("Vandrel", "LevelLineCalling", "{0}, level {1}"),
		                     FText::FromString(Name), FText::AsNumber(Level));
	}
	return FText::Format(NSLOCTEXT("Vandrel", "LevelLineBare", "Level {0}"), FText::AsNumber(Level));
}

FText FormatSelectRowLine(const FVandrelCharacterSummary& Entry,
                          const TArray<FVandrelCatalogueEntry>& Callings)
{
	return FText::Format(NSLOCTEXT("Vandrel", "SelectRowLine", "{0}  \u2014  {1}"),
	                     FText::FromString(Entry.Name),
	                     FormatLevelLine(Callings, Entry.CallingId, Entry.Level));
}

FText AddChooseYourLook(const FText& Label, bool bLookOwed)
{
	if (!bLookOwed)
	{
		return Label;
	}
	return FText::Format(NSLOCTEXT("VandrelCreatorPages", "SelectChooseYourLook", "{0}   (Choose your look)"),
	                     Label);
}
} // namespace VandrelUI
