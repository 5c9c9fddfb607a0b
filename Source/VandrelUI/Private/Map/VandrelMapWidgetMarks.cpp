// What the map panel draws over its picture: the marks of the player, other
// players and people (a chevron, dots and the people's quest glyphs), the
// legend of the kinds on the picture, the scale bar and the north arrow. The
// marks are kept as fractions of the picture and multiplied by its laid-out
// size only when painting.

#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Fonts/FontMeasure.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Rendering/DrawElements.h"
#include "Styling/CoreStyle.h"
#include "VandrelContentClient.h"
#include "VandrelMapPreview.h"
#include "VandrelMapWidget.h"
#include "VandrelMath.h"
#include "VandrelNpc.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestLogState.h"
#include "VandrelQuestMarks.h"
#include "VandrelUILog.h"

#include <cmath>

namespace
{
// The inks of the marks, linear.
const FLinearColor LightInk(0.8070f, 0.7913f, 0.7529f, 1.0f);       // #E8E6E1
const FLinearColor DarkInk(0.0030f, 0.0044f, 0.0086f, 1.0f);        // #0A0E17
const FLinearColor PersonInk(0.3968f, 0.3864f, 0.3564f, 1.0f);      // #A9A7A1
const FLinearColor OtherPlayerInk(0.0203f, 0.1559f, 0.1559f, 1.0f); // #276E6E

constexpr float GlyphSize = 42.0f;
constexpr float ScaleBarRoom = 260.0f;
constexpr double Pi = 3.14159265358979323846;

// The passes in painting order: later ones lie above, the player on top.
const EVandrelMapMarkKind PaintOrder[] = {EVandrelMapMarkKind::Person,
                                          EVandrelMapMarkKind::OtherPlayer,
                                          EVandrelMapMarkKind::QuestUnavailable,
                                          EVandrelMapMarkKind::QuestInProgress,
                                          EVandrelMapMarkKind::QuestRepeatableAvailable,
                                          EVandrelMapMarkKind::QuestAvailable,
                                          EVandrelMapMarkKind::QuestRepeatableTurnIn,
                                          EVandrelMapMarkKind::QuestTurnIn,
                                          EVandrelMapMarkKind::Player};

// A quest kind's mark and repeatability back; false for any other kind.
bool JudgementOf(uint8 Kind, FVandrelQuestMarkJudgement& Out)
{
	// MarkKindFor in reverse, so that a stored kind can be given its glyph and ink again.
	// bRepeatable is only set to true here and never cleared, so the caller must pass a freshly
	// constructed judgement.
	switch (static_cast<EVandrelMapMarkKind>(Kind))
	{
	case EVandrelMapMarkKind::QuestTurnIn:
		Out.Mark = EVandrelQuestMark::ReadyToTurnIn;
		return true;
	case EVandrelMapMarkKind::QuestAvailable:
		Out.Mark = EVandrelQuestMark::Available;
		return true;
	case EVandrelMapMarkKind::QuestRepeatableTurnIn:
		Out.Mark = EVandrelQuestMark::ReadyToTurnIn;
		Out.bRepeatable = true;
		return true;
	case EVandrelMapMarkKind::QuestRepeatableAvailable:
		Out.Mark = EVandrelQuestMark::Available;
		Out.bRepeatable = true;
		return true;
	case EVandrelMapMarkKind::QuestInProgress:
		Out.Mark = EVandrelQuestMark::InProgress;
		return true;
	case EVandrelMapMarkKind::QuestUnavailable:
		Out.Mark = EVandrelQuestMark::Unavailable;
		return true;
	default:
		return false;
	}
}

FVector2D Ground(const FVector& Location)
{
	return FVector2D(Location.X, Location.Y);
}

// The point as fractions of the picture: placed on a picture of size 1.
FVandrelMapPlace PlaceUv(const FVector2D& World, const FVandrelZoneFacts& Facts)
{
	// With size 1 the point equals its fraction, so a mark survives any later change of layout. A
	// fraction of 0.25 is painted at 200 on a picture 800 wide.
	return VandrelWorldMap::Place(World, Facts, 1.0f);
}
} // namespace

// ---- Rebuilding ----------------------------------------------------------------------------

void UVandrelMapWidget::RebuildMarks()
{
	HandInStagedOffers();
	// People and marks are rebuilt from nothing on each call. PlayerLocation and PlayerHeading are
	// not reset, so they mean something only while bPlayerPlaced is true.
	People.Empty();
	Marks.Empty();
	bPlayerPlaced = false;
	// Without the zone facts no point can be projected, so the marks stay empty and the legend is
	// built from an empty list, which collapses its rows.
	if (!bFactsRead)
	{
		LegendKinds = VandrelWorldMap::LegendKinds(TArray<uint8>());
		RefreshLegend();
		return;
	}
	const UVandrelContentClient* Client = Content();
	TArray<FVector2D> Others;
	if (bPreview)
	{
		// The preview uses fixed points for the player and one other player, so the panel can be
		// filled without a pawn or game state.
		PlayerLocation = FVector2D(0.0, 0.0);
		PlayerHeading = VandrelMath::DeltaAngleDegrees(22.8f, MapFacts.NorthYaw);
		bPlayerPlaced = true;
		Others.Add(FVector2D(1500.0, 620.0));
		if (Client != nullptr)
		{
			for (const auto& [Id, Npc] : Client->GetNpcs())
			{
				FVector2D Point;
				// A person whose marker gives no point is left out of People altogether, unlike
				// one who merely falls off the picture further down.
				if (VandrelMapPreview::PersonPoint(Npc.Marker, Point))
				{
					People.Add({Npc.Id, Npc.DisplayName, Point});
				}
			}
		}
	}
	else
	{
		const APlayerController* Controller = GetOwningPlayer();
		const APawn* Own = Controller != nullptr ? Controller->GetPawn() : nullptr;
		if (Own != nullptr)
		{
			PlayerLocation = Ground(Own->GetActorLocation());
			// The heading comes from the control rotation, not from the pawn's own, so the chevron
			// follows where the player looks. Taking it relative to NorthYaw turns it into an
			// angle on the picture.
			PlayerHeading =
			    VandrelMath::DeltaAngleDegrees(Controller->GetControlRotation().Yaw, MapFacts.NorthYaw);
			bPlayerPlaced = true;
		}
		UWorld* World = GetWorld();
		if (const AGameStateBase* Game = World != nullptr ? World->GetGameState() : nullptr)
		{
			for (const APlayerState* Player : Game->PlayerArray)
			{
				// PlayerArray holds the local player too, so the comparison with Own keeps that
				// player from also getting a dot. A player state without a pawn has no location
				// and is skipped.
				const APawn* Pawn = Player != nullptr ? Player->GetPawn() : nullptr;
				if (Pawn != nullptr && Pawn != Own)
				{
					Others.Add(Ground(Pawn->GetActorLocation()));
				}
			}
		}
		if (World != nullptr)
		{
			for (TActorIterator<AVandrelNpc> It(World); It; ++It)
			{
				const AVandrelNpc* Npc = *It;
				People.Add({Npc->GetNpcId(), Npc->GetDisplayName(), Ground(Npc->GetActorLocation())});
			}
		}
	}

	// The person who takes the selected quest back gets the ring. Without a valid selection this
	// is NAME_None, and the IsNone test below then stops a person with an unset id from matching
	// it.
	const FName Highlighted =
	    QuestRows.IsValidIndex(SelectedRow) ? QuestRows[SelectedRow].TurnInNpcId : NAME_None;
	int32 Level = PreviewLevel;
	if (!bPreview)
	{
		const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
		// Level 0 stands for a level not known yet; it turns judging off below.
		Level = State != nullptr ? State->GetCharacterLevel() : 0;
	}
	const int32 Gap = VandrelQuestMarks::TrivialLevelGap(this);
	// Judging needs loaded content and a known level. The flag also implies that Client is not
	// null, which the ForNpc call relies on when it dereferences it.
	const bool bJudged = Client != nullptr && Client->GetContentVersion() > 0 && Level > 0;
	for (const FVandrelMapPerson& Person : People)
	{
		const FVandrelMapPlace Place = PlaceUv(Person.Location, MapFacts);
		if (!Place.bOnPicture)
		{
			// Off the picture: no mark, but the detail still knows the person.
			continue;
		}
		FVandrelQuestMarkJudgement Judgement;
		if (bJudged)
		{
			Judgement =
			    VandrelQuestMark::ForNpc(Person.NpcId, Client->GetQuests(), Journal.Quests, Level, Gap);
		}
		// An unjudged person still gets a mark, from the default judgement; the kind is chosen by
		// MarkKindFor, so the map and its legend agree on it.
		FVandrelMapMark Mark;
		Mark.Kind = VandrelWorldMap::MarkKindFor(Judgement);
		Mark.Uv = Place.Point;
		Mark.bHighlight = !Highlighted.IsNone() && Highlighted == Person.NpcId;
		Marks.Add(Mark);
	}
	for (const FVector2D& Other : Others)
	{
		const FVandrelMapPlace Place = PlaceUv(Other, MapFacts);
		if (Place.bOnPicture)
		{
			Marks.Add({EVandrelMapMarkKind::OtherPlayer, Place.Point, false});
		}
	}
	if (bPlayerPlaced)
	{
		const FVandrelMapPlace Place = PlaceUv(PlayerLocation, MapFacts);
		// Up to here the flag meant that a location was found; from here on it means that the
		// player is on the picture.
		bPlayerPlaced = Place.bOnPicture;
		if (bPlayerPlaced)
		{
			Marks.Add({EVandrelMapMarkKind::Player, Place.Point, false});
		}
	}
	int32 QuestMarks = 0;
	// Only marks that passed the on-picture test are collected, so the legend never explains a
	// kind that cannot be seen. Repeated kinds do no harm, as LegendKinds only asks whether a kind
	// is present.
	TArray<uint8> Drawn;
	for (const FVandrelMapMark& Mark : Marks)
	{
		Drawn.Add(static_cast<uint8>(Mark.Kind));
		QuestMarks += VandrelWorldMap::IsQuestGlyph(static_cast<uint8>(Mark.Kind)) ? 1 : 0;
	}
	const int32 Version = Client != nullptr ? Client->GetContentVersion() : 0;
	// One log line per content version: later rebuilds on the same version stay silent, even if
	// the level or the marks have changed.
	if (Version > 0 && Version != LoggedContentVersion)
	{
		LoggedContentVersion = Version;
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("%s: map marks judged on content version %d at level %d -- %d person(s), %d quest mark(s)"),
		    *GetName(), Version, Level, People.Num(), QuestMarks);
	}
	const TArray<uint8> Rows = VandrelWorldMap::LegendKinds(Drawn);
	// Marks can move on each rebuild while their kinds stay the same, so the legend's widgets are
	// touched only when the rows differ.
	if (Rows != LegendKinds)
	{
		LegendKinds = Rows;
		RefreshLegend();
	}
}

void UVandrelMapWidget::RefreshLegend()
{
	// Nine rows match the nine kinds in PaintOrder. A new kind needs a larger count here, in the
	// legend loop of NativePaint and in the widget arrays.
	for (int32 Index = 0; Index < 9; ++Index)
	{
		const bool bUsed = Index < LegendKinds.Num();
		if (LegendRow[Index] != nullptr)
		{
			// Collapsed rows take no room, so the used ones close up. HitTestInvisible lets the
			// mouse reach what lies beneath.
			LegendRow[Index]->SetVisibility(bUsed ? ESlateVisibility::HitTestInvisible
			                                      : ESlateVisibility::Collapsed);
		}
		if (LegendLabel[Index] != nullptr)
		{
			LegendLabel[Index]->SetText(bUsed ? VandrelWorldMap::LegendText(LegendKinds[Index])
			                                  : FText::GetEmpty());
		}
	}
}

void UVandrelMapWidget::RefreshScaleBar()
{
	// The width is the brush's image size, not the cached geometry, so the bar can be worked out
	// before the picture is laid out. A missing picture gives 0, for which ScaleBar returns an
	// empty bar.
	const float Width =
	    MapPicture != nullptr ? static_cast<float>(MapPicture->GetBrush().GetImageSize().X) : 0.0f;
	const FVandrelScaleBar Bar =
	    bFactsRead ? VandrelWorldMap::ScaleBar(MapFacts.ExtentUu, Width, ScaleBarRoom) : FVandrelScaleBar();
	ScaleMetres = Bar.Metres;
	ScaleBarPixels = Bar.Pixels;
	if (ScaleBarBox != nullptr)
	{
		// The box only reserves the bar's width in the layout; NativePaint draws the line itself
		// from the box's geometry.
		ScaleBarBox->SetWidthOverride(ScaleBarPixels);
		ScaleBarBox->SetVisibility(ScaleMetres < 1 ? ESlateVisibility::Collapsed
		                                           : ESlateVisibility::HitTestInvisible);
	}
	if (ScaleLabel != nullptr)
	{
		// AsNumber follows the player's culture, so 1000 reads "1,000 m" in English.
		ScaleLabel->SetText(ScaleMetres < 1 ? FText::GetEmpty()
		                                    : FText::Format(NSLOCTEXT("Vandrel", "MapScale", "{0} m"),
		                                                    FText::AsNumber(ScaleMetres)));
	}
}

// ---- Painting ------------------------------------------------------------------------------

int32 UVandrelMapWidget::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                     const FSlateRect& MyCullingRect,
                                     FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                     const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The child widgets are painted first. The returned layer lies above them, and their cached
	// geometry is then up to date for the drawing below.
	int32 Layer = UUserWidget::NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId,
	                                       InWidgetStyle, bParentEnabled);
	if (Tab == EVandrelMapTab::Journal)
	{
		return Layer;
	}
	if (MapPicture != nullptr && bFactsRead && !Marks.IsEmpty())
	{
		const FGeometry& Picture = MapPicture->GetCachedGeometry();
		const FVector2D Size = Picture.GetLocalSize();
		// Each pass owns two layers, a dark one at Layer + 1 and the ink at Layer + 2, hence the
		// step of 2. Starting from 10, people use 11 and 12, other players 13 and 14, and the
		// player, ninth, 27 and 28. An empty pass still takes its two.
		for (const EVandrelMapMarkKind Pass : PaintOrder)
		{
			for (const FVandrelMapMark& Mark : Marks)
			{
				if (Mark.Kind == Pass)
				{
					// The fraction becomes a point in the picture's local space: (0.25, 0.5) on
					// 800 by 800 lands at (200, 400). The heading is passed for every mark, but
					// only the player's chevron uses it.
					DrawMark(OutDrawElements, Layer + 1, Picture, static_cast<uint8>(Mark.Kind),
					         FVector2D(Mark.Uv.X * Size.X, Mark.Uv.Y * Size.Y), 1.0f, PlayerHeading,
					         Mark.bHighlight);
				}
			}
			Layer += 2;
		}
	}
	// The row index ties the mark to the label set in RefreshLegend. Heading 0 makes the legend's
	// chevron point straight up, whichever way the player faces.
	for (int32 Index = 0; Index < LegendKinds.Num() && Index < 9; ++Index)
	{
		if (const USizeBox* Box = LegendMark[Index])
		{
			const FGeometry& Geometry = Box->GetCachedGeometry();
			DrawMark(OutDrawElements, Layer + 1, Geometry, LegendKinds[Index], Geometry.GetLocalSize() * 0.5,
			         0.8f, 0.0f, false);
		}
	}
	if (ScaleBarBox != nullptr && ScaleMetres > 0)
	{
		const FGeometry& Geometry = ScaleBarBox->GetCachedGeometry();
		const FVector2D Size = Geometry.GetLocalSize();
		// An open bracket along the foot of the box with upright ends 10 high. For a box of 200 by
		// 20 it runs (0, 7), (0, 17), (200, 17), (200, 7).
		const TArray<FVector2D> Points = {FVector2D(0.0, Size.Y - 13.0), FVector2D(0.0, Size.Y - 3.0),
		                                  FVector2D(Size.X, Size.Y - 3.0), FVector2D(Size.X, Size.Y - 13.0)};
		FSlateDrawElement::MakeLines(OutDrawElements, Layer + 1, Geometry.ToPaintGeometry(), Points,
		                             ESlateDrawEffect::None, LightInk, true, 3.0f);
	}
	if (NorthMark != nullptr && bFactsRead)
	{
		const FGeometry& Geometry = NorthMark->GetCachedGeometry();
		const FVector2D Centre = Geometry.GetLocalSize() * 0.5;
		// The arrow always points up the picture and is not rotated; NorthYaw is applied when
		// points are placed and when the player's heading is taken.
		const TArray<FVector2D> Points = {Centre + FVector2D(-7.0, 9.0), Centre + FVector2D(0.0, -9.0),
		                                  Centre + FVector2D(7.0, 9.0)};
		FSlateDrawElement::MakeLines(OutDrawElements, Layer + 1, Geometry.ToPaintGeometry(), Points,
		                             ESlateDrawEffect::None, LightInk, true, 3.0f);
	}
	// The legend's marks reach Layer + 2, so that is the highest layer used and what the caller
	// must paint above.
	return Layer + 2;
}

void UVandrelMapWidget::DrawMark(FSlateWindowElementList& Out, int32 Layer, const FGeometry& Geometry,
                                 uint8 Kind, const FVector2D& Centre, float Scale, float Heading,
                                 bool bHighlight) const
{
	const FPaintGeometry Paint = Geometry.ToPaintGeometry();
	if (bHighlight)
	{
		TArray<FVector2D> Ring;
		// The count runs to 32 inclusive: the 33rd point falls on the first, which closes the
		// circle, as MakeLines does not join the ends itself.
		for (int32 Step = 0; Step <= 32; ++Step)
		{
			const double Angle = 2.0 * Pi * Step / 32.0;
			Ring.Add(Centre + FVector2D(std::cos(Angle), std::sin(Angle)) * (28.0 * Scale));
		}
		// The same path is drawn twice, dark at 7 and light at 3, leaving a dark rim of 2 on
		// either side at scale 1 so the ring shows on light and dark ground. The chevron does the
		// same.
		FSlateDrawElement::MakeLines(Out, Layer, Paint, Ring, ESlateDrawEffect::None, DarkInk, true,
		                             7.0f * Scale);
		FSlateDrawElement::MakeLines(Out, Layer + 1, Paint, Ring, ESlateDrawEffect::None, LightInk, true,
		                             3.0f * Scale);
	}
	const double S = Scale;
	switch (static_cast<EVandrelMapMarkKind>(Kind))
	{
	case EVandrelMapMarkKind::Player:
	{
		// Heading is in degrees, clockwise from up, with Y growing downwards. At 0 the tip is (X,
		// Y - 15) and the tails (X - 11, Y + 15) and (X + 11, Y + 15). At 90 the sine is 1 and the
		// cosine 0, so the tip moves to (X + 15, Y), pointing right.
		const double Radians = Heading * Pi / 180.0;
		const double A = std::sin(Radians);
		const double B = std::cos(Radians);
		const double X = Centre.X;
		const double Y = Centre.Y;
		const TArray<FVector2D> Chevron = {
		    FVector2D(X - 11.0 * S * B - 15.0 * S * A, Y - 11.0 * S * A + 15.0 * S * B),
		    FVector2D(X + 15.0 * S * A, Y - 15.0 * S * B),
		    FVector2D(X + 11.0 * S * B - 15.0 * S * A, Y + 11.0 * S * A + 15.0 * S * B)};
		FSlateDrawElement::MakeLines(Out, Layer, Paint, Chevron, ESlateDrawEffect::None, DarkInk, true,
		                             7.0f * Scale);
		FSlateDrawElement::MakeLines(Out, Layer + 1, Paint, Chevron, ESlateDrawEffect::None, LightInk, true,
		                             3.0f * Scale);
		return;
	}
	case EVandrelMapMarkKind::Person:
	case EVandrelMapMarkKind::OtherPlayer:
	{
		// The brush is white so that the tint passed to MakeBox gives the colour. The ink box is
		// 12 wide on a dark one of 16, which leaves a rim of 2 at scale 1.
		const FSlateRoundedBoxBrush Dot(FLinearColor::White, 6.0f);
		const FLinearColor Ink =
		    Kind == static_cast<uint8>(EVandrelMapMarkKind::Person) ? PersonInk : OtherPlayerInk;
		const FVector2D Outer(16.0 * S, 16.0 * S);
		const FVector2D Inner(12.0 * S, 12.0 * S);
		FSlateDrawElement::MakeBox(Out, Layer, Geometry.ToPaintGeometry(Centre - Outer * 0.5, Outer), &Dot,
		                           ESlateDrawEffect::None, DarkInk);
		FSlateDrawElement::MakeBox(Out, Layer + 1, Geometry.ToPaintGeometry(Centre - Inner * 0.5, Inner),
		                           &Dot, ESlateDrawEffect::None, Ink);
		return;
	}
	default:
		if (VandrelWorldMap::IsQuestGlyph(Kind))
		{
			DrawQuestGlyph(Out, Layer, Geometry, Kind, Centre, Scale);
		}
		return;
	}
}

void UVandrelMapWidget::DrawQuestGlyph(FSlateWindowElementList& Out, int32 Layer, const FGeometry& Geometry,
                                       uint8 Kind, const FVector2D& Centre, float Scale) const
{
	FVandrelQuestMarkJudgement Judgement;
	if (!JudgementOf(Kind, Judgement))
	{
		return;
	}
	const FString Glyph = VandrelQuestMarks::Glyph(Judgement.Mark);
	const FLinearColor Ink = VandrelQuestMarks::InkColour(VandrelQuestMarks::InkFor(Judgement));
	// The template text block lends its typeface when it exists; size and outline are overwritten
	// below in either case.
	FSlateFontInfo Font = MarkGlyphTemplate != nullptr
	                          ? MarkGlyphTemplate->GetFont()
	                          : FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), GlyphSize);
	Font.Size = FMath::Max(1.0f, GlyphSize * Scale);
	// The outline is a whole number, so it is rounded and kept at 1 or more: 3 on the map, and 2
	// in the legend, where 3 * 0.8 is 2.4.
	Font.OutlineSettings.OutlineSize = FMath::Max(1, static_cast<int32>(std::lround(3.0f * Scale)));
	Font.OutlineSettings.OutlineColor = DarkInk;
	// Measured at scale 1, the text's size is in local units, as Centre is. Taking off half of it
	// centres the glyph: a 20 by 50 glyph at (100, 100) starts at (90, 75).
	const FVector2D Box = FSlateFontMeasure::Create()->Measure(Glyph, Font, 1.0f);
	// Only the upper layer of the pair is used, since the dark rim comes from the font's outline.
	FSlateDrawElement::MakeText(Out, Layer + 1, Geometry.ToPaintGeometry(Centre - Box * 0.5, Box), Glyph,
	                            Font, ESlateDrawEffect::None, Ink);
}
