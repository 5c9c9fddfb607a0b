/*
 * Converts between a whole look and the parts a screen edits: a base, option choices and slider
 * numbers. CompleteLook checks the parts against the catalogue and builds a look, and SplitLook
 * takes one apart. DrawOpeningLook uses both to turn a random preset into a nudged, complete
 * start, while RehomeChoices carries choices over when the base changes. Ids are compared without
 * regard to case.
 */
#include "VandrelCreatorLook.h"

#include "Misc/CString.h"

#include <algorithm>
#include <cmath>

namespace
{
bool SameWord(const FString& A, const FString& B)
{
	return A.Equals(B, ESearchCase::IgnoreCase);
}

bool IsBaseTrait(const FString& TraitId)
{
	return SameWord(TraitId, VandrelCreatorLook::BaseTraitId());
}

// The options of a list bound to exactly this base; none for an empty base.
TArray<const FVandrelAppearanceOption*> BoundTo(const FVandrelAppearanceOptionList& List, const FString& Base)
{
	// The pointers refer into List and hold only while it is unchanged. List order is kept,
	// because RehomeChoices matches options by position.
	TArray<const FVandrelAppearanceOption*> Bound;
	if (Base.IsEmpty())
	{
		return Bound;
	}
	for (const FVandrelAppearanceOption& Option : List.Options)
	{
		if (SameWord(Option.BaseBody, Base))
		{
			Bound.Add(&Option);
		}
	}
	return Bound;
}

double Clamped(const FVandrelAppearanceTrait& Trait, double Value)
{
	// Needs Minimum to be no greater than Maximum, as std::clamp requires.
	return Trait.bHasRange ? std::clamp(Value, Trait.Minimum, Trait.Maximum) : Value;
}
} // namespace

namespace VandrelCreatorLook
{
const FString& BaseTraitId()
{
	static const FString Id(TEXT("base_body"));
	return Id;
}

bool IsMorph(const FVandrelAppearanceTrait& Trait)
{
	return SameWord(Trait.Kind, TEXT("morph"));
}

double TraitDefault(const FVandrelAppearanceTrait& Trait)
{
	if (Trait.bHasDefault)
	{
		return Trait.Default;
	}
	// Without a default the middle of the range is used, so -1 to 3 gives 1.
	return Trait.bHasRange ? (Trait.Minimum + Trait.Maximum) / 2.0 : 0.0;
}

TArray<FVandrelAppearanceOption> OptionsOffered(const FVandrelAppearanceCatalogue& Catalogue,
                                                const FString& PeopleId, const FVandrelAppearanceTrait& Trait,
                                                const FString& Base)
{
	TArray<FVandrelAppearanceOption> Offered;
	const FVandrelAppearanceOptionList* List = Catalogue.FindOptions(PeopleId, Trait.Id);
	if (List == nullptr)
	{
		return Offered;
	}
	for (const FVandrelAppearanceOption& Option : List->Options)
	{
		// An option with no base is offered on every base.
		if (Option.BaseBody.IsEmpty() || SameWord(Option.BaseBody, Base))
		{
			Offered.Add(Option);
		}
	}
	return Offered;
}

FString DefaultBase(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId)
{
	const FVandrelAppearanceOptionList* List = Catalogue.FindOptions(PeopleId, BaseTraitId());
	if (List == nullptr || List->Options.IsEmpty())
	{
		return FString();
	}
	// The first option marked as default wins, then simply the first in the list; a people without
	// any gets an empty base.
	for (const FVandrelAppearanceOption& Option : List->Options)
	{
		if (Option.bIsDefault)
		{
			return Option.Id;
		}
	}
	return List->Options[0].Id;
}

FVandrelLook CompleteLook(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId,
                          const FString& Base, const TMap<FString, FString>& Choices,
                          const TMap<FString, float>& Sliders, TArray<FString>* OutMissing)
{
	TMap<FString, FString> ChosenOptions;
	TMap<FString, float> ChosenNumbers;
	for (const FVandrelAppearanceTrait& Trait : Catalogue.Traits)
	{
		if (IsMorph(Trait))
		{
			const float* Entry = Sliders.Find(Trait.Id);
			// An optional slider that was never set stays out of the look. A required one gets its
			// default, as does any entry that is not finite, and the result is clamped.
			if (Entry == nullptr && !Trait.bRequired)
			{
				continue;
			}
			const double Value =
			    Entry != nullptr && std::isfinite(*Entry) ? static_cast<double>(*Entry) : TraitDefault(Trait);
			ChosenNumbers.Add(Trait.Id, static_cast<float>(Clamped(Trait, Value)));
			continue;
		}
		const TArray<FVandrelAppearanceOption> Offered = OptionsOffered(Catalogue, PeopleId, Trait, Base);
		// The base comes from the Base argument, so an entry for it in Choices has no effect.
		const FString* Entry = IsBaseTrait(Trait.Id) ? &Base : Choices.Find(Trait.Id);
		const FVandrelAppearanceOption* Kept = nullptr;
		if (Entry != nullptr && !Entry->IsEmpty())
		{
			// A choice that is not offered on this base finds nothing. An optional trait is then
			// dropped, while a required one falls through to the defaults below.
			Kept = Offered.FindByPredicate([&](const FVandrelAppearanceOption& Option)
			                               { return SameWord(Option.Id, *Entry); });
		}
		if (Kept == nullptr && Trait.bRequired)
		{
			// The base's own default beats one offered on every base.
			Kept = Offered.FindByPredicate(
			    [&](const FVandrelAppearanceOption& Option) {
				    return Option.bIsDefault && !Option.BaseBody.IsEmpty() && SameWord(Option.BaseBody, Base);
			    });
			if (Kept == nullptr)
			{
				Kept = Offered.FindByPredicate([](const FVandrelAppearanceOption& Option)
				                               { return Option.bIsDefault && Option.BaseBody.IsEmpty(); });
			}
			// No option is picked merely for being first: a required trait without a usable
			// default is reported and left out of the look.
			if (Kept == nullptr && OutMissing != nullptr)
			{
				OutMissing->Add(Trait.Id);
			}
		}
		if (Kept != nullptr)
		{
			// Stores the catalogue's spelling of the id, which may differ in case from the
			// caller's.
			ChosenOptions.Add(Trait.Id, Kept->Id);
		}
	}
	return VandrelLook::FromChoices(ChosenOptions, ChosenNumbers);
}

void SplitLook(const FVandrelAppearanceCatalogue& Catalogue, const FVandrelLook& Look, FString& OutBase,
               TMap<FString, FString>& OutChoices, TMap<FString, float>& OutSliders)
{
	OutBase.Empty();
	OutChoices.Empty();
	OutSliders.Empty();
	for (const FVandrelLookValue& Value : Look.Values)
	{
		if (IsBaseTrait(Value.Key))
		{
			OutBase = Value.Text;
			continue;
		}
		const FVandrelAppearanceTrait* Trait = Catalogue.FindTrait(Value.Key);
		// The catalogue decides whether a value is a number; the value's own flag counts only for
		// a trait the catalogue does not know.
		const bool bNumber = Trait != nullptr ? IsMorph(*Trait) : Value.bNumber;
		if (bNumber)
		{
			OutSliders.Add(Value.Key, static_cast<float>(FCString::Atod(*Value.Text)));
		}
		else
		{
			OutChoices.Add(Value.Key, Value.Text);
		}
	}
}

void RehomeChoices(const FVandrelAppearanceCatalogue& Catalogue, const FString& PeopleId,
                   const FString& OldBase, const FString& NewBase, TMap<FString, FString>& Choices)
{
	// The same base under another case is no change, so the choices stay as they are.
	if (SameWord(OldBase, NewBase))
	{
		return;
	}
	for (TPair<FString, FString>& Entry : Choices)
	{
		const FVandrelAppearanceOptionList* List = Catalogue.FindOptions(PeopleId, Entry.Key);
		if (List == nullptr)
		{
			continue;
		}
		const TArray<const FVandrelAppearanceOption*> Old = BoundTo(*List, OldBase);
		const int32 Place = Old.IndexOfByPredicate([&](const FVandrelAppearanceOption* Option)
		                                           { return SameWord(Option->Id, Entry.Value); });
		// The choice is not bound to the old base, for instance because it is offered on every
		// base, so it is kept.
		if (Place == INDEX_NONE)
		{
			continue;
		}
		const TArray<const FVandrelAppearanceOption*> New = BoundTo(*List, NewBase);
		// Options correspond by place. With a1, a2, a3 on the old base and b1, b2 on the new, a2
		// becomes b2 and a3 becomes empty, which CompleteLook treats as no choice.
		Entry.Value = New.IsValidIndex(Place) ? New[Place]->Id : FString();
	}
}

FVandrelOpeningLook DrawOpeningLook(const FVandrelAppearanceCatalogue& Catalogue,
                                    const TArray<FVandrelAppearancePreset>& Presets, const FString& PeopleId,
                                    FRandomStream& Stream, double Nudge)
{
	FVandrelOpeningLook Drawn;
	TArray<const FVandrelAppearancePreset*> Candidates;
	for (const FVandrelAppearancePreset& Preset : Presets)
	{
		if (SameWord(Preset.PeopleId, PeopleId))
		{
			Candidates.Add(&Preset);
		}
	}
	TMap<FString, FString> Choices;
	TMap<FString, float> Numbers;
	if (!Candidates.IsEmpty())
	{
		// With 4 candidates a fraction of 0.6 gives 2.4 and picks index 2. The minimum keeps the
		// index in the list even if rounding reaches the count.
		const int32 Pick = std::min(static_cast<int32>(std::floor(Stream.GetFraction() * Candidates.Num())),
		                            Candidates.Num() - 1);
		const FVandrelAppearancePreset& Preset = *Candidates[Pick];
		Drawn.PresetId = Preset.Id;
		FString LookBase;
		SplitLook(Catalogue, Preset.Look, LookBase, Choices, Numbers);
		// The preset's own base goes before the one inside its look.
		Drawn.Base = Preset.BaseBody.IsEmpty() ? LookBase : Preset.BaseBody;
	}
	else
	{
		Drawn.Base = DefaultBase(Catalogue, PeopleId);
	}
	// A negative nudge counts as none.
	const double Spread = std::max(Nudge, 0.0);
	for (const FVandrelAppearanceTrait& Trait : Catalogue.Traits)
	{
		if (!Trait.bRequired || !IsMorph(Trait))
		{
			continue;
		}
		const float* Given = Numbers.Find(Trait.Id);
		const double Value = Given != nullptr ? static_cast<double>(*Given) : TraitDefault(Trait);
		const double Width = Trait.bHasRange ? Trait.Maximum - Trait.Minimum : 0.0;
		// A draw for every such trait, so one seed gives one look whatever the nudge.
		const double Fraction = Stream.GetFraction();
		// The fraction is stretched to -1 to 1. With a range of 0 to 10, value 5, nudge 0.1 and
		// fraction 0.75, the result is 5.5. A trait without a range has width 0 and does not move.
		Numbers.Add(Trait.Id,
		            static_cast<float>(Clamped(Trait, Value + (2.0 * Fraction - 1.0) * Spread * Width)));
	}
	// Completing and splitting again drops choices that are not offered and fills in required
	// ones. Drawn.Base stays as picked above, as the completed base goes into a local.
	const FVandrelLook Completed = CompleteLook(Catalogue, PeopleId, Drawn.Base, Choices, Numbers);
	FString CompletedBase;
	SplitLook(Catalogue, Completed, CompletedBase, Drawn.Choices, Drawn.Sliders);
	return Drawn;
}
} // namespace VandrelCreatorLook
