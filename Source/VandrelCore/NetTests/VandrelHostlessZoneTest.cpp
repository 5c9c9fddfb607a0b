// The player's controller against the zone program itself, on the front-end
// map whose game mode hosts nothing: every act the client sends comes back
// refused at once with its feature's word and sentence while the zone warns
// with the controller's name, and a call that fails its validation costs the
// sender its connection and nothing else. The zone runs as a child process in
// a scratch copy of the project; the client is this process, joined through
// the engine's travel, holding its copy of the game's controller.

#include "GameFramework/GameStateBase.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestProcess.h"
#include "ProgramTestSupport.h"
#include "VandrelCoreModule.h"
#include "VandrelMenuGameMode.h"
#include "VandrelTalkRefusal.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using VandrelProgramTests::CountOf;
using VandrelProgramTests::FProgram;

const FString Guid = TEXT("0f8fad5b-d9cb-469f-a165-70867728950e");

FString Repeat(TCHAR Character, int32 Count)
{
	FString Text;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Text.AppendChar(Character);
	}
	return Text;
}

FVandrelChatRequest Chat(const TCHAR* Channel, const FString& Text)
{
	FVandrelChatRequest Request;
	Request.Channel = FName(Channel);
	Request.Text = Text;
	return Request;
}

// This process as a client of the game: the engine's client, joining with the
// network version the game's core module gives it.
struct FGameClient : UE::NetTest::FRemoteZoneClient
{
	FGameClient() { Core.StartupModule(); }
	~FGameClient() { Core.ShutdownModule(); }

	FVandrelCoreModule Core;
};

// A zone program on the game's own front-end map, in a scratch project made of
// the game's configuration and content, and the client that joins it.
class VandrelHostlessZone : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Project = VandrelProgramTests::MakeGameProject(
		    std::string("hostless-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
		Zone = std::make_unique<FProgram>(
		    "VandrelServer", VANDREL_SERVER_EXE, Project,
		    std::vector<std::string>{"MainMenu?zone=menu", "-unattended", "-Port=0"});
		ASSERT_TRUE(Zone->Started());
		ASSERT_TRUE(Zone->WaitForLog("VandrelServer ready: map /Game/Maps/MainMenu, dedicated server"))
		    << Zone->Log() << Zone->Output();
		ASSERT_TRUE(Zone->WaitForLog(", listening on UDP port ")) << Zone->Log();
		Port = VandrelProgramTests::ReadyPort(Zone->Log());
		ASSERT_GT(Port, 0) << Zone->Log();
	}
	void TearDown() override
	{
		if (Zone != nullptr)
		{
			Zone->Signal(SIGTERM);
			EXPECT_EQ(Zone->WaitForExit(), 0) << Zone->Log();
		}
		if (!HasFailure())
		{
			fs::remove_all(Project);
		}
	}

	// Joins as Name and answers the client's copy of its controller with a
	// listener on its delegates, and the zone's name for that controller.
	AVandrelPlayerController* Join(FGameClient& Client, const TCHAR* Name,
	                               UVandrelTestAnswerListener*& Listener, FString& ZoneName)
	{
		const size_t Joined = CountOf(Zone->Log(), " joined as ");
		FOutputDeviceCapture Joining;
		Client.Open(Port, Name);
		AVandrelPlayerController* Copy = nullptr;
		const bool bJoined = Client.FramesUntil(
		    [&]
		    {
			    Copy = Client.FindActor<AVandrelPlayerController>();
			    return Copy != nullptr && CountOf(Zone->Log(), " joined as ") > Joined;
		    });
		if (!bJoined)
		{
			ADD_FAILURE() << "no join: " << Client.Failures.size() << " failure(s)\n"
			              << Str(FString::Join(Joining.GetLines(), TEXT("\n"))) << "\n"
			              << Zone->Log();
			return nullptr;
		}
		// The last " joined as <name>" line is this client's.
		const std::string Log = Zone->Log();
		const size_t At = Log.rfind(" joined as ") + 11;
		ZoneName = FString(Log.substr(At, Log.find('\n', At) - At).c_str());
		Listener = NewObject<UVandrelTestAnswerListener>();
		Listener->Listen(Copy);
		return Copy;
	}

	// Frames the client until the zone's log holds Line (at least Times times).
	bool ZoneLogged(FGameClient& Client, const std::string& Line, size_t Times = 1)
	{
		return Client.FramesUntil([&] { return CountOf(Zone->Log(), Line) >= Times; });
	}

	fs::path Project;
	std::unique_ptr<FProgram> Zone;
	int Port = 0;
};
} // namespace

TEST_F(VandrelHostlessZone, EveryActIsRefusedAtOnceWithItsWordAndTheZoneWarnsByName)
{
	FGameClient Client;
	UVandrelTestAnswerListener* Heard = nullptr;
	FString Me;
	AVandrelPlayerController* PC = Join(Client, TEXT("Aria"), Heard, Me);
	ASSERT_NE(PC, nullptr);
	EXPECT_EQ(PC->GetLocalRole(), ROLE_AutonomousProxy);
	// The zone's game is the front-end map's: the menu mode, which hosts nothing.
	const AGameStateBase* Game = Client.FindActor<AGameStateBase>();
	ASSERT_NE(Game, nullptr);
	EXPECT_EQ(Game->GameModeClass.Get(), AVandrelMenuGameMode::StaticClass());
	const std::string Name = Me.ToUtf8();
	const FName Npc(TEXT("npc_mira"));

	// Each act with the answer it must bring back (checked once everything
	// arrived) and the zone's warning. A cancelled craft is sent first: the
	// answers after it arrive in order, so an answer of its own would show.
	PC->ServerCancelCraft();
	struct FActCase
	{
		const char* What;
		std::function<void()> Send;
		std::string Warning;
	};
	const std::vector<FActCase> Acts = {
	    {"attack", [&] { PC->ServerRequestAttack(FVandrelTargetChoice()); },
	     " asked to attack in a world whose game mode is not a combat host; refused"},
	    {"cast", [&] { PC->ServerRequestCast(7, FVandrelTargetChoice()); },
	     " asked to cast slot 7 in a world whose game mode is not a combat host; refused"},
	    {"craft", [&] { PC->ServerRequestCraft(FName(TEXT("iron_blade"))); },
	     " asked to craft iron_blade in a world whose game mode is not a craft host; refused"},
	    {"chat", [&] { PC->ServerChat(Chat(TEXT("guild"), TEXT("anyone?"))); },
	     " asked to chat on guild in a world whose game mode is not a chat host; refused"},
	    {"talk", [&] { PC->ServerRequestTalk(Npc); },
	     " asked to talk to npc_mira in a world whose game mode is not a talk host; refused"},
	    {"talk act", [&] { PC->ServerRequestTalkAct(Npc, FName(TEXT("q_wolves")), EVandrelTalkAct::Accept); },
	     " asked to act on q_wolves with npc_mira in a world whose game mode is not a talk host; refused"},
	    {"talk choice",
	     [&] { PC->ServerRequestTalkChoice(Npc, FName(TEXT("c_road")), FName(TEXT("o_left"))); },
	     " chose o_left of c_road at npc_mira in a world whose game mode is not a choice host; refused"},
	    {"buy", [&] { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 3); },
	     " asked to buy 3 of nails at smith in a world whose game mode is not a vendor host; refused"},
	    {"sell", [&] { PC->ServerRequestVendorSale(FName(TEXT("smith")), Guid, 2); },
	     " asked to sell 2 of " + Guid.ToUtf8() +
	         " at smith in a world whose game mode is not a vendor host; refused"},
	    {"wear", [&] { PC->ServerRequestEquip(Guid, 2); },
	     " asked to wear " + Guid.ToUtf8() + " in a world whose game mode is not an equip host; refused"},
	    {"take off", [&] { PC->ServerRequestUnequip(Guid, 0, 5); },
	     " asked to take off " + Guid.ToUtf8() + " in a world whose game mode is not an equip host; refused"},
	    {"loot open", [&] { PC->ServerRequestLoot(nullptr); },
	     " asked to open the body None in a world whose game mode is not a loot host; refused"},
	    {"loot take", [&] { PC->ServerRequestLootTake(nullptr, 5); },
	     " asked to take roll 5 off the body None in a world whose game mode is not a loot host; refused"},
	    {"gather", [&] { PC->ServerRequestGather(nullptr); },
	     " asked to gather None in a world whose game mode is not a gather host; refused"},
	};
	for (const FActCase& Act : Acts)
	{
		Act.Send();
	}
	// The leave has a host too: without one it finishes at once.
	PC->ServerRequestLogout(EVandrelLogoutKind::Exit);
	const int32 Expected = static_cast<int32>(Acts.size()) + 1;
	ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Total() >= Expected; }))
	    << Heard->Total() << " of " << Expected << " answers\n"
	    << Zone->Log();
	for (const FActCase& Act : Acts)
	{
		EXPECT_TRUE(ZoneLogged(Client, "LogVandrel: Warning: " + Name + Act.Warning)) << Act.What << "\n"
		                                                                              << Zone->Log();
	}

	ASSERT_EQ(Heard->Attacks.size(), 1u);
	EXPECT_EQ(Heard->Attacks[0].Attempt, 0);
	EXPECT_EQ(Heard->Attacks[0].Verdict, EVandrelAttackVerdict::Refused);
	EXPECT_EQ(Heard->Attacks[0].Reason, FName(TEXT("no_combat_host")));
	EXPECT_EQ(Heard->Attacks[0].Detail, FString(TEXT("this world does not fight")));
	ASSERT_EQ(Heard->Casts.size(), 1u);
	EXPECT_EQ(Heard->Casts[0],
	          FVandrelCastAnswer::Refusal(0, 7, NAME_None, FString(), FName(TEXT("no_combat_host")),
	                                      TEXT("this world does not fight"), 0));
	ASSERT_EQ(Heard->Crafts.size(), 1u);
	EXPECT_EQ(Heard->Crafts[0],
	          FVandrelCraftResult::Refusal(FName(TEXT("iron_blade")), 0, FName(TEXT("no_craft_host")),
	                                       TEXT("this world does not craft")));
	ASSERT_EQ(Heard->ChatAnswers.size(), 1u);
	EXPECT_EQ(Heard->ChatAnswers[0].Reason, FName(TEXT("no_chat_host")));
	EXPECT_EQ(Heard->ChatAnswers[0].Detail, FString(TEXT("This world does not chat")));
	ASSERT_EQ(Heard->Talks.size(), 3u);
	for (const FVandrelTalkAnswer& Talk : Heard->Talks)
	{
		EXPECT_EQ(Talk, VandrelTalk::MakeRefusal(Npc, 0, FName(TEXT("no_talk_host")),
		                                         TEXT("this world has nobody to talk to")));
	}
	ASSERT_EQ(Heard->Vendors.size(), 2u);
	EXPECT_EQ(Heard->Vendors[0],
	          FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Buy, FName(TEXT("smith")), 0,
	                                        FName(TEXT("no_vendor_host")),
	                                        TEXT("this world has no counter to trade at")));
	EXPECT_EQ(Heard->Vendors[1],
	          FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Sell, FName(TEXT("smith")), 0,
	                                        FName(TEXT("no_vendor_host")),
	                                        TEXT("this world has no counter to trade at")));
	ASSERT_EQ(Heard->Equips.size(), 2u);
	EXPECT_EQ(Heard->Equips[0],
	          FVandrelEquipResult::Refusal(false, Guid, NAME_None, FName(TEXT("no_equip_host")), 0));
	EXPECT_EQ(Heard->Equips[1],
	          FVandrelEquipResult::Refusal(true, Guid, NAME_None, FName(TEXT("no_equip_host")), 0));
	ASSERT_EQ(Heard->Loots.size(), 2u);
	FVandrelLootAnswer Open;
	Open.Act = EVandrelLootAct::Open;
	Open.Reason = FName(TEXT("no_loot_host"));
	Open.Detail = TEXT("nothing in this world can be looted");
	FVandrelLootAnswer Take = Open;
	Take.Act = EVandrelLootAct::Take;
	Take.RollId = 5;
	EXPECT_EQ(Heard->Loots[0], Open);
	EXPECT_EQ(Heard->Loots[1], Take);
	ASSERT_EQ(Heard->Gathers.size(), 1u);
	EXPECT_EQ(Heard->Gathers[0],
	          FVandrelGatherAnswer::Refusal(0, NAME_None, NAME_None, FName(TEXT("no_gather_host")),
	                                        TEXT("Nothing can be gathered in this world.")));
	ASSERT_EQ(Heard->Logouts.size(), 1u);
	EXPECT_EQ(Heard->Logouts[0],
	          FVandrelLogoutAnswer::Make(EVandrelLogoutState::Finished, EVandrelLogoutKind::Exit, 0,
	                                     FName(TEXT("no_logout_host"))));

	// Nothing more came, for the cancelled craft or twice for anything, and the
	// zone said nothing of it: one warning per act, all of them from this
	// controller, and the leave's own line.
	EXPECT_EQ(Heard->Total(), Expected);
	const std::string Log = Zone->Log();
	EXPECT_EQ(CountOf(Log, "LogVandrel: Warning: "), Acts.size()) << Log;
	EXPECT_EQ(CountOf(Log, "LogVandrel: Warning: " + Name + " "), Acts.size()) << Log;
	EXPECT_EQ(
	    CountOf(Log, "LogVandrel: " + Name + ": exit for no character finishes at once: no_logout_host"), 1u)
	    << Log;
	EXPECT_TRUE(Client.Failures.empty());
}

// One client per call: a call that fails its validation is dropped on the
// zone, which names the failed check and closes the sender's connection; the
// client hears nothing but the lost connection, and the zone's game says
// nothing about that player.
TEST_F(VandrelHostlessZone, ACallThatFailsItsValidationDisconnectsTheSenderAndDoesNothingElse)
{
	struct FInvalidCase
	{
		const TCHAR* Player;
		const char* Call;
		std::function<void(AVandrelPlayerController*)> Send;
	};
	const std::vector<FInvalidCase> Cases = {
	    {TEXT("Cast"), "ServerRequestCast",
	     [](AVandrelPlayerController* PC) { PC->ServerRequestCast(64, FVandrelTargetChoice()); }},
	    {TEXT("Chat"), "ServerChat",
	     [](AVandrelPlayerController* PC) { PC->ServerChat(Chat(TEXT("zone"), Repeat(TEXT('x'), 2049))); }},
	    {TEXT("Buy"), "ServerRequestVendorPurchase",
	     [](AVandrelPlayerController* PC)
	     { PC->ServerRequestVendorPurchase(FName(TEXT("smith")), FName(TEXT("nails")), 10001); }},
	    {TEXT("Take"), "ServerRequestLootTake",
	     [](AVandrelPlayerController* PC) { PC->ServerRequestLootTake(nullptr, 0); }},
	    {TEXT("Wear"), "ServerRequestEquip",
	     [](AVandrelPlayerController* PC) { PC->ServerRequestEquip(Guid + TEXT("0"), 0); }},
	    {TEXT("Leave"), "ServerRequestLogout",
	     [](AVandrelPlayerController* PC) { PC->ServerRequestLogout(static_cast<EVandrelLogoutKind>(2)); }},
	};
	for (const FInvalidCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Call);
		FGameClient Client;
		UVandrelTestAnswerListener* Heard = nullptr;
		FString Me;
		AVandrelPlayerController* PC = Join(Client, Case.Player, Heard, Me);
		ASSERT_NE(PC, nullptr);
		const size_t LogStart = Zone->Log().size();
		const size_t Failed =
		    CountOf(Zone->Log(), std::string("net: remote call ") + Case.Call + "_Validate failed");

		Case.Send(PC);
		ASSERT_TRUE(Client.FramesUntil([&] { return !Client.Failures.empty(); })) << Zone->Log();
		EXPECT_EQ(Client.Failures, std::vector<ENetworkFailure::Type>{ENetworkFailure::ConnectionLost});
		ASSERT_TRUE(ZoneLogged(Client,
		                       std::string("LogNet: Error: net: remote call ") + Case.Call +
		                           "_Validate failed for the call from 127.0.0.1:",
		                       Failed + 1))
		    << Zone->Log();
		EXPECT_TRUE(ZoneLogged(Client, std::string("which sent a call of ") + Case.Call +
		                                   " that failed its validation"))
		    << Zone->Log();
		EXPECT_EQ(Heard->Total(), 0);
		// Since the join the zone's game wrote nothing at all.
		const std::string Since = Zone->Log().substr(LogStart);
		EXPECT_EQ(CountOf(Since, "LogVandrel"), 0u) << Since;
		EXPECT_EQ(CountOf(Since, Me.ToUtf8() + " asked"), 0u) << Since;
	}
}
