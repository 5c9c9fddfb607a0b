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
// It owns every per-zone and per-player piece of state of the zone's
// features. Each feature's state is a type of its own, declared in that
// feature's folder beside its files, and held here as one member (the
// "...State" members below); per-player maps are keyed by the controller's
// weak reference (VandrelZoneKeys.h) and a leaving player's entries go at
// Logout. The zone core's own state (region, options, neighbours, the pump,
// the shutdown, the beacon) and the keepers of respawn, gathering, quests,
// loot, equipment and hunters are held directly. The operations of each
// feature are declared below under its folder and defined in its files.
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
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DelegateHandle.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/GameModeBase.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAdmission.h"
#include "VandrelAdmissionState.h"
#include "VandrelBagRead.h"
#include "VandrelCastState.h"
#include "VandrelChatHost.h"
#include "VandrelChatRecords.h"
#include "VandrelChatRefusalDetails.h"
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
#include "VandrelSocialAnswers.h"
#include "VandrelStartChoice.h"
#include "VandrelSwingState.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTalkHost.h"
#include "VandrelTalkState.h"
#include "VandrelTargetFacts.h"
#include "VandrelTargetState.h"
#include "VandrelTelemetrySessions.h"
#include "VandrelVendorHost.h"
#include "VandrelVendorState.h"
#include "VandrelZoneKeys.h"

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
struct FVandrelBar;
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
	// Binds HandleContentReady to the content client and asks it to refresh.
	void WatchContent();
	// One pass of the zone's pump; always true (it stays registered).
	bool PumpZone();
	// Asks for the region's neighbours until one answer has been read; a
	// failed answer asks again on the next pump.
	void ReadRegionNeighbours();
	void HandleNeighboursAnswered(bool bSucceeded, const TArray<FVandrelNeighbour>& Answer);
	// Each keeper is made once; a second call does nothing.
	void MakeGatherZone();
	void MakeQuestZone();
	void MakeEquipZone();
	// From logout_seconds and combat_disengage_seconds; untimed, with one
	// Warning per game mode, while the bundle carries no positive logout row.
	FVandrelLogoutRules GetLogoutRules() override;
	// "no_creature_row", "no_spawn_point", "no_health_stat" in that order; None when it can stand.
	static FName CreatureSpawnRefusalWord(bool bHasCreatureRow, int32 SpawnPointCount, float HealthStat);
	// A balance_config row as a whole number within -2147483647..2147483647;
	// false with Error (Number untouched) otherwise.
	static bool ReadBalanceWholeNumber(const UVandrelContentClient* Content, FName RowName, int64& Number,
	                                   FString& Error);
	// Which source commit the zone's content was cooked from (SYNCED-FROM-CHECKOUT.json).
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
	// The start rules for Controller: every start, those tagged with its
	// arrival marker, farthest from the other players first.
	void ChoosePlayerStartFor(AController* Controller, FVandrelStartChoice& OutChoice) const;
	// The same as a list of places, best first (what a fallen player wakes at).
	TArray<FVandrelArrivalStart> ListArrivalStarts(APlayerController* Controller) const;
	// A character seated again while an older seat of it stands: the newcomer
	// resumes where the old pawn stands and the old seat goes.
	void SeatOverPreviousSession(APlayerController* NewController, const FVandrelPendingAdmission& Admission);
	// To the saved position when it is in this region and a safe floor; else the start.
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
	// Writes Bag onto the player state; a bag that replaces an earlier one is
	// shown to the quest keeper too.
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
	// Where an admitted controller's character left from, to character-service.
	void SendDeparture(APlayerController* Controller);
	// The records the zone keeps under a player's controller, over every per-player map.
	int32 NumPlayerRecords() const;
	void RunPeriodicPositionSave();
	// PeriodicSaveSeconds of the game mode's own section (60 without one).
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
	// The first refusal word of a chat request's facts; None to post the line.
	static FName ChatRefusalWord(bool bAdmitted, bool bEmpty, bool bTooFast, bool bMuted, bool bNoGuild,
	                             bool bTargetNotHere, bool bTargetIsSelf, bool bNoChannel, bool bSocialReady);

	// ---- Talk, quest acts and the journal (Talk/).
	// The standing person whose id is NpcId; null when nobody stands so.
	AVandrelNpc* FindPersonActor(FName NpcId) const;
	// The first failing of the seven facts of a press at a person; None when it passes.
	static FName TalkReachWord(bool bAdmitted, bool bHasBody, bool bDead, bool bPersonKnown,
	                           bool bPersonStanding, bool bReachRow, bool bWithinReach);
	// On false the press has been refused already.
	bool JudgeTalkReach(APlayerController* Controller, FName NpcId, int32 Attempt,
	                    AVandrelPlayerState*& OutState, FVandrelNpcDefinition& OutPerson,
	                    AVandrelNpc*& OutStanding);
	void RefuseTalk(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
	                const FString& Sentence);
	void CountTalkRefusal(FName Word);
	// What talk and choice refusals share: Word counted as itself when bKnown,
	// else as unknown with a warning naming What; the refusal logged and sent.
	void CountRefusalWord(FVandrelWordCounts& Counts, bool bKnown, FName Word, const TCHAR* What);
	void AnswerTalkRefusal(APlayerController* Controller, const TCHAR* Act, FName NpcId, int32 Attempt,
	                       FName Word, const FString& Sentence);
	// What a person says to a character of Level with Journal.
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
	// False without a content client.
	bool ComposeCardForChoice(FVandrelTalkAnswer& Card, const FVandrelNpcDefinition& Person, int32 Attempt,
	                          int32 Level, const FVandrelJournalSnapshot& Journal,
	                          const UVandrelContentClient* Content);
	void RefuseChoice(APlayerController* Controller, FName NpcId, int32 Attempt, FName Word,
	                  const FString& Sentence);
	void CountChoiceRefusal(FName Word);
	void WriteChoiceMetrics(FString& Page, const FString& Region);

	// ---- Crafting and its stations (Craft/).
	// not_admitted, already_crafting, unknown_recipe in that order; None to go on.
	static FName CraftRefusalWord(bool bAdmitted, bool bCrafting, bool bInBundle);
	// "interrupted" with the player's sentence when the crafter has no body,
	// died or moved beyond the craft's limit; else null, the sentence emptied.
	const TCHAR* JudgeCraftInterruption(const FVandrelZoneCraft& Craft, APlayerController* Controller,
	                                    FString& OutSentence) const;
	void CheckCraft(TWeakObjectPtr<APlayerController> WeakController);
	void SendCraft(TWeakObjectPtr<APlayerController> WeakController);
	// Clears both timers of the controller's craft and forgets it.
	void EndCraft(APlayerController* Controller);
	void RefuseCraft(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Word,
	                 const FString& Detail);
	void HandleCraftAnswered(TWeakObjectPtr<APlayerController> WeakController, const FString& CharacterId,
	                         const FVandrelCraftOutcome& Reply);
	// A leaving player's craft: one still timing counts interrupted; its attempts go.
	void ForgetCraftOf(APlayerController* Controller);
	// True to let the craft go on; false when it has been refused already.
	bool JudgeCraftStation(APlayerController* Controller, FName RecipeId, int32 Attempt, FName Station);

	// ---- Trades at a counter (Vendor/).
	void RefuseVendorTrade(APlayerController* Controller, EVandrelVendorOperation Operation, FName VendorId,
	                       int32 Attempt, FName Word, const FString& Detail);
	// A word neither list knows counts as unknown, with a warning each time.
	void CountVendorRefusal(FName Word);
	void HandleVendorAnswered(TWeakObjectPtr<APlayerController> WeakController, const FString& CharacterId,
	                          EVandrelVendorOperation Operation, FName VendorId, int32 Attempt,
	                          const FString& Key, const FVandrelTradeOutcome& Outcome);

	// ---- Encounters (Encounters/): a fight opened at a creature's first hit
	// and resolved exactly once.
	void OpenEncounter(AVandrelCreature* Creature);
	// (Re)arms the disengage clock from combat_disengage_seconds; off without a positive row.
	void ArmDisengageTimer(AVandrelCreature* Creature);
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
	// Adds Heads under Reason when there is at least one.
	void CountSpawnRefusal(FName Reason, int32 Heads);
	// Initialises a creature just spawned from Row at Level and records its
	// band; false when the creature refuses the row.
	bool InitialiseStoodCreature(AVandrelCreature* Creature, const FVandrelCreatureDefinition& Row,
	                             int32 Level);

	// ---- Fighting (Combat/): swings, the target judgement, casts and their
	// clocks, the pool refill.
	static FVandrelAttackRows ReadAttackRows(const UVandrelContentClient* Content);
	void RefuseAttack(AVandrelPlayerController* Controller, int32 Attempt, FName Word,
	                  const FString& Sentence, int32 IntervalMs);
	// The facts of one concrete target; OutUnsent is raised (and nothing else
	// gathered) for a pawn the requester's connection was never sent.
	FVandrelTargetFacts JudgeAllySide(APlayerController* Controller, APawn* Acting, AActor* Target,
	                                  bool bForFriend, float MinRangeCm, float ReachCm, bool bFacingRequired,
	                                  float ArcDegrees, bool& OutUnsent);
	void JudgeTargetClaim(APlayerController* Controller, bool bCast, const APawn* Claimed);
	// One trace to the target's root, and a second one higher up when the first is blocked.
	bool TraceTargetSight(const APawn* Viewer, const AActor* Target);
	// The nearest candidate in reach and cone that is in sight, trying at most four.
	AActor* PickNearestInSight(const APawn* Viewer, TArray<FVector> Points, TArray<AActor*> Actors,
	                           float ReachCm, float MinRangeCm, bool bFacingRequired, float ArcDegrees,
	                           bool& OutHidden);
	AVandrelCreature* PickSoftSwingTarget(const APawn* Acting, float ReachCm, float ArcDegrees,
	                                      int32& OutMeasured, bool& OutHidden);
	// The chosen creature judged, or the soft pick; null with OutWord set when
	// a target word refuses it, null with no word when nothing stood in the cone.
	AVandrelCreature* JudgeTargetSight(APlayerController* Controller, APawn* Pawn,
	                                   const FVandrelTargetChoice& Claim, float ReachCm, float ArcDegrees,
	                                   const TCHAR*& OutWord, FString& OutSentence, int32& OutMeasured);
	// A creature's or person's display name, a player's name, else "that".
	static FString TargetSentenceName(const AActor* Actor);
	// The side of a people in the creation catalogue; empty when unreadable.
	static FString SideOfPeople(const UVandrelContentClient* Content, FName PeopleId);
	// The first failing word of a cast's facts in the judgement's order, or null.
	static const TCHAR* CastRefusalWord(const FVandrelCastFacts& Facts);
	void RefuseCast(AVandrelPlayerController* Controller, int32 SlotNo, FName AbilityId, const FString& Name,
	                int32 Attempt, const TCHAR* Word, const FString& Sentence, int32 RemainingMs);
	// The check of a cast in flight (every CastCheckSeconds, and at its landing).
	void InterruptCast(TWeakObjectPtr<APlayerController> WeakController);
	// "interrupted" with the player's sentence when the caster has no pawn,
	// died or moved beyond the cast's limit; else null, the sentence emptied.
	const TCHAR* InterruptCastOfDeadOrGone(const FVandrelZoneCast& Cast, APlayerController* Controller,
	                                       FString& OutSentence) const;
	FVandrelZoneCast* FindCast(APlayerController* Controller);
	// Clears both timers of the controller's cast and forgets it.
	void EndCast(APlayerController* Controller);
	// The last check, the end of the cast, the held target judged again, then
	// the effects; one answer to the caster.
	void LandCast(TWeakObjectPtr<APlayerController> WeakController);
	// False (with the Detail) when a damage cast's numbers could not be computed.
	bool ApplyCastEffects(APlayerController* Controller, AVandrelCharacter* Caster,
	                      const FVandrelZoneCast& Cast, FVandrelCastAnswer& Answer);
	// The living creatures within RadiusCm of Point on the ground plane (the
	// edge inside), nearest first, at most Most (all at 0 or less).
	TArray<AVandrelCreature*> PickAreaTargets(const FVector& Point, float RadiusCm, int32 Most) const;
	// Pacifies a creature for Milliseconds, opening its fight; a newer hold replaces an older.
	void HoldCreature(AVandrelCreature* Creature, int32 Milliseconds, FName AbilityId, bool bCalm);
	// One tick of a heal over time; none once the character is gone, dead or died since.
	void ApplyEffectTick(TWeakObjectPtr<AVandrelCharacter> WeakCharacter, float Amount, int32 TicksLeft,
	                     float Period, int32 DeathsAtStart);
	void ArmEffectTick(AVandrelCharacter* Character, float Amount, int32 TicksLeft, float Period,
	                   int32 DeathsAtStart);
	// The end of a hold: back to Alive with its fight open, or for a calm the
	// fight resolved redirected (disengaged without a neighbour) and the creature gone.
	void ResolveCalmedCreature(TWeakObjectPtr<AVandrelCreature> WeakCreature, FName AbilityId, bool bCalm);
	// Every living player's spendable pools by the bundle's regen rows, over
	// the time since the last run (the first only starts the clock).
	void RefillPools();
	// Resolves a cast's target by the row's target kind, writing it into the
	// cast or a word into the facts; the sentence of a refused chosen target.
	FString PickSoftTarget(APlayerController* Controller, APawn* Caster, const FVandrelAbility& Row,
	                       const FVandrelTargetChoice& Choice, const UVandrelContentClient* Content,
	                       FVandrelZoneCast& Cast, FVandrelCastFacts& Facts);
	void PickGroundTarget(APawn* Caster, const FVandrelAbility& Row, FVandrelZoneCast& Cast,
	                      FVandrelCastFacts& Facts);
	// The soft pick's arc for an ability without its own; false (and 0) without a positive row.
	bool GetSoftTargetArc(const UVandrelContentClient* Content, float& OutArcDegrees);
	// Both sides readable and the same.
	bool IsFriendOfCaster(const APawn* Caster, const AVandrelPlayerState* Other) const;
	// A leaving player's fighting: a cast in flight counts interrupted and ends unanswered.
	void ForgetCombatOf(APlayerController* Controller);
	// The fighting families of the metrics page, every word of a list in its order.
	void AppendCombatMetrics(FString& Page);
	void AppendFightingFamilies(FString& Page, const FString& Region);
	void AppendSwingRowFamilies(FString& Page, const FString& Region);

	// ---- Gathering (Gather/), equipment (Equip/), the settlement queue (Settlements/).
	void WriteGatherMetrics(FString& Page, const FString& Region);
	void WriteQuestZoneMetrics(FString& Page, const FString& Region);
	// The sheet at least at StatsVersion (once more after 0.5 s when it is
	// older), and the floor a sheet read must reach.
	void RequestSheetAtLeast(APlayerController* Controller, int64 StatsVersion, bool bIsRetry);
	int64 RaiseSheetVersionFloor(APlayerController* Controller, int64 StatsVersion);
	void HandleEquipmentAnswered(TWeakObjectPtr<AVandrelPlayerState> PlayerState, const FString& CharacterId,
	                             const TFunction<void()>& Continuation, const FVandrelEquipmentRead& Read);
	static void HandleSheetAfterEquip(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
	                                  FVandrelPlayerKey Controller, const FString& CharacterId, int64 Floor,
	                                  bool bIsRetry, const FVandrelSheetRead& Sheet);
	// A recorded act's claim (a mutation id and a non-zero amount, which the
	// caller checks) queued and sent at once.
	void QueueSettlement(APlayerController* Controller, const FString& CharacterId, const FString& Operation,
	                     int64 MutationId, int64 Amount);
	// True when the send left.
	bool SendSettlement(FVandrelPendingSettlement& Entry);
	// Every entry not in flight is sent (the pump's step).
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
	// Start of play on a dedicated server: the pump, the shutdown binding,
	// the provenance, the beacon, the loot keeper, the refill and the hunters.
	void StartDedicatedZone();
	void TickRespawn();
	void TickExplore();
	// The engine's world tear-down notification: the zone's shutdown, once, for its own world.
	void ShutDownZone(UWorld* World);
	// From BeaconPort, BeaconStaleSeconds and BeaconAddress of the game mode's
	// section; port 0 makes none, an address that is not one none with an Error.
	void StartBeacon();
	void MakeLootKeeper();

	// Called exactly once per redemption; with the game mode gone the join is
	// refused unavailable and nothing is logged.
	static void HandleTicketAnswered(const FVandrelAdmission& Admission,
	                                 TWeakObjectPtr<AVandrelGameMode> WeakGameMode, const FString& Ticket,
	                                 const FUniqueNetIdRepl& UniqueId,
	                                 const FOnPreLoginCompleteDelegate& OnComplete);
	void ExpirePendingAdmissions(double NowSeconds);
	// False when there is none (or it had waited too long).
	bool TakePendingAdmission(const FString& Ticket, FVandrelPendingAdmission& OutAdmission);
	void SeatAdmission(APlayerController* Controller, const FVandrelPendingAdmission& Admission);
	// The start Controller's arrival counts at when it has no pawn yet.
	const APlayerStart* FindChosenStart(const APlayerController* Controller) const;

	// The content stand-up steps, in HandleContentReady's order.
	void LogSpawnTable(UVandrelContentClient* Content);
	void StandUpStations(UVandrelContentClient* Content);
	void StandUpCreatures(UVandrelContentClient* Content);
	void StandUpPeople(UVandrelContentClient* Content);
	// Stands Row's person on the floor under Point; false when nobody stood.
	bool SeatPerson(const FVandrelNpcDefinition& Row, const ATargetPoint& Point);

	void HandleTalkJournalAnswered(const FVandrelPlayerKey& WeakController,
	                               const FVandrelNpcDefinition& Person, int32 Attempt, int32 Level,
	                               const FString& CharacterId, int64 Sequence,
	                               const FVandrelJournalRead& Read);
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
	// Its pawn, else where its pawn was destroyed, and a down player's wake
	// point over either; false when there is none.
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
	// The chat_min_interval_ms row; 0 (with a Warning once) without a positive one.
	double ReadChatIntervalMs();

	// Says, at Verbose, that a step ran and has nothing of its own yet.
	void NoteStep(const TCHAR* Step) const;

	// The zone core's own state.
	bool bAllowUnticketed = false;
	int32 ZoneContentVersion = 0;
	TArray<FVandrelNeighbour> Neighbours;
	bool bNeighboursRead = false;
	bool bNeighboursAsked = false;
	bool bLogoutRowMissingSaid = false;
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
