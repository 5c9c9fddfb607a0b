/*
 * Registers one client call for each record kind, sends every kind from the zone and builds the
 * sample values. The registrations and the sends here, like the declarations and call bodies in
 * the header, are generated from the one list VANDREL_CARRIED_RECORDS, so a call's name and type
 * agree everywhere. CarryEverySample passes each record to ClientCarry, which makes the remote
 * call; on the client ClientCarry_Implementation appends it to the array of its kind in Arrived. A
 * new kind needs an entry in the list and a sample here, or the program doesn't link.
 */
#include "VandrelRecordCourier.h"

#include "GameFramework/Pawn.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(AVandrelRecordCourier, VandrelCoreNetTests)
{
// Turns a list entry into one link of a call chain: FVandrelStat becomes
// .Client(TEXT("ClientCarryStat"), &ThisClass::ClientCarry_Implementation<FVandrelStat>). The
// header makes the name it sends from the same entry, so the two strings can't differ.
#define VANDREL_CARRIED_REGISTRATION(Type, Call)                                                             \
	.Client(TEXT(#Call), &ThisClass::ClientCarry_Implementation<Type>)
	// Expands to a single statement: every link starts with a dot and continues from Class, and
	// the semicolon here ends the chain. A semicolon inside the macro above would break it.
	Class VANDREL_CARRIED_RECORDS(VANDREL_CARRIED_REGISTRATION);
#undef VANDREL_CARRIED_REGISTRATION
}

AVandrelRecordCourier::AVandrelRecordCourier()
{
	// The client calls run on the client's copy of this actor, and without replication there would
	// be no such copy.
	bReplicates = true;
}

void AVandrelRecordCourier::CarryEverySample(const FVandrelRecordSampleActors& Actors)
{
// The record's type alone selects the ClientCarry specialization, so Call goes unused here. The 19
// kinds of the list make 38 calls, two for each kind, in the order of the list.
#define VANDREL_CARRIED_SEND(Type, Call)                                                                     \
	ClientCarry(MakeVandrelRecordSample<Type>(Actors));                                                      \
	ClientCarry(Type());
	VANDREL_CARRIED_RECORDS(VANDREL_CARRIED_SEND)
#undef VANDREL_CARRIED_SEND
}

// The return type picks the specialization being defined, here and in all the samples below, since
// the parameter is the same for each of them.
template <> FVandrelTargetChoice MakeVandrelRecordSample(const FVandrelRecordSampleActors& Actors)
{
	// The one record whose actor names an actor only the zone has.
	return {Actors.ZoneOnlyPawn, true};
}

template <> FVandrelAttackResult MakeVandrelRecordSample(const FVandrelRecordSampleActors& Actors)
{
	FVandrelAttackResult Attack;
	Attack.Attempt = 4;
	Attack.Verdict = EVandrelAttackVerdict::Killed;
	Attack.Reason = FName(TEXT("landed_hard"));
	Attack.Detail = TEXT("The deer falls");
	Attack.CreatureId = FName(TEXT("crt_deer"));
	Attack.CreatureName = TEXT("Deer");
	Attack.CreatureLevel = 3;
	// This and the next fraction are sums of powers of two, which a float holds exactly, so they
	// can be compared after the trip without a tolerance. The other samples choose their fractions
	// the same way.
	Attack.Damage = 8.5f;
	Attack.HealthFractionAfter = 0.25f;
	Attack.IntervalMs = 2000;
	// The client builds its sample with a null pawn here, so what it expects is a target that
	// didn't resolve on its side.
	Attack.Target = Actors.ZoneOnlyPawn;
	Attack.bSoftTarget = true;
	return Attack;
}

template <> FVandrelCastAnswer MakeVandrelRecordSample(const FVandrelRecordSampleActors& Actors)
{
	FVandrelCastAnswer Cast;
	Cast.Attempt = 7;
	Cast.SlotNo = 11;
	Cast.AbilityId = FName(TEXT("vaktare_stand"));
	Cast.Name = TEXT("Stand Fast");
	Cast.Verdict = EVandrelCastVerdict::TargetLost;
	Cast.Reason = FName(TEXT("target_gone"));
	Cast.Detail = TEXT("Your target is gone");
	// The five times all differ, so two of them exchanged on the way would show in a comparison.
	Cast.CastTimeMs = 1500;
	Cast.CooldownMs = 8000;
	Cast.GcdMs = 1000;
	Cast.RemainingMs = 700;
	Cast.CostResource = FName(TEXT("stamina"));
	Cast.Spent = 20;
	Cast.PoolAfter = 80.5f;
	Cast.PoolMax = 100.25f;
	Cast.Damage = 12.75f;
	Cast.Healing = 3.5f;
	Cast.DurationMs = 6000;
	Cast.TargetName = TEXT("Deer");
	// The fields don't describe one possible cast: the target is lost and yet has died and taken
	// damage. They are filled so that each has something to carry.
	Cast.bTargetDied = true;
	Cast.Target = Actors.ZoneOnlyPawn;
	Cast.bSoftTarget = true;
	return Cast;
}

template <> FVandrelChatRequest MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	// Brace lists such as this one fill the fields by position. Reordering fields of the same type
	// in the record would change the sample's meaning without a compile error.
	return {FName(TEXT("whisper")), TEXT("Bera"), TEXT("meet at the reeds")};
}

template <> FVandrelChatAnswer MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	return {FName(TEXT("cannot_whisper_self")), TEXT("You cannot whisper yourself")};
}

template <> FVandrelChatLine MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	// The escapes put two letters outside ASCII into the text whatever the encoding of this source
	// file, so a transfer that narrowed the characters would show.
	return {FName(TEXT("whisper")), TEXT("Aske"), TEXT("Bera"), TEXT("hej \u00e5 v\u00e4n"), true, true};
}

template <> FVandrelCraftResult MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelCraftResult Craft;
	Craft.RecipeId = FName(TEXT("rcp_wpn_reed_bow"));
	Craft.Attempt = 3;
	Craft.Verdict = EVandrelCraftVerdict::Failure;
	Craft.Reason = FName(TEXT("roll_missed"));
	Craft.Detail = TEXT("The string snaps");
	Craft.Roll = {17, 40, 100};
	Craft.Ingredients.Add({FName(TEXT("mat_reed_fibre")), 4, false, 2, 2});
	// A default entry after a filled one: it has to arrive as an entry of its own, not be dropped
	// as empty. The other lists that end in a default entry test the same.
	Craft.Ingredients.Add(FVandrelCraftIngredient());
	Craft.Produced.Add({TEXT("inst-1"), FName(TEXT("wpn_reed_bow")), 1, true, 2});
	Craft.Profession = {FName(TEXT("bowyer")), 3, 250, true};
	Craft.TimesCrafted = 12;
	Craft.bReplayed = true;
	Craft.AttemptCostCopper = 35;
	// This is 2^53 + 1; passed through a double it would come back as 9007199254740992.
	Craft.MutationId = 9007199254740993; // beyond what a double holds exactly
	Craft.bHasMutationId = true;
	Craft.Quality = 2;
	return Craft;
}

template <> FVandrelEquipResult MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	return {true, TEXT("inst-3"), FName(TEXT("arm_chest")),   FName(TEXT("chest")),
	        1,    true,           FName(TEXT("under_level")), 12};
}

template <> FVandrelGatherAnswer MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	return {5,    FName(TEXT("dezazar_reed_bed_1")), FName(TEXT("mat_reed")),  3,
	        true, FName(TEXT("depleted")),           TEXT("The reeds are cut")};
}

template <> FVandrelLogoutAnswer MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelLogoutAnswer Logout;
	Logout.State = EVandrelLogoutState::Cancelled;
	Logout.Kind = EVandrelLogoutKind::Exit;
	Logout.RemainingMs = 30000;
	Logout.Reason = FName(TEXT("moved"));
	return Logout;
}

template <> FVandrelTalkAnswer MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelTalkAnswer Talk;
	Talk.Attempt = 2;
	Talk.NpcId = FName(TEXT("npc_smith"));
	Talk.Name = TEXT("Smith Orm");
	Talk.LineKey = FName(TEXT("complete:q_reeds"));
	Talk.Line = TEXT("Fine reeds");
	Talk.QuestId = FName(TEXT("q_reeds"));
	Talk.QuestName = TEXT("Reeds for the Smith");
	Talk.Offer = EVandrelTalkOffer::TurnIn;
	Talk.bActed = true;
	Talk.Experience = 120;
	// Cut to a signed 32-bit number this would arrive as -294967296.
	Talk.CopperOwed = 4000000000; // beyond 32 bits
	Talk.VendorId = FName(TEXT("vnd_smith"));
	Talk.Reason = FName(TEXT("turned_in"));
	Talk.Detail = TEXT("Quest complete");
	Talk.LeadKey = FName(TEXT("lead_smith"));
	// The empty line stands in the middle, so dropping it would leave two lines and move the
	// third.
	Talk.LeadLines = {TEXT("first"), FString(), TEXT("third")};
	Talk.Choice.ChoiceId = FName(TEXT("c_oath"));
	Talk.Choice.Prompt = TEXT("Swear the oath?");
	Talk.Choice.Options.Add({FName(TEXT("keep")), TEXT("Keep it"), 2});
	Talk.Choice.Options.Add(FVandrelChoiceOption());
	Talk.Choice.Outcome = EVandrelChoiceOutcome::AlreadyChosen;
	Talk.Choice.RecordedOptionId = FName(TEXT("keep"));
	Talk.Choice.RecordedLabel = TEXT("Keep it");
	Talk.Farewell = TEXT("Go well");
	Talk.Entries.Add({FName(TEXT("q_nails")), TEXT("Nails"), EVandrelTalkOffer::Accept, true, true,
	                  FName(TEXT("offer:q_nails")), TEXT("Bring nails")});
	return Talk;
}

template <> FVandrelVendorAnswer MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelVendorAnswer Vendor;
	Vendor.Attempt = 6;
	Vendor.Operation = EVandrelVendorOperation::Buy;
	Vendor.VendorId = FName(TEXT("vnd_baker"));
	Vendor.ItemId = FName(TEXT("food_bread"));
	Vendor.Quantity = 5;
	Vendor.UnitPriceSeen = 250;
	// Five pieces at 250 make 1250, carried as a negative amount, so the sign has to survive the
	// trip too.
	Vendor.SettleCopper = -1250;
	Vendor.MutationId = 77;
	Vendor.bHasMutationId = true;
	Vendor.Produced.Add({TEXT("inst-2"), FName(TEXT("food_bread")), 5, true, 1});
	Vendor.bReplayed = true;
	Vendor.Reason = FName(TEXT("bought"));
	Vendor.Detail = TEXT("Thank you");
	return Vendor;
}

template <> FVandrelActionCue MakeVandrelRecordSample(const FVandrelRecordSampleActors& Actors)
{
	// The courier is an actor the client has: it arrives as the client's copy.
	return {EVandrelActionCueKind::Died, Actors.Courier, 12.5f, FName(TEXT("vaktare_stand"))};
}

template <> FVandrelBagSnapshot MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 40;
	Bag.Stacks.Add({TEXT("inst-1"), FName(TEXT("mat_reed")), 12, 4, true, 1});
	Bag.Stacks.Add(FVandrelBagStack());
	Bag.Version = 3;
	// With only its low 32 bits left this would arrive as 3197704724.
	Bag.Copper = 123456789012;
	Bag.bCopperKnown = true;
	return Bag;
}

template <> FVandrelBar MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelBar Bar;
	// The number of slots is a value of its own and not the length of the list, which holds a
	// single entry here.
	Bar.BarSlots = 12;
	Bar.Slots.Add({3, FName(TEXT("vaktare_stand")), TEXT("Stand Fast"), 20, FName(TEXT("stamina")), 8000,
	               1500, 900, 5.5f, 0.5f});
	Bar.Version = 2;
	return Bar;
}

template <> FVandrelEquipmentSnapshot MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelEquipmentSnapshot Equipment;
	Equipment.Worn.Add({TEXT("inst-4"), FName(TEXT("arm_chest")), FName(TEXT("chest")), 1, true, 2, 37, 50});
	Equipment.Worn.Add(FVandrelWornItem());
	// Separate from Version below: Stored and the zone's count replace that one, while this number
	// has to arrive as given.
	Equipment.StatsVersion = 5000000000; // beyond 32 bits
	Equipment.ItemLevelTenths = 41;
	Equipment.Version = 9;
	return Equipment;
}

template <> FVandrelExperience MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	// The three large values lie beyond 32 bits and differ from each other, so both a cut and a
	// mix-up would show.
	return {6000000000, 4, 5000000000, 7000000000, true, 8};
}

template <> FVandrelJournalSnapshot MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	FVandrelJournalQuest Quest;
	Quest.CharacterQuestId = TEXT("cq-1");
	Quest.QuestId = FName(TEXT("q_reeds"));
	Quest.Name = TEXT("Reeds for the Smith");
	Quest.State = FName(TEXT("active"));
	Quest.MinLevel = 2;
	Quest.Steps.Add({2, FName(TEXT("gather")), TEXT("Cut reeds"), FName(TEXT("mat_reed")), 10, 4, true});
	// Default entries stand at both levels, a step inside the filled quest and a quest beside it,
	// so the nested lists are tested with an empty element each.
	Quest.Steps.Add(FVandrelJournalStep());
	FVandrelJournalSnapshot Journal;
	// Add copies the quest, so its steps have to be complete before this line.
	Journal.Quests.Add(Quest);
	Journal.Quests.Add(FVandrelJournalQuest());
	Journal.Version = 4;
	return Journal;
}

template <> FVandrelStat MakeVandrelRecordSample(const FVandrelRecordSampleActors&)
{
	return {FName(TEXT("damage")), 12.5f};
}
