#pragma once

// The zone server's authoritative game mode, one per zone world: it reads the
// zone's options (InitGame), stands the zone up at the start of play and its
// content-driven world again at every content version (HandleContentReady),
// runs the pump of a dedicated zone, admits joins only with a redeemed ticket,
// seats each player, and is the one host through which the player controller
// reaches the zone (the ten host interfaces). Section
// [/Script/VandrelServer.VandrelGameMode] of the Game file: PeriodicSaveSeconds.
//
// Each feature's state is a type of its own in that feature's folder, held
// here as one "...State" member; per-player maps are keyed by the controller's
// weak reference (VandrelZoneKeys.h) and a leaving player's entries go at
// Logout. The zone core's own state and the keepers are held directly. Each
// feature's operations are declared under its folder's name and defined, with
// their contracts and their file-local steps, in that folder's files.
//
// Game thread only. Timers, the pump, completions and notifications hold the
// game mode weakly and do nothing once it is gone.

#include "Containers/Ticker.h"
#include "GameFramework/GameModeBase.h"
#include "Templates/UniquePtr.h"
#include "VandrelAdmissionState.h"
#include "VandrelBagRead.h"
#include "VandrelCastState.h"
#include "VandrelChatHost.h"
#include "VandrelChatState.h"
#include "VandrelChoiceHost.h"
#include "VandrelChoicePostAnswer.h"
#include "VandrelChoiceState.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelCraftState.h"
#include "VandrelCreatureState.h"
#include "VandrelDepartureState.h"
#include "VandrelEncounterState.h"
#include "VandrelEquipHost.h"
#include "VandrelEquipmentRead.h"
#include "VandrelGatherHost.h"
#include "VandrelKillExperienceTallies.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelNeighbours.h"
#include "VandrelPeopleState.h"
#include "VandrelPositionSaveState.h"
#include "VandrelRefillState.h"
#include "VandrelRefusalLog.h"
#include "VandrelSeatState.h"
#include "VandrelSettlementAnswer.h"
#include "VandrelSettlementState.h"
#include "VandrelSheetRead.h"
#include "VandrelStartChoice.h"
#include "VandrelSwingState.h"
#include "VandrelTalkHost.h"
#include "VandrelTalkState.h"
#include "VandrelTargetFacts.h"
#include "VandrelTargetState.h"
#include "VandrelTelemetrySessions.h"
#include "VandrelVendorHost.h"
#include "VandrelVendorState.h"

class APlayerStart;
class ATargetPoint;
class AVandrelCharacter;
class AVandrelCreature;
class AVandrelNpc;
class AVandrelPlayerController;
class AVandrelPlayerState;
class FVandrelBeacon;
class FVandrelEquipZone;
class FVandrelGatherZone;
class FVandrelLoot;
class FVandrelQuestZone;
class FVandrelRespawn;
class UGameInstance;
class UVandrelContentClient;
class UVandrelEncounterClient;
struct FVandrelAwardAnswer;
struct FVandrelBagSnapshot;
struct FVandrelCastAnswer;
struct FVandrelCraftOutcome;
struct FVandrelCreatureDefinition;
struct FVandrelEncounterParticipant;
struct FVandrelHunters;
struct FVandrelJournalRead;
struct FVandrelJournalSnapshot;
struct FVandrelQuestActAnswer;
struct FVandrelQuestActContext;
struct FVandrelQuestDefinition;
struct FVandrelTradeOutcome;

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

	// ---- The zone core (GameMode/).
	// The content client's OnContentReady handler, bound by name: the game
	// state's content version, then the four stand-up steps in their order.
	void HandleContentReady(int32 ContentVersion);
	void WatchContent();
	// One pass of the zone's pump; always true (it stays registered).
	bool PumpZone();
	void ReadRegionNeighbours();
	void HandleNeighboursAnswered(bool bSucceeded, const TArray<FVandrelNeighbour>& Answer);
	// Each keeper is made once; a second call does nothing.
	void MakeGatherZone();
	void MakeQuestZone();
	void MakeEquipZone();
	FVandrelLogoutRules GetLogoutRules() override;
	static FName CreatureSpawnRefusalWord(bool bHasCreatureRow, int32 SpawnPointCount, float HealthStat);
	static bool ReadBalanceWholeNumber(const UVandrelContentClient* Content, FName RowName, int64& Number,
	                                   FString& Error);
	void LogBuildProvenance() const;
	// The game instance of the game mode's world, and its content client; null without one.
	UGameInstance* FindGameInstance() const;
	UVandrelContentClient* GetContentClient() const;
	// The region for log lines, and as services are sent it.
	FString RegionText() const { return RegionId.ToString(); }
	FString RegionForServices() const
	{
		return RegionId.IsNone() ? FString() : RegionId.ToString().ToLower();
	}

	// The host interfaces, answered by each feature's files.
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

	// What the zone's features and tests read of the zone core.
	int32 GetMaxPlayers() const { return MaxPlayers; }
	bool IsAllowingUnticketed() const { return bAllowUnticketed; }
	int32 GetZoneContentVersion() const { return ZoneContentVersion; }
	const TArray<FVandrelNeighbour>& GetNeighbours() const { return Neighbours; }
	bool AreNeighboursRead() const { return bNeighboursRead; }
	bool IsPumpRegistered() const { return PumpRegistrationHandle.IsValid(); }
	bool IsShutdownBound() const { return ShutdownBindingHandle.IsValid(); }
	bool HasRespawnKeeper() const { return RespawnKeeper.IsValid(); }
	const FVandrelRespawn* GetRespawnKeeper() const { return RespawnKeeper.Get(); }
	bool HasGatherKeeper() const { return GatherKeeper.IsValid(); }
	const FVandrelGatherZone* GetGatherZone() const { return GatherKeeper.Get(); }
	bool HasQuestZoneKeeper() const { return QuestZoneKeeper.IsValid(); }
	const FVandrelQuestZone* GetQuestZone() const { return QuestZoneKeeper.Get(); }
	const FVandrelEquipZone* GetEquipZone() const { return EquipKeeper.Get(); }
	bool HasLootKeeper() const { return LootKeeper.IsValid(); }
	const FVandrelLoot* GetLootKeeper() const { return LootKeeper.Get(); }
	bool HasHuntKeeper() const { return HuntKeeper.IsValid(); }
	bool HasBeacon() const { return Beacon.IsValid(); }
	const FVandrelTelemetrySessions& GetTelemetrySessions() const { return TelemetrySessions; }

	// ---- Admission, seating and resume (Admission/).
	void ChoosePlayerStartFor(AController* Controller, FVandrelStartChoice& OutChoice) const;
	TArray<FVandrelArrivalStart> ListArrivalStarts(APlayerController* Controller) const;
	void SeatOverPreviousSession(APlayerController* NewController, const FVandrelPendingAdmission& Admission);
	void ResumeSavedPosition(APlayerController* Controller, APawn* Pawn);

	// ---- The seat's reads after the join (Seat/), and again by the features
	// that change what they read. Nothing for a controller without an admitted
	// character; otherwise one read starts (or a Warning says why not and a
	// not-sent counter rises) and its answer replaces what the seat held.
	void RequestSheet(APlayerController* Controller);
	void RequestBag(APlayerController* Controller);
	// Continuation (possibly empty) runs when the read is back or could not leave.
	void RequestEquipment(APlayerController* Controller, TFunction<void()> Continuation = {});
	void RequestBar(APlayerController* Controller);
	void RequestJournal(APlayerController* Controller);
	void ApplySheetExperience(APlayerController* Controller, const FVandrelSheetRead& Sheet);
	void HandleGatherZoneBagMove(APlayerController* Controller, AVandrelPlayerState* PlayerState,
	                             const FVandrelBagSnapshot& Bag);

	// ---- The session ledger (Sessions/): one session per admitted player,
	// reported to telemetry-service; nothing without a telemetry client.
	void StartSession(APlayerController* Controller);
	void EndSession(APlayerController* Controller, const FString& Reason);
	void EndAllSessions();
	void FlushTelemetry();
	void LogDroppedSessionEvents();
	int64 TelemetryBatchesInFlight() const;

	// ---- Departure and logout (Logout/), periodic saves (PositionSave/).
	void SendDeparture(APlayerController* Controller);
	int32 NumPlayerRecords() const;
	void RunPeriodicPositionSave();
	static float GetPeriodicSaveSeconds();

	// ---- Chat (Chat/): the zone's channel, seats, lines and their relay.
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
	static FName ChatRefusalWord(bool bAdmitted, bool bEmpty, bool bTooFast, bool bMuted, bool bNoGuild,
	                             bool bTargetNotHere, bool bTargetIsSelf, bool bNoChannel, bool bSocialReady);

	// ---- Talk, quest acts and the journal (Talk/).
	AVandrelNpc* FindPersonActor(FName NpcId) const;
	static FName TalkReachWord(bool bAdmitted, bool bHasBody, bool bDead, bool bPersonKnown,
	                           bool bPersonStanding, bool bReachRow, bool bWithinReach);
	bool JudgeTalkReach(APlayerController* Controller, FName NpcId, int32 Attempt,
	                    AVandrelPlayerState*& OutState, FVandrelNpcDefinition& OutPerson,
	                    AVandrelNpc*& OutStanding);
	void RefuseTalk(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
	                const FString& Sentence);
	void CountTalkRefusal(FName Word);
	void CountRefusalWord(FVandrelWordCounts& Counts, bool bKnown, FName Word, const TCHAR* What);
	void AnswerTalkRefusal(APlayerController* Controller, const TCHAR* Act, FName NpcId, int32 Attempt,
	                       FName Word, const FString& Sentence);
	static void ComposeTalkAnswer(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Person,
	                              int32 Attempt, int32 Level, const FVandrelJournalSnapshot& Journal,
	                              const TMap<FName, FVandrelQuestDefinition>& Quests, int32 TrivialGap,
	                              FName VendorId);
	static void ComposeTalkAnswer(FVandrelTalkAnswer& Answer, const FVandrelNpcDefinition& Person,
	                              int32 Attempt, int32 Level, const FVandrelJournalSnapshot& Journal,
	                              const UVandrelContentClient& Content);
	void TurnInQuest(const FVandrelPlayerKey& WeakController, FName NpcId, FName QuestId, int32 Attempt);
	void HandleQuestAccepted(const FVandrelQuestActContext& Context, const FVandrelQuestActAnswer& Answer);
	void HandleStepMarked(const FVandrelQuestActContext& Context, const FVandrelQuestActAnswer& Answer);
	void HandleQuestCompleted(const FVandrelQuestActContext& Context, const FVandrelQuestActAnswer& Answer);
	void HandleJournalAnswered(FVandrelPlayerKey Controller, TWeakObjectPtr<AVandrelPlayerState> PlayerState,
	                           const FString& CharacterId, int64 Sequence, const FVandrelJournalRead& Read);

	// ---- Choices (Talk/): a person's question on the card, an option pressed.
	void ReadJournalChoices(APlayerController* Controller, FVandrelTalkAnswer& Card,
	                        const FVandrelNpcDefinition& Person, const FVandrelChoiceRecords& Records,
	                        const UVandrelContentClient* Content);
	void HandleChoiceAnswered(const FVandrelChoiceWrite& Write, const FVandrelChoicePostAnswer& Answer);
	void HandleChoiceJournalReread(const FVandrelChoiceWrite& Write, const FString& ServiceSentence,
	                               FName DetailOptionId, const FVandrelJournalRead& Read);
	void AnswerChoiceCard(APlayerController* Controller, const FVandrelNpcDefinition& Person, int32 Attempt,
	                      FName ChoiceId, FName OptionId, EVandrelChoiceOutcome Outcome);
	bool ComposeCardForChoice(FVandrelTalkAnswer& Card, const FVandrelNpcDefinition& Person, int32 Attempt,
	                          int32 Level, const FVandrelJournalSnapshot& Journal,
	                          const UVandrelContentClient* Content);
	void RefuseChoice(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
	                  const FString& Sentence);
	void CountChoiceRefusal(FName Word);
	void WriteChoiceMetrics(FString& Page, const FString& Region);

	// ---- Crafting and its stations (Craft/).
	static FName CraftRefusalWord(bool bAdmitted, bool bCrafting, bool bInBundle);
	const TCHAR* JudgeCraftInterruption(const FVandrelZoneCraft& Craft, APlayerController* Controller,
	                                    FString& OutSentence) const;
	void CheckCraft(TWeakObjectPtr<APlayerController> WeakController);
	void SendCraft(TWeakObjectPtr<APlayerController> WeakController);
	void EndCraft(APlayerController* Controller);
	void RefuseCraft(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Word,
	                 const FString& Detail);
	void HandleCraftAnswered(TWeakObjectPtr<APlayerController> WeakController, const FString& CharacterId,
	                         const FVandrelCraftOutcome& Reply);
	void ForgetCraftOf(APlayerController* Controller);
	bool JudgeCraftStation(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Station);

	// ---- Trades at a counter (Vendor/).
	void RefuseVendorTrade(APlayerController* Controller, EVandrelVendorOperation Operation, FName VendorId,
	                       int32 Attempt, FName Word, const FString& Detail);
	void CountVendorRefusal(FName Word);
	void HandleVendorAnswered(TWeakObjectPtr<APlayerController> WeakController, const FString& CharacterId,
	                          EVandrelVendorOperation Operation, FName VendorId, int32 Attempt,
	                          const FString& Key, const FVandrelTradeOutcome& Outcome);

	// ---- Encounters (Encounters/): a fight opened at a creature's first hit
	// and resolved exactly once.
	void OpenEncounter(AVandrelCreature* Creature);
	void ArmDisengageTimer(AVandrelCreature* Creature);
	void HandleCreatureEvent(TWeakObjectPtr<AVandrelCreature> WeakCreature);
	bool ResolveEncounter(const FString& EncounterId, const FString& Resolution, int32 Heads,
	                      const FString& AbilityId, const FString& RedirectedTo, double Scorch,
	                      const TArray<FVandrelEncounterParticipant>& Participants);
	static TArray<FVandrelEncounterParticipant> BuildParticipants(const AVandrelCreature* Creature);
	void AbandonOpenFights();
	static FString EncounterText(const FGuid& EncounterId);
	bool HasLivingPlayerWithinLeash(const AVandrelCreature* Creature) const;
	UVandrelEncounterClient* GetEncounterClient() const;

	// ---- Kill experience (KillExperience/): every hitter paid once per fight,
	// at the level the creature's band clamps; without a band nothing is paid.
	void HandleKillExperiencePaid(AVandrelCreature* Creature, const FString& EncounterId,
	                              const TArray<FVandrelEncounterParticipant>& Participants);
	void AwardKillExperience(const FString& EncounterId, FName CreatureId, int32 Level,
	                         const TArray<FVandrelEncounterParticipant>& Participants);
	static FString MakeKillExperienceKey(const FString& EncounterId, const FString& CharacterId);
	void HandleKillExperienceAnswered(const FString& CharacterId, const FString& Key,
	                                  const FString& EncounterId, int64 Amount,
	                                  const FVandrelAwardAnswer& Answer);

	// ---- Creatures (Creatures/): the stand-up at every content-ready.
	void CountSpawnRefusal(FName Reason, int32 Heads);
	bool InitialiseStoodCreature(AVandrelCreature* Creature, const FVandrelCreatureDefinition& Row,
	                             int32 Level);

	// ---- Fighting (Combat/): swings, the target judgement, casts and their
	// clocks, the pool refill.
	static FVandrelAttackRows ReadAttackRows(const UVandrelContentClient* Content);
	void RefuseAttack(AVandrelPlayerController* Controller, int32 Attempt, FName Word,
	                  const FString& Sentence, int32 IntervalMs);
	FVandrelTargetFacts JudgeAllySide(APlayerController* Controller, APawn* Acting, AActor* Target,
	                                  bool bForFriend, float MinRangeCm, float ReachCm, bool bFacingRequired,
	                                  float ArcDegrees, bool& OutUnsent);
	void JudgeTargetClaim(APlayerController* Controller, bool bCast, const APawn* Claimed);
	bool TraceTargetSight(const APawn* Viewer, const AActor* Target);
	AActor* PickNearestInSight(const APawn* Viewer, TArray<FVector> Points, TArray<AActor*> Actors,
	                           float ReachCm, float MinRangeCm, bool bFacingRequired, float ArcDegrees,
	                           bool& OutHidden);
	AVandrelCreature* PickSoftSwingTarget(const APawn* Acting, float ReachCm, float ArcDegrees,
	                                      int32& OutMeasured, bool& OutHidden);
	AVandrelCreature* JudgeTargetSight(APlayerController* Controller, APawn* Pawn,
	                                   const FVandrelTargetChoice& Claim, float ReachCm, float ArcDegrees,
	                                   const TCHAR*& OutWord, FString& OutSentence, int32& OutMeasured);
	static FString TargetSentenceName(const AActor* Actor);
	static FString SideOfPeople(const UVandrelContentClient* Content, FName PeopleId);
	static const TCHAR* CastRefusalWord(const FVandrelCastFacts& Facts);
	void RefuseCast(AVandrelPlayerController* Controller, int32 SlotNo, FName AbilityId, const FString& Name,
	                int32 Attempt, const TCHAR* Word, const FString& Sentence, int32 RemainingMs);
	void InterruptCast(TWeakObjectPtr<APlayerController> WeakController);
	const TCHAR* InterruptCastOfDeadOrGone(const FVandrelZoneCast& Cast, APlayerController* Controller,
	                                       FString& OutSentence) const;
	FVandrelZoneCast* FindCast(APlayerController* Controller);
	void EndCast(APlayerController* Controller);
	void LandCast(TWeakObjectPtr<APlayerController> WeakController);
	bool ApplyCastEffects(APlayerController* Controller, AVandrelCharacter* Caster,
	                      const FVandrelZoneCast& Cast, FVandrelCastAnswer& Answer);
	TArray<AVandrelCreature*> PickAreaTargets(const FVector& Point, float RadiusCm, int32 Most) const;
	void HoldCreature(AVandrelCreature* Creature, int32 Milliseconds, FName AbilityId, bool bCalm);
	void ApplyEffectTick(TWeakObjectPtr<AVandrelCharacter> WeakCharacter, float Amount, int32 TicksLeft,
	                     float Period, int32 DeathsAtStart);
	void ArmEffectTick(AVandrelCharacter* Character, float Amount, int32 TicksLeft, float Period,
	                   int32 DeathsAtStart);
	void ResolveCalmedCreature(TWeakObjectPtr<AVandrelCreature> WeakCreature, FName AbilityId, bool bCalm);
	void RefillPools();
	FString PickSoftTarget(APlayerController* Controller, APawn* Caster, const FVandrelAbility& Row,
	                       const FVandrelTargetChoice& Choice, const UVandrelContentClient* Content,
	                       FVandrelZoneCast& Cast, FVandrelCastFacts& Facts);
	void PickGroundTarget(APawn* Caster, const FVandrelAbility& Row, FVandrelZoneCast& Cast,
	                      FVandrelCastFacts& Facts);
	bool GetSoftTargetArc(const UVandrelContentClient* Content, float& OutArcDegrees);
	bool IsFriendOfCaster(const APawn* Caster, const AVandrelPlayerState* Other) const;
	void ForgetCombatOf(APlayerController* Controller);
	void AppendCombatMetrics(FString& Page);
	void AppendFightingFamilies(FString& Page, const FString& Region);
	void AppendSwingRowFamilies(FString& Page, const FString& Region);

	// ---- Gathering (Gather/), equipment (Equip/), the settlement queue (Settlements/).
	void WriteGatherMetrics(FString& Page, const FString& Region);
	void WriteQuestZoneMetrics(FString& Page, const FString& Region);
	void RequestSheetAtLeast(APlayerController* Controller, int64 StatsVersion, bool bIsRetry);
	int64 RaiseSheetVersionFloor(APlayerController* Controller, int64 StatsVersion);
	void HandleEquipmentAnswered(TWeakObjectPtr<AVandrelPlayerState> PlayerState, const FString& CharacterId,
	                             const TFunction<void()>& Continuation, const FVandrelEquipmentRead& Read);
	static void HandleSheetAfterEquip(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
	                                  FVandrelPlayerKey Controller, const FString& CharacterId, int64 Floor,
	                                  bool bIsRetry, const FVandrelSheetRead& Sheet);
	void QueueSettlement(APlayerController* Controller, const FString& CharacterId, const FString& Operation,
	                     int64 MutationId, int64 Amount);
	bool SendSettlement(FVandrelPendingSettlement& Entry);
	void SendAllSettlements();
	void HandleSettlementAnswered(const FString& Key, const FVandrelSettlementAnswer& Answer);

	// ---- The metrics page (Metrics/): every family in its order; empty without a world.
	FString BuildMetricsPage();
	void WriteSessionMetrics(FString& Page, const FString& Region);

	// Each feature's state, in its folder's type.
	FVandrelAdmissionState AdmissionState;
	FVandrelSeatState SeatState;
	FVandrelDepartureState DepartureState;
	FVandrelPositionSaveState PositionSaveState;
	FVandrelChatState ChatState;
	FVandrelTalkState TalkState;
	FVandrelChoiceState ChoiceState;
	FVandrelPeopleState PeopleState;
	FVandrelCraftState CraftState;
	FVandrelVendorState VendorState;
	FVandrelSettlementState SettlementState;
	FVandrelCreatureState CreatureState;
	FVandrelEncounterState EncounterState;
	FVandrelKillExperienceTallies KillExperience;
	FVandrelSwingState SwingState;
	FVandrelTargetState TargetState;
	FVandrelCastState CastState;
	FVandrelRefillState RefillState;
	FVandrelRefusalLog RefusalLog;

protected:
	// The zone's region, from the options at InitGame; names the zone in every line.
	FName RegionId;
	// The player ceiling, copied into the game session.
	int32 MaxPlayers = 150;
	// The configured seconds between periodic position saves (0 or less: none).
	float PeriodicSaveSeconds = 60.0f;

private:
	void StartDedicatedZone();
	void TickRespawn();
	void TickExplore();
	void ShutDownZone(UWorld* World);
	void MakeLootKeeper();

	static void HandleTicketAnswered(const FVandrelAdmission& Admission,
	                                 TWeakObjectPtr<AVandrelGameMode> WeakGameMode, const FString& Ticket,
	                                 const FUniqueNetIdRepl& UniqueId,
	                                 const FOnPreLoginCompleteDelegate& OnComplete);
	void ExpirePendingAdmissions(double NowSeconds);
	bool TakePendingAdmission(const FString& Ticket, FVandrelPendingAdmission& OutAdmission);
	void SeatAdmission(APlayerController* Controller, const FVandrelPendingAdmission& Admission);
	const APlayerStart* FindChosenStart(const APlayerController* Controller) const;

	// The content stand-up steps, in HandleContentReady's order.
	void LogSpawnTable(UVandrelContentClient* Content);
	void StandUpStations(UVandrelContentClient* Content);
	void StandUpCreatures(UVandrelContentClient* Content);
	void StandUpPeople(UVandrelContentClient* Content);
	bool SeatPerson(const FVandrelNpcDefinition& Row, const ATargetPoint& Point);

	void HandleTalkJournalAnswered(const FVandrelPlayerKey& WeakController,
	                               const FVandrelNpcDefinition& Person, int32 Attempt, int32 Level,
	                               const FString& CharacterId, int64 Sequence,
	                               const FVandrelJournalRead& Read);
	bool ApplyJournalRead(const FVandrelPlayerKey& Controller, AVandrelPlayerState* State,
	                      const FString& CharacterId, int64 Sequence, const FVandrelJournalSnapshot& Journal);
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
	void PostChatLine(AVandrelPlayerController* Controller, const FVandrelChatRequest& Request,
	                  const FString& Body, double Now, double IntervalMs);
	double ReadChatIntervalMs();

	// The zone core's own state.
	bool bAllowUnticketed = false;
	int32 ZoneContentVersion = 0;
	TArray<FVandrelNeighbour> Neighbours;
	bool bNeighboursRead = false;
	bool bNeighboursAsked = false;
	bool bLogoutRowMissingSaid = false;
	bool bMetricsFolderMissingSaid = false;
	bool bMetricsPageSaid = false;
	// Registrations outside the game mode, undone at EndPlay.
	FTSTicker::FDelegateHandle PumpRegistrationHandle;
	FDelegateHandle ShutdownBindingHandle;
	bool bShutdownStarted = false;
	FVandrelTelemetrySessions TelemetrySessions;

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
};
