/*
 * Converts between the encounter types and the JSON that ecosystem-service exchanges. The two
 * writers stream fields in order into a local string through MakeWriter, and participants' damage
 * passes through WholeDamage on its way out. ReadNeighbours goes the other way: it checks the
 * document first, then gathers the usable rows into a local array and hands that over at the end.
 */
#include "VandrelEcosystemService.h"

#include "Serialization/JsonWriter.h"
#include "VandrelNetLog.h"
#include "VandrelZoneJson.h"

#include <cmath>

namespace
{
using FCondensedWriter = TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;

// The writer keeps a pointer to Out, so that string has to outlive it. The condensed policy writes
// no whitespace between tokens.
TSharedRef<FCondensedWriter> MakeWriter(FString& Out)
{
	return TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out);
}

// Halves go up; below 0, and what is not a number, is 0.
int64 WholeDamage(float Damage)
{
	// Widened to double before 0.5 is added: in float, the largest value below 0.5 would reach 1.0
	// and be rounded up to 1. With this, 2.5 gives 3 and 2.4 gives 2.
	const double Rounded = std::floor(static_cast<double>(Damage) + 0.5);
	// Written as a negated comparison because every comparison with NaN is false; `Rounded <= 0.0`
	// would let NaN through to the cast.
	if (!(Rounded > 0.0))
	{
		return 0;
	}
	// Casting a double that does not fit int64 is undefined. 9.0e18 lies just under the int64
	// maximum of about 9.22e18, so larger values, infinity included, stop there.
	return Rounded >= 9.0e18 ? static_cast<int64>(9.0e18) : static_cast<int64>(Rounded);
}
} // namespace

namespace VandrelEcosystemService
{
FString WriteOpenBody(const FString& EncounterId, FName Region, const FString& CreatureId,
                      int32 CreatureLevel)
{
	FString Body;
	const TSharedRef<FCondensedWriter> Writer = MakeWriter(Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("id"), EncounterId);
	Writer->WriteValue(TEXT("region"), VandrelNet::NameText(Region).ToLower());
	Writer->WriteValue(TEXT("creature"), CreatureId);
	Writer->WriteValue(TEXT("creature_level"), CreatureLevel);
	Writer->WriteObjectEnd();
	// The string writer copies its text into Body on Close, so this has to come before the return.
	Writer->Close();
	return Body;
}

FString WriteResolutionBody(const FString& Resolution, int32 Heads, const FString& AbilityId,
                            const FString& RedirectedTo, double Scorch,
                            const TArray<FVandrelEncounterParticipant>& Participants)
{
	FString Body;
	const TSharedRef<FCondensedWriter> Writer = MakeWriter(Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("resolution"), Resolution);
	Writer->WriteValue(TEXT("heads"), Heads);
	Writer->WriteValue(TEXT("scorch"), Scorch);
	if (AbilityId.IsEmpty())
	{
		Writer->WriteNull(TEXT("ability_id"));
	}
	else
	{
		Writer->WriteValue(TEXT("ability_id"), AbilityId);
	}
	if (!RedirectedTo.IsEmpty())
	{
		Writer->WriteValue(TEXT("redirected_to"), RedirectedTo.ToLower());
	}
	// Healing and join or leave times are not sent: the service's defaults stand.
	Writer->WriteArrayStart(TEXT("participants"));
	for (const FVandrelEncounterParticipant& Participant : Participants)
	{
		Writer->WriteObjectStart();
		Writer->WriteValue(TEXT("character_id"), Participant.CharacterId);
		Writer->WriteValue(TEXT("calling_id"), Participant.CallingId);
		Writer->WriteValue(TEXT("died"), Participant.bDied);
		Writer->WriteValue(TEXT("damage_dealt"), WholeDamage(Participant.DamageDealt));
		Writer->WriteValue(TEXT("is_loot_eligible"), Participant.bLootEligible);
		Writer->WriteObjectEnd();
	}
	Writer->WriteArrayEnd();
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}

bool ReadNeighbours(const FString& Body, TArray<FVandrelRegionEdge>& OutEdges, FString& OutSentence)
{
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (!Document.IsValid())
	{
		OutSentence = TEXT("the body is not JSON");
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* Neighbours =
	    VandrelNet::ReadArrayField(*Document, TEXT("neighbours"));
	// Null means the field is absent or not an array. An empty array passes and yields a
	// successful read with no edges.
	if (Neighbours == nullptr)
	{
		OutSentence = TEXT("no `neighbours` array: an ecosystem-service from before abilities arc B");
		return false;
	}
	TArray<FVandrelRegionEdge> Edges;
	for (const TSharedPtr<FJsonValue>& Element : *Neighbours)
	{
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject(Element);
		FString Region;
		double Permeability = 0.0;
		// Both fields are needed for an edge; a row that fails costs only itself, and the rows
		// after it are still read.
		if (!VandrelNet::ReadNonEmptyTextField(*Row, TEXT("region"), Region, EVandrelJsonText::StringOnly) ||
		    !VandrelNet::ReadNumberField(*Row, TEXT("permeability"), Permeability))
		{
			UE_LOG(
			    LogVandrelNet, Warning,
			    TEXT("encounters: a neighbour edge without a region or a numeric permeability was skipped"));
			continue;
		}
		FVandrelRegionEdge Edge;
		Edge.Region = FName(Region.ToLower());
		Edge.Permeability = static_cast<float>(Permeability);
		Edges.Add(Edge);
	}
	// Replaces whatever OutEdges held and does not append, so a caller can pass the same array
	// again.
	OutEdges = std::move(Edges);
	OutSentence.Empty();
	return true;
}
} // namespace VandrelEcosystemService
