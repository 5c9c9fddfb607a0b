/*
 * Turns the item, slot and rarity arrays of a parsed JSON bundle into maps keyed by id. The three
 * array readers share one path: find the array, return false before the map is touched if there is
 * none, then build a local struct per row and move it into the map. ParseItems relies on
 * ReadStatMap and ParseItemLevels for an item's nested objects, and ParseRarities on DecodeColour
 * for its colour text. No state is kept between calls, and entries already in an output map stay
 * unless a row carries the same id.
 */
#include "VandrelItemRows.h"

#include "Math/Color.h"
#include "Misc/CString.h"
#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

#include <cmath>

using namespace VandrelContentRead;

namespace
{
// Gives the value 0 to 15 of one hex digit in either case, so 'c' is 2 + 10 = 12. Anything else
// gives -1, which no digit can produce, so DecodeColour can test the sign.
int32 HexDigit(TCHAR Unit)
{
	if (Unit >= u'0' && Unit <= u'9')
	{
		return Unit - u'0';
	}
	if (Unit >= u'a' && Unit <= u'f')
	{
		return Unit - u'a' + 10;
	}
	if (Unit >= u'A' && Unit <= u'F')
	{
		return Unit - u'A' + 10;
	}
	return -1;
}

// "#rrggbb" in sRGB to linear light with alpha 1.
bool DecodeColour(const FString& Text, FLinearColor& OutColour)
{
	// The length test also guards the indexing below: the last pass reads Text[5] and Text[6], the
	// end of a seven-character string.
	if (Text.Len() != 7 || Text[0] != u'#')
	{
		return false;
	}
	uint8 Bytes[3] = {};
	for (int32 Byte = 0; Byte < 3; ++Byte)
	{
		const int32 High = HexDigit(Text[1 + Byte * 2]);
		const int32 Low = HexDigit(Text[2 + Byte * 2]);
		if (High < 0 || Low < 0)
		{
			return false;
		}
		// The largest pair, ff, is 15 * 16 + 15 = 255, so the cast to uint8 loses nothing. In
		// "#ff8000" the second pass reads '8' and '0' and stores 8 * 16 + 0 = 128.
		Bytes[Byte] = static_cast<uint8>(High * 16 + Low);
	}
	// Building an FLinearColor from an FColor is what converts sRGB to linear. OutColour is
	// written here and nowhere earlier, so a failed decode leaves the caller's colour as it was.
	OutColour = FLinearColor(FColor(Bytes[0], Bytes[1], Bytes[2], 255));
	return true;
}

// An item-level key: an optional sign and digits, nothing else. A key with a
// fractional part ("1.9") is not a rank, so it cannot overwrite rank 1.
bool IsWholeRankText(const FString& Key)
{
	// A leading sign moves the start to 1. An empty key, or a sign alone, then has Index equal to
	// the length and is refused, as at least one digit is needed.
	int32 Index = Key.Len() > 0 && (Key[0] == u'+' || Key[0] == u'-') ? 1 : 0;
	if (Index >= Key.Len())
	{
		return false;
	}
	for (; Index < Key.Len(); ++Index)
	{
		if (Key[Index] < u'0' || Key[Index] > u'9')
		{
			return false;
		}
	}
	return true;
}
} // namespace

namespace VandrelContent
{
// Rows are not filtered on their id here, unlike slots and rarities. The numeric and flag readers
// are handed the struct's own initial value, so the defaults live in FVandrelItem and not in this
// function.
bool ParseItems(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                TMap<FName, FVandrelItem>& OutItems)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("items"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32, const FJsonObject& Row)
	              {
		              FVandrelItem Item;
		              Item.Id = NameOf(Row.GetStringField(TEXT("id")));
		              Item.DisplayName = FText::FromString(Row.GetStringField(TEXT("name")));
		              Item.ItemType = NameOf(Row.GetStringField(TEXT("item_type")));
		              Item.SlotId = ReadName(Row, TEXT("slot_id"));
		              Item.RarityId = NameOf(Row.GetStringField(TEXT("rarity_id")));
		              Item.Stats = ReadStatMap(Row, TEXT("stats"));
		              Item.MeshRef = ReadPath(Row, TEXT("mesh_ref"));
		              Item.IconRef = ReadPath(Row, TEXT("icon_ref"));
		              Item.RequiredLevel = ReadInt32(Row, TEXT("required_level"), Item.RequiredLevel);
		              Item.StackMax = ReadInt32(Row, TEXT("stack_max"), Item.StackMax);
		              Item.Binding = ReadName(Row, TEXT("binding"));
		              Item.Description = ReadText(Row, TEXT("description"));
		              Item.SellPrice = ReadInt32(Row, TEXT("sell_price"), Item.SellPrice);
		              Item.VendorPrice = ReadInt32(Row, TEXT("vendor_price"), Item.VendorPrice);
		              Item.bCraftedOnly = ReadFlag(Row, TEXT("crafted_only"), Item.bCraftedOnly);
		              Item.CraftingProfessionId = ReadName(Row, TEXT("crafting_profession_id"));
		              Item.ContentVersion = ContentVersion;
		              // The returned count is not needed here, because the levels land straight in
		              // the item's own map.
		              ParseItemLevels(Row, Item.ItemLevels);
		              // The key is copied out first so that Add is not given a reference into the
		              // very struct it is moving from.
		              const FName Key = Item.Id;
		              OutItems.Add(Key, std::move(Item));
	              });
	return true;
}

bool ParseItemSlots(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, FVandrelItemSlot>& OutSlots)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("item_slots"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32 Index, const FJsonObject& Row)
	              {
		              FVandrelItemSlot Slot;
		              Slot.Id = ReadName(Row, TEXT("id"));
		              // The return ends the lambda for this row alone; the walk goes on to the
		              // next slot.
		              if (Slot.Id.IsNone())
		              {
			              UE_LOG(LogVandrelNet, Warning,
			                     TEXT("item slot %d in the bundle has no id and was skipped"), Index);
			              return;
		              }
		              Slot.DisplayName = ReadText(Row, TEXT("name"));
		              Slot.Capacity = ReadInt32(Row, TEXT("capacity"), Slot.Capacity);
		              Slot.SortOrder = ReadInt32(Row, TEXT("sort_order"), Slot.SortOrder);
		              Slot.bInItemLevel = ReadFlag(Row, TEXT("in_item_level"), Slot.bInItemLevel);
		              const FName Key = Slot.Id;
		              OutSlots.Add(Key, std::move(Slot));
	              });
	return true;
}

bool ParseRarities(const TSharedPtr<FJsonObject>& Bundle, TMap<FName, FVandrelRarity>& OutRarities)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("rarities"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32 Index, const FJsonObject& Row)
	              {
		              const FString IdText = ReadString(Row, TEXT("id"));
		              FVandrelRarity Rarity;
		              Rarity.Id = NameOf(IdText);
		              if (Rarity.Id.IsNone())
		              {
			              UE_LOG(LogVandrelNet, Warning,
			                     TEXT("rarity %d in the bundle has no id and was skipped"), Index);
			              return;
		              }
		              Rarity.DisplayName = ReadText(Row, TEXT("name"));
		              Rarity.Tier = ReadInt32(Row, TEXT("tier"), Rarity.Tier);
		              const TSharedPtr<FJsonValue> Colour = Row.TryGetField(TEXT("colour"));
		              const FString ColourText = ReadString(Row, TEXT("colour"));
		              // The JSON type is tested as well as the text, so a missing or non-string
		              // colour is refused before decoding. The order matters: the pointer is
		              // checked before Type is read. The branch only logs, and the rarity keeps
		              // the colour its struct began with.
		              if (!Colour.IsValid() || Colour->Type != EJson::String ||
		                  !DecodeColour(ColourText, Rarity.Colour))
		              {
			              UE_LOG(LogVandrelNet, Warning,
			                     TEXT("rarity %s carries colour '%s', which is not #rrggbb; it draws white"),
			                     *IdText, *ColourText);
		              }
		              const FName Key = Rarity.Id;
		              OutRarities.Add(Key, std::move(Rarity));
	              });
	return true;
}

TMap<FName, float> ReadStatMap(const FJsonObject& Object, const FString& FieldName)
{
	TMap<FName, float> Stats;
	const TSharedPtr<FJsonObject>* Inner = nullptr;
	if (!Object.TryGetObjectField(FieldName, Inner) || !Inner || !Inner->IsValid())
	{
		return Stats;
	}
	for (const auto& Entry : (*Inner)->Values)
	{
		double Number = 0.0;
		// TryGetNumber also accepts a string that holds a number, so a stat written "12" is kept.
		// ParseItemLevels is stricter and asks for the JSON type Number as well.
		if (Entry.Value.IsValid() && Entry.Value->TryGetNumber(Number))
		{
			Stats.Add(FName(Entry.Key), NarrowToFloat(Number));
		}
	}
	return Stats;
}

int32 ParseItemLevels(const FJsonObject& Item, TMap<int32, int32>& ItemLevels)
{
	// Emptied before the first return, so an item without levels does not keep those of an earlier
	// read.
	ItemLevels.Empty();
	const TSharedPtr<FJsonObject>* Levels = nullptr;
	if (!Item.TryGetObjectField(TEXT("item_levels"), Levels) || !Levels || !Levels->IsValid())
	{
		return 0;
	}
	const FString ItemId = ReadString(Item, TEXT("id"));
	for (const auto& Entry : (*Levels)->Values)
	{
		// Atoi stops at the first character that is not part of a number, so "1.9" gives 1 here.
		// The IsWholeRankText test below is what refuses such a key.
		const int32 Rank = FCString::Atoi(*Entry.Key);
		double Level = 0.0;
		if (Rank >= 1 && IsWholeRankText(Entry.Key) && Entry.Value.IsValid() &&
		    Entry.Value->Type == EJson::Number && Entry.Value->TryGetNumber(Level))
		{
			// The fraction is cut before the conversion to int32, so 12.9 becomes 12. Keys that
			// spell one rank in two ways, such as "2" and "+2", share an entry, and the later one
			// wins.
			ItemLevels.Add(Rank, SaturateToInt32(std::trunc(Level)));
			continue;
		}
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("item %s: item_levels key %s is not a rank with a number; skipped"), *ItemId, *Entry.Key);
	}
	// This counts distinct ranks, not accepted keys: "2" and "+2" together count as one.
	return ItemLevels.Num();
}
} // namespace VandrelContent
