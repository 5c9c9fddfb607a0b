// The writing of an actor's state tells the values that did not change by
// their shadows (copies as last written out) and writes out only the others;
// every connection must be sent the bytes of writing every value out and
// comparing the bytes. A zone whose actors change in the ways a shadow could
// get wrong is run both ways and what replication handed the transport is
// compared datagram by datagram: a value changed and changed back between two
// writings; a name respelt (names are equal whatever their case, and travel
// as spelt); a float's zero turned negative; strings, arrays of them and a
// record; a map filled again in another order; references whose actor gains
// its net id, is swapped for another or is destroyed, weak ones and an array
// of them.

#include "Components/SceneComponent.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{
struct FNetShadowTestRecord
{
	float Weight = 1.0f;
	FString Note;
	VANDREL_RECORD(FNetShadowTestRecord, Weight, Note);
};

class ANetShadowTestActor : public AActor
{
	DECLARE_VANDREL_CLASS(ANetShadowTestActor, AActor)

public:
	ANetShadowTestActor()
	{
		bReplicates = true;
		SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
	}

	int32 Count = 0;
	FName Kind = FName(TEXT("Wolf"));
	float Heading = 0.0f;
	FString Title = TEXT("first");
	TArray<FString> Tags;
	FNetShadowTestRecord Record;
	TMap<FName, int32> Counts;
	AActor* Target = nullptr;
	TWeakObjectPtr<AActor> Watched;
	TArray<AActor*> Party;
};
} // namespace

IMPLEMENT_VANDREL_CLASS(ANetShadowTestActor, EngineNetTests)
{
	Class.Replicated(TEXT("Count"), &ANetShadowTestActor::Count)
	    .Replicated(TEXT("Kind"), &ANetShadowTestActor::Kind)
	    .Replicated(TEXT("Heading"), &ANetShadowTestActor::Heading)
	    .Replicated(TEXT("Title"), &ANetShadowTestActor::Title)
	    .Replicated(TEXT("Tags"), &ANetShadowTestActor::Tags)
	    .Replicated(TEXT("Record"), &ANetShadowTestActor::Record)
	    .Replicated(TEXT("Counts"), &ANetShadowTestActor::Counts)
	    .Replicated(TEXT("Target"), &ANetShadowTestActor::Target)
	    .Replicated(TEXT("Watched"), &ANetShadowTestActor::Watched)
	    .Replicated(TEXT("Party"), &ANetShadowTestActor::Party);
}

namespace
{
// What the first client has of the actors at the end, as text, to compare
// with the zone's own.
struct FSeen
{
	FString Kind;
	bool bHeadingNegative = false;
	FString Title;
	int32 Tags = 0;
	bool bWeightNegative = false;
	// The named actor's index (-1 none, -2 one the test does not know).
	int32 Target = -2;
	int32 Watched = -2;

	bool operator==(const FSeen&) const = default;
	friend void PrintTo(const FSeen& Seen, std::ostream* Out)
	{
		*Out << "{" << Str(Seen.Kind) << ", heading " << (Seen.bHeadingNegative ? "-0" : "0") << ", "
		     << Str(Seen.Title) << ", " << Seen.Tags << " tags, weight "
		     << (Seen.bWeightNegative ? "-0" : "0") << ", target " << Seen.Target << ", watched "
		     << Seen.Watched << "}";
	}
};

struct FShadowRun
{
	std::vector<FSentDatagram> Sent;
	int32 Joined = 0;
	std::vector<FSeen> Zone;
	std::vector<FSeen> Client;
};

constexpr int32 ActorCount = 8;
constexpr int32 NamedCount = 4;
constexpr int32 Frames = 150;
// The named actor that replicates only from GainsIdFrame on, and the one
// destroyed in DestroyedFrame.
constexpr int32 LateNamed = 1;
constexpr int32 DestroyedNamed = 2;
constexpr int64 GainsIdFrame = 40;
constexpr int64 DestroyedFrame = 90;

void Change(ANetShadowTestActor& Actor, int32 Index, int64 Frame, const std::vector<AActor*>& Named)
{
	const int64 Step = Frame + Index;
	if (Step % 5 == 1)
	{
		// Changed and changed back before the frame writes it.
		++Actor.Count;
		--Actor.Count;
	}
	if (Step % 15 == 2)
	{
		Actor.Kind = FName((Step / 15) % 2 == 0 ? TEXT("WOLF") : TEXT("Wolf"));
	}
	if (Step % 12 == 3)
	{
		Actor.Heading = -Actor.Heading;
	}
	if (Step % 9 == 4)
	{
		// Now and then the same text in a string of its own.
		Actor.Title = (Step / 9) % 3 == 0 ? FString(*Actor.Title)
		                                  : FString::Printf(TEXT("title %d"), static_cast<int32>(Step / 9));
	}
	if (Step % 8 == 5)
	{
		if (Actor.Tags.Num() > 2)
		{
			Actor.Tags.RemoveAt(0);
		}
		else
		{
			Actor.Tags.Add(FString::Printf(TEXT("tag %d"), static_cast<int32>(Step)));
		}
	}
	if (Step % 14 == 6)
	{
		Actor.Record.Weight = (Step / 14) % 2 == 0 ? -0.0f : 0.0f;
		Actor.Record.Note = (Step / 28) % 2 == 0 ? TEXT("light") : TEXT("Light");
	}
	if (Step % 16 == 7)
	{
		// The same pairs, put in the other way round.
		const bool bForward = (Step / 16) % 2 == 0;
		Actor.Counts.Empty();
		for (int32 Each = 0; Each < 3; ++Each)
		{
			const int32 Key = bForward ? Each : 2 - Each;
			Actor.Counts.Add(FName(*FString::Printf(TEXT("Key%d"), Key)), Key * 10);
		}
	}
	// The first two keep naming the actor that gains its id and the one
	// destroyed; the others go from one named actor to the next (none of the
	// destroyed one after it is gone).
	if (Index >= 2)
	{
		const int32 Pick = static_cast<int32>((Index + Frame / 10) % (NamedCount + 1));
		const bool bGone = Pick == DestroyedNamed && Frame >= DestroyedFrame;
		Actor.Target = Pick < NamedCount && !bGone ? Named[static_cast<size_t>(Pick)] : nullptr;
	}
	if (Step % 20 == 8 && Frame < DestroyedFrame)
	{
		Actor.Party = {Named[static_cast<size_t>(Step / 20 % NamedCount)], Named[0]};
	}
}

int32 NamedIndex(const AActor* Actor, const std::vector<const AActor*>& Named)
{
	if (Actor == nullptr)
	{
		return -1;
	}
	for (size_t Index = 0; Index < Named.size(); ++Index)
	{
		if (Named[Index] == Actor)
		{
			return static_cast<int32>(Index);
		}
	}
	return -2;
}

FSeen See(const ANetShadowTestActor& Actor, const std::vector<const AActor*>& Named)
{
	return {Actor.Kind.ToString(),
	        std::signbit(Actor.Heading),
	        Actor.Title,
	        Actor.Tags.Num(),
	        std::signbit(Actor.Record.Weight),
	        NamedIndex(Actor.Target, Named),
	        NamedIndex(Actor.Watched.Get(), Named)};
}

FShadowRun RunZone(bool bShadows)
{
	FShadowRun Run;
	FNetLoopback Net;
	if (!Net.IsListening())
	{
		return Run;
	}
	Net.Zone->bShadowState = bShadows;
	// The shadows on several threads, the plain writing on the game thread alone.
	Net.Zone->bParallelReplication = bShadows;
	Net.Zone->ParallelReplicationMinConnections = 0;
	Net.Zone->ParallelGatherMinWrites = 0;
	Net.Zone->OnReplicationDatagram = [&](const UNetConnection* Connection, const uint8* Data, int32 Size)
	{
		const int32 Index = Net.Zone->ClientConnections.Find(const_cast<UNetConnection*>(Connection));
		Run.Sent.push_back({Net.Frames.GetFramesRun(), Index, HashBytes(Data, Size), Size});
	};

	std::vector<AActor*> Named;
	for (int32 Index = 0; Index < NamedCount; ++Index)
	{
		ANetTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetTestActor>();
		Actor->SetReplicates(Index != LateNamed);
		Named.push_back(Actor);
	}
	std::vector<ANetShadowTestActor*> Actors;
	for (int32 Index = 0; Index < ActorCount; ++Index)
	{
		ANetShadowTestActor* Actor = Net.ZoneWorld->SpawnActor<ANetShadowTestActor>();
		Actor->Target = Index == 0 ? Named[LateNamed] : Index == 1 ? Named[DestroyedNamed] : nullptr;
		Actor->Watched = Named[Index % 2 == 0 ? DestroyedNamed : LateNamed];
		Actors.push_back(Actor);
	}
	for (int32 Index = 0; Index < 2; ++Index)
	{
		if (Net.Join(FString::Printf(TEXT("?Name=Player%d"), Index)) == nullptr)
		{
			return Run;
		}
		++Run.Joined;
	}

	for (int64 Frame = 1; Frame <= Frames; ++Frame)
	{
		for (int32 Index = 0; Index < ActorCount; ++Index)
		{
			Change(*Actors[static_cast<size_t>(Index)], Index, Frame, Named);
		}
		if (Frame == GainsIdFrame)
		{
			Named[LateNamed]->SetReplicates(true);
		}
		if (Frame == DestroyedFrame)
		{
			Named[DestroyedNamed]->Destroy();
		}
		Net.Frames.StepFrames(1);
	}
	// The last changes' arrival.
	Net.Frames.StepFrames(4);

	const std::vector<const AActor*> ZoneNamed(Named.begin(), Named.end());
	std::vector<const AActor*> ClientNamed;
	for (const AActor* Actor : Named)
	{
		ClientNamed.push_back(Net.Clients[0]->Copy<AActor>(Net.Zone, Actor));
	}
	for (const ANetShadowTestActor* Actor : Actors)
	{
		// What still names the destroyed actor on the zone names nothing on a client.
		FSeen Zone = See(*Actor, ZoneNamed);
		Zone.Target = Zone.Target == DestroyedNamed ? -1 : Zone.Target;
		Zone.Watched = Zone.Watched == DestroyedNamed ? -1 : Zone.Watched;
		Run.Zone.push_back(Zone);
		const ANetShadowTestActor* Copy = Net.Clients[0]->Copy<ANetShadowTestActor>(Net.Zone, Actor);
		Run.Client.push_back(Copy != nullptr ? See(*Copy, ClientNamed) : FSeen{});
	}
	Net.Zone->OnReplicationDatagram = nullptr;
	return Run;
}
} // namespace

TEST(NetShadowedState, EveryConnectionIsSentTheBytesOfWritingEveryValueOut)
{
	const FShadowRun Plain = RunZone(false);
	const FShadowRun Shadowed = RunZone(true);
	ASSERT_EQ(Plain.Joined, 2);
	ASSERT_EQ(Shadowed.Joined, 2);

	// The changes arrived: the first client's copies are as the zone's actors
	// are (a respelt name as spelt, a zero's sign, the reference to the actor
	// that gained its id resolved, the destroyed one's gone).
	EXPECT_EQ(Shadowed.Client, Shadowed.Zone);
	ASSERT_EQ(Shadowed.Zone.size(), static_cast<size_t>(ActorCount));
	EXPECT_EQ(Shadowed.Client[0].Target, LateNamed);
	EXPECT_EQ(Shadowed.Client[1].Target, -1);

	EXPECT_TRUE(SameDatagrams(Plain.Sent, "written out", Shadowed.Sent, "told by the shadows"));
}
