/*
 * Judges which quest mark applies and turns it into a glyph, an ink and a colour. For a person,
 * MarkForNpc gathers quests, journal, level and gap from the world's game instance and first
 * player controller and leaves the decision to VandrelQuestMark::ForNpc; a talk row is judged from
 * its own fields alone. Nothing is cached here, so each call sees the current state, and a missing
 * piece gives a default judgement or 0 instead of an error.
 */
#include "VandrelQuestMarks.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "VandrelBalanceRows.h"
#include "VandrelContentClient.h"
#include "VandrelPlayerState.h"
#include "VandrelTalkAnswer.h"

#include <cmath>

namespace VandrelQuestMarks
{
namespace
{
// The cast drops const because a mutable world is handed back. Cast takes null and gives null, so
// a null context reaches the last line and returns null.
UWorld* WorldOf(const UObject* WorldContext)
{
	// A world is its own context.
	if (UWorld* World = Cast<UWorld>(const_cast<UObject*>(WorldContext)))
	{
		return World;
	}
	return WorldContext != nullptr ? WorldContext->GetWorld() : nullptr;
}

UVandrelContentClient* ContentOf(const UWorld* World)
{
	UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	return GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

int32 GapOf(const UVandrelContentClient& Content)
{
	double Value = 0.0;
	return Content.FindBalanceNumber(FName(VandrelBalanceRows::TrivialLevelGap), Value)
	           ? GapFromBalance(Value)
	           : 0;
}
} // namespace

FString Glyph(EVandrelQuestMark Mark)
{
	switch (Mark)
	{
	case EVandrelQuestMark::Unavailable:
	case EVandrelQuestMark::Available:
		return TEXT("!");
	case EVandrelQuestMark::InProgress:
	case EVandrelQuestMark::ReadyToTurnIn:
		return TEXT("?");
	default:
		return FString();
	}
}

// bRepeatable counts only for the two marks that can be acted on: a repeatable quest held back by
// level is still Silver, and one in hand still Grey.
EVandrelMarkInk InkFor(const FVandrelQuestMarkJudgement& Judgement)
{
	switch (Judgement.Mark)
	{
	case EVandrelQuestMark::Unavailable:
		return EVandrelMarkInk::Silver;
	case EVandrelQuestMark::InProgress:
		return EVandrelMarkInk::Grey;
	case EVandrelQuestMark::Available:
	case EVandrelQuestMark::ReadyToTurnIn:
		return Judgement.bRepeatable ? EVandrelMarkInk::Blue : EVandrelMarkInk::Gold;
	default:
		return EVandrelMarkInk::None;
	}
}

// FLinearColor holds linear light, so the sRGB bytes in the notes are converted first: 0x80 is
// 0.502 as a fraction but 0.215861 in linear light. Writing 0.502 here would show a lighter grey.
FLinearColor InkColour(EVandrelMarkInk Ink)
{
	switch (Ink)
	{
	case EVandrelMarkInk::Gold:
		return FLinearColor(1.0f, 0.637597f, 0.0f, 1.0f); // #FFD100
	case EVandrelMarkInk::Grey:
		return FLinearColor(0.215861f, 0.215861f, 0.215861f, 1.0f); // #808080
	case EVandrelMarkInk::Silver:
		return FLinearColor(0.527115f, 0.527115f, 0.527115f, 1.0f); // #C0C0C0
	case EVandrelMarkInk::Blue:
		return FLinearColor(0.0f, 0.456411f, 1.0f, 1.0f); // #00B4FF
	default:
		return FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	}
}

int32 GapFromBalance(double Value)
{
	// Written as a negation so that NaN, which fails every comparison, returns here too. A test
	// for Value <= 0.0 would let it through to the cast.
	if (!(Value > 0.0))
	{
		return 0;
	}
	// A gap beyond any level is as good as the largest one.
	const double Whole = std::floor(Value);
	// Limited before the cast, since converting a double outside the range of int32 is undefined.
	// 3e9 and infinity both give 2147483647.
	return Whole >= 2147483647.0 ? 2147483647 : static_cast<int32>(Whole);
}

int32 TrivialLevelGap(const UObject* WorldContext)
{
	const UVandrelContentClient* Content = ContentOf(WorldOf(WorldContext));
	return Content != nullptr ? GapOf(*Content) : 0;
}

FVandrelQuestMarkJudgement MarkForNpc(const UObject* WorldContext, FName NpcId)
{
	const UWorld* World = WorldOf(WorldContext);
	if (World == nullptr)
	{
		return FVandrelQuestMarkJudgement();
	}
	const UVandrelContentClient* Content = ContentOf(World);
	const APlayerController* Controller = World->GetFirstPlayerController();
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	if (Content == nullptr || State == nullptr || Content->GetContentVersion() <= 0)
	{
		return FVandrelQuestMarkJudgement();
	}
	return VandrelQuestMark::ForNpc(NpcId, Content->GetQuests(), State->GetJournal().Quests,
	                                State->GetCharacterLevel(), GapOf(*Content));
}

FVandrelQuestMarkJudgement MarkForTalkEntry(const FVandrelTalkEntry& Entry)
{
	FVandrelQuestMarkJudgement Judgement;
	Judgement.QuestId = Entry.QuestId;
	switch (Entry.Offer)
	{
	case EVandrelTalkOffer::Accept:
		// A trivial offer gets no glyph and no ink from Glyph and InkFor; InkForTalkEntry is what
		// gives its row a colour.
		Judgement.Mark = Entry.bTrivial ? EVandrelQuestMark::Trivial : EVandrelQuestMark::Available;
		Judgement.bRepeatable = Entry.bRepeatable;
		break;
	case EVandrelTalkOffer::TurnIn:
		Judgement.Mark = EVandrelQuestMark::ReadyToTurnIn;
		Judgement.bRepeatable = Entry.bRepeatable;
		break;
	default:
		Judgement.Mark = EVandrelQuestMark::InProgress;
		break;
	}
	return Judgement;
}

// Trivial is tested before repeatable, so an offer that is both is Grey. In every other case this
// agrees with InkFor on the judgement of MarkForTalkEntry, so a change of colours has to be made
// in both.
EVandrelMarkInk InkForTalkEntry(const FVandrelTalkEntry& Entry)
{
	switch (Entry.Offer)
	{
	case EVandrelTalkOffer::Accept:
		if (Entry.bTrivial)
		{
			return EVandrelMarkInk::Grey;
		}
		return Entry.bRepeatable ? EVandrelMarkInk::Blue : EVandrelMarkInk::Gold;
	case EVandrelTalkOffer::TurnIn:
		return Entry.bRepeatable ? EVandrelMarkInk::Blue : EVandrelMarkInk::Gold;
	default:
		return EVandrelMarkInk::Grey;
	}
}
} // namespace VandrelQuestMarks
