// Death and respawn on the whole road: the zone server program on the fen
// test map stands a pack hunter up at its den from a scripted content-service;
// this process, as the development client, resumes beside it. The hunter
// notices, closes and bites the player dead; the owning client sees its pool
// empty, and after the respawn delay sees itself up on its arrival start with
// half of every pool. The death reaches telemetry-service as one player_died
// event of seven keys that names no character.

#include "Dom/JsonObject.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelMarshContent.h"
#include "VandrelZoneOwnClient.h"

namespace
{
using namespace VandrelZoneTests;

const std::string IdPrey = "6b7c1f2e-1111-4a2b-8c3d-0000000000f1";
const FName Stamina(TEXT("stamina"));

// One bite of it empties any pool the sheet below gives.
const std::string Hunter = R"({"health": 120, "damage": 500, "attack_interval_ms": 2000, "speed": 550, )"
                           R"("aggro_uu": 900, "leash_uu": 3000, "attack_reach_uu": 150})";

// The player_died events among the batches Telemetry received.
std::vector<TSharedPtr<FJsonObject>> DeathsAt(const FLoopbackService& Telemetry)
{
	std::vector<TSharedPtr<FJsonObject>> Deaths;
	for (const FFakeRequest& Request : Telemetry.GetRequests())
	{
		if (Request.Path != "/events" || Request.Body.find("player_died") == std::string::npos)
		{
			continue;
		}
		TSharedPtr<FJsonObject> Batch;
		if (!FJsonSerializer::Deserialize(
		        TJsonReaderFactory<>::Create(FString(std::string_view(Request.Body))), Batch) ||
		    !Batch.IsValid())
		{
			continue;
		}
		const TArray<TSharedPtr<FJsonValue>>* Events = nullptr;
		if (!Batch->TryGetArrayField(TEXT("events"), Events))
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Each : *Events)
		{
			const TSharedPtr<FJsonObject>& Event = Each->AsObject();
			if (Event.IsValid() && Event->GetStringField(TEXT("event_type")) == TEXT("player_died"))
			{
				Deaths.push_back(Event);
			}
		}
	}
	return Deaths;
}

class VandrelZoneDeathRoad : public FZoneProgramTest
{
protected:
	// The zone on the fen with the hunter at its den and the respawn rows
	// Delay and Fraction, reporting to Telemetry and writing its page into
	// the project's textfile/; null when it never listened.
	std::unique_ptr<FProgram> StartFen(FZoneServices& Services, const FLoopbackService& Telemetry,
	                                   const std::string& Delay, const std::string& Fraction, int& OutPort)
	{
		// It resumes 400 uu from the den, well within the hunter's notice.
		Services.Script("tk-prey",
		                FFakeAnswer::Json(200, Grant(IdPrey, Position("2000.0", "400.0", "100.0"))));
		Services.Character->On("GET", "/characters/{}")
		    .Answer(FFakeAnswer::Json(
		        200, R"({"id":")" + IdPrey +
		                 R"(","stats":{"health":120,"stamina":150,"armour":10,"damage":8.5},)"
		                 R"("stats_version":7,"stats_model":3,"level":3,"calling_id":"weaver"})"));
		Services.Character->On("POST", "/characters/{}/departure").Answer(FFakeAnswer::Json(200, "{}"));
		Services.Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
		Services.Content->On("GET", "/content/bundle")
		    .Answer(FFakeAnswer::Json(
		        200, VandrelMarsh::MarshBundle(
		                 7, "1", {{"myrvarg", "5.0"}},
		                 {VandrelMarsh::CreatureRow("myrvarg", Hunter, "pack_hunter")}, 1204,
		                 {{"respawn_delay_seconds", Delay}, {"respawn_health_fraction", Fraction}})));
		Project = MakeZoneProject("zone");
		fs::create_directories(Project / "textfile");
		std::ofstream(Project / "telemetry.token") << "tok-telemetry\n";
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
		    << ZoneIni(Services, Project) << "[/Script/VandrelNet.VandrelTelemetryClient]\nBaseUrl=\""
		    << Telemetry.GetBaseUrl() << "\"\nServiceTokenPath=\"" << (Project / "telemetry.token").string()
		    << "\"\n[/Script/VandrelServer.VandrelGameMode]\nMetricsDirectory=\""
		    << (Project / "textfile").string() << "\"\n";
		std::unique_ptr<FProgram> Zone = StartZone(Project, "Fen", {}, OutPort);
		if (OutPort == 0 || !Zone->WaitForLog("zone dezazar: stood up myrvarg (level "))
		{
			OutPort = 0;
		}
		return Zone;
	}
	// This process joins as the prey; its pawn once the sheet sized it, or null.
	static AVandrelCharacter* JoinAsPrey(FOwnClient& Client, int Port)
	{
		Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-prey"), Port));
		AVandrelCharacter* Pawn = nullptr;
		Client.FramesUntil(
		    [&]
		    {
			    AVandrelPlayerController* Controller = Client.FindController();
			    Pawn = Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
			    return Pawn != nullptr && Pawn->GetMaxHealth() == 120.f;
		    });
		return Pawn != nullptr && Pawn->GetMaxHealth() == 120.f ? Pawn : nullptr;
	}
	std::string Page() const { return ReadFile(Project / "textfile" / "vandrel-zone-dezazar.prom"); }

	fs::path Project;
};

TEST_F(VandrelZoneDeathRoad, AHunterKillsTheClientsPlayerWhoWakesOnItsStartAndTheDeathIsReportedNamelessly)
{
	FZoneServices Services;
	FLoopbackService& Telemetry = Services.Fake.AddService("telemetry");
	ASSERT_GT(Telemetry.GetPort(), 0) << Services.Fake.GetError();
	Telemetry.On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartFen(Services, Telemetry, "10", "0.5", Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	FOwnClient Client;
	AVandrelCharacter* Pawn = JoinAsPrey(Client, Port);
	ASSERT_NE(Pawn, nullptr) << Zone->Log();

	// The hunter closes and bites; the owner sees its pool emptied.
	ASSERT_TRUE(Client.FramesUntil([&] { return Pawn->GetHealth() == 0.f; })) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: character " + IdPrey + " died to myrvarg after "))
	    << Zone->Log();
	EXPECT_NE(Zone->Log().find("; it killed them, and the respawn has them (VandrelRespawn)"),
	          std::string::npos)
	    << Zone->Log();

	// After the delay it stands on its arrival start with half of every pool.
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    return Pawn->GetHealth() == 60.f && Pawn->GetPool(Stamina) == 75.f &&
		           FVector::Dist2D(Pawn->GetActorLocation(), FVector(0.0, -6000.0, 0.0)) < 5.0;
	    }))
	    << Pawn->GetHealth() << " " << Pawn->GetPool(Stamina) << " "
	    << TCHAR_TO_UTF8(*Pawn->GetActorLocation().ToString()) << "\n"
	    << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: character " + IdPrey + " woke at start Rot_A at "))
	    << Zone->Log();
	EXPECT_EQ(CountOf(Zone->Log(), " died to myrvarg after "), 1u) << "the den is far from the start";

	// The death reaches telemetry-service: seven keys, and no character in them.
	// It is queued and leaves on a later pump; the client keeps its connection meanwhile.
	std::vector<TSharedPtr<FJsonObject>> Deaths;
	ASSERT_TRUE(Client.FramesUntil([&] { return !(Deaths = DeathsAt(Telemetry)).empty(); })) << Zone->Log();
	ASSERT_EQ(Deaths.size(), 1u);
	const TSharedPtr<FJsonObject>& Death = Deaths[0];
	EXPECT_EQ(Death->Values.Num(), 7);
	FString Written;
	FJsonSerializer::Serialize(Death.ToSharedRef(),
	                           TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Written));
	const std::string Event = TCHAR_TO_UTF8(*Written);
	EXPECT_EQ(Event.find("character_id"), std::string::npos) << Event;
	EXPECT_EQ(Event.find(IdPrey), std::string::npos) << Event;
	EXPECT_EQ(Death->GetStringField(TEXT("region_id")), TEXT("dezazar"));
	EXPECT_EQ(Death->GetStringField(TEXT("calling_id")), TEXT("weaver"));
	EXPECT_EQ(Death->GetIntegerField(TEXT("level")), 3);
	EXPECT_EQ(Death->GetObjectField(TEXT("payload"))->GetStringField(TEXT("creature")), TEXT("myrvarg"));

	Stop(*Zone);
	const std::string Metrics = Page();
	for (const char* Line : {"vandrel_zone_players_killed_total{region=\"dezazar\"} 1\n",
	                         "vandrel_zone_respawns_total{region=\"dezazar\",result=\"woke\"} 1\n",
	                         "vandrel_zone_creature_hunts_total{region=\"dezazar\",step=\"started\"} 1\n"})
	{
		EXPECT_NE(Metrics.find(Line), std::string::npos) << Line << Metrics;
	}
}
TEST_F(VandrelZoneDeathRoad, APlayerWhoLeavesWhileDownDepartsFromTheStartItWouldHaveWokenOn)
{
	FZoneServices Services;
	FLoopbackService& Telemetry = Services.Fake.AddService("telemetry");
	ASSERT_GT(Telemetry.GetPort(), 0) << Services.Fake.GetError();
	Telemetry.On("POST", "/events").Answer(FFakeAnswer::Json(200, "{}"));
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartFen(Services, Telemetry, "600", "0.5", Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	FOwnClient Client;
	AVandrelCharacter* Pawn = JoinAsPrey(Client, Port);
	ASSERT_NE(Pawn, nullptr) << Zone->Log();
	ASSERT_TRUE(Client.FramesUntil([&] { return Pawn->GetHealth() == 0.f; })) << Zone->Log();
	ASSERT_TRUE(Client.FramesUntil([&] { return CountOf(Zone->Log(), " died to myrvarg after ") > 0; }))
	    << Zone->Log();

	// Down, it goes back to the menu: the departure names the start, not the den.
	Client.Open(TEXT("/Game/Maps/MainMenu"));
	const std::string Path = "/characters/" + IdPrey + "/departure";
	const auto Departures = [&]
	{
		std::vector<FFakeRequest> Found;
		for (const FFakeRequest& Request : Services.Character->GetRequests())
		{
			if (Request.Method == "POST" && Request.Path == Path)
			{
				Found.push_back(Request);
			}
		}
		return Found;
	};
	ASSERT_TRUE(Client.FramesUntil([&] { return !Departures().empty(); })) << Zone->Log();
	EXPECT_NE(Departures()[0].Body.find(R"("position":{"x":0,"y":-6000,"z":100})"), std::string::npos)
	    << Departures()[0].Body;
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: character " + IdPrey +
	                             " left while down; the departure recorded its wake point Rot_A, where the "
	                             "next admission seats it"))
	    << Zone->Log();
	Stop(*Zone);
	EXPECT_EQ(CountOf(Zone->Log(), " woke at start "), 0u);
	EXPECT_NE(Page().find("vandrel_zone_respawns_total{region=\"dezazar\",result=\"left_first\"} 1\n"),
	          std::string::npos)
	    << Page();
}
} // namespace
