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
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DelegateHandle.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/DateTime.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"
#include "VandrelAdmission.h"
#include "VandrelChatHost.h"
#include "VandrelChoiceHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelGatherHost.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelNeighbours.h"
#include "VandrelPendingAdmission.h"
#include "VandrelResume.h"
#include "VandrelStartChoice.h"
#include "VandrelTalkHost.h"
#include "VandrelVendorHost.h"
#include "VandrelZoneKeys.h"

class APlayerStart;
class FVandrelBeacon;
class FVandrelEquipZone;
class FVandrelGatherZone;
class FVandrelLoot;
class FVandrelQuestZone;
class FVandrelRespawn;
class UGameInstance;
class UVandrelContentClient;
struct FVandrelHunters;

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
	bool HasGatherKeeper() const { return GatherKeeper.IsValid(); }
	bool HasQuestZoneKeeper() const { return QuestZoneKeeper.IsValid(); }
	bool HasLootKeeper() const { return LootKeeper.IsValid(); }
	bool HasHuntKeeper() const { return HuntKeeper.IsValid(); }
	bool HasBeacon() const { return Beacon.IsValid(); }

	// The chat mute cache: a character id's muted-until time (UTC). The pump
	// drops entries whose time has come.
	TVandrelCharacterMap<FDateTime> MuteCache;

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
	void AskZoneChannel();
	void RunPeriodicPositionSave();
	void SendQueuedSettlements();
	void FlushTelemetry();
	void WriteMetricsPage();
	void StartSession(APlayerController* Controller);
	void RequestSheet(APlayerController* Controller);
	void RequestBag(APlayerController* Controller);
	void RequestEquipment(APlayerController* Controller);
	void RequestBar(APlayerController* Controller);
	void RequestJournal(APlayerController* Controller);
	void JoinChatAtSeat(APlayerController* Controller);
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
	TUniquePtr<FVandrelLoot> LootKeeper;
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
};
