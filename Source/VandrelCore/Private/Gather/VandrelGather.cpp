/*
 * Holds the rules of gathering: which node a key press means, why a gather is refused, what the
 * player reads, and when a node grows back. The functions work on values passed in, so the world
 * search and the node actor gather the facts and call in here. Reasons travel as names and become
 * sentences only in RefusalText.
 */
#include "VandrelGather.h"
#include "VandrelReach.h"
#include "VandrelReasonWords.h"
#include "VandrelStandingReason.h"

namespace VandrelGather
{
namespace
{
const TCHAR* const GatherTagPrefix = TEXT("gather:");
// Must match the length of the prefix above, as NodeIdFromTag cuts this many characters.
constexpr int32 GatherTagPrefixLen = 7;

// The index of the nearest location; a later one replaces the kept one only when
// strictly nearer, so of equally near ones the first met stays.
int32 Nearest(const FVector& From, const TArray<FVector>& Locations, double& OutDistance)
{
	int32 Best = INDEX_NONE;
	for (int32 Index = 0; Index < Locations.Num(); ++Index)
	{
		const double Distance = VandrelReach::GroundDistance(From, Locations[Index]);
		// OutDistance is read only once Best is set, so the caller's starting value has no effect;
		// with no locations it is left untouched.
		if (Best == INDEX_NONE || Distance < OutDistance)
		{
			Best = Index;
			OutDistance = Distance;
		}
	}
	return Best;
}

struct FSentence
{
	const TCHAR* Word;
	const TCHAR* Text;
};

// RefusalText searches this table from the top. A word without a row here is still shown, only as
// plain words rather than a sentence.
const FSentence Sentences[] = {
    {VandrelReasonWords::OutOfReach, TEXT("You are too far away!")},
    {TEXT("spent"), TEXT("The reeds here have already been cut.")},
    {TEXT("gathering"), TEXT("That is already being gathered.")},
    {TEXT("no_such_node"), TEXT("There is nothing here to gather.")},
    {VandrelReasonWords::NotAdmitted, TEXT("You are not in the world yet.")},
    {VandrelReasonWords::NoPawn, TEXT("You have no body in the world to gather with.")},
    {VandrelReasonWords::Dead, TEXT("You cannot gather while you are down.")},
    {VandrelReasonWords::NoReachRow, TEXT("Gathering is not open in this world yet.")},
    {TEXT("no_respawn_row"), TEXT("Gathering is not open in this world yet.")},
    {VandrelReasonWords::NotSent, TEXT("The gather could not be recorded. Try again in a moment.")},
    {VandrelReasonWords::Unanswered, TEXT("The gather could not be recorded. Try again in a moment.")},
    {TEXT("no_gather_host"), TEXT("Nothing can be gathered in this world.")},
};
} // namespace

FName NodeIdFromTag(FName Tag)
{
	if (Tag.IsNone())
	{
		return FName();
	}
	const FString Text = Tag.ToString();
	if (Text.Len() <= GatherTagPrefixLen || !Text.StartsWith(GatherTagPrefix, ESearchCase::IgnoreCase))
	{
		return FName();
	}
	return FName(Text.RightChop(GatherTagPrefixLen));
}

FName NodeIdFromTags(const TArray<FName>& Tags)
{
	for (const FName& Tag : Tags)
	{
		// The first tag that yields an id wins; later gather tags on the same actor are not looked
		// at.
		const FName ItemId = NodeIdFromTag(Tag);
		if (!ItemId.IsNone())
		{
			return ItemId;
		}
	}
	return FName();
}

int32 NearestNodeForInteract(const FVector* PawnLocation, const TArray<FVector>& NodeLocations,
                             const TArray<FVector>& PersonLocations, const TArray<FVector>& BodyLocations,
                             double& OutDistance)
{
	// Set before any return, so each INDEX_NONE result comes with a distance of -1.
	OutDistance = -1.0;
	if (PawnLocation == nullptr)
	{
		return INDEX_NONE;
	}
	double NodeDistance = 0.0;
	const int32 Node = Nearest(*PawnLocation, NodeLocations, NodeDistance);
	if (Node == INDEX_NONE)
	{
		return INDEX_NONE;
	}
	// These zeros are never compared when the matching list is empty, because the flag beside each
	// one is then false.
	double PersonDistance = 0.0;
	const bool bHasPerson = Nearest(*PawnLocation, PersonLocations, PersonDistance) != INDEX_NONE;
	double BodyDistance = 0.0;
	const bool bHasBody = Nearest(*PawnLocation, BodyLocations, BodyDistance) != INDEX_NONE;
	if (!NodeTakesPress(true, NodeDistance, bHasPerson, PersonDistance, bHasBody, BodyDistance))
	{
		return INDEX_NONE;
	}
	OutDistance = NodeDistance;
	return Node;
}

bool NodeTakesPress(bool bHasNode, double NodeDistance, bool bHasPerson, double PersonDistance, bool bHasBody,
                    double BodyDistance)
{
	if (!bHasNode)
	{
		return false;
	}
	// A tie goes to the person, and below to the body: a node at 150 loses to a person at 150 but
	// wins at 149 if no body is as near. The negated comparison also makes the node lose when a
	// distance is NaN.
	if (bHasPerson && !(NodeDistance < PersonDistance))
	{
		return false;
	}
	if (bHasBody && !(NodeDistance < BodyDistance))
	{
		return false;
	}
	return true;
}

FName RequestReason(const FVandrelGatherFacts& Facts)
{
	// The order of the tests picks the word when several fail. The player's standing comes first,
	// then the node, then the two data rows, and only then distance, so a missing reach row is not
	// reported as being too far away.
	if (const FName Standing = VandrelTrade::StandingReason(Facts.bAdmitted, Facts.bHasPawn, Facts.bDead);
	    !Standing.IsNone())
	{
		return Standing;
	}
	if (!Facts.bNodeFound)
	{
		return FName(TEXT("no_such_node"));
	}
	if (!Facts.bHasReachRow)
	{
		return FName(VandrelReasonWords::NoReachRow);
	}
	if (!Facts.bHasRespawnRow)
	{
		return FName(TEXT("no_respawn_row"));
	}
	if (!Facts.bWithinReach)
	{
		return FName(VandrelReasonWords::OutOfReach);
	}
	// Tested before the in-flight flag, so a node with both set reads as spent.
	if (Facts.bSpent)
	{
		return FName(TEXT("spent"));
	}
	if (Facts.bInFlight)
	{
		return FName(TEXT("gathering"));
	}
	return FName();
}

FString RefusalText(const TCHAR* Reason)
{
	// A null pointer and empty text are treated alike and give the general sentence.
	const FString Word = Reason != nullptr ? FString(Reason) : FString();
	if (Word.IsEmpty())
	{
		return TEXT("The gather was refused.");
	}
	for (const FSentence& Sentence : Sentences)
	{
		// Case is ignored because a word that came through an FName may carry another spelling's
		// case.
		if (Word.Equals(Sentence.Word, ESearchCase::IgnoreCase))
		{
			return Sentence.Text;
		}
	}
	// No row matched, so the word itself is shown: "not_ready" would read "not ready".
	FString Shown = Word;
	Shown.ReplaceCharInline(TEXT('_'), TEXT(' '));
	return Shown;
}

FString RefusalText(FName Reason)
{
	// None is caught first because its text is "None", which would otherwise be shown to the
	// player.
	return Reason.IsNone() ? RefusalText(static_cast<const TCHAR*>(nullptr))
	                       : RefusalText(*Reason.ToString());
}

double GrowBackTime(double GatheredAt, double RespawnSeconds)
{
	// Gathered at 100 with 30 seconds to wait gives 130; a negative wait counts as zero and gives
	// 100.
	return GatheredAt + (RespawnSeconds > 0.0 ? RespawnSeconds : 0.0);
}

bool IsGrownBack(double Now, double GrowBack)
{
	// The exact moment counts as grown back: at 130 a node due at 130 is ready.
	return Now >= GrowBack;
}

FString MutationKey(FName RegionId, const FString& RunId, int64 PressNumber)
{
	// Region "North", run "ab" and press 7 give "gather-north-ab-7".
	return FString::Printf(TEXT("gather-%s-%s-%lld"), *RegionId.ToString().ToLower(), *RunId,
	                       static_cast<long long>(PressNumber));
}

const TArray<FName>& ZoneReasons()
{
	// Built once, on the first call, and then shared by reference for the life of the program.
	static const TArray<FName> Words = {
	    FName(VandrelReasonWords::NotAdmitted),
	    FName(VandrelReasonWords::NoPawn),
	    FName(VandrelReasonWords::Dead),
	    FName(TEXT("no_such_node")),
	    FName(VandrelReasonWords::NoReachRow),
	    FName(TEXT("no_respawn_row")),
	    FName(VandrelReasonWords::OutOfReach),
	    FName(TEXT("spent")),
	    FName(TEXT("gathering")),
	    FName(VandrelReasonWords::NotSent),
	    FName(VandrelReasonWords::Unanswered),
	};
	return Words;
}

const TArray<FName>& ServiceReasons()
{
	static const TArray<FName> Words = {
	    FName(VandrelReasonWords::NoSuchCharacter),
	    FName(VandrelReasonWords::BagFull),
	    FName(VandrelReasonWords::ItemUnpublished),
	};
	return Words;
}

bool IsGathered(const FVandrelGatherAnswer& Answer)
{
	// Both tests are needed: an answer with no reason but a quantity of 0 is not a gather.
	return Answer.Reason.IsNone() && Answer.Quantity >= 1;
}
} // namespace VandrelGather
