// Every answer, cue and snapshot record crosses from a zone program to a
// client here field by field intact, through the client calls of an actor the
// client owns; a default record arrives as its default, and an actor the
// client lacks arrives null with the rest of its record intact.

#include "GameFramework/Pawn.h"
#include "NetTestProcess.h"
#include "VandrelRecordCourier.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace
{
// Each top-level field of A against B's, by its name: equal, or (for a sample
// against its default) different.
template <typename RecordType>
void ExpectFields(const RecordType& A, const RecordType& B, bool bEqual, const char* What)
{
	const auto FieldsA = A.VandrelFields();
	const auto FieldsB = B.VandrelFields();
	const UE::Records::FRecordInfo& Info = RecordType::VandrelRecordInfo();
	const auto Check = [&]<size_t Index>(std::integral_constant<size_t, Index>)
	{
		EXPECT_EQ(std::get<Index>(FieldsA) == std::get<Index>(FieldsB), bEqual)
		    << Str(Info.GetRecordName()) << "." << Str(Info.GetFieldName(static_cast<int32>(Index))) << ": "
		    << What;
	};
	[&]<size_t... Index>(std::index_sequence<Index...>)
	{
		(Check(std::integral_constant<size_t, Index>()), ...);
	}
	(std::make_index_sequence<std::tuple_size_v<decltype(FieldsA)>>{});
}

// What the client should hold for one kind: its sample as the client knows the
// actors, then its default. Every field of the sample differs from the default
// (with a pawn the client has standing in for the one it lacks), so no field
// can arrive at its default unnoticed.
template <typename RecordType>
void ExpectArrivedWhole(const AVandrelRecordCourier& Courier, const FVandrelRecordSampleActors& Actors,
                        APawn* StandIn)
{
	const TArray<RecordType>& Arrived = std::get<TArray<RecordType>>(Courier.Arrived);
	ASSERT_EQ(Arrived.Num(), 2) << Str(RecordType::VandrelRecordInfo().GetRecordName());
	ExpectFields(MakeVandrelRecordSample<RecordType>({Actors.Courier, StandIn}), RecordType(), false,
	             "the sample leaves it at its default");
	ExpectFields(Arrived[0], MakeVandrelRecordSample<RecordType>(Actors), true, "the sample arrived changed");
	ExpectFields(Arrived[1], RecordType(), true, "the default arrived changed");
}

template <typename... ArrivedTypes>
bool EveryKindArrivedTwice(const AVandrelRecordCourier& Courier,
                           const std::tuple<std::monostate, ArrivedTypes...>&)
{
	return ((std::get<ArrivedTypes>(Courier.Arrived).Num() >= 2) && ...);
}

TEST(VandrelRecordTwoProcess, EveryRecordCrossesFromAZoneProcessWholeAndAnActorTheClientLacksArrivesNull)
{
	UE::NetTest::FRemoteZoneClient Client;
	UE::NetTest::FZoneProcess Zone(VANDREL_RECORD_PEER, {});
	ASSERT_TRUE(Zone.IsRunning());
	const int32 Port = Zone.ReadPort();
	ASSERT_GT(Port, 0);
	Client.Open(Port, TEXT("Aria"));
	ASSERT_EQ(Zone.ReadLine([&] { Client.Frame(); }), "sent");

	AVandrelRecordCourier* Courier = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    Courier = Client.FindActor<AVandrelRecordCourier>();
		    return Courier != nullptr && EveryKindArrivedTwice(*Courier, Courier->Arrived);
	    }));
	EXPECT_EQ(Courier->GetLocalRole(), ROLE_AutonomousProxy);

	// The client knows the courier as its own copy and has no copy of the zone's pawn.
	const FVandrelRecordSampleActors ClientActors{Courier, nullptr};
	APawn* StandIn = Client.Context->World()->SpawnActor<APawn>();
#define VANDREL_EXPECT_CARRIED(Type, Call) ExpectArrivedWhole<Type>(*Courier, ClientActors, StandIn);
	VANDREL_CARRIED_RECORDS(VANDREL_EXPECT_CARRIED)
#undef VANDREL_EXPECT_CARRIED

	// The record that named the zone's pawn lost only that reference.
	const FVandrelTargetChoice& Choice = std::get<TArray<FVandrelTargetChoice>>(Courier->Arrived)[0];
	EXPECT_EQ(Choice.Pawn, nullptr);
	EXPECT_TRUE(Choice.bChosen);
	const FVandrelActionCue& Cue = std::get<TArray<FVandrelActionCue>>(Courier->Arrived)[0];
	EXPECT_EQ(Cue.Other, Courier);
	EXPECT_TRUE(Client.Failures.empty());
}
} // namespace
