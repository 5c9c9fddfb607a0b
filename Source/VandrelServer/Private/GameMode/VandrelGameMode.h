#pragma once

// The zone server's authoritative game mode: one per zone world, made by the
// engine when a zone map loads. It reads the zone's options (InitGame), stands
// the zone up at the start of play, stands the content-driven world up again
// on every content version the content client reports (HandleContentReady),
// runs the zone's pump on a dedicated server, admits joins only with a ticket
// character-service redeems, seats each player at its arrival start or its
// saved position, and is the one host through which the player controller
// reaches the zone (the ten host interfaces).
//
// Every per-zone and per-player piece of state of the zone's features lives
// here; per-player maps are keyed by the controller's weak reference
// (VandrelZoneKeys.h) and a leaving player's entries go at Logout. The keepers
// of respawn, gathering, quests, loot and equipment, and the content stand-up
// steps, are called where and in the order the zone needs them; each feature
// fills its own in.
//
// Section [/Script/VandrelServer.VandrelGameMode] of the Game file:
// PeriodicSaveSeconds (60). The region and the player ceiling are not
// configuration: the region comes from the "zone" URL option, else "zone=" on
// the command line, else "dezazar"; the ceiling (150) from the "maxplayers" URL
// option, kept within 1 to 500.
//
// Thread: game thread. Timers, the pump, completions and notifications hold
// the game mode weakly and do nothing once it is gone.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DelegateHandle.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAdmission.h"
#include "VandrelBagRead.h"
#include "VandrelBagReadOrder.h"
#include "VandrelChatHost.h"
#include "VandrelChatRecords.h"
#include "VandrelChatRefusalDetails.h"
#include "VandrelChoiceHost.h"
#include "VandrelChoicePostAnswer.h"
#include "VandrelChoiceRecords.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelEquipmentRead.h"
#include "VandrelGatherHost.h"
#include "VandrelLevelBand.h"
#include "VandrelLoadout.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelNeighbours.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPendingAdmission.h"
#include "VandrelPendingSettlement.h"
#include "VandrelPositionSave.h"
#include "VandrelResume.h"
#include "VandrelSettlementAnswer.h"
#include "VandrelSheetRead.h"
#include "VandrelSocialAnswers.h"
#include "VandrelStartChoice.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkHost.h"
#include "VandrelTargetFacts.h"
#include "VandrelTelemetrySessions.h"
#include "VandrelVendorHost.h"
#include "VandrelZoneChat.h"
#include "VandrelZoneCombat.h"
#include "VandrelZoneCraft.h"
#include "VandrelZoneKeys.h"

class APlayerStart;
class ATargetPoint;
class AVandrelNpc;
class AVandrelCharacter;
class AVandrelPlayerController;
class AVandrelPlayerState;
class FVandrelBeacon;
class FVandrelEquipZone;
class FVandrelGatherZone;
class FVandrelLoot;
class FVandrelQuestZone;
class FVandrelRespawn;
class AVandrelPlayerController;
class AVandrelPlayerState;
class UGameInstance;
class UVandrelContentClient;
class UVandrelEncounterClient;
struct FVandrelEncounterParticipant;
struct FVandrelAwardAnswer;
struct FVandrelCastAnswer;
struct FVandrelBagSnapshot;
struct FVandrelBar;
struct FVandrelNpcDefinition;
struct FVandrelJournalRead;
struct FVandrelQuestActAnswer;
struct FVandrelQuestActContext;
struct FVandrelJournalSnapshot;
struct FVandrelQuestDefinition;
struct FVandrelTalkAnswer;
struct FVandrelLoadout;
struct FVandrelHunters;
struct FVandrelCreatureDefinition;
struct FVandrelCraftOutcome;
struct FVandrelTradeOutcome;
class AVandrelCreature;

class AVandrelGameMode : public AGameModeBase,
                         public IVandrelCraftHost,
                         public IVandrelCombatHost,
                         public IVandrelChatHost,
                         public IVandrelTalkHost,
                         public IVandrelVendorHost,
                         public IVandrelLootHost,
                         public IVandrelGatherHost,
                         public IVandrelLogoutHost,
                         public IVandrelChoiceHost,
                         public IVandrelEquipHost
{
	DECLARE_VANDREL_CLASS(AVandrelGameMode, AGameModeBase)

public:
	// The pump's period: it is also the tick of the periodic save's clock.
	static constexpr float PumpSeconds = 15.0f;
	// A granted ticket that no login claims within this is dropped (a client
	// that went away between its pre-login and its login).
	static constexpr double PendingAdmissionLifetimeSeconds = 120.0;
	// The room two capsules take side by side; a start closer than this to
	// another player is warned about.
	static constexpr double StartSpacing = 84.0;

	AVandrelGameMode();
	~AVandrelGameMode() override;

	// AActor.
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	// AGameModeBase.
	AActor* ChoosePlayerStart_Implementation(AController* Player) override;
	void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override;
	void PreLoginAsync(const FString& Options, const FString& Address, const FUniqueNetIdRepl& UniqueId,
	                   const FOnPreLoginCompleteDelegate& OnComplete) override;
	void PostLogin(APlayerController* NewPlayer) override;
	void Logout(AController* Exiting) override;
	FString InitNewPlayer(APlayerController* NewPlayerController, const FUniqueNetIdRepl& UniqueId,
	                      const FString& Options, const FString& Portal = TEXT("")) override;

	FName GetRegionId() const { return RegionId; }

	// The content client's OnContentReady handler, bound by name: the game
	// state's content version, then the four stand-up steps in their order.
	void HandleContentReady(int32 ContentVersion);

	// Binds HandleContentReady to the content client and asks it to refresh;
	// nothing without a game instance or a content client.
	void WatchContent();
	// One pass of the zone's pump; always true (it stays registered).
	bool PumpZone();
	// Asks the encounter client for the region's neighbours until one answer
	// has been read.
	void ReadRegionNeighbours();
	// A neighbours answer: a failure asks again on the next pump; a list is
	// kept in its order and the read is done.
	void HandleNeighboursAnswered(bool bSucceeded, const TArray<FVandrelNeighbour>& Answer);
	// Each keeper is made once; a second call does nothing.
	void MakeGatherZone();
	void MakeQuestZone();
	void MakeEquipZone();

	// The logout countdown from the content rows logout_seconds and
	// combat_disengage_seconds; untimed, with one Warning per game mode, while
	// the bundle carries no positive logout row.
	FVandrelLogoutRules GetLogoutRules() override;

	// The reason word a creature cannot stand for ("no_creature_row",
	// "no_spawn_point", "no_health_stat"), in that order; None when it can.
	static FName CreatureSpawnRefusalWord(bool bHasCreatureRow, int32 SpawnPointCount, float HealthStat);
	// A balance_config row as a whole number. False with Error (and Number
	// untouched) for an absent row or one that is not whole within
	// -2147483647..2147483647.
	static bool ReadBalanceWholeNumber(const UVandrelContentClient* Content, FName RowName, int64& Number,
	                                   FString& Error);
	// Logs which source commit the zone's content was cooked from
	// (SYNCED-FROM-CHECKOUT.json in the project folder).
	void LogBuildProvenance() const;

	// The start rules for Controller: every start, those tagged with its
	// arrival marker, farthest from the other players first.
	void ChoosePlayerStartFor(AController* Controller, FVandrelStartChoice& OutChoice) const;
	// The same as a list of places, best first (what a fallen player wakes at).
	TArray<FVandrelArrivalStart> ListArrivalStarts(APlayerController* Controller) const;
	// A character seated again while an older seat of it stands: the newcomer
	// resumes where the old pawn stands and the old seat goes.
	void SeatOverPreviousSession(APlayerController* NewController, const FVandrelPendingAdmission& Admission);
	// Moves the new player's pawn to its saved position when that is in this
	// zone's region and a safe floor; otherwise it stays at its start.
	void ResumeSavedPosition(APlayerController* Controller, APawn* Pawn);

	// The host interfaces. Each feature answers its own; until it does, a
	// request is refused with the word a world without the host gives.
	void RequestCraft(APlayerController* Requester, FName RecipeId) override;
	void CancelCraft(APlayerController* Requester, FName Reason) override;
	void RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target) override;
	void NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage) override;
	void NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer) override;
	void NoteCreatureDisengaged(AVandrelCreature* Creature) override;
	void RequestCast(APlayerController* Requester, int32 SlotNo, const FVandrelTargetChoice& Target) override;
	void RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request) override;
	void RequestTalk(APlayerController* Requester, FName NpcId) override;
	void RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
	                    EVandrelTalkAct Act) override;
	void RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation, FName VendorId,
	                        const FString& Subject, int32 Quantity) override;
	// Without a loot keeper: no_loot_host at once.
	void RequestLoot(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                 int64 RollId) override;
	void RequestGather(APlayerController* Requester, AVandrelGatherNode* Node) override;
	void RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId, FName OptionId) override;
	void RequestWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition) override;
	void RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
	                    int32 Cell) override;

	// What the zone's features and tests read.
	int32 GetMaxPlayers() const { return MaxPlayers; }
	bool IsAllowingUnticketed() const { return bAllowUnticketed; }
	int32 GetZoneContentVersion() const { return ZoneContentVersion; }
	const TArray<FVandrelNeighbour>& GetNeighbours() const { return Neighbours; }
	bool AreNeighboursRead() const { return bNeighboursRead; }
	bool IsPumpRegistered() const { return PumpRegistrationHandle.IsValid(); }
	bool IsShutdownBound() const { return ShutdownBindingHandle.IsValid(); }
	int32 NumPendingAdmissions() const { return PendingAdmissions.Num(); }
	const FVandrelPendingAdmission* FindPendingAdmission(const FString& Ticket) const
	{
		return PendingAdmissions.Find(Ticket);
	}
	int64 GetResumeCount(EVandrelResumeVerdict Verdict) const
	{
		return ResumeCounts[static_cast<int32>(Verdict)];
	}
	bool HasRespawnKeeper() const { return RespawnKeeper.IsValid(); }
	const FVandrelRespawn* GetRespawnKeeper() const { return RespawnKeeper.Get(); }
	const FVandrelGatherZone* GetGatherZone() const { return GatherKeeper.Get(); }
	const FVandrelEquipZone* GetEquipZone() const { return EquipKeeper.Get(); }
	const FVandrelQuestZone* GetQuestZone() const { return QuestZoneKeeper.Get(); }
	bool HasGatherKeeper() const { return GatherKeeper.IsValid(); }
	bool HasQuestZoneKeeper() const { return QuestZoneKeeper.IsValid(); }
	bool HasLootKeeper() const { return LootKeeper.IsValid(); }
	const FVandrelLoot* GetLootKeeper() const { return LootKeeper.Get(); }
	// The standing person whose id is NpcId; null for None, without a world or
	// when nobody stands so.
	AVandrelNpc* FindPersonActor(FName NpcId) const;

	// A press at a person: the first failing of the seven facts, in the order
	// the judgement takes them; None when the press passes.
	static FName TalkReachWord(bool bAdmitted, bool bHasBody, bool bDead, bool bPersonKnown,
	                           bool bPersonStanding, bool bReachRow, bool bWithinReach);
	// Judges Controller's press at NpcId; on false it has refused the press
	// already. Gives back the game's player state, the person's row and the
	// standing person.
	bool JudgeTalkReach(APlayerController* Controller, FName NpcId, int32 Attempt,
	                    AVandrelPlayerState*& OutState, FVandrelNpcDefinition& OutPerson,
	                    AVandrelNpc*& OutStanding);
	// Counts, logs and answers one refusal (Controller may be null).
	void RefuseTalk(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
	                const FString& Sentence);
	// Counts a refusal word; one this build does not know counts as unknown,
	// with a warning, and still reaches the player as it came.
	void CountTalkRefusal(FName Word);
	// What the talk and choice refusals share: Word counted in Counts as
	// itself when bKnown, else as unknown with a warning naming What ("a
	// talk"); and the refusal of Act ("talk to") logged and sent to the
	// player's client.
	void CountRefusalWord(TMap<FName, int64>& Counts, bool bKnown, FName Word, const TCHAR* What);
	void AnswerTalkRefusal(APlayerController* Controller, const TCHAR* Act, FName NpcId, int32 Attempt,
	                       FName Word, const FString& Sentence);
	// What a person says to a character of Level with Journal.
	static void ComposeTalkAnswer(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Person,
	                              int32 Attempt, int32 Level, const FVandrelJournalSnapshot& Journal,
	                              const TMap<FName, FVandrelQuestDefinition>& Quests, int32 TrivialGap,
	                              FName VendorId);
	// The same with the trivial gap and the person's counter from Content's rows.
	static void ComposeTalkAnswer(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Person,
	                              int32 Attempt, int32 Level, const FVandrelJournalSnapshot& Journal,
	                              const UVandrelContentClient& Content);
	// Sends the completion of QuestId at NpcId for the controller, when it is
	// still here; called by a turn-in and by its step mark's answer.
	void TurnInQuest(const FVandrelPlayerKey& WeakController, FName NpcId, FName QuestId, int32 Attempt);
	// The answers of a quest act's sends.
	void HandleQuestAccepted(const FVandrelQuestActContext& Context, const FVandrelQuestActAnswer& Answer);
	void HandleStepMarked(const FVandrelQuestActContext& Context, const FVandrelQuestActAnswer& Answer);
	void HandleQuestCompleted(const FVandrelQuestActContext& Context, const FVandrelQuestActAnswer& Answer);
	// A general journal read's answer: applied unless a later read of the same
	// player was applied first.
	void HandleJournalAnswered(FVandrelPlayerKey Controller, TWeakObjectPtr<AVandrelPlayerState> PlayerState,
	                           const FString& CharacterId, int64 Sequence, const FVandrelJournalRead& Read);
	bool HasHuntKeeper() const { return HuntKeeper.IsValid(); }
	bool HasBeacon() const { return Beacon.IsValid(); }

	// The chat mute cache: a character id's muted-until time (UTC). The pump
	// drops entries whose time has come.
	TVandrelCharacterMap<FDateTime> MuteCache;

	// The seat's data, read after the join and again by the features that
	// change it. Nothing for a controller without an admitted character;
	// otherwise one read starts (or a Warning says why not and a not-sent
	// counter rises) and its answer replaces what the seat held.
	void RequestSheet(APlayerController* Controller);
	void RequestBag(APlayerController* Controller);
	// Continuation (possibly empty) runs when the read is back or could not leave.
	void RequestEquipment(APlayerController* Controller, TFunction<void()> Continuation = {});
	void RequestBar(APlayerController* Controller);
	void RequestJournal(APlayerController* Controller);
	// A read sheet's level and experience onto the player state.
	void ApplySheetExperience(APlayerController* Controller, const FVandrelSheetRead& Sheet);
	// Writes Bag onto the player state; a bag that replaces an earlier one is
	// shown to the quest keeper too.
	void HandleGatherZoneBagMove(APlayerController* Controller, AVandrelPlayerState* PlayerState,
	                             const FVandrelBagSnapshot& Bag);
	// The loadout read at seating; null before it came or after the player left.
	const FVandrelLoadout* FindLoadout(APlayerController* Controller) const;
	// The bar a loadout shows: one slot per loadout slot, in its order.
	static FVandrelBar BuildBar(const FVandrelLoadout& Loadout);

	// The session ledger: a session per admitted player, reported to
	// telemetry-service. Without a telemetry client each does nothing.
	void StartSession(APlayerController* Controller);
	void EndSession(APlayerController* Controller, const FString& Reason);
	void EndAllSessions();
	void FlushTelemetry();
	void LogDroppedSessionEvents();
	int64 TelemetryBatchesInFlight() const;
	const FVandrelTelemetrySessions& GetTelemetrySessions() const { return TelemetrySessions; }

	// Where an admitted controller's character left from, reported to
	// character-service; nothing for a controller that is not admitted.
	void SendDeparture(APlayerController* Controller);

	// One pass of the periodic position save (every pump tick).
	void RunPeriodicPositionSave();
	// PeriodicSaveSeconds of the game mode's own section of the Game file
	// (60 without one); the same key in any other section is not read.
	static float GetPeriodicSaveSeconds();
	float GetPositionSaveSeconds() const { return PositionSaveSeconds; }
	int64 GetPositionSaveVerdicts(EVandrelPositionSaveVerdict Verdict) const
	{
		return PositionSaveVerdicts[static_cast<int32>(Verdict)];
	}
	const FVandrelZonePositionSample* FindPositionSample(APlayerController* Controller) const
	{
		return PositionSamples.Find(FVandrelPlayerKey(Controller));
	}

	// Chat: the zone's channel, seats, lines and their relay.
	void AskZoneChannel();
	void JoinChatAtSeat(APlayerController* Controller);
	void JoinZoneChannel(APlayerController* Controller, const FString& WaitingArrivalLine);
	void ListChannelsOf(APlayerController* Controller);
	void ReadChannelHistory(APlayerController* Controller, const FString& ChannelId, int32 Lines,
	                        const FString& WaitingArrivalLine);
	void DeliverArrivalLine(APlayerController* Controller, const FString& WaitingArrivalLine);
	int32 GetHistoryOnJoin();
	void LeaveChat(APlayerController* Controller);
	FString NameOfSeatedCharacter(const FString& CharacterId) const;
	void RelayChatLine(TWeakObjectPtr<AVandrelPlayerController> Sender, const FVandrelChatRequest& Posted,
	                   const FVandrelChatPostAnswer& Answer);
	void RefuseChat(APlayerController* Controller, FName Channel, FName Reason,
	                const FVandrelChatRefusalDetails& Facts);
	void SendSystemLine(const FString& Text, APlayerController* LeftOut);
	void DeliverChatLine(APlayerController* Controller, const FVandrelChatLine& Line);
	AVandrelPlayerController* FindSeatedByName(const FString& Name) const;
	// The first refusal word of a chat request's facts, in the judgement's
	// order; None when the line is to be posted.
	static FName ChatRefusalWord(bool bAdmitted, bool bEmpty, bool bTooFast, bool bMuted, bool bNoGuild,
	                             bool bTargetNotHere, bool bTargetIsSelf, bool bNoChannel, bool bSocialReady);
	const FString& GetZoneChannelId() const { return ZoneChannelId; }
	const FVandrelChatSeat* FindChatSeat(APlayerController* Controller) const
	{
		return ChatSeats.Find(FVandrelPlayerKey(Controller));
	}
	// Chat lines by "<channel>/<result>"; 0 for a key never counted.
	int64 GetChatLineCount(const FString& Key) const;
	int64 GetChatNotSent(EVandrelSocialOperation Route) const
	{
		return ChatNotSent[static_cast<int32>(Route)];
	}

	// The records the zone keeps under a player's controller, over every
	// per-player map.
	int32 NumPlayerRecords() const;

	// Counters the metrics page reads; they only grow.
	int64 StatsApplied = 0;
	int64 StatsMissing = 0;
	int64 BagReadsNotSent = 0;
	int64 BarReadsNotSent = 0;
	int64 DeparturesWithPosition = 0;
	int64 DeparturesWithoutPosition = 0;
	int64 DeparturesNotSent = 0;
	int64 PositionSavePasses = 0;
	int64 PositionSaveConsidered = 0;
	int64 PositionSavesNotSent = 0;
	// Counters of features still to come, which add to them where they count;
	// the page prints them from the start, so an idle zone's page is whole.
	int64 SpawnTick = 0;
	int64 EncounterOpensNotSent = 0;
	int64 EncounterResolutionsNotSent = 0;
	int64 CraftsNotSent = 0;
	int64 CraftSuccesses = 0;
	int64 CraftFailures = 0;
	TMap<FName, int64> CraftRefusals;
	int32 PeopleStanding = 0;
	int32 PeopleWithoutPoint = 0;
	// What the people pass has already said, once per game mode.
	TSet<FName> MarkersSaidWithoutPoint;
	TSet<FName> PointMarkersSaidWithoutPerson;
	bool bSaidNoPeople = false;
	// Every talk press, talk act and choice of a controller raises its attempt.
	TVandrelPlayerMap<int32> TalkAttempts;
	bool bSaidNoTalkReach = false;
	// One flag for quest completions and crafts answered without a mutation id.
	bool bSaidNoMutationId = false;
	// Journal reads numbered per player, as bag reads are.
	TVandrelPlayerMap<FVandrelBagReadOrder> JournalReadOrders;
	int64 TalkActs[5] = {}; // greet, accept, mark, complete, not_sent
	TMap<FName, int64> TalkRefusals;
	int64 JournalReadsNotSent = 0;
	int64 QuestCopperOwed = 0;
	int64 Settlements[4][5] = {}; // vendor_sell, vendor_buy, craft, quest_complete by result
	int64 SettlementsGivenUp = 0;
	int64 VendorRequests[2][4] = {}; // sell, buy by traded, refused, unanswered, not_sent
	TMap<FName, int64> VendorRefusals;
	TMap<FName, int64> CreatureSpawns;
	TMap<FName, int64> CreatureDeaths;
	TMap<FName, int64> CreatureSpawnRefusals;
	TMap<FName, int64> CreatureResolutions;
	double LandHectares = 0.0;

	// ---- Crafting and its stations (Craft/), vendor trades (Vendor/).
	// The first failing word of a craft request's facts, in the judgement's
	// order (not_admitted, already_crafting, unknown_recipe); None to go on.
	static FName CraftRefusalWord(bool bAdmitted, bool bCrafting, bool bInBundle);
	// "interrupted" with the player's sentence when the crafter has no body,
	// died or moved beyond the craft's limit; else null, the sentence emptied.
	const TCHAR* JudgeCraftInterruption(const FVandrelZoneCraft& Craft, APlayerController* Controller,
	                                    FString& OutSentence) const;
	// The quarter-second check and the end of the craft time.
	void CheckCraft(TWeakObjectPtr<APlayerController> WeakController);
	void SendCraft(TWeakObjectPtr<APlayerController> WeakController);
	// Clears both timers of the controller's craft and forgets it.
	void EndCraft(APlayerController* Controller);
	// Counts, logs and answers one refused craft (Controller may be null).
	void RefuseCraft(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Word,
	                 const FString& Detail);
	void HandleCraftAnswered(TWeakObjectPtr<APlayerController> WeakController, const FString& CharacterId,
	                         const FVandrelCraftOutcome& Reply);
	// A leaving player's craft: one still timing counts interrupted; its attempts go.
	void ForgetCraftOf(APlayerController* Controller);
	// True to let the craft go on; false when it has been refused already.
	bool JudgeCraftStation(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Station);
	const FVandrelZoneCraft* FindCraft(APlayerController* Controller) const;
	// Crafts whose controller still exists, timing or sent.
	int32 CraftsInProgress() const;
	// A craft or trade of the character on its way to character-service:
	// counted per act, so the answer of one never frees the character while
	// another is still on the wire.
	void NoteActOnWire(const FString& CharacterId);
	void NoteActAnswered(const FString& CharacterId);
	bool IsActOnWire(const FString& CharacterId) const;
	// Counts, logs and answers one refused trade (Controller may be null).
	void RefuseVendorTrade(APlayerController* Controller, EVandrelVendorOperation Operation, FName VendorId,
	                       int32 Attempt, FName Word, const FString& Detail);
	// A word neither list knows counts as unknown, with a warning each time.
	void CountVendorRefusal(FName Word);
	void HandleVendorAnswered(TWeakObjectPtr<APlayerController> WeakController, const FString& CharacterId,
	                          EVandrelVendorOperation Operation, FName VendorId, int32 Attempt,
	                          const FString& Key, const FVandrelTradeOutcome& Outcome);
	static constexpr float CraftCheckSeconds = 0.25f;
	TVandrelPlayerMap<FVandrelZoneCraft> Crafts;
	TVandrelPlayerMap<int32> CraftAttempts;
	// Acts on the wire by character id (ignoring case).
	TVandrelCharacterMap<int32> InFlightCharacters;
	bool bSaidNoCraftInterruptRow = false;
	TSet<FName> ReportedStations;
	bool bSaidNoStationReachRow = false;
	// Not cleared at logout.
	TVandrelPlayerMap<int32> VendorAttempts;

	// ---- Encounters (Encounters/): a fight opened at a creature's first hit
	// and resolved exactly once.
	// Opens the creature's fight unless one is open; the id is stored first.
	void OpenEncounter(AVandrelCreature* Creature);
	// (Re)arms the disengage clock from combat_disengage_seconds; off without a positive row.
	void ArmDisengageTimer(AVandrelCreature* Creature);
	// The disengage clock ran out.
	void HandleCreatureEvent(TWeakObjectPtr<AVandrelCreature> WeakCreature);
	// True when the resolution left, or is held behind its fight's open.
	bool ResolveEncounter(const FString& EncounterId, const FString& Resolution, int32 Heads,
	                      const FString& AbilityId, const FString& RedirectedTo, double Scorch,
	                      const TArray<FVandrelEncounterParticipant>& Participants);
	static TArray<FVandrelEncounterParticipant> BuildParticipants(const AVandrelCreature* Creature);
	// Every fight still open as the zone stops is resolved "abandoned".
	void AbandonOpenFights();
	// The id as services and log lines carry it: lower case with hyphens.
	static FString EncounterText(const FGuid& EncounterId);
	bool HasLivingPlayerWithinLeash(const AVandrelCreature* Creature) const;
	UVandrelEncounterClient* GetEncounterClient() const;
	void LogNotSentOnce(bool& bSaid, const FString& Line);
	// ---- Kill experience (KillExperience/): every hitter paid once per fight.
	// The creature's band clamps the level it pays at; without a band nothing is paid.
	void HandleKillExperiencePaid(AVandrelCreature* Creature, const FString& EncounterId,
	                              const TArray<FVandrelEncounterParticipant>& Participants);
	void AwardKillExperience(const FString& EncounterId, FName CreatureId, int32 Level,
	                         const TArray<FVandrelEncounterParticipant>& Participants);
	static FString MakeKillExperienceKey(const FString& EncounterId, const FString& CharacterId);
	void HandleKillExperienceAnswered(const FString& CharacterId, const FString& Key,
	                                  const FString& EncounterId, int64 Amount,
	                                  const FVandrelAwardAnswer& Answer);
	struct FKillExperienceTally
	{
		int64 Sent = 0;
		int64 NotSent = 0;
		int64 Recorded = 0;
		int64 Refused = 0;
		int64 Unanswered = 0;
		int64 WithoutBand = 0;
		int64 Clamped = 0;
		int64 RefusedForRows = 0;
		bool bSaidRowsRefused = false;
		bool bSaidNoBand = false;
		bool bSaidNotSent = false;
	};
	FKillExperienceTally KillExperience;
	bool bDisengageRowWarned = false;
	bool bScorchRowWarned = false;
	bool bSaidOpenNotSent = false;
	bool bSaidResolutionNotSent = false;

	// ---- Creatures (Creatures/): the stand-up at every content-ready.
	// Adds Heads under Reason when there is at least one.
	void CountSpawnRefusal(FName Reason, int32 Heads);
	// Initialises a creature just spawned (not yet finished) from Row at Level;
	// false when the creature refuses the row. Otherwise the band of its row is
	// recorded for it, and the bands of creatures gone are swept out.
	bool InitialiseStoodCreature(AVandrelCreature* Creature, const FVandrelCreatureDefinition& Row,
	                             int32 Level);
	// The band each creature this zone stood up stands in, until its death.
	TMap<TWeakObjectPtr<AVandrelCreature>, FVandrelLevelBand> CreatureLevelBands;
	// Ids warned about once each, and the warnings said once per game mode.
	TSet<FName> SpawnPointWarned;
	TSet<FName> HealthStatWarned;
	// A missing creature row is warned once per id and content version.
	TSet<FString> CreatureRowWarned;
	bool bSaidNoSpawnCap = false;
	bool bSaidNoLandArea = false;
	int64 Choices[4] = {}; // offered, recorded, replayed, not_sent
	TMap<FName, int64> ChoiceRefusals;

	// ---- Choices (Talk/VandrelGameModeChoice.cpp): a person's question on the
	// talk card and the press of an option, written under VandrelChoice::ActKey.
	// What a choice write carries to its answer, and what the journal re-read
	// after a choice_already_made answer carries.
	struct FChoiceWrite
	{
		FVandrelPlayerKey Controller;
		FVandrelNpcDefinition Person;
		FName ChoiceId;
		FName OptionId;
		int32 Attempt = 0;
		FString CharacterId;
		FString Key;
	};
	// After a talk's journal answer: the player's records become the answer's,
	// and the person's first unrecorded choice goes on the card.
	void ReadJournalChoices(APlayerController* Controller, FVandrelTalkAnswer& Card,
	                        const FVandrelNpcDefinition& Person, const FVandrelChoiceRecords& Records,
	                        const UVandrelContentClient* Content);
	void HandleChoiceAnswered(const FChoiceWrite& Write, const FVandrelChoicePostAnswer& Answer);
	void HandleChoiceJournalReread(const FChoiceWrite& Write, const FString& ServiceSentence,
	                               FName DetailOptionId, const FVandrelJournalRead& Read);
	// The talk card that answers a choice (Chosen or AlreadyChosen).
	void AnswerChoiceCard(APlayerController* Controller, const FVandrelNpcDefinition& Person, int32 Attempt,
	                      FName ChoiceId, FName OptionId, EVandrelChoiceOutcome Outcome);
	// A person's talk card for a player; false without a content client.
	bool ComposeCardForChoice(FVandrelTalkAnswer& Card, const FVandrelNpcDefinition& Person, int32 Attempt,
	                          int32 Level, const FVandrelJournalSnapshot& Journal,
	                          const UVandrelContentClient* Content);
	void RefuseChoice(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
	                  const FString& Sentence);
	// A word of the nine known ones counts as itself; any other as
	// unknown_to_this_build, with a warning.
	void CountChoiceRefusal(FName Word);
	const FVandrelChoiceRecords* FindChoiceRecords(APlayerController* Controller) const
	{
		return ChoiceRecords.Find(FVandrelPlayerKey(Controller));
	}
	TVandrelPlayerMap<FVandrelChoiceRecords> ChoiceRecords;
	bool bSaidNoChoicesKey = false;
	// The quest-zone keeper's families, when it exists.
	void WriteQuestZoneMetrics(FString& Page, const FString& Region);

	// ---- Gathering (Gather/), equipment (Equip/) and the settlement queue
	// (Settlements/).
	void WriteGatherMetrics(FString& Page, const FString& Region);
	// The reads an equip starts: the sheet at least at StatsVersion (once more
	// after 0.5 s when it is older), and the floor a sheet read must reach.
	void RequestSheetAtLeast(APlayerController* Controller, int64 StatsVersion, bool bIsRetry);
	int64 RaiseSheetVersionFloor(APlayerController* Controller, int64 StatsVersion);
	void HandleEquipmentAnswered(TWeakObjectPtr<AVandrelPlayerState> PlayerState, const FString& CharacterId,
	                             const TFunction<void()>& Continuation, const FVandrelEquipmentRead& Read);
	static void HandleSheetAfterEquip(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
	                                  FVandrelPlayerKey Controller, const FString& CharacterId, int64 Floor,
	                                  bool bIsRetry, const FVandrelSheetRead& Sheet);
	// A claim of a recorded act (a mutation id and a non-zero amount, which
	// the caller checks) queued and sent at once; Operation is vendor_sell,
	// vendor_buy, craft or quest_complete.
	void QueueSettlement(APlayerController* Controller, const FString& CharacterId, const FString& Operation,
	                     int64 MutationId, int64 Amount);
	// True when the send left.
	bool SendSettlement(FVandrelPendingSettlement& Entry);
	// One pass: every entry not in flight is sent (the pump's step).
	void SendAllSettlements();
	void HandleSettlementAnswered(const FString& Key, const FVandrelSettlementAnswer& Answer);
	const TArray<FVandrelPendingSettlement>& GetPendingSettlements() const { return PendingSettlements; }
	int64 SettlementsInFlight() const;
	TVandrelPlayerMap<int64> SheetVersionFloor;

	// The metrics page as it stands now, every family in its order; empty
	// without a world.
	FString BuildMetricsPage();
	// The session ledger's families of the page.
	void WriteSessionMetrics(FString& Page, const FString& Region);
	// The choice bookkeeping's families of the page.
	void WriteChoiceMetrics(FString& Page, const FString& Region);
	// The creature families: one line per id standing, in the spawn table or
	// counted, sorted ignoring case; then spawn refusals, resolutions and
	// open fights.
	void WriteCreatureFamilies(FString& Page, const FString& Region, const UVandrelContentClient* Content);
	// The folder the page is written to: MetricsDirectory of the game mode's
	// section, else the node exporter's textfile folder.
	static FString GetMetricsDirectory();
	// ---- Fighting (Combat/): swings, the target judgement, casts and their
	// clocks. Counters never reset during the zone's life; the metrics page
	// prints them with AppendCombatMetrics.

	// A swing's rows; every flag false without a content client.
	static FVandrelAttackRows ReadAttackRows(const UVandrelContentClient* Content);
	// Counts (a word of the attack list only), logs and answers one refused swing.
	void RefuseAttack(AVandrelPlayerController* Controller, int32 Attempt, FName Word,
	                  const FString& Sentence, int32 IntervalMs);

	// The game instance's content client; null without one.
	UVandrelContentClient* GetContentClient() const;
	// The facts of one concrete target; OutUnsent is raised when the target is
	// a pawn the requester's connection was never sent (nothing else is then
	// gathered).
	FVandrelTargetFacts JudgeAllySide(APlayerController* Controller, APawn* Acting, AActor* Target,
	                                  bool bForFriend, float MinRangeCm, float ReachCm, bool bFacingRequired,
	                                  float ArcDegrees, bool& OutUnsent);
	// Counts one claim of a pawn never sent to the requester and writes the
	// zone-wide line at most once per UnsentClaimLineSeconds.
	void JudgeTargetClaim(APlayerController* Controller, bool bCast, const APawn* Claimed);
	// One trace to the target's root, and a second one higher up when the
	// first is blocked; every trace is counted.
	bool TraceTargetSight(const APawn* Viewer, const AActor* Target);
	// The nearest candidate in reach and cone that is in sight, trying at most
	// four; OutHidden is raised when one was hidden.
	AActor* PickNearestInSight(const APawn* Viewer, TArray<FVector> Points, TArray<AActor*> Actors,
	                           float ReachCm, float MinRangeCm, bool bFacingRequired, float ArcDegrees,
	                           bool& OutHidden);
	// The nearest living creature in a swing's cone and sight.
	AVandrelCreature* PickSoftSwingTarget(const APawn* Acting, float ReachCm, float ArcDegrees,
	                                      int32& OutMeasured, bool& OutHidden);
	// A swing's target: the chosen creature judged, or the soft pick. Null
	// with OutWord set (and OutSentence) when a target word refuses it; null
	// with no word when nothing was chosen and nothing stood in the cone.
	AVandrelCreature* JudgeTargetSight(APlayerController* Controller, APawn* Pawn,
	                                   const FVandrelTargetChoice& Claim, float ReachCm, float ArcDegrees,
	                                   const TCHAR*& OutWord, FString& OutSentence, int32& OutMeasured);
	// The name a sentence gives an actor: a creature's or person's display
	// name, a player's name, else "that".
	static FString TargetSentenceName(const AActor* Actor);
	// The side of a people in the creation catalogue; empty when unreadable.
	static FString SideOfPeople(const UVandrelContentClient* Content, FName PeopleId);

	// The first failing word of a cast's facts in the judgement's order, or null.
	static const TCHAR* CastRefusalWord(const FVandrelCastFacts& Facts);
	// Counts, logs and answers one refused cast.
	void RefuseCast(AVandrelPlayerController* Controller, int32 SlotNo, FName AbilityId, const FString& Name,
	                int32 Attempt, const TCHAR* Word, const FString& Sentence, int32 RemainingMs);
	// The check of a cast in flight (every CastCheckSeconds, and at its landing).
	void InterruptCast(TWeakObjectPtr<APlayerController> WeakController);
	// "interrupted" with the player's sentence when the caster has no pawn,
	// died or moved beyond the cast's limit; else null with the sentence emptied.
	const TCHAR* InterruptCastOfDeadOrGone(const FVandrelZoneCast& Cast, APlayerController* Controller,
	                                       FString& OutSentence) const;
	FVandrelZoneCast* FindCast(APlayerController* Controller);
	// Clears both timers of the controller's cast and forgets it.
	void EndCast(APlayerController* Controller);
	// A cast's landing timer: the last check, the end of the cast, the held
	// target judged again, then the effects; one answer to the caster.
	void LandCast(TWeakObjectPtr<APlayerController> WeakController);
	// The row's effects by intent, filling the answer's outcome; false (with
	// the Detail) when a damage cast's numbers could not be computed.
	bool ApplyCastEffects(APlayerController* Controller, AVandrelCharacter* Caster,
	                      const FVandrelZoneCast& Cast, FVandrelCastAnswer& Answer);
	// The living creatures within RadiusCm of Point on the ground plane (one
	// exactly at the radius is inside), nearest first, at most Most (all at 0
	// or less).
	TArray<AVandrelCreature*> PickAreaTargets(const FVector& Point, float RadiusCm, int32 Most) const;
	// Pacifies a creature for Milliseconds, opening its fight; a newer hold replaces an older.
	void HoldCreature(AVandrelCreature* Creature, int32 Milliseconds, FName AbilityId, bool bCalm);
	// One tick of a heal over time; none once the character is gone, dead or
	// has died since the heal began (its death count moved).
	void ApplyEffectTick(TWeakObjectPtr<AVandrelCharacter> WeakCharacter, float Amount, int32 TicksLeft,
	                     float Period, int32 DeathsAtStart);
	void ArmEffectTick(AVandrelCharacter* Character, float Amount, int32 TicksLeft, float Period,
	                   int32 DeathsAtStart);
	// The timed modifiers a landed cast leaves on Target (a character or a creature).
	static void GrantCastModifiers(const FVandrelAbility& Row, AActor* Target, double Now);
	// The end of a hold: a hold returns the creature to Alive with its fight
	// open; a calm resolves the fight redirected (or disengaged without a
	// neighbour) and the creature leaves the zone.
	void ResolveCalmedCreature(TWeakObjectPtr<AVandrelCreature> WeakCreature, FName AbilityId, bool bCalm);
	// One refill of every living player's spendable pools, at the bundle's
	// regen rows, over the time since the last run (the first run only starts
	// the clock). A dedicated zone runs it every RefillSeconds.
	void RefillPools();
	static constexpr float RefillSeconds = 0.5f;
	// Resolves a cast's target by the row's target kind, writing it into the
	// cast or a word into the facts; the sentence of a refused chosen target.
	FString PickSoftTarget(APlayerController* Controller, APawn* Caster, const FVandrelAbility& Row,
	                       const FVandrelTargetChoice& Choice, const UVandrelContentClient* Content,
	                       FVandrelZoneCast& Cast, FVandrelCastFacts& Facts);
	// The pick by target kind: the caster, a point on the ground, or the
	// nearest suitable pawn in sight.
	void PickGroundTarget(APawn* Caster, const FVandrelAbility& Row, FVandrelZoneCast& Cast,
	                      FVandrelCastFacts& Facts);
	// The soft pick's arc for an ability without its own; false (and 0) without
	// a positive row, warned once when content is loaded.
	bool GetSoftTargetArc(const UVandrelContentClient* Content, float& OutArcDegrees);
	// Both sides readable and the same.
	bool IsFriendOfCaster(const APawn* Caster, const AVandrelPlayerState* Other) const;
	// A leaving player's fighting: a cast in flight counts interrupted and
	// ends unanswered; its attempts, clocks and loadout are forgotten.
	void ForgetCombatOf(APlayerController* Controller);
	// The fighting families of the metrics page, each with its HELP and TYPE
	// lines and every word of a list in its order, zeros included.
	void AppendCombatMetrics(FString& Page);
	// The two runs of those families at their places on the page: the fighting
	// counters and the soft arc, then the swing's rows.
	void AppendFightingFamilies(FString& Page, const FString& Region);
	void AppendSwingRowFamilies(FString& Page, const FString& Region);

	static constexpr double UnsentClaimLineSeconds = 10.0;
	static constexpr float CastCheckSeconds = 0.25f;

	// Each controller's bar as read after the join.
	TVandrelPlayerMap<FVandrelLoadout> Loadouts;

	// Swings.
	TVandrelPlayerMap<int32> AttackAttempts;
	TVandrelPlayerMap<double> NextSwingAt;
	int64 AttacksLanded = 0;
	int64 AttacksKilled = 0;
	FVandrelWordCounts AttackRefusals;
	int64 SwingTargetsChosen = 0;
	int64 SwingTargetsSoft = 0;
	int64 SwingTargetsSelf = 0; // a swing is never at its own swinger
	bool bSaidNoSwingReach = false;
	bool bSaidNoSwingInterval = false;

	// The target judgement. UnsentClaims: [0] casts, [1] swings.
	int64 UnsentClaims[2] = {};
	double LastUnsentClaimLineAt = -1.0;
	int64 UnsentClaimsSinceLine = 0;
	int64 SightTraces = 0;

	// Casts. CastResults in the order of the cast outcome labels.
	TVandrelPlayerMap<int32> CastAttempts;
	TVandrelPlayerMap<FVandrelZoneCast> Casts;
	TVandrelPlayerMap<FVandrelZoneCaster> Casters;
	int64 CastResults[4] = {};
	FVandrelWordCounts CastRefusalsByWord;
	FVandrelWordCounts CastEffectsNotInterpreted;
	int64 CastTargetsChosen = 0;
	int64 CastTargetsSoft = 0;
	int64 CastTargetsSelf = 0;
	TSet<FName> UnknownEffectAbilitiesSaid;
	// Damage casts whose numbers could not be computed; the abilities said once.
	int64 CastsWithoutDamageNumber = 0;
	TSet<FName> DamageNotNumberSaid;
	bool bZeroDamageSaid = false;
	bool bNoNeighbourWarned = false;
	// The pool refill: the time of the last run, the pools whose missing row was said.
	double LastRefillAt = 0.0;
	TSet<FName> PoolsWithoutRegenSaid;
	FTimerHandle RefillTimer;
	// What the sheets' experience path has said once.
	bool bSaidNoSheetExperience = false;
	bool bSaidNoCurve = false;
	bool bCastMovementRowWarned = false;
	bool bSaidNoSoftArc = false;

	// Refusal lines per player (see FVandrelRefusalLogGate), and the requests
	// through something that is not the game's controller, said at Error once
	// and at Verbose after.
	TVandrelPlayerMap<FVandrelRefusalLogGate> RefusalLogGates;
	bool bSaidForeignRequester = false;
	// Writes a refusal line of Controller's at Log, or at Verbose once its
	// player has had its share of the window.
	void LogRefusal(APlayerController* Controller, const FString& Line);
	// The Error of a request through something that is not the game's controller.
	void LogForeignRequester(const FString& Line);

protected:
	// The zone's region, from the options at InitGame; names the zone in every line.
	FName RegionId;
	// The player ceiling, copied into the game session.
	int32 MaxPlayers = 150;
	// The configured seconds between periodic position saves (0 or less: none).
	float PeriodicSaveSeconds = 60.0f;

private:
	// Start of play on a dedicated server: the pump, the shutdown binding and
	// the build's provenance.
	void StartDedicatedZone();
	// The timers' passes.
	void TickRespawn();
	void TickExplore();
	// The engine's world tear-down notification: the zone's shutdown, once,
	// for its own world.
	void ShutDownZone(UWorld* World);
	// Makes and starts the beacon from BeaconPort, BeaconStaleSeconds and
	// BeaconAddress of the game mode's section; port 0 makes none (tests and
	// hosts without a prober), and an address that is not one makes none with
	// an Error.
	void StartBeacon();
	// The loot keeper of a dedicated zone, with its pump.
	void MakeLootKeeper();
	static constexpr int32 DefaultBeaconPort = 7790;
	static constexpr float DefaultBeaconStaleSeconds = 60.0f;

	// What a redemption answered, for the join waiting on it. Called exactly
	// once per redemption; with the game mode gone the join is refused
	// unavailable and nothing is logged.
	static void HandleTicketAnswered(const FVandrelAdmission& Admission,
	                                 TWeakObjectPtr<AVandrelGameMode> WeakGameMode, const FString& Ticket,
	                                 const FUniqueNetIdRepl& UniqueId,
	                                 const FOnPreLoginCompleteDelegate& OnComplete);
	// Drops every granted ticket older than its lifetime.
	void ExpirePendingAdmissions(double NowSeconds);
	// Takes the held admission of Ticket out; false when there is none (or it
	// had waited too long).
	bool TakePendingAdmission(const FString& Ticket, FVandrelPendingAdmission& OutAdmission);
	// Writes a held admission onto the player.
	void SeatAdmission(APlayerController* Controller, const FVandrelPendingAdmission& Admission);
	// The start Controller's arrival counts at when it has no pawn yet.
	const APlayerStart* FindChosenStart(const APlayerController* Controller) const;

	// The steps of the zone's features that the game mode calls at their
	// places; each does nothing until its feature fills it in.
	void LogSpawnTable(UVandrelContentClient* Content);
	void StandUpStations(UVandrelContentClient* Content);
	void StandUpCreatures(UVandrelContentClient* Content);
	void StandUpPeople(UVandrelContentClient* Content);
	// Stands Row's person on the floor under Point; false when nobody stood.
	bool SeatPerson(const FVandrelNpcDefinition& Row, const ATargetPoint& Point);
	// The journal read of a press answered: the press is answered from it.
	void HandleTalkJournalAnswered(const FVandrelPlayerKey& WeakController,
	                               const FVandrelNpcDefinition& Person, int32 Attempt, int32 Level,
	                               const FString& CharacterId, int64 Sequence,
	                               const FVandrelJournalRead& Read);
	// The number the next journal read of Controller goes under, and its
	// record once sent.
	int64 NextJournalRead(const FVandrelPlayerKey& Controller) const;
	void NoteJournalReadSent(const FVandrelPlayerKey& Controller, int64 Sequence);
	// Writes a read journal onto the player state unless a later read was
	// applied first (then false, and a line says so).
	bool ApplyJournalRead(const FVandrelPlayerKey& Controller, AVandrelPlayerState* State,
	                      const FString& CharacterId, int64 Sequence, const FVandrelJournalSnapshot& Journal);
	// Every claim still queued as the zone stops, each at Warning.
	void LogUnsettledAtStop() const;
	void WriteMetricsPage();

	// The completions of the seat's reads; each holds the game mode weakly.
	static void HandleSheetAnswered(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
	                                FVandrelPlayerKey Controller, const FString& CharacterId,
	                                const FVandrelSheetRead& Sheet);
	void HandleBagAnswered(FVandrelPlayerKey Controller, TWeakObjectPtr<AVandrelPlayerState> PlayerState,
	                       const FString& CharacterId, int64 Sequence, const FVandrelBagRead& Read);
	static void HandleBarAnswered(TWeakObjectPtr<AVandrelGameMode> WeakGameMode, FVandrelPlayerKey Controller,
	                              TWeakObjectPtr<AVandrelPlayerState> PlayerState, const FString& CharacterId,
	                              const FVandrelLoadoutRead& Read);
	// Where an admitted controller stands for a departure or a save: its
	// pawn, else the place its pawn was destroyed at, and a down player's wake
	// point over either. False when there is none.
	bool FindDeparturePosition(APlayerController* Controller, FVector& OutPosition,
	                           FString& OutDescription) const;
	static void HandlePositionSaveAnswered(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
	                                       FVandrelPlayerKey Controller, const FVector& Sent,
	                                       EVandrelWriteVerdict Answer);
	// The completions of the chat's calls.
	void HandleZoneChannelAnswered(const FVandrelChannelAnswer& Answer);
	void HandleZoneJoinAnswered(FVandrelPlayerKey Controller, const FString& ChannelId, int32 HistoryLines,
	                            const FString& WaitingArrivalLine, const FVandrelChannelAnswer& Answer);
	void HandleChannelsAnswered(FVandrelPlayerKey Controller, const FVandrelChannelListAnswer& Answer);
	void HandleChatHistoryAnswered(FVandrelPlayerKey Controller, const FString& ReaderId, bool bZoneChannel,
	                               const FString& WaitingArrivalLine,
	                               const FVandrelChatHistoryAnswer& Answer);
	// Posts an accepted line; refuses it not_sent when nothing left.
	void PostChatLine(AVandrelPlayerController* Controller, const FVandrelChatRequest& Request,
	                  const FString& Body, double Now, double IntervalMs);
	// The chat_min_interval_ms row in milliseconds; 0 (with a Warning once)
	// when the bundle carries no positive one.
	double ReadChatIntervalMs();
	void CountChatLine(FName Channel, FName Result);
	// Says, at Verbose, that a step ran and has nothing of its own yet.
	void NoteStep(const TCHAR* Step) const;
	// The game instance of the game mode's world; null without one.
	UGameInstance* FindGameInstance() const;
	// A readable name of a region for log lines.
	FString RegionText() const { return RegionId.ToString(); }
	// The region as services are sent it.
	FString RegionForServices() const
	{
		return RegionId.IsNone() ? FString() : RegionId.ToString().ToLower();
	}

	// Options.
	bool bAllowUnticketed = false;
	int32 ZoneContentVersion = 0;

	// The neighbours read.
	TArray<FVandrelNeighbour> Neighbours;
	bool bNeighboursRead = false;
	bool bNeighboursAsked = false;

	bool bLogoutRowMissingSaid = false;

	// Registrations outside the game mode, undone at EndPlay.
	FTSTicker::FDelegateHandle PumpRegistrationHandle;
	FDelegateHandle ShutdownBindingHandle;
	bool bShutdownStarted = false;

	// The keepers.
	TUniquePtr<FVandrelBeacon> Beacon;
	TSharedPtr<FVandrelRespawn> RespawnKeeper;
	FTimerHandle RespawnTimer;
	TSharedPtr<FVandrelGatherZone> GatherKeeper;
	TSharedPtr<FVandrelQuestZone> QuestZoneKeeper;
	FTimerHandle ExploreTimer;
	TSharedPtr<FVandrelEquipZone> EquipKeeper;
	TSharedPtr<FVandrelLoot> LootKeeper;
	FTimerHandle LootTimer;
	TSharedPtr<FVandrelHunters> HuntKeeper;

	// Admission, seating and resume.
	TMap<FString, FVandrelPendingAdmission, FDefaultSetAllocator,
	     TStringCaseSensitiveMapKeyFuncs<FVandrelPendingAdmission>>
	    PendingAdmissions;
	TVandrelPlayerMap<FName> ArrivalMarkers;
	TVandrelPlayerMap<int64> AdmittedStatsVersions;
	TVandrelPlayerMap<FVandrelResumePoint> ResumePositions;
	TVandrelPlayerMap<TWeakObjectPtr<APlayerStart>> ChosenStarts;
	int64 ResumeCounts[VandrelResume::VerdictCount] = {};

	// The session ledger.
	FVandrelTelemetrySessions TelemetrySessions;

	// Bag reads numbered per player; the settlement queue in its order.
	TVandrelPlayerMap<FVandrelBagReadOrder> BagReadOrders;
	TArray<FVandrelPendingSettlement> PendingSettlements;

	// The periodic position save: the effective interval (0: off), set at the
	// start of a dedicated zone.
	float PositionSaveSeconds = 0.0f;
	TVandrelPlayerMap<FVandrelZonePositionSample> PositionSamples;
	int64 PositionSaveVerdicts[VandrelPositionSave::VerdictCount] = {};

	// Chat.
	TVandrelPlayerMap<FVandrelChatSeat> ChatSeats;
	FString ZoneChannelId;
	TMap<FString, int64> ChatLineCounts;
	int64 ChatNotSent[VandrelSocialOperationCount] = {};
	bool bZoneChannelAsked = false;
	bool bNoRegionRowSaid = false;
	bool bHistoryRowMissingSaid = false;
	bool bChatIntervalRowMissingSaid = false;
};
