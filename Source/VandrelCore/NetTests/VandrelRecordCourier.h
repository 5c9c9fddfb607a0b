#pragma once

// An actor that carries every answer, cue and snapshot record from a zone to
// the client that owns it, one client call per record kind, declared as the
// game's own client calls are; and the sample values both ends build, so that
// what a zone program sends and what a test expects cannot drift apart.

#include "Containers/Array.h"
#include "GameFramework/Actor.h"
#include "Net/RemoteCall.h"
#include "VandrelActionCue.h"
#include "VandrelAttackResult.h"
#include "VandrelBagSnapshot.h"
#include "VandrelBar.h"
#include "VandrelCastAnswer.h"
#include "VandrelChatRecords.h"
#include "VandrelCraftResult.h"
#include "VandrelEquipResult.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelExperience.h"
#include "VandrelGatherAnswer.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelLogoutAnswer.h"
#include "VandrelStat.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTargetChoice.h"
#include "VandrelVendorAnswer.h"

#include <tuple>
#include <variant>

class APawn;

// Every carried record kind with its client call. The loot answer is not among
// them yet: its body is a creature, of which the samples have none.
#define VANDREL_CARRIED_RECORDS(Carry)                                                                       \
	Carry(FVandrelTargetChoice, ClientCarryTargetChoice) Carry(                                              \
	    FVandrelAttackResult, ClientCarryAttackResult) Carry(FVandrelCastAnswer, ClientCarryCastAnswer)      \
	    Carry(FVandrelChatRequest, ClientCarryChatRequest) Carry(FVandrelChatAnswer, ClientCarryChatAnswer)  \
	        Carry(FVandrelChatLine, ClientCarryChatLine) Carry(FVandrelCraftResult, ClientCarryCraftResult)  \
	            Carry(FVandrelEquipResult, ClientCarryEquipResult)                                           \
	                Carry(FVandrelGatherAnswer, ClientCarryGatherAnswer)                                     \
	                    Carry(FVandrelLogoutAnswer, ClientCarryLogoutAnswer)                                 \
	                        Carry(FVandrelTalkAnswer, ClientCarryTalkAnswer) Carry(FVandrelVendorAnswer,     \
	                                                                               ClientCarryVendorAnswer)  \
	                            Carry(FVandrelActionCue, ClientCarryActionCue)                               \
	                                Carry(FVandrelBagSnapshot, ClientCarryBagSnapshot) Carry(FVandrelBar,    \
	                                                                                         ClientCarryBar) \
	                                    Carry(FVandrelEquipmentSnapshot, ClientCarryEquipmentSnapshot)       \
	                                        Carry(FVandrelExperience, ClientCarryExperience)                 \
	                                            Carry(FVandrelJournalSnapshot, ClientCarryJournalSnapshot)   \
	                                                Carry(FVandrelStat, ClientCarryStat)

// The actors the samples name, as each end knows them: the courier itself
// (which the client has) and a pawn only the zone has (null on the client).
struct FVandrelRecordSampleActors
{
	AActor* Courier = nullptr;
	APawn* ZoneOnlyPawn = nullptr;
};

// A record with a value other than its default in every field.
template <typename RecordType> RecordType MakeVandrelRecordSample(const FVandrelRecordSampleActors& Actors);
#define VANDREL_CARRIED_SAMPLE(Type, Call)                                                                   \
	template <> Type MakeVandrelRecordSample<Type>(const FVandrelRecordSampleActors& Actors);
VANDREL_CARRIED_RECORDS(VANDREL_CARRIED_SAMPLE)
#undef VANDREL_CARRIED_SAMPLE

class AVandrelRecordCourier : public AActor
{
	DECLARE_VANDREL_CLASS(AVandrelRecordCourier, AActor)

public:
#define VANDREL_CARRIED_TYPE(Type, Call) , TArray<Type>
	// What arrived, by kind, in the order it arrived.
	using FArrived = std::tuple<std::monostate VANDREL_CARRIED_RECORDS(VANDREL_CARRIED_TYPE)>;
#undef VANDREL_CARRIED_TYPE

	AVandrelRecordCourier();

	// On the zone: sends one record through the client call of its kind.
	template <typename RecordType> void ClientCarry(const RecordType& Record);
	template <typename RecordType> void ClientCarry_Implementation(const RecordType& Record)
	{
		std::get<TArray<RecordType>>(Arrived).Add(Record);
	}
	// On the zone: every kind twice, first its sample, then its default.
	void CarryEverySample(const FVandrelRecordSampleActors& Actors);

	FArrived Arrived;
};

#define VANDREL_CARRIED_CALL(Type, Call)                                                                     \
	template <> inline void AVandrelRecordCourier::ClientCarry<Type>(const Type& Record)                     \
	{                                                                                                        \
		UE::Net::CallRemote(this, TEXT(#Call), Record);                                                      \
	}
VANDREL_CARRIED_RECORDS(VANDREL_CARRIED_CALL)
#undef VANDREL_CARRIED_CALL
