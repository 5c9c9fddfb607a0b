/*
 * Parses the news feed's JSON into items and puts them in display order. ReadFeed is lenient with
 * single stories and strict with the document: a bad entry is skipped, but a feed without an items
 * array or without one usable story fails with a reason. OrderForRail is a separate step that the
 * caller runs on the result.
 */
#include "VandrelNewsItem.h"

#include "Dom/JsonObject.h"
#include "VandrelZoneJson.h"

#include <algorithm>

namespace
{
FString ReadText(const FJsonObject& Object, const TCHAR* Key)
{
	FString Out;
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	// The type is checked first because TryGetString can also convert numbers and booleans. Those
	// count as missing here and give empty text.
	if (Value.IsValid() && Value->Type == EJson::String)
	{
		Value->TryGetString(Out);
	}
	return Out;
}
} // namespace

namespace VandrelNews
{
bool ReadFeed(const FString& Text, TArray<FVandrelNewsItem>& OutItems, FString& OutReason)
{
	OutItems.Empty();
	OutReason.Empty();
	const TSharedPtr<FJsonObject> Feed = VandrelNet::ParseJsonObject(Text);
	if (!Feed.IsValid())
	{
		OutReason = TEXT("the news feed did not answer JSON");
		return false;
	}
	const TSharedPtr<FJsonValue> Items = Feed->TryGetField(TEXT("items"));
	if (!Items.IsValid() || Items->Type != EJson::Array)
	{
		OutReason = TEXT("the news feed has no items array");
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Each : Items->AsArray())
	{
		if (!Each.IsValid() || Each->Type != EJson::Object || !Each->AsObject().IsValid())
		{
			continue;
		}
		const FJsonObject& Object = *Each->AsObject();
		FVandrelNewsItem Item;
		Item.Title = ReadText(Object, TEXT("title"));
		// The title is the one member a story must have; the others may stay empty.
		if (Item.Title.IsEmpty())
		{
			continue;
		}
		Item.Id = ReadText(Object, TEXT("id"));
		Item.Summary = ReadText(Object, TEXT("summary"));
		Item.Url = ReadText(Object, TEXT("url"));
		Item.Image = ReadText(Object, TEXT("image"));
		const TSharedPtr<FJsonValue> Tags = Object.TryGetField(TEXT("tags"));
		// Only the first tag becomes the Kind. If it is not a string, Kind stays empty, even when
		// later tags are strings.
		if (Tags.IsValid() && Tags->Type == EJson::Array && Tags->AsArray().Num() > 0 &&
		    Tags->AsArray()[0].IsValid() && Tags->AsArray()[0]->Type == EJson::String)
		{
			Tags->AsArray()[0]->TryGetString(Item.Kind);
		}
		const FString Date = ReadText(Object, TEXT("date_published"));
		if (Date.IsEmpty() || !FDateTime::ParseIso8601(*Date, Item.Published))
		{
			// An absent or unreadable date falls back to the zero date, which OrderForRail places
			// after every dated story.
			Item.Published = FDateTime();
		}
		OutItems.Add(Item);
	}
	if (OutItems.IsEmpty())
	{
		OutReason = TEXT("the news feed held no usable story");
		return false;
	}
	return true;
}

void OrderForRail(TArray<FVandrelNewsItem>& Items)
{
	Items.StableSort(
	    [](const FVandrelNewsItem& A, const FVandrelNewsItem& B)
	    {
		    // Only the calendar day counts, not the hour. Given a plain story from Tuesday, one
		    // from Monday 20:00 and a patch from Monday 08:00, the order is Tuesday's story, the
		    // patch, then Monday's story.
		    const FDateTime DayA = A.Published.GetDate();
		    const FDateTime DayB = B.Published.GetDate();
		    if (DayA != DayB)
		    {
			    return DayA > DayB;
		    }
		    const bool bPatchA = A.Kind.Equals(TEXT("patch"), ESearchCase::CaseSensitive);
		    const bool bPatchB = B.Kind.Equals(TEXT("patch"), ESearchCase::CaseSensitive);
		    // True only when A alone is a patch, which keeps the comparison strict. Two patches,
		    // or two other stories, of the same day stay in feed order thanks to the stable sort.
		    return bPatchA && !bPatchB;
	    });
}
} // namespace VandrelNews
