/*
 * Does the map's arithmetic and sorting without touching a widget: the scale bar's length, a world
 * point's place on the picture, the kind of mark a quest judgement earns and the legend's rows and
 * words. The functions keep no state, so they can be called in any order. IsQuestGlyph and
 * LegendKinds depend on the numeric order of EVandrelMapMarkKind, so reordering it changes their
 * results.
 */
#include "VandrelWorldMap.h"

#include <cmath>

namespace VandrelWorldMap
{
FVandrelScaleBar ScaleBar(float ExtentUu, float PictureWidth, float Room)
{
	static constexpr int32 Lengths[] = {1,   2,   5,   10,   20,   25,   50,   100,
	                                    200, 250, 500, 1000, 2000, 2500, 5000, 10000};
	FVandrelScaleBar Bar;
	// NaN fails the comparison and infinity fails isfinite, so neither reaches the division below.
	const auto Positive = [](float Value) { return Value > 0.0f && std::isfinite(Value); };
	if (!Positive(ExtentUu) || !Positive(PictureWidth) || !Positive(Room))
	{
		return Bar;
	}
	// A metre is 100 world units.
	const float PerMetre = PictureWidth * 100.0f / ExtentUu;
	// The lengths ascend, so the last one that fits wins. An extent of 100000 on a picture 1000
	// wide gives 1 pixel per metre; with room for 260 the bar is 250 m. If even 1 m is too wide,
	// the bar stays empty.
	for (const int32 Metres : Lengths)
	{
		const float Pixels = PerMetre * static_cast<float>(Metres);
		if (Pixels > Room)
		{
			break;
		}
		Bar.Metres = Metres;
		Bar.Pixels = Pixels;
	}
	return Bar;
}

FVandrelMapPlace Place(const FVector2D& World, const FVandrelZoneFacts& Facts, float PictureSize)
{
	FVandrelMapPlace Out;
	const bool bExtent = Facts.ExtentUu > 0.0f && std::isfinite(Facts.ExtentUu);
	const bool bSize = PictureSize > 0.0f && std::isfinite(PictureSize);
	if (!bExtent || !bSize)
	{
		// A point cannot be projected here, so the middle is given and bOnPicture keeps its
		// default.
		Out.Point = FVector2D(PictureSize * 0.5, PictureSize * 0.5);
		return Out;
	}
	const FVector2D Uv =
	    FVandrelZoneFacts::WorldToMapUv(World, Facts.CentreUu, Facts.ExtentUu, Facts.NorthYaw);
	// The small slack keeps a point on the very edge from being lost to rounding. The point itself
	// is not clamped.
	const auto Inside = [](double Value) { return Value >= -0.0001 && Value <= 1.0001; };
	Out.Point = FVector2D(PictureSize * Uv.X, PictureSize * Uv.Y);
	Out.bOnPicture = Inside(Uv.X) && Inside(Uv.Y);
	return Out;
}

EVandrelMapMarkKind MarkKindFor(const FVandrelQuestMarkJudgement& Judgement)
{
	switch (Judgement.Mark)
	{
	case EVandrelQuestMark::ReadyToTurnIn:
		return Judgement.bRepeatable ? EVandrelMapMarkKind::QuestRepeatableTurnIn
		                             : EVandrelMapMarkKind::QuestTurnIn;
	case EVandrelQuestMark::Available:
		return Judgement.bRepeatable ? EVandrelMapMarkKind::QuestRepeatableAvailable
		                             : EVandrelMapMarkKind::QuestAvailable;
	case EVandrelQuestMark::InProgress:
		return EVandrelMapMarkKind::QuestInProgress;
	case EVandrelQuestMark::Unavailable:
		return EVandrelMapMarkKind::QuestUnavailable;
	default:
		// A trivial offer is not worth a sign: the person is a plain dot.
		return EVandrelMapMarkKind::Person;
	}
}

bool IsQuestGlyph(uint8 Kind)
{
	// Holds only while the quest kinds stay together in the enum, from QuestTurnIn to
	// QuestUnavailable.
	return Kind >= static_cast<uint8>(EVandrelMapMarkKind::QuestTurnIn) &&
	       Kind <= static_cast<uint8>(EVandrelMapMarkKind::QuestUnavailable);
}

TArray<uint8> LegendKinds(const TArray<uint8>& Drawn)
{
	TArray<uint8> Rows;
	// Walking the enum rather than Drawn gives each kind one row in a fixed order. A kind placed
	// after OtherPlayer would get no row.
	for (uint8 Kind = 0; Kind <= static_cast<uint8>(EVandrelMapMarkKind::OtherPlayer); ++Kind)
	{
		if (Drawn.Contains(Kind))
		{
			Rows.Add(Kind);
		}
	}
	return Rows;
}

FText LegendText(uint8 Kind)
{
	switch (static_cast<EVandrelMapMarkKind>(Kind))
	{
	case EVandrelMapMarkKind::Player:
		return NSLOCTEXT("Vandrel", "MapLegendPlayer", "You");
	case EVandrelMapMarkKind::QuestTurnIn:
		return NSLOCTEXT("Vandrel", "MapLegendQuestTurnIn", "Quest ready to turn in");
	case EVandrelMapMarkKind::QuestAvailable:
		return NSLOCTEXT("Vandrel", "MapLegendQuestAvailable", "Quest available");
	case EVandrelMapMarkKind::QuestRepeatableTurnIn:
		return NSLOCTEXT("Vandrel", "MapLegendQuestRepeatableTurnIn", "Repeatable quest ready to turn in");
	case EVandrelMapMarkKind::QuestRepeatableAvailable:
		return NSLOCTEXT("Vandrel", "MapLegendQuestRepeatableAvailable", "Repeatable quest available");
	case EVandrelMapMarkKind::QuestInProgress:
		return NSLOCTEXT("Vandrel", "MapLegendQuestInProgress", "Quest in progress");
	case EVandrelMapMarkKind::QuestUnavailable:
		return NSLOCTEXT("Vandrel", "MapLegendQuestUnavailable", "Quest available at a higher level");
	case EVandrelMapMarkKind::Person:
		return NSLOCTEXT("Vandrel", "MapLegendPerson", "A person");
	case EVandrelMapMarkKind::OtherPlayer:
		return NSLOCTEXT("Vandrel", "MapLegendOtherPlayer", "Another player");
	default:
		return FText::GetEmpty();
	}
}

// The result points into Quest.Steps, so it must not outlive the quest or a change to that array.
// With every step satisfied it is the last one; with no steps it is null.
const FVandrelJournalStep* NextStep(const FVandrelJournalQuest& Quest)
{
	for (const FVandrelJournalStep& Step : Quest.Steps)
	{
		if (!Step.bSatisfied)
		{
			return &Step;
		}
	}
	return Quest.Steps.IsEmpty() ? nullptr : &Quest.Steps.Last();
}
} // namespace VandrelWorldMap
