// The zone's game mode: its options, its start and end of play, the content
// it stands up on every version and the keepers it makes.

#include "VandrelGameMode.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/GameSession.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Misc/Parse.h"
#include "Misc/WorldDelegates.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAdmissionClient.h"
#include "VandrelBeacon.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelEncounterClient.h"
#include "VandrelGameState.h"
#include "VandrelGatherZone.h"
#include "VandrelHunters.h"
#include "VandrelLootKeeper.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestZone.h"
#include "VandrelReleasedClient.h"
#include "VandrelRespawn.h"
#include "VandrelServerLog.h"
#include "VandrelZoneOptions.h"

namespace
{
// Used when BeaconPort is missing from the section, or when there is no config at all. Zones that
// share a host each need their own port or -1, since two listeners cannot hold 7790 on the same
// address.
constexpr int32 DefaultBeaconPort = 7790;
// A BeaconPort that asks for any free port, for zones that share a host (the
// main job's on -Port=0): the beacon's line names the one it took.
constexpr int32 AnyFreeBeaconPort = -1;
constexpr float DefaultBeaconStaleSeconds = 60.0f;

// The started beacon from BeaconPort, BeaconStaleSeconds and BeaconAddress of
// the game mode's section; port 0 makes none (tests and hosts without a
// prober), -1 takes any free one, and an address that is not one makes none
// with an Error.
TUniquePtr<FVandrelBeacon> MakeBeacon(const FString& Region)
{
	int32 Port = DefaultBeaconPort;
	float StaleSeconds = DefaultBeaconStaleSeconds;
	FString AddressText(TEXT("0.0.0.0"));
	// The locals already hold the defaults and a key that is not found leaves its local alone, so
	// a section without these keys gives port 7790, 60 seconds and 0.0.0.0.
	if (GConfig)
	{
		GConfig->GetInt(TEXT("/Script/VandrelServer.VandrelGameMode"), TEXT("BeaconPort"), Port, GGameIni);
		GConfig->GetFloat(TEXT("/Script/VandrelServer.VandrelGameMode"), TEXT("BeaconStaleSeconds"),
		                  StaleSeconds, GGameIni);
		GConfig->GetString(TEXT("/Script/VandrelServer.VandrelGameMode"), TEXT("BeaconAddress"), AddressText,
		                   GGameIni);
	}
	// Tested before the range check below, so switching the beacon off is logged as a choice and
	// not as an Error. The caller gets null in both cases and must allow for it.
	if (Port == 0)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: the beacon is off (BeaconPort 0), so no realm probe can read this zone"),
		       *Region);
		return nullptr;
	}
	FIPv4Address Address = FIPv4Address::Any;
	const bool bAnyFree = Port == AnyFreeBeaconPort;
	// -1 skips the range test, while any other port must lie in 1 to 65535: 7790 passes, 70000 and
	// -2 fail. Address is filled in by Parse inside this condition, so the check must stay ahead
	// of the beacon's construction.
	if ((!bAnyFree && (Port < 1 || Port > 65535)) || !FIPv4Address::Parse(AddressText, Address))
	{
		UE_LOG(
		    LogVandrelServer, Error,
		    TEXT("zone %s: the beacon's address \"%s\" and port %d are not a listening address, so nothing "
		         "will answer the realm probe"),
		    *Region, *AddressText, Port);
		return nullptr;
	}
	// Zero changes its meaning here. In the config it means no beacon and has already returned
	// above; as the constructor's argument it asks for any free port. So BeaconPort=-1 arrives as
	// 0, and 7790 arrives unchanged.
	TUniquePtr<FVandrelBeacon> Beacon =
	    MakeUnique<FVandrelBeacon>(bAnyFree ? 0 : Port, static_cast<double>(StaleSeconds), Address);
	Beacon->Start();
	return Beacon;
}
} // namespace

// Registers the class by text name. HandleContentReady has to be listed as a function because
// WatchContent binds it as a dynamic delegate, which finds its target by name; a rename must be
// made here too. The Implements entries mirror the host interfaces in the class declaration, so
// one added there belongs here as well.
IMPLEMENT_VANDREL_CLASS(AVandrelGameMode, VandrelServer)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("PeriodicSaveSeconds"), &AVandrelGameMode::PeriodicSaveSeconds)
	    .Property(TEXT("RegionId"), &AVandrelGameMode::RegionId, CPF_Transient)
	    .Property(TEXT("MaxPlayers"), &AVandrelGameMode::MaxPlayers, CPF_None)
	    .Implements<IVandrelCraftHost>()
	    .Implements<IVandrelCombatHost>()
	    .Implements<IVandrelChatHost>()
	    .Implements<IVandrelTalkHost>()
	    .Implements<IVandrelVendorHost>()
	    .Implements<IVandrelLootHost>()
	    .Implements<IVandrelGatherHost>()
	    .Implements<IVandrelLogoutHost>()
	    .Implements<IVandrelChoiceHost>()
	    .Implements<IVandrelEquipHost>()
	    .Function(TEXT("GetRegionId"), &AVandrelGameMode::GetRegionId)
	    .Function(TEXT("HandleContentReady"), &AVandrelGameMode::HandleContentReady);
}

AVandrelGameMode::AVandrelGameMode()
{
	GameStateClass = AVandrelGameState::StaticClass();
	PlayerControllerClass = AVandrelPlayerController::StaticClass();
	PlayerStateClass = AVandrelPlayerState::StaticClass();
	DefaultPawnClass = AVandrelCharacter::StaticClass();
}

// Defaulted here and not in the header, because the header only forward-declares FVandrelBeacon
// and destroying the TUniquePtr that holds it needs the complete type.
AVandrelGameMode::~AVandrelGameMode() = default;

// Runs before BeginPlay, so the region chosen here is already set when the keepers, the beacon and
// the game state take it. Super goes first because it creates the GameSession that is written to
// below.
void AVandrelGameMode::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	Super::InitGame(MapName, Options, ErrorMessage);

	RegionId = FName(VandrelZone::ChooseRegion(Options, FCommandLine::Get()));
	MaxPlayers = VandrelZone::ReadPlayerCeiling(Options, MaxPlayers);
	if (GameSession != nullptr)
	{
		// The session's own MaxPlayers is the number that limits joins; the game mode's copy
		// enforces nothing. It is written after Super::InitGame so that it replaces whatever the
		// session set for itself while starting.
		GameSession->MaxPlayers = MaxPlayers;
	}
	else
	{
		UE_LOG(
		    LogVandrelServer, Error,
		    TEXT("zone %s: no GameSession after Super::InitGame, so MaxPlayers=%d is NOT enforced and this "
		         "process will refuse the seventeenth player"),
		    *RegionText(), MaxPlayers);
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s starting on map %s, max %d players (session %d)"),
	       *RegionText(), *MapName, MaxPlayers, GameSession != nullptr ? GameSession->MaxPlayers : -1);

	// Without the switch bAllowUnticketed keeps its default of false. With it, the build and the
	// way it runs still decide, and either outcome is logged.
	if (FParse::Param(FCommandLine::Get(), TEXT("allowunticketed")))
	{
		// On a live zone the switch would take authentication away, so only a
		// development build run as such lets it take effect.
		bAllowUnticketed =
		    VandrelZone::HonoursUnticketed(VandrelZone::IsUnticketedBuild(), VandrelNet::IsReleasedClient());
		if (bAllowUnticketed)
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: -allowunticketed IS SET. This zone admits clients that present no admission "
			         "ticket, and does not know which character anybody is playing."),
			    *RegionText());
		}
		else
		{
			UE_LOG(LogVandrelServer, Error,
			       TEXT("zone %s: -allowunticketed is on the command line, and this build does not honour it "
			            "(it is a release build, or runs as released): every join needs its ticket."),
			       *RegionText());
		}
	}

	// The admission service is probed before anybody joins, so trouble with it shows at startup. A
	// missing client is an Error only while tickets are required, which is why this follows the
	// switch above.
	if (UGameInstance* GameInstance = FindGameInstance())
	{
		if (UVandrelAdmissionClient* Admissions = GameInstance->GetSubsystem<UVandrelAdmissionClient>())
		{
			Admissions->CheckHealth();
		}
		else if (!bAllowUnticketed)
		{
			UE_LOG(LogVandrelServer, Error,
			       TEXT("zone %s: there is no admission client, so NOBODY can join this zone"),
			       *RegionText());
		}
	}
}

// Play starts in two parts: what every zone gets is made here, and what only a dedicated server
// gets is made in StartDedicatedZone. A listen server or a standalone game therefore has respawn,
// gather and quest keepers, but no pump, beacon, loot keeper or hunters.
void AVandrelGameMode::BeginPlay()
{
	Super::BeginPlay();
	if (AVandrelGameState* State = GetGameState<AVandrelGameState>())
	{
		State->SetRegionId(RegionId);
	}
	WatchContent();

	// The keeper gets functions and not ready values, so each call sees the present state. That
	// matters for loot: LootKeeper is made later, in StartDedicatedZone, and stays null on other
	// zones, so the keeper has to accept a null answer. Both functions capture the game mode
	// weakly, and once it is gone they return an empty list and null.
	RespawnKeeper = MakeShared<FVandrelRespawn>(
	    TWeakObjectPtr<AVandrelGameMode>(this), RegionId,
	    [WeakThis = TWeakObjectPtr<AVandrelGameMode>(this)](APlayerController* Controller)
	    {
		    const AVandrelGameMode* GameMode = WeakThis.Get();
		    return GameMode != nullptr ? GameMode->ListArrivalStarts(Controller)
		                               : TArray<FVandrelArrivalStart>();
	    },
	    [WeakThis = TWeakObjectPtr<AVandrelGameMode>(this)]() -> FVandrelLoot*
	    {
		    AVandrelGameMode* GameMode = WeakThis.Get();
		    return GameMode != nullptr ? GameMode->LootKeeper.Get() : nullptr;
	    });
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimer(RespawnTimer, this, &AVandrelGameMode::TickRespawn, 0.25f, true,
		                                  0.25f);
		// Catches up on controllers that were in the world before the keeper existed. A controller
		// without a pawn, or with a pawn of another class, is passed on with a null character.
		for (auto It = World->GetPlayerControllerIterator(); It; ++It)
		{
			if (APlayerController* Controller = It->Get())
			{
				RespawnKeeper->ListenForPawn(Controller, Cast<AVandrelCharacter>(Controller->GetPawn()));
			}
		}
	}
	MakeGatherZone();
	MakeQuestZone();

	if (IsRunningDedicatedServer())
	{
		StartDedicatedZone();
		return;
	}
	UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: not a dedicated server, so no metrics are published"),
	       *RegionText());
}

// Start of play on a dedicated server: the pump, the shutdown binding,
// the provenance, the beacon, the loot keeper, the refill and the hunters.
void AVandrelGameMode::StartDedicatedZone()
{
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	PumpRegistrationHandle =
	    FTSTicker::GetCoreTicker().AddTicker(TEXT("VandrelZonePump"), PumpSeconds,
	                                         [WeakThis](float)
	                                         {
		                                         AVandrelGameMode* GameMode = WeakThis.Get();
		                                         // The ticker drops a callback that returns false.
		                                         // PumpZone always returns true, so the pump repeats
		                                         // every 15 seconds and unregisters itself only if
		                                         // the game mode has gone without EndPlay removing
		                                         // it.
		                                         return GameMode != nullptr && GameMode->PumpZone();
	                                         });
	// This delegate is global and fires for any world being torn down, not just this zone's, so
	// the world is handed on for ShutDownZone to judge.
	ShutdownBindingHandle = FWorldDelegates::OnWorldBeginTearDown.AddWeakLambda(
	    this,
	    [WeakThis](UWorld* World)
	    {
		    if (AVandrelGameMode* GameMode = WeakThis.Get())
		    {
			    GameMode->ShutDownZone(World);
		    }
	    });
	LogBuildProvenance();
	// May stay null when the beacon is off or its address is bad; the zone then runs on without
	// one.
	Beacon = MakeBeacon(RegionText());
	MakeLootKeeper();
	if (UWorld* World = GetWorld())
	{
		// The first lambda dereferences the weak pointer without a test and relies on the second,
		// the validity guard passed beside it. Keep the two together.
		World->GetTimerManager().SetTimerGuarded(
		    RefillState.RefillTimer, [WeakThis] { WeakThis.Get()->RefillPools(); },
		    [WeakThis] { return WeakThis.IsValid(); }, this, FVandrelRefillState::RefillSeconds, true);
	}
	// Before the first content-ready, so that every creature stood up can hunt.
	if (!HuntKeeper)
	{
		HuntKeeper = MakeShared<FVandrelHunters>(RegionId);
	}
	// Saves are driven by the pump, so the configured interval is fitted to whole pump periods.
	// The default of 60 seconds spans four periods of 15, which lets the players be spread over
	// several ticks; an interval of a single tick leaves nothing to spread, hence the Warning.
	PositionSaveState.PositionSaveSeconds =
	    VandrelPositionSave::RoundUpToTicks(GetPeriodicSaveSeconds(), PumpSeconds);
	if (VandrelPositionSave::SlotsPerInterval(PositionSaveState.PositionSaveSeconds, PumpSeconds) == 1)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: periodic position saves every %.0f s are one pump tick, so every player is "
		            "written on every tick and nothing spreads them out"),
		       *RegionText(), PositionSaveState.PositionSaveSeconds);
	}
	else if (PositionSaveState.PositionSaveSeconds <= 0.0f)
	{
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: periodic position saves are off"), *RegionText());
	}
}

// Called only from StartDedicatedZone, so other zones have no loot keeper. A second call, or one
// without a world, changes nothing.
void AVandrelGameMode::MakeLootKeeper()
{
	UWorld* World = GetWorld();
	if (LootKeeper || World == nullptr)
	{
		return;
	}
	// A looted item reaches the bag by the one bag read; an emptied body
	// lingers as long as a body without a corpse does.
	FVandrelLoot::FSettings Settings;
	Settings.AfterTake =
	    [WeakThis = TWeakObjectPtr<AVandrelGameMode>(this)](AVandrelPlayerController* Controller)
	{
		if (AVandrelGameMode* GameMode = WeakThis.Get())
		{
			GameMode->RequestBag(Controller);
		}
	};
	Settings.NetworkLingerSeconds = 3.0f;
	LootKeeper =
	    MakeShared<FVandrelLoot>(TWeakObjectPtr<AVandrelGameMode>(this), RegionId, std::move(Settings));
	// Well under the draw's one-second delay and the first back-off step.
	const TWeakPtr<FVandrelLoot> WeakKeeper = LootKeeper;
	World->GetTimerManager().SetTimerGuarded(
	    LootTimer,
	    [WeakKeeper]
	    {
		    if (const TSharedPtr<FVandrelLoot> Keeper = WeakKeeper.Pin())
		    {
			    Keeper->Pump();
		    }
	    },
	    [WeakKeeper] { return WeakKeeper.IsValid(); }, this, 0.25f, true);
}

// The ticker and the world delegate are global and outlive this actor, so both are released here,
// ahead of Super. Resetting each handle makes a repeated call harmless and turns IsPumpRegistered
// and IsShutdownBound false.
void AVandrelGameMode::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (ShutdownBindingHandle.IsValid())
	{
		FWorldDelegates::OnWorldBeginTearDown.Remove(ShutdownBindingHandle);
		ShutdownBindingHandle.Reset();
	}
	if (PumpRegistrationHandle.IsValid())
	{
		FTSTicker::RemoveTicker(PumpRegistrationHandle);
		PumpRegistrationHandle.Reset();
	}
	if (Beacon)
	{
		Beacon->Shutdown();
		Beacon.Reset();
	}
	Super::EndPlay(EndPlayReason);
}

// Binds HandleContentReady to the content client and asks it to refresh.
void AVandrelGameMode::WatchContent()
{
	UGameInstance* GameInstance = FindGameInstance();
	// The static form of GetSubsystem accepts a null game instance and returns null, so one test
	// below covers both a missing instance and a missing client.
	UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(GameInstance);
	if (Content == nullptr)
	{
		return;
	}
	// Bound before Refresh, so that an answer arriving during that call still reaches the handler.
	Content->OnContentReady.AddDynamic(this, &AVandrelGameMode::HandleContentReady);
	Content->Refresh();
}

// Runs again for each content version announced, so the steps it calls must cope with a world that
// an earlier version has already filled.
void AVandrelGameMode::HandleContentReady(int32 ContentVersion)
{
	if (AVandrelGameState* State = GetGameState<AVandrelGameState>())
	{
		State->SetContentVersion(ContentVersion);
	}
	// Recorded before the client is looked up, so the zone reports the new version even if the
	// early return below skips the stand-up.
	ZoneContentVersion = ContentVersion;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s reloaded to content version %d"), *RegionText(),
	       ContentVersion);
	UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	if (Content == nullptr)
	{
		return;
	}
	LogSpawnTable(Content);
	StandUpStations(Content);
	StandUpCreatures(Content);
	StandUpPeople(Content);
}

void AVandrelGameMode::MakeGatherZone()
{
	if (GatherKeeper)
	{
		return;
	}
	// The callback lets the keeper ask for a fresh bag without knowing how one is read; RequestBag
	// is the same path the loot keeper's AfterTake uses.
	GatherKeeper = MakeShared<FVandrelGatherZone>(
	    TWeakObjectPtr<AVandrelGameMode>(this), RegionId,
	    [WeakThis = TWeakObjectPtr<AVandrelGameMode>(this)](APlayerController* Controller)
	    {
		    if (AVandrelGameMode* GameMode = WeakThis.Get())
		    {
			    GameMode->RequestBag(Controller);
		    }
	    });
}

void AVandrelGameMode::MakeQuestZone()
{
	if (QuestZoneKeeper)
	{
		return;
	}
	QuestZoneKeeper = MakeShared<FVandrelQuestZone>(
	    TWeakObjectPtr<AVandrelGameMode>(this), RegionId,
	    [WeakThis = TWeakObjectPtr<AVandrelGameMode>(this)](APlayerController* Controller)
	    {
		    if (AVandrelGameMode* GameMode = WeakThis.Get())
		    {
			    GameMode->RequestJournal(Controller);
		    }
	    });
	// Without a world the keeper still exists and can take kill credit, but no explore points are
	// read and no explore pass is scheduled. The points are read ahead of the timer, so the first
	// pass, half a second later, already has them.
	UWorld* World = GetWorld();
	if (World != nullptr)
	{
		QuestZoneKeeper->ReadExplorePoints(World);
		World->GetTimerManager().SetTimer(ExploreTimer, this, &AVandrelGameMode::TickExplore, 0.5f, true,
		                                  0.5f);
	}
	// Kill credit follows the encounter client's resolution answers; the
	// binding holds both ends weakly, so an answer after either is gone does
	// nothing.
	if (UVandrelEncounterClient* Encounters = GetEncounterClient())
	{
		// The delegate has a single slot: binding it anywhere else would replace this lambda and
		// stop kill credit.
		Encounters->OnResolutionAnswered.BindLambda(
		    [WeakThis = TWeakObjectPtr<AVandrelGameMode>(this),
		     WeakKeeper = TWeakPtr<FVandrelQuestZone>(QuestZoneKeeper)](const FString& EncounterId,
		                                                                EVandrelWriteVerdict Verdict)
		    {
			    // Pinned before the test, so the keeper cannot be destroyed between the check and
			    // the end of CreditKill.
			    const TSharedPtr<FVandrelQuestZone> Keeper = WeakKeeper.Pin();
			    if (WeakThis.Get() != nullptr && Keeper)
			    {
				    Keeper->CreditKill(EncounterId, Verdict);
			    }
		    });
	}
}

// Leaves the page untouched until MakeQuestZone has run, so these metrics are absent then and not
// zero.
void AVandrelGameMode::WriteQuestZoneMetrics(FString& Page, const FString& Region)
{
	if (QuestZoneKeeper)
	{
		QuestZoneKeeper->WriteMetrics(Page, Region);
	}
}

// Timer target, called four times a second from BeginPlay on.
void AVandrelGameMode::TickRespawn()
{
	if (RespawnKeeper)
	{
		RespawnKeeper->Tick();
	}
}

void AVandrelGameMode::TickExplore()
{
	if (QuestZoneKeeper)
	{
		QuestZoneKeeper->RunExplorePass();
	}
}

// Null without a world, or when the world has no game instance yet, so callers test the result.
UGameInstance* AVandrelGameMode::FindGameInstance() const
{
	const UWorld* World = GetWorld();
	return World != nullptr ? World->GetGameInstance() : nullptr;
}
