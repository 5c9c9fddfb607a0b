/*
 * Turns the word and detail object of a refused craft into one line of text for the player.
 * RefusalSentence goes through the known words in turn and fills the matching sentence with values
 * read from the detail, while a list of missing ingredients is handed to Shortfalls. Nothing is
 * kept between calls, so the result depends on the two arguments alone.
 */
#include "VandrelCraftRefusal.h"

#include "VandrelZoneJson.h"

#include <algorithm>

namespace VandrelCraft
{
namespace
{
// Joins every missing ingredient into one sentence. Required 5 and held 2 of iron, then required 3
// and held 0 of coal, give "you are short 3 iron (2 of 5 in the bag), 3 coal (0 of 3 in the bag)".
// A null detail, or a list that is absent or empty, ends in the general wording instead.
FString Shortfalls(const TSharedPtr<FJsonObject>& Detail)
{
	FString Sentence = TEXT("you are short");
	const TArray<TSharedPtr<FJsonValue>>* Missing =
	    Detail.IsValid() ? VandrelNet::ReadArrayField(*Detail, TEXT("missing")) : nullptr;
	if (Missing == nullptr || Missing->Num() == 0)
	{
		return Sentence + TEXT(" of an ingredient the service did not name");
	}
	for (int32 Index = 0; Index < Missing->Num(); ++Index)
	{
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject((*Missing)[Index]);
		const int32 Required = VandrelNet::ReadIntField(*Row, TEXT("required"), 0);
		const int32 Held = VandrelNet::ReadIntField(*Row, TEXT("held"), 0);
		// Required is widened before the subtraction, so a large value less a negative one cannot
		// overflow 32 bits. Holding more than is required gives 0 and not a negative shortfall: 2
		// required with 5 held is 0.
		const int64 Short = std::max<int64>(0, static_cast<int64>(Required) - Held);
		Sentence +=
		    FString::Printf(TEXT("%s %lld %s (%d of %d in the bag)"), Index == 0 ? TEXT("") : TEXT(","),
		                    Short, *VandrelNet::ReadStringField(*Row, TEXT("item_id")), Held, Required);
	}
	return Sentence;
}
} // namespace

FString RefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& DetailObject)
{
	// These helpers capture by reference, which holds because none of them outlives this call.
	// They read the detail only when the matching branch asks for a value.
	const auto Text = [&DetailObject](const TCHAR* Key)
	{ return VandrelNet::ReadDetailText(DetailObject, Key); };
	const auto Number = [&DetailObject](const TCHAR* Key)
	{ return VandrelNet::ReadDetailInt(DetailObject, Key); };
	// Copper is counted in 64 bits.
	const auto Copper = [&DetailObject](const TCHAR* Key)
	{ return VandrelNet::ReadDetailInt64(DetailObject, Key); };
	const auto Is = [&Word](const TCHAR* Candidate)
	{ return Word.Equals(Candidate, ESearchCase::IgnoreCase); };

	// Tested first because the last line returns the word itself, which here would leave the
	// player with a blank sentence.
	if (Word.IsEmpty())
	{
		return TEXT("the service refused without a reason");
	}
	if (Is(TEXT("no_such_character")))
	{
		return TEXT("character-service has no such character");
	}
	if (Is(TEXT("no_such_recipe")))
	{
		return FString::Printf(TEXT("there is no recipe %s"), *Text(TEXT("recipe_id")));
	}
	if (Is(TEXT("recipe_unpublished")))
	{
		return FString::Printf(TEXT("%s is not published"), *Text(TEXT("recipe_id")));
	}
	if (Is(TEXT("recipe_not_known")))
	{
		return FString::Printf(TEXT("you have not learned %s"), *Text(TEXT("recipe_id")));
	}
	if (Is(TEXT("profession_level_too_low")))
	{
		return FString::Printf(TEXT("%s is at level %d and this recipe needs level %d"),
		                       *Text(TEXT("profession_id")), Number(TEXT("level")), Number(TEXT("required")));
	}
	if (Is(TEXT("missing_ingredients")))
	{
		return Shortfalls(DetailObject);
	}
	if (Is(TEXT("bound_to_another")))
	{
		return FString::Printf(TEXT("the %s in your bag is bound to another character"),
		                       *Text(TEXT("item_id")));
	}
	if (Is(TEXT("output_unpublished")))
	{
		return FString::Printf(TEXT("%s cannot be made: it is not published"), *Text(TEXT("item_id")));
	}
	if (Is(TEXT("bag_full")))
	{
		return FString::Printf(TEXT("the bag is full: this needs %d free slot(s) and there are %d"),
		                       Number(TEXT("needed")), Number(TEXT("free")));
	}
	if (Is(TEXT("cannot_afford_attempt")))
	{
		// Both amounts are int64, so the format needs %lld; %d would not match the arguments.
		return FString::Printf(TEXT("you have %lld copper and this attempt costs %lld"),
		                       Copper(TEXT("balance")), Copper(TEXT("cost")));
	}
	if (Is(TEXT("no_quality_rows")))
	{
		// The cause is optional: without it the sentence drops the parentheses instead of showing
		// an empty pair.
		const FString Why = Text(TEXT("why"));
		return Why.IsEmpty()
		           ? FString(
		                 TEXT("character-service cannot read its crafting_quality row; nothing was consumed"))
		           : FString::Printf(TEXT("character-service cannot read its crafting_quality row (%s); "
		                                  "nothing was consumed"),
		                             *Why);
	}
	if (Is(TEXT("no_roll_secret")))
	{
		return FString::Printf(TEXT("character-service holds no craft roll secret, so %s cannot be drawn a "
		                            "quality; nothing was consumed"),
		                       *Text(TEXT("item_id")));
	}
	// A word without a branch above is shown as it came, so a new refusal still reaches the
	// player, if only as the raw word.
	return Word;
}
} // namespace VandrelCraft
