// The HUD's minimap: the zone's map picture around the player on the disc's
// material, the heading chevron, dots for living creatures and other players,
// and quest glyphs over the people a quest concerns. Computed on the client
// every tick from replicated positions; the quest judgements are cached per
// person until the journal, the level or the content changes.

#include "Components/Image.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Fonts/FontMeasure.h"
#include "Fonts/SlateFontInfo.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerState.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Rendering/DrawElements.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelHudWidget.h"
#include "VandrelMath.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestMarks.h"
#include "VandrelUILog.h"

namespace
{
// These are linear colour values. An sRGB value typed in unconverted would come out lighter than
// intended.
const FLinearColor CreatureDot(0.39675522f, 0.38642943f, 0.35640013f, 1.0f);
const FLinearColor PlayerDot(0.020288562f, 0.15592647f, 0.15592647f, 1.0f);
const FLinearColor ChevronInk(0.80695224f, 0.79129791f, 0.7529422f, 1.0f);
const FLinearColor GlyphOutline(0.0030352699f, 0.0043914421f, 0.0085681258f, 1.0f);

// Takes the width from the brush, not from the laid-out geometry, so it can be used before the
// first layout. A missing disc gives 0, which SetUpMinimap treats as having no scale.
float DiscWidth(const UImage* Disc)
{
	return Disc != nullptr ? static_cast<float>(Disc->GetBrush().ImageSize.X) : 0.0f;
}

// Drops the height, as the map works in the ground plane alone.
FVector2D Ground(const AActor& Actor)
{
	const FVector Location =
	    Actor.GetRootComponent() != nullptr ? Actor.GetActorLocation() : FVector::ZeroVector;
	return FVector2D(Location.X, Location.Y);
}
} // namespace

// The facts and the scale are stored together because the scale is derived from the facts' extent.
// One without the other would put marks in the wrong place.
void UVandrelHudWidget::UseMinimapFacts(const FVandrelZoneFacts& Facts, float UuPerDiscUnit)
{
	MinimapFacts = Facts;
	MinimapUuPerDiscUnit = UuPerDiscUnit;
}

// The ready flag and the scale are cleared first, so each early return leaves the minimap off. It
// can be called again for another world: the material is fetched once and the rest is read anew.
void UVandrelHudWidget::SetUpMinimap()
{
	bMinimapReady = false;
	MinimapUuPerDiscUnit = 0.0f;
	if (HudMinimapDisc != nullptr && MinimapMaterial == nullptr)
	{
		MinimapMaterial = HudMinimapDisc->GetDynamicMaterial();
	}
	if (MinimapMaterial == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT("%s: the minimap's disc carries no material, so the map is not drawn; the asset is behind "
		         "make_widget_blueprints (HudMinimapDisc's brush should be M_VN_Minimap)"),
		    *GetName());
		return;
	}
	FVandrelZoneFacts Facts;
	if (!VandrelZoneFacts::ReadFromWorld(GetWorld(), Facts))
	{
		// A world without minimap facts is left without a map and without a log line.
		return;
	}
	UTexture2D* Map = LoadObject<UTexture2D>(nullptr, *Facts.MinimapPath);
	if (Map == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: the map's minimap tag names %s and no texture loads from it"),
		       *GetName(), *Facts.MinimapPath);
		return;
	}
	MinimapMaterial->SetTextureParameterValue(FName(TEXT("Map")), Map);
	const float Disc = DiscWidth(HudMinimapDisc);
	float WindowScale = 0.0f;
	const bool bScale = MinimapMaterial->GetScalarParameterValue(FName(TEXT("WindowScale")), WindowScale);
	float UuPerDiscUnit = 0.0f;
	if (bScale && WindowScale > 0.0f && Disc > 0.0f)
	{
		// World units covered by one unit of the disc's width. A window scale of 0.25 over an
		// extent of 40000 on a disc 200 wide gives 50, so a creature 1000 units away lies 20 units
		// from the centre.
		UuPerDiscUnit = WindowScale * Facts.ExtentUu / Disc;
	}
	else
	{
		UE_LOG(
		    LogVandrelUI, Warning,
		    TEXT(
		        "%s: the minimap's scale could not be derived (WindowScale %g, disc %g units); marks are not "
		        "drawn"),
		    *GetName(), WindowScale, Disc);
	}
	UseMinimapFacts(Facts, UuPerDiscUnit);
	// Set even when no scale was found. The map picture and the chevron still work then; only the
	// dots and glyphs need the scale.
	bMinimapReady = true;
	// No point on the map has this coordinate, so the next refresh is sure to send the centre to
	// the material.
	MinimapLastCentre = FVector2D(-1.0, -1.0);
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "%s: minimap facts -- north_yaw %g, extent %g uu centred on (%g, %g), map %s; %g uu a disc unit"),
	    *GetName(), Facts.NorthYaw, Facts.ExtentUu, Facts.CentreUu.X, Facts.CentreUu.Y, *Facts.MinimapPath,
	    UuPerDiscUnit);
}

// Rebuilds the marks from nothing on each call and leaves them for PaintMinimap, which only reads
// them. The lists and the heading flag are emptied before any return, so losing the pawn clears
// the disc instead of freezing it.
void UVandrelHudWidget::RefreshMinimapMarks()
{
	MinimapMarks.Reset();
	MinimapGlyphs.Reset();
	bMinimapHeadingValid = false;
	const APawn* Pawn = GetOwningPlayerPawn();
	const APlayerController* Controller = GetOwningPlayer();
	if (!bMinimapReady || MinimapMaterial == nullptr || Pawn == nullptr || Controller == nullptr)
	{
		return;
	}
	const FVector2D Player = Ground(*Pawn);
	const FVector2D Uv = FVandrelZoneFacts::WorldToMapUv(Player, MinimapFacts.CentreUu, MinimapFacts.ExtentUu,
	                                                     MinimapFacts.NorthYaw);
	// A player standing still costs no material update; the map centre is sent only when it has
	// moved by more than a millionth of the map.
	if (FMath::Abs(Uv.X - MinimapLastCentre.X) > 1e-6 || FMath::Abs(Uv.Y - MinimapLastCentre.Y) > 1e-6)
	{
		MinimapLastCentre = Uv;
		MinimapMaterial->SetVectorParameterValue(
		    FName(TEXT("MapCentre")),
		    FLinearColor(static_cast<float>(Uv.X), static_cast<float>(Uv.Y), 0.0f, 0.0f));
	}
	MinimapHeading = VandrelMath::DeltaAngleDegrees(static_cast<float>(Controller->GetControlRotation().Yaw),
	                                                MinimapFacts.NorthYaw);
	bMinimapHeadingValid = true;
	// Slate cannot see that these lists changed, so a repaint has to be asked for.
	InvalidateSlate(EInvalidateWidgetReason::Paint);
	// The map centre and the heading are already up to date here. Only the marks are given up for
	// want of a scale.
	if (MinimapUuPerDiscUnit <= 0.0f)
	{
		return;
	}
	// The 5 is the dot's half width in PaintMinimap, so a dot at the edge stays wholly on the
	// disc. A disc 200 wide gives a radius of 95. Change the two together.
	const float Radius = DiscWidth(HudMinimapDisc) * 0.5f - 5.0f;
	const auto Place = [&](const FVector2D& At, bool bOtherPlayer)
	{
		bool bInside = false;
		const FVector2D Disc = FVandrelZoneFacts::WorldToDisc(At, Player, MinimapFacts.NorthYaw,
		                                                      MinimapUuPerDiscUnit, Radius, bInside);
		if (bInside)
		{
			MinimapMarks.Add({Disc, bOtherPlayer});
		}
	};
	UWorld* World = GetWorld();
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		if (It->GetState() != EVandrelCreatureState::Dead)
		{
			Place(Ground(**It), false);
		}
	}
	if (const AGameStateBase* Game = World != nullptr ? World->GetGameState() : nullptr)
	{
		for (const APlayerState* Other : Game->PlayerArray)
		{
			const APawn* OtherPawn = Other != nullptr ? Other->GetPawn() : nullptr;
			// The player's own pawn is skipped because the chevron marks it, and a player whose
			// pawn is not present on this client gets no dot.
			if (OtherPawn != nullptr && OtherPawn != Pawn)
			{
				Place(Ground(*OtherPawn), true);
			}
		}
	}
	GatherPersonMarks(Player, Radius);
}

// Gathers the named people of the world and hands them on with a callback that does the quest
// judgement, so the costly part runs only for people who are not in the cache.
void UVandrelHudWidget::GatherPersonMarks(const FVector2D& PlayerPosition, float DiscRadius)
{
	UWorld* World = GetWorld();
	if (World == nullptr || MinimapUuPerDiscUnit <= 0.0f)
	{
		return;
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	const int32 JournalVersion = State != nullptr ? State->GetJournal().Version : 0;
	const int32 Level = State != nullptr ? State->GetCharacterLevel() : 0;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	const int32 ContentVersion = Content != nullptr ? Content->GetContentVersion() : 0;
	// One change in any of the three drops the whole cache, since each can alter the judgement of
	// any person. A missing player state or client counts as 0, so its arrival with a higher
	// number clears the cache too.
	if (JournalVersion != MarkCacheJournalVersion || Level != MarkCacheLevel ||
	    ContentVersion != MarkCacheContentVersion)
	{
		MarkCacheJournalVersion = JournalVersion;
		MarkCacheLevel = Level;
		MarkCacheContentVersion = ContentVersion;
		MinimapMarkCache.Reset();
	}
	TArray<FVandrelMinimapPerson, TInlineAllocator<16>> People;
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		if (It->GetNpcId().IsNone())
		{
			continue;
		}
		const FVector2D At = Ground(**It);
		People.Add({It->GetNpcId(), At.X, At.Y});
	}
	// The view and the callback are only borrowed for the length of this call, so nothing may keep
	// them.
	PlaceMinimapQuestGlyphs(TArrayView<const FVandrelMinimapPerson>(People.GetData(), People.Num()),
	                        PlayerPosition, DiscRadius,
	                        [this](FName NpcId) { return VandrelQuestMarks::MarkForNpc(this, NpcId); });
}

// Takes its people, viewpoint and judge as arguments and reads nothing from the world, so it can
// be run on made-up people as well. It adds to MinimapGlyphs without clearing it, which the caller
// must have done.
void UVandrelHudWidget::PlaceMinimapQuestGlyphs(TArrayView<const FVandrelMinimapPerson> People,
                                                const FVector2D& Viewpoint, float DiscRadius,
                                                TFunctionRef<FVandrelQuestMarkJudgement(FName)> Judge)
{
	MinimapQuestPeople = 0;
	for (const FVandrelMinimapPerson& Person : People)
	{
		if (Person.NpcId.IsNone())
		{
			continue;
		}
		// Counts everyone with an id, whether or not a glyph is drawn for them.
		++MinimapQuestPeople;
		const FVandrelQuestMarkJudgement* Cached = MinimapMarkCache.Find(Person.NpcId);
		// The judgement is copied out, because a later Add may move the map's storage and leave a
		// pointer dangling. Two people with the same id share one judgement.
		const FVandrelQuestMarkJudgement Judgement =
		    Cached != nullptr ? *Cached : MinimapMarkCache.Add(Person.NpcId, Judge(Person.NpcId));
		// A person with nothing to show is judged and cached all the same, so the answer "no mark"
		// is not worked out again on each tick.
		const FString Glyph = VandrelQuestMarks::Glyph(Judgement.Mark);
		if (Glyph.IsEmpty() || MinimapUuPerDiscUnit <= 0.0f)
		{
			continue;
		}
		bool bInside = false;
		const FVector2D Disc =
		    FVandrelZoneFacts::WorldToDisc(FVector2D(Person.X, Person.Y), Viewpoint, MinimapFacts.NorthYaw,
		                                   MinimapUuPerDiscUnit, DiscRadius, bInside);
		if (bInside)
		{
			MinimapGlyphs.Add(
			    {Disc, Glyph, VandrelQuestMarks::InkColour(VandrelQuestMarks::InkFor(Judgement))});
		}
	}
}

// Draws in three layers above the given one: dots, then glyphs, then the chevron. The layer number
// rises even past an empty list, so the order stays fixed, and the highest layer used is returned
// for whatever is painted next.
int32 UVandrelHudWidget::PaintMinimap(const FGeometry& AllottedGeometry,
                                      FSlateWindowElementList& OutDrawElements, int32 Layer) const
{
	if (HudMinimapDisc == nullptr ||
	    (!bMinimapHeadingValid && MinimapMarks.IsEmpty() && MinimapGlyphs.IsEmpty()))
	{
		return Layer;
	}
	// The disc's centre in the HUD's own units.
	const FGeometry& Disc = HudMinimapDisc->GetCachedGeometry();
	// The disc knows its place in absolute coordinates, so its centre is converted into this
	// widget's local space. The mark positions are offsets from that centre.
	const FVector2D Centre =
	    AllottedGeometry.AbsoluteToLocal(Disc.GetAbsolutePosition() + Disc.GetAbsoluteSize() * 0.5);
	// Static because the draw element refers to the brush after this call has returned. It is
	// white so that the tint alone gives the colour, and a corner radius of 5 turns the 10 by 10
	// box into a circle.
	static const FSlateRoundedBoxBrush Dot(FLinearColor::White, 5.0f);
	++Layer;
	for (const FVandrelMinimapMark& Mark : MinimapMarks)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, Layer,
		                           AllottedGeometry.ToPaintGeometry(
		                               Centre + Mark.Position - FVector2D(5.0, 5.0), FVector2D(10.0, 10.0)),
		                           &Dot, ESlateDrawEffect::None, Mark.bOtherPlayer ? PlayerDot : CreatureDot);
	}
	++Layer;
	if (!MinimapGlyphs.IsEmpty())
	{
		FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 30.0f);
		Font.OutlineSettings.OutlineSize = 2;
		Font.OutlineSettings.OutlineColor = GlyphOutline;
		const FSlateFontMeasure Measure;
		for (const FVandrelMinimapGlyph& Glyph : MinimapGlyphs)
		{
			// The glyph is measured so that half its size can be taken off, which centres it on
			// the person instead of hanging it from its top left corner.
			const FVector2D Size = Measure.Measure(Glyph.Glyph, Font);
			FSlateDrawElement::MakeText(
			    OutDrawElements, Layer,
			    AllottedGeometry.ToPaintGeometry(Centre + Glyph.Position - Size * 0.5, Size), Glyph.Glyph,
			    Font, ESlateDrawEffect::None, Glyph.Ink);
		}
	}
	++Layer;
	if (bMinimapHeadingValid)
	{
		const double Radians = FMath::DegreesToRadians(static_cast<double>(MinimapHeading));
		const double S = FMath::Sin(Radians);
		const double C = FMath::Cos(Radians);
		// An open chevron turned about the centre, with y growing downwards. At heading 0 the
		// points are (-7, 10), (0, -10) and (7, 10), so the tip is up; at 90 the tip moves to (10,
		// 0), pointing right.
		const TArray<FVector2D> Points = {
		    FVector2D(Centre.X - 7.0 * C - 10.0 * S, Centre.Y + 10.0 * C - 7.0 * S),
		    FVector2D(Centre.X + 10.0 * S, Centre.Y - 10.0 * C),
		    FVector2D(Centre.X + 7.0 * C - 10.0 * S, Centre.Y + 10.0 * C + 7.0 * S)};
		FSlateDrawElement::MakeLines(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(), Points,
		                             ESlateDrawEffect::None, ChevronInk, true, 2.0f);
	}
	return Layer;
}
