#pragma once

// The whole road on one machine, for tests that run the programs as whole
// processes: the local back-end on a new database made from its seed, a zone
// (VandrelServer on Dezazar) configured against it with its service addresses
// and the token files it wrote, and the development client (VandrelDev) in a
// window under a virtual display, configured with the player-side addresses
// and aimed at the zone, brought in through the sign-in card and PLAY by typed
// keys and a click, as a player would.
//
//     FRoad Road("ThePlayerJoins");
//     ASSERT_TRUE(Road.StartBackend()) << Road.Why();
//     ASSERT_TRUE(Road.StartZone()) << Road.Why();
//     ASSERT_TRUE(Road.StartClient()) << Road.Why();
//     ASSERT_TRUE(Road.SignIn()) << Road.Why();     // the seeded account
//     ASSERT_TRUE(Road.PressPlay()) << Road.Why();
//     EXPECT_TRUE(Road.Zone().WaitForLog("... is playing Ysolde"));
//
// A second player's client (StartSecondClient, in client2/) and a restart of
// the first (RestartClient) come on the same road.
//
// The parts stand alone: a test with a client of its own starts only the
// back-end and the zone and joins 127.0.0.1:ZonePort(). Extra switches and
// configuration go in before each start (the Start* arguments, ConfigureZone,
// ConfigureClient). Everything lives in one folder,
// /tmp/vandrel-road-<name>-<pid>: backend/ (the database, tokens/ and the
// program's output, VandrelLocalBackend.out), zone/, client/ and client2/
// (project folders: Config/, Content/, the engine's content in Engine/,
// Saved/Logs/<Program>.log and <Program>.out). The programs are stopped (the clients, the zone, the
// back-end) and the folder removed when the road goes, unless the test
// failed: then it is kept to be read.
//
// A test target that includes it defines VANDREL_PROJECT_DIR, VANDREL_FIXTURE_DIR
// and the three programs' VANDREL_*_EXE paths (as VandrelProgramsTests does),
// and links X11 when it drives the client's window.

#include "ProgramCardDriver.h"
#include "ProgramTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VandrelProgramTests
{
class FRoad
{
public:
	// The seeded account (backend/seed/seed.json) and its one character.
	static constexpr const char* SeededEmail = "reedsinger@vandrel.test";
	static constexpr const char* SeededPassword = "local-dev-password";
	static constexpr const char* SeededCharacter = "Ysolde";
	static constexpr const char* SeededCharacterId = "c0ffee00-0000-4000-8000-000000000001";

	explicit FRoad(const std::string& Name)
	    : Root(fs::temp_directory_path() / ("vandrel-road-" + Name + "-" + std::to_string(::getpid())))
	{
		fs::remove_all(Root);
		fs::create_directories(Root / "backend");
		MakeProjectAt(Root / "zone");
		MakeProjectAt(Root / "client");
	}
	~FRoad()
	{
		// The clients first, so the zone sees them leave; the back-end last, so the
		// zone can still record what it does on the way out.
		for (std::unique_ptr<FProgram>* Each :
		     {&ClientProgram, &SecondProgram, &ZoneProgram, &BackendProgram})
		{
			if (*Each != nullptr && (*Each)->Started() && !(*Each)->Ended())
			{
				(*Each)->Signal(SIGTERM);
				(*Each)->WaitForExit();
			}
			Each->reset();
		}
		Desktop.reset();
		SecondDesktop.reset();
		if (!::testing::Test::HasFailure())
		{
			fs::remove_all(Root);
		}
	}
	FRoad(const FRoad&) = delete;
	FRoad& operator=(const FRoad&) = delete;

	const fs::path& Folder() const { return Root; }
	// Why the last step failed, with what the program concerned said.
	const std::string& Why() const { return Reason; }

	// The local back-end on a new database from the checkout's seed and content.
	bool StartBackend(const std::vector<std::string>& Extra = {})
	{
		const fs::path Backend = fs::path(VANDREL_PROJECT_DIR) / "backend";
		std::vector<std::string> Arguments = {"--db",        (Root / "backend" / "local.db").string(),
		                                      "--port",      "0",
		                                      "--content",   (Backend / "content").string(),
		                                      "--seed-file", (Backend / "seed" / "seed.json").string(),
		                                      "--tokens",    TokenFolder().string()};
		Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
		BackendProgram = std::make_unique<FProgram>("VandrelLocalBackend", VANDREL_BACKEND_EXE,
		                                            Root / "backend", Arguments);
		if (!BackendProgram->Started())
		{
			return Fail("the local back-end did not start");
		}
		for (const auto Until = std::chrono::steady_clock::now() + Deadline;
		     std::chrono::steady_clock::now() < Until;)
		{
			const std::string Output = BackendProgram->Output();
			if (Services = BackendReadyAddress(Output); !Services.empty())
			{
				return true;
			}
			if (BackendProgram->WaitForExitWithin(20ms))
			{
				return Fail("the local back-end ended at start:\n" + Output);
			}
		}
		return Fail("the local back-end was not ready in time:\n" + BackendProgram->Output());
	}

	// The zone on Dezazar on a free port, against the back-end: its service
	// addresses and the token files the back-end wrote.
	bool StartZone(const std::vector<std::string>& Extra = {})
	{
		if (Services.empty())
		{
			return Fail("the zone needs the back-end started first");
		}
		const std::string Api = Services + "/api";
		const std::string Tokens = TokenFolder().string();
		ConfigureZone("[/Script/VandrelNet.VandrelAdmissionClient]\nBaseUrl=\"" + Api +
		              "/character\"\n"
		              "[/Script/VandrelNet.VandrelSheetClient]\nServiceTokenPath=\"" +
		              Tokens +
		              "/character-service.token\"\n"
		              "[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" +
		              Api +
		              "/content\"\n"
		              "[/Script/VandrelNet.VandrelSettlementClient]\nBaseUrl=\"" +
		              Api + "/economy\"\nServiceTokenPath=\"" + Tokens +
		              "/economy-service.token\"\n"
		              "[/Script/VandrelNet.VandrelEncounterClient]\nBaseUrl=\"" +
		              Api + "/ecosystem\"\nServiceTokenPath=\"" + Tokens +
		              "/ecosystem-service.token\"\n"
		              "[/Script/VandrelNet.VandrelSocialClient]\nBaseUrl=\"" +
		              Api + "/social\"\nServiceTokenPath=\"" + Tokens +
		              "/social-service.token\"\n"
		              "[/Script/VandrelNet.VandrelTelemetryClient]\nBaseUrl=\"" +
		              Api + "/telemetry\"\nServiceTokenPath=\"" + Tokens + "/telemetry-service.token\"\n");
		std::vector<std::string> Arguments = {"Dezazar?zone=dezazar", "-Port=0", "-unattended"};
		Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
		ZoneProgram =
		    std::make_unique<FProgram>("VandrelServer", VANDREL_SERVER_EXE, Root / "zone", Arguments);
		if (!ZoneProgram->Started())
		{
			return Fail("the zone did not start");
		}
		if (!ZoneProgram->WaitForLog("VandrelServer ready: "))
		{
			return Fail("the zone was not ready:\n" + ZoneProgram->Log() + ZoneProgram->Output());
		}
		Port = ReadyPort(ZoneProgram->Log());
		return Port > 0 ? true : Fail("the zone's ready line names no port:\n" + ZoneProgram->Log());
	}

	// The development client on the menu map in a window under a virtual
	// display of its own, with the back-end's player-side addresses, aimed at
	// the zone when one runs (-VandrelZone=, which a development client trusts).
	bool StartClient(const std::vector<std::string>& Extra = {})
	{
		if (Services.empty())
		{
			return Fail("the client needs the back-end started first");
		}
		ConfigureClient(ClientServices());
		return LaunchClient(Root / "client", Extra, Desktop, ClientProgram, CardDriver);
	}

	// Another player: a second development client in a project folder of its
	// own (client2/, so its configuration, log and saved desk are its own)
	// under a virtual display of its own, with the same addresses, aimed at
	// the zone. It signs in and presses PLAY through SecondCard():
	//
	//     ASSERT_TRUE(Road.StartSecondClient()) << Road.Why();
	//     ASSERT_TRUE(Road.SecondCard().SignIn(Email, Password)) << Road.SecondCard().Why();
	//     ASSERT_TRUE(Road.SecondCard().PressPlay()) << Road.SecondCard().Why();
	bool StartSecondClient(const std::vector<std::string>& Extra = {})
	{
		if (Services.empty())
		{
			return Fail("the second client needs the back-end started first");
		}
		const fs::path Project = Root / "client2";
		ConfigureSecondClient(ClientServices());
		return LaunchClient(Project, Extra, SecondDesktop, SecondProgram, SecondDriver);
	}

	// The first client ended as a player quits and started again on its own
	// folder, under a new virtual display: what it saved on its desk stays,
	// and its log starts anew (the ended run's is kept beside it, as
	// VandrelDev-before-restart.log). Sign in and PLAY again after it.
	bool RestartClient(const std::vector<std::string>& Extra = {})
	{
		if (ClientProgram == nullptr)
		{
			return Fail("no client to restart");
		}
		if (!ClientProgram->Ended())
		{
			ClientProgram->Signal(SIGTERM);
			ClientProgram->WaitForExit();
		}
		const fs::path Log = ClientProgram->LogFile();
		std::error_code Ignored;
		fs::copy_file(Log, Log.parent_path() / "VandrelDev-before-restart.log",
		              fs::copy_options::overwrite_existing, Ignored);
		CardDriver.reset();
		ClientProgram.reset();
		return LaunchClient(Root / "client", Extra, Desktop, ClientProgram, CardDriver);
	}

	// Keys typed into the card; done when the play screen shows a character.
	bool SignIn(const std::string& Email = SeededEmail, const std::string& Password = SeededPassword)
	{
		if (CardDriver == nullptr)
		{
			return Fail("no client to sign in");
		}
		return CardDriver->SignIn(Email, Password) ? true
		                                           : Fail(CardDriver->Why() + "\n" + ClientProgram->Log());
	}

	// A click on PLAY; done when the client says it travels.
	bool PressPlay()
	{
		if (CardDriver == nullptr)
		{
			return Fail("no client to press PLAY on");
		}
		return CardDriver->PressPlay() ? true : Fail(CardDriver->Why() + "\n" + ClientProgram->Log());
	}

	// Appended to the zone's or the client's game configuration (before its start).
	void ConfigureZone(const std::string& Ini) const { Configure(Root / "zone", Ini); }
	void ConfigureClient(const std::string& Ini) const { Configure(Root / "client", Ini); }

	FProgram& Backend() const { return *BackendProgram; }
	FProgram& Zone() const { return *ZoneProgram; }
	FProgram& Client() const { return *ClientProgram; }
	// The client's window: waits on its log, reads and clicks it (once the client started).
	VandrelProgramDesktop::FCardDriver& Card() const { return *CardDriver; }
	// "http://127.0.0.1:<port>": each service under /api/<service>.
	const std::string& ServicesUrl() const { return Services; }
	fs::path TokenFolder() const { return Root / "backend" / "tokens"; }
	int ZonePort() const { return Port; }
	std::string ZoneAddress() const { return "127.0.0.1:" + std::to_string(Port); }
	// The client's virtual display (":<n>"), once the client started.
	std::string DisplayName() const { return Desktop != nullptr ? Desktop->GetName() : std::string(); }
	// A key typed into the window that has the keyboard (the client's, since the card).
	bool PressKey(const std::string& Key) const
	{
		return VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "key", "--delay", "50", Key},
		                                      DisplayName())
		    .has_value();
	}
	// A key held down on the client's window (xdotool's name, "shift"), until
	// the client says its game input has it (by the engine's name,
	// "LeftShift"): a click or key after it is read with it held. Let it go
	// with Tool({"keyup", Key}).
	bool HoldKey(const std::string& Key, const std::string& Name)
	{
		const std::string Held = "viewport: " + Name + " pressed went to the game's input (";
		const size_t Before = CountOf(ClientProgram->Log(), Held);
		if (!Tool({"keydown", Key}))
		{
			return Fail("xdotool could not hold " + Key + " down");
		}
		return CardDriver->WaitForLine(Held, Before + 1) ? true : Fail(CardDriver->Why());
	}
	// xdotool run against the client's display with these arguments.
	bool Tool(std::vector<std::string> Arguments) const
	{
		Arguments.insert(Arguments.begin(), "/usr/bin/xdotool");
		return VandrelProgramDesktop::RunTool(Arguments, DisplayName()).has_value();
	}
	// The pointer moved to a place in the client's window.
	bool MovePointer(int X, int Y) const
	{
		return Tool({"mousemove", "--window", std::to_string(Card().GetWindow()), std::to_string(X),
		             std::to_string(Y)});
	}
	// A press and release of a mouse button (1 left, 3 right) where the pointer is.
	bool Click(int Button) const { return Tool({"click", std::to_string(Button)}); }
	// The second client, its window and its display, once it started.
	FProgram& SecondClient() const { return *SecondProgram; }
	VandrelProgramDesktop::FCardDriver& SecondCard() const { return *SecondDriver; }
	std::string SecondDisplayName() const
	{
		return SecondDesktop != nullptr ? SecondDesktop->GetName() : std::string();
	}
	// Appended to the second client's game configuration (before its start).
	void ConfigureSecondClient(const std::string& Ini) const
	{
		if (!fs::exists(Root / "client2"))
		{
			MakeProjectAt(Root / "client2");
		}
		Configure(Root / "client2", Ini);
	}
	// The second client's window as the X server holds it.
	bool ReadSecondWindow(VandrelProgramDesktop::FWindowPicture& Out) const
	{
		Display* X = XOpenDisplay(SecondDisplayName().c_str());
		if (X == nullptr)
		{
			return false;
		}
		const bool bRead = VandrelProgramDesktop::ReadWindow(X, SecondCard().GetWindow(), Out);
		XCloseDisplay(X);
		return bRead;
	}
	// A key typed into the second client's window.
	bool PressSecondKey(const std::string& Key) const
	{
		return VandrelProgramDesktop::RunTool({"/usr/bin/xdotool", "key", "--delay", "50", Key},
		                                      SecondDisplayName())
		    .has_value();
	}
	// The client's window as the X server holds it.
	bool ReadClientWindow(VandrelProgramDesktop::FWindowPicture& Out) const
	{
		Display* X = XOpenDisplay(DisplayName().c_str());
		if (X == nullptr)
		{
			return false;
		}
		const bool bRead = VandrelProgramDesktop::ReadWindow(X, Card().GetWindow(), Out);
		XCloseDisplay(X);
		return bRead;
	}

	// A picture of a window kept beside the road's logs as <Name>.ppm (a
	// failed road keeps its folder).
	void KeepPicture(const VandrelProgramDesktop::FWindowPicture& Shown, const std::string& Name) const
	{
		using VandrelProgramDesktop::FWindowPicture;
		std::ofstream Out(Root / (Name + ".ppm"), std::ios::binary);
		Out << "P6\n" << Shown.Width << " " << Shown.Height << "\n255\n";
		for (const uint32_t Pixel : Shown.Pixels)
		{
			const char Bytes[3] = {static_cast<char>(FWindowPicture::Red(Pixel)),
			                       static_cast<char>(FWindowPicture::Green(Pixel)),
			                       static_cast<char>(FWindowPicture::Blue(Pixel))};
			Out.write(Bytes, 3);
		}
	}
	// A JSON POST to the back-end under /api/ as character-service's own
	// caller (its token file), as a zone sends it: the answer's status, or 0
	// when none came. Before a client joins, a departure this way puts the
	// seeded character where the zone will seat her.
	int PostAsCharacterService(const std::string& Path, const std::string& Body) const
	{
		std::string Token = ReadFile(TokenFolder() / "character-service.token");
		Token = Token.substr(0, Token.find_last_not_of("\r\n") + 1);
		const size_t Colon = Services.rfind(':');
		if (Colon == std::string::npos || Token.empty())
		{
			return 0;
		}
		const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
		if (Socket < 0)
		{
			return 0;
		}
		sockaddr_in Address{};
		Address.sin_family = AF_INET;
		Address.sin_port = htons(static_cast<uint16_t>(std::stoi(Services.substr(Colon + 1))));
		Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		std::string Answer;
		if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0)
		{
			const std::string Request =
			    "POST /api/" + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + Token +
			    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(Body.size()) +
			    "\r\nConnection: close\r\n\r\n" + Body;
			if (::send(Socket, Request.data(), Request.size(), MSG_NOSIGNAL) ==
			    static_cast<ssize_t>(Request.size()))
			{
				char Buffer[512];
				for (ssize_t Read; (Read = ::recv(Socket, Buffer, sizeof(Buffer), 0)) > 0;)
				{
					Answer.append(Buffer, static_cast<size_t>(Read));
				}
			}
		}
		::close(Socket);
		const size_t Space = Answer.find(' ');
		return Answer.rfind("HTTP/1.1 ", 0) == 0 && Space != std::string::npos
		           ? std::atoi(Answer.c_str() + Space + 1)
		           : 0;
	}
	// A place on Dezazar where a character left the zone, as the zone records
	// it on the way out, so that the next join resumes there facing +X.
	int PostDeparture(const std::string& CharacterId, double X, double Y, double Z) const
	{
		char Position[160];
		std::snprintf(Position, sizeof(Position),
		              "{\"region_id\": \"dezazar\", \"position\": {\"x\": %.1f, \"y\": %.1f, \"z\": %.1f}}",
		              X, Y, Z);
		return PostAsCharacterService("character/characters/" + CharacterId + "/departure", Position);
	}

private:
	static void MakeProjectAt(const fs::path& Project)
	{
		fs::create_directories(Project / "Saved" / "Logs");
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Config", Project / "Config", fs::copy_options::recursive);
		fs::copy(fs::path(VANDREL_PROJECT_DIR) / "Content", Project / "Content", fs::copy_options::recursive);
		CopyEngineContent(Project);
	}
	static void Configure(const fs::path& Project, const std::string& Ini)
	{
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << "\n" << Ini;
	}
	// A client's service addresses, for its game configuration.
	std::string ClientServices() const
	{
		const std::string Api = Services + "/api";
		return "[/Script/VandrelNet.VandrelAuthClient]\nBaseUrl=\"" + Api +
		       "/auth\"\n"
		       "[/Script/VandrelNet.VandrelCharacterClient]\nBaseUrl=\"" +
		       Api +
		       "/character\"\n"
		       "[/Script/VandrelUI.VandrelCharacterCreateWidget]\nBaseUrl=\"" +
		       Api +
		       "/character\"\n"
		       "[/Script/VandrelNet.VandrelContentClient]\nBaseUrl=\"" +
		       Api +
		       "/content\"\n"
		       "[/Script/VandrelNet.VandrelBugReportClient]\nBaseUrl=\"" +
		       Api + "/social\"\n";
	}
	// The development client on a project folder under a new virtual display,
	// aimed at the zone when one runs (-VandrelZone=, which a development
	// client trusts), and the driver of its window.
	bool LaunchClient(const fs::path& Project, const std::vector<std::string>& Extra,
	                  std::unique_ptr<VandrelProgramDesktop::FVirtualDisplay>& Screen,
	                  std::unique_ptr<FProgram>& Program,
	                  std::unique_ptr<VandrelProgramDesktop::FCardDriver>& Driver)
	{
		Screen = std::make_unique<VandrelProgramDesktop::FVirtualDisplay>();
		if (!Screen->Ready())
		{
			return Fail("Xvfb (package xvfb) did not start");
		}
		std::vector<std::string> Arguments = {"-LogCmds=LogVandrelUI Verbose, LogSlate Verbose"};
		if (Port > 0)
		{
			Arguments.push_back("-VandrelZone=" + ZoneAddress());
		}
		Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
		Program = std::make_unique<FProgram>(
		    "VandrelDev", VANDREL_DEV_EXE, Project, Arguments,
		    std::vector<std::string>{"DISPLAY=" + Screen->GetName(),
		                             VandrelProgramDesktop::SanitizerOptionsWithoutLeakChecks()});
		if (!Program->Started())
		{
			return Fail("the client did not start");
		}
		FProgram* Running = Program.get();
		Driver = std::make_unique<VandrelProgramDesktop::FCardDriver>(
		    Screen->GetName(), Running->LogFile(), [Running] { return !Running->Ended(); });
		return true;
	}
	bool Fail(const std::string& Text)
	{
		Reason = Text;
		return false;
	}

	fs::path Root;
	std::string Reason;
	std::string Services;
	int Port = 0;
	std::unique_ptr<FProgram> BackendProgram;
	std::unique_ptr<FProgram> ZoneProgram;
	std::unique_ptr<VandrelProgramDesktop::FVirtualDisplay> Desktop;
	std::unique_ptr<FProgram> ClientProgram;
	std::unique_ptr<VandrelProgramDesktop::FCardDriver> CardDriver;
	std::unique_ptr<VandrelProgramDesktop::FVirtualDisplay> SecondDesktop;
	std::unique_ptr<FProgram> SecondProgram;
	std::unique_ptr<VandrelProgramDesktop::FCardDriver> SecondDriver;
};
// The shared seed's text with its first character (Ysolde) wearing a reed
// bow in her main hand, 9 a blow; empty when the seed has no worn list.
inline std::string SeedTextWithAReedBow()
{
	std::string Text = ReadFile(fs::path(VANDREL_PROJECT_DIR) / "backend" / "seed" / "seed.json");
	const std::string Worn = "\"worn\": [";
	const size_t At = Text.find(Worn);
	if (At == std::string::npos)
	{
		return std::string();
	}
	Text.insert(At + Worn.size(), "{\"instance_id\": \"00000000-0000-4000-8000-000000000203\", \"item_id\": "
	                              "\"wpn_reed_bow\", \"slot_id\": \"main_hand\", \"slot_position\": 0}, ");
	return Text;
}

// The back-end's content copied into the road's folder, its bundle edited
// by ReplaceEach: the copy's folder, or empty when an edit found no place.
inline std::string CopyContentWithEdits(const FRoad& Road,
                                        const std::vector<std::pair<std::string, std::string>>& Edits,
                                        bool bEachOnce = false)
{
	const fs::path Content = Road.Folder() / "content";
	fs::copy(fs::path(VANDREL_PROJECT_DIR) / "backend" / "content", Content, fs::copy_options::recursive);
	std::string Text = ReadFile(Content / "bundle.json");
	if (!ReplaceEach(Text, Edits, bEachOnce))
	{
		return std::string();
	}
	std::ofstream(Content / "bundle.json", std::ios::trunc) << Text;
	return Content.string();
}

} // namespace VandrelProgramTests
