/*
 * Turns the catalogue document's arrays into entries and appearance bindings, and looks up an
 * entry's name by id. Both parsers build a local array and move it into the caller's only at the
 * end, so a missing array leaves the old rows standing while a present but empty one clears them.
 * Rows lacking a required field are dropped with a Warning and the rest of the array is still
 * read. Kept rows stay in document order, and duplicate ids are not merged.
 */
#include "VandrelCatalogueRows.h"

#include "Dom/JsonValue.h"
#include "VandrelCatalogueFields.h"
#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

#include <utility>

namespace VandrelContent
{
namespace
{
int32 ReadLevel(const FJsonObject& Row, const TCHAR* Key)
{
	// Stays 0 when the engine's read does not take the member, so a missing level and a level of 0
	// look the same to callers.
	int32 Level = 0;
	Row.TryGetNumberField(Key, Level);
	return Level;
}
} // namespace

bool ParseCatalogueEntries(const TSharedPtr<FJsonObject>& Document, const FString& Key,
                           TArray<FVandrelCatalogueEntry>& Out)
{
	const VandrelContentRead::FJsonArray* Array = VandrelContentRead::FindArray(Document, Key);
	if (Array == nullptr)
	{
		return false;
	}
	TArray<FVandrelCatalogueEntry> Entries;
	// ForEachObject passes over elements that are not objects without a line; only an object with
	// an empty id is logged below.
	VandrelContentRead::ForEachObject(
	    *Array,
	    [&](int32, const FJsonObject& Row)
	    {
		    FVandrelCatalogueEntry Entry;
		    Entry.Id = VandrelContentRead::ReadString(Row, TEXT("id"));
		    Entry.Name = VandrelContentRead::ReadString(Row, TEXT("name"));
		    Entry.Description = VandrelContentRead::ReadString(Row, TEXT("description"));
		    Entry.Role = VandrelContentRead::ReadString(Row, TEXT("role"));
		    Entry.Resource = VandrelContentRead::ReadString(Row, TEXT("resource"));
		    Entry.FactionId = VandrelContentRead::ReadString(Row, TEXT("faction_id"));
		    Entry.MeshRef = VandrelJson::ReadSoftObjectPath(Row, TEXT("mesh_ref"));
		    Entry.LevelMin = ReadLevel(Row, TEXT("level_min"));
		    Entry.LevelMax = ReadLevel(Row, TEXT("level_max"));
		    if (Entry.Id.IsEmpty())
		    {
			    UE_LOG(LogVandrelNet, Warning, TEXT("catalogue: a %s entry had no id and was dropped"), *Key);
			    return;
		    }
		    Entries.Add(std::move(Entry));
	    });
	Out = std::move(Entries);
	return true;
}

bool ParseAppearanceBindings(const TSharedPtr<FJsonObject>& Document, TArray<FVandrelAppearanceBinding>& Out)
{
	const VandrelContentRead::FJsonArray* Array =
	    VandrelContentRead::FindArray(Document, TEXT("appearance_bindings"));
	if (Array == nullptr)
	{
		return false;
	}
	TArray<FVandrelAppearanceBinding> Rows;
	// Walked by hand rather than with ForEachObject so that an element that is not an object gets
	// its own Warning. Index is the position in the document's array, not in Rows.
	for (int32 Index = 0; Index < Array->Num(); ++Index)
	{
		const FJsonObject* Row = VandrelContentRead::AsObject((*Array)[Index]);
		if (Row == nullptr)
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("catalogue: appearance_bindings[%d] is not an object and was skipped"), Index);
			continue;
		}
		FVandrelAppearanceBinding Binding;
		Binding.TraitId = VandrelJson::ReadText(*Row, TEXT("trait_id"));
		Binding.OptionId = VandrelJson::ReadText(*Row, TEXT("option_id"));
		Binding.PeopleId = VandrelJson::ReadText(*Row, TEXT("people_id"));
		Binding.BaseBody = VandrelJson::ReadText(*Row, TEXT("base_body"));
		Binding.Effect = VandrelJson::ReadText(*Row, TEXT("effect"));
		Binding.Target = VandrelJson::ReadText(*Row, TEXT("target"));
		Binding.Value = VandrelJson::ReadText(*Row, TEXT("value"));
		// Tested before the people and body, so a row lacking both pairs logs only this reason. An
		// empty option, target or value does not refuse a row.
		if (Binding.TraitId.IsEmpty() || Binding.Effect.IsEmpty())
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("catalogue: appearance_bindings[%d] names no trait or no effect and was skipped"),
			       Index);
			continue;
		}
		if (Binding.PeopleId.IsEmpty() || Binding.BaseBody.IsEmpty())
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("catalogue: appearance_bindings[%d] names no people_id or no base_body, which D-152 "
			            "never "
			            "publishes, and was skipped"),
			       Index);
			continue;
		}
		Rows.Add(std::move(Binding));
	}
	Out = std::move(Rows);
	return true;
}

FString FindEntryName(const TArray<FVandrelCatalogueEntry>& Entries, const FString& Id)
{
	if (Id.IsEmpty())
	{
		return FString();
	}
	for (const FVandrelCatalogueEntry& Entry : Entries)
	{
		// FString's == ignores case, and the first match wins, so with duplicate ids the later
		// entries are never reached.
		if (Entry.Id == Id)
		{
			return Entry.Name;
		}
	}
	return FString();
}
} // namespace VandrelContent
