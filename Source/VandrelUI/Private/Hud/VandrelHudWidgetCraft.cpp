// The status band's lines for crafts: the line of a craft that started, the
// result of a finished one and, in the errors frame, a refusal. A craft is not
// drawn in the cast bar.

#include "Engine/GameInstance.h"
#include "VandrelContentClient.h"
#include "VandrelCraftResult.h"
#include "VandrelHudWidget.h"
#include "VandrelIdText.h"
#include "VandrelRecipe.h"
#include "VandrelRefusalWords.h"
#include "VandrelUILog.h"

namespace
{
// The recipe's display name, else its id.
FText RecipeName(const UVandrelContentClient* Content, FName RecipeId, FVandrelRecipe* OutRecipe = nullptr)
{
	FVandrelRecipe Recipe;
	if (Content != nullptr && Content->FindRecipe(RecipeId, Recipe))
	{
		if (OutRecipe != nullptr)
		{
			*OutRecipe = Recipe;
		}
		// A recipe found with an empty display name falls through to the id, just like one that is
		// not found.
		if (!Recipe.DisplayName.IsEmpty())
		{
			return Recipe.DisplayName;
		}
	}
	return FText::FromName(RecipeId);
}
} // namespace

// The time is divided as an integer and loses its fraction, so 2500 ms reads "(2 s)".
void UVandrelHudWidget::HandleCraftStarted(FName RecipeId, int32 CraftTimeMs)
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	// Whole seconds, counted down: a craft under a second reads "(0 s)".
	ShowBand(EVandrelBandKind::Bone,
	         FText::Format(NSLOCTEXT("Vandrel", "HudCraftStarted", "Crafting {0} ({1} s)..."),
	                       RecipeName(Content, RecipeId), FText::AsNumber(CraftTimeMs / 1000)));
}

// A refusal goes to the errors frame and returns early, leaving the band as it was. Any other
// verdict builds a single line and shows it in the band once, at the end.
void UVandrelHudWidget::HandleCraftAnswered(const FVandrelCraftResult& Result)
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	if (Result.Verdict == EVandrelCraftVerdict::Refused)
	{
		FVandrelRecipe Recipe;
		FString Station;
		// The station's name stays empty when there is no content client, the recipe is not found
		// or it names no station. The wording is asked for in each case.
		if (Content != nullptr && Content->FindRecipe(Result.RecipeId, Recipe) && !Recipe.Station.IsNone())
		{
			Station = VandrelText::TitleFromId(Recipe.Station);
		}
		const FVandrelRefusalWording Wording = VandrelRefusalWords::Craft(Result.Reason, Station);
		// The log line is written before the check on drawing, so a refusal that the player does
		// not see can still be traced.
		UE_LOG(LogVandrelUI, Log, TEXT("%s: craft refused %s (%s)%s"), *GetName(), *Result.Reason.ToString(),
		       *Result.Detail, Wording.bNeverDrawn ? TEXT(" -- not drawn") : TEXT(""));
		if (!Wording.bNeverDrawn)
		{
			AddErrorLine(false, Wording.Text);
		}
		return;
	}
	// Both branches below fill the same list, each with its own kind of entry, and join it with
	// commas.
	TArray<FString> Pieces;
	FText Line;
	if (Result.Verdict == EVandrelCraftVerdict::Success)
	{
		for (const FVandrelCraftProduced& Produced : Result.Produced)
		{
			Pieces.Add(FString::Printf(TEXT("%d %s"), Produced.Quantity,
			                           *ItemDisplayText(Produced.ItemId).ToString()));
		}
		// A success whose answer lists no products still gets a full sentence, with these words in
		// place of the list.
		const FText List = Pieces.IsEmpty()
		                       ? NSLOCTEXT("Vandrel", "HudNothingListed", "nothing the answer listed")
		                       : FText::FromString(FString::Join(Pieces, TEXT(", ")));
		Line = FText::Format(NSLOCTEXT("Vandrel", "HudCraftSuccess", "{0} is in your bag."), List);
	}
	else
	{
		// Every verdict that is neither Refused nor Success ends up here as a failure. Only
		// consumed ingredients of which something came back are listed: with 4 required and 2
		// refunded the entry starts "2 of 4", and one with 0 refunded is left out.
		for (const FVandrelCraftIngredient& Ingredient : Result.Ingredients)
		{
			if (Ingredient.bIsConsumed && Ingredient.Refunded > 0)
			{
				Pieces.Add(FString::Printf(TEXT("%d of %d %s"), Ingredient.Refunded, Ingredient.Required,
				                           *ItemDisplayText(Ingredient.ItemId).ToString()));
			}
		}
		// The list can be empty although ingredients were used, because those without a refund
		// were skipped above.
		Line =
		    Pieces.IsEmpty()
		        ? NSLOCTEXT("Vandrel", "HudCraftFailureNothingBack", "The craft failed; nothing came back.")
		        : FText::Format(NSLOCTEXT("Vandrel", "HudCraftFailure", "The craft failed; {0} returned."),
		                        FText::FromString(FString::Join(Pieces, TEXT(", "))));
	}
	// The new rung is added to the finished line, whether the craft succeeded or failed, so the
	// result and the rung reach the band in one call.
	if (Result.Profession.bLevelled)
	{
		FString Profession = Result.Profession.ProfessionId.ToString();
		if (!Profession.IsEmpty())
		{
			// Only the first letter is raised and the rest of the id is kept, so "smithing"
			// becomes "Smithing".
			Profession = Profession.Left(1).ToUpper() + Profession.Mid(1);
		}
		Line = FText::Format(NSLOCTEXT("Vandrel", "HudLevelled", "{0} {1} is rung {2} now."), Line,
		                     FText::FromString(Profession), FText::AsNumber(Result.Profession.Level));
	}
	ShowBand(EVandrelBandKind::Bone, Line);
}
