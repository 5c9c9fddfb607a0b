/*
 * Reads the rows an answer says it filled into one struct, with the kind of answer deciding how
 * strict the ids are and whether quality is read.
 */
#include "VandrelProducedRow.h"

#include "VandrelZoneJson.h"

namespace VandrelNet
{
FVandrelCraftProduced ReadProducedRow(const FJsonObject& Row, EVandrelProducedRead How)
{
	// For example, an item_id of 12 reads as "12" for a craft, but is not accepted as an id for a
	// gather, where only JSON strings count.
	const EVandrelJsonText Takes = How == EVandrelProducedRead::StringsOnly
	                                   ? EVandrelJsonText::StringOnly
	                                   : EVandrelJsonText::StringNumberOrBoolean;
	FVandrelCraftProduced Produced;
	Produced.InstanceId = ReadStringField(Row, TEXT("instance_id"), Takes);
	Produced.ItemId = ReadNameField(Row, TEXT("item_id"), Takes);
	Produced.Quantity = ReadIntField(Row, TEXT("quantity"), 0);
	Produced.bMerged = ReadBoolField(Row, TEXT("merged"), false);
	// Other answers leave Quality at the struct's default, even if a row has that member.
	if (How == EVandrelProducedRead::TextsAndQuality)
	{
		Produced.Quality = ReadIntField(Row, TEXT("quality"), 0);
	}
	return Produced;
}

TArray<FVandrelCraftProduced> ReadProducedRows(const FJsonObject& Body, const TCHAR* Key,
                                               EVandrelProducedRead How)
{
	return ReadObjectRows<FVandrelCraftProduced>(
	    Body, Key, [How](const FJsonObject& Row) { return ReadProducedRow(Row, How); });
}
} // namespace VandrelNet
