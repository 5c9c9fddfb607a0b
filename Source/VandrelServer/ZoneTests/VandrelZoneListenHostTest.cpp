// A zone hosted by the development program (a listen host) on Dezazar,
// configured against the local back-end as a dedicated zone would be: it
// makes none of the zone-side service clients, so it admits no character. A
// join with a ticket is refused, since nothing could redeem it; a guest let in
// without one (-allowunticketed) plays no character, so every act it makes is
// judged and refused on the zone before any service would be asked (loot,
// with no corpse keeper, is no_loot_host); the people and creatures still
// stand from the back-end's content. The back-end hears nothing but the
// content reads and this test's own sign-in.

#include "UObject/ClassBuilder.h"
#include "VandrelAttackResult.h"
#include "VandrelCraftResult.h"
#include "VandrelCreature.h"
#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherNode.h"
#include "VandrelLootAnswer.h"
#include "VandrelTalkAnswer.h"
#include "VandrelVendorAnswer.h"
#include "VandrelZoneBackendSupport.h"

#include <functional>
#include <sstream>

// Keeps the reason of every answer the guest's controller broadcast, in order.
class UVandrelZoneTestGuestListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelZoneTestGuestListener, UObject)

public:
	std::vector<std::string> Reasons;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Keep(Answer.Reason); }
	void HandleGather(const FVandrelGatherAnswer& Answer) { Keep(Answer.Reason); }
	void HandleEquip(const FVandrelEquipResult& Result) { Keep(Result.Reason); }
	void HandleCraft(const FVandrelCraftResult& Result) { Keep(Result.Reason); }
	void HandleVendor(const FVandrelVendorAnswer& Answer) { Keep(Answer.Reason); }
	void HandleAttack(const FVandrelAttackResult& Result) { Keep(Result.Reason); }
	void HandleLoot(const FVandrelLootAnswer& Answer) { Keep(Answer.Reason); }

private:
	void Keep(FName Reason) { Reasons.push_back(Reason.ToString().ToUtf8()); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelZoneTestGuestListener, VandrelServerZoneTests)
{
	Class.Function(TEXT("HandleTalk"), &UVandrelZoneTestGuestListener::HandleTalk);
	Class.Function(TEXT("HandleGather"), &UVandrelZoneTestGuestListener::HandleGather);
	Class.Function(TEXT("HandleEquip"), &UVandrelZoneTestGuestListener::HandleEquip);
	Class.Function(TEXT("HandleCraft"), &UVandrelZoneTestGuestListener::HandleCraft);
	Class.Function(TEXT("HandleVendor"), &UVandrelZoneTestGuestListener::HandleVendor);
	Class.Function(TEXT("HandleAttack"), &UVandrelZoneTestGuestListener::HandleAttack);
	Class.Function(TEXT("HandleLoot"), &UVandrelZoneTestGuestListener::HandleLoot);
}

namespace
{
using namespace VandrelZoneTests;

class VandrelZoneListenHost : public FZoneBackendTest
{
};

TEST_F(VandrelZoneListenHost, ItAdmitsNoCharacterSoEveryActIsRefusedBeforeAnyServiceIsAsked)
{
	ASSERT_TRUE(StartBackend()) << (Backend != nullptr ? Backend->Output() : std::string());
	FProgram Host("VandrelDev", VANDREL_DEV_EXE, MakeBackendZoneProject(),
	              {"/Game/Maps/Dezazar", "-server", "-Port=0", "-allowunticketed", "-unattended"});
	ASSERT_TRUE(Host.Started());
	ASSERT_TRUE(Host.WaitForLog("VandrelDev ready: map /Game/Maps/Dezazar, listen server")) << Host.Log();
	ASSERT_TRUE(Host.WaitForLog(", listening on UDP port ")) << Host.Log();
	const int Port = ReadyPort(Host.Log());
	ASSERT_GT(Port, 0) << Host.Log();
	// The content client is a player's too: the people and creatures stand.
	ASSERT_TRUE(Host.WaitForLog("people reconciled against content version 7: 2 standing")) << Host.Log();
	ASSERT_TRUE(Host.WaitForLog("zone dezazar: stood up sumphjort (level ")) << Host.Log();

	// A join with a ticket: nothing here can redeem it, so it is refused, and
	// character-service never hears of it.
	FOwnClient Client(FString(VANDREL_PROJECT_DIR "/Content"));
	const std::string Issued = Ticket(Client, "reedsinger@vandrel.test", "local-dev-password", Ysolde);
	ASSERT_FALSE(Issued.empty());
	Client.Open(
	    FString(std::string_view("127.0.0.1:" + std::to_string(Port) + "?Name=Ysolde?ZoneTicket=" + Issued)));
	const auto HostSaid = [&](const std::string& Text)
	{ return Client.FramesUntil([&] { return Host.Log().find(Text) != std::string::npos; }); };
	ASSERT_TRUE(HostSaid("zone dezazar: no admission client on the game instance, so nobody can join"))
	    << Host.Log();

	// A guest without one is let in, playing nobody.
	Client.Open(FString(std::string_view("127.0.0.1:" + std::to_string(Port) + "?Name=Guest")));
	AVandrelPlayerController* Controller = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    Controller = Client.FindController();
		    return Controller != nullptr && Controller->GetPawn() != nullptr;
	    }))
	    << Host.Log();
	ASSERT_TRUE(HostSaid("seating an ANONYMOUS pawn, because -allowunticketed is set")) << Host.Log();
	auto* Heard = NewObject<UVandrelZoneTestGuestListener>();
	Controller->OnTalkAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleTalk);
	Controller->OnGatherAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleGather);
	Controller->OnEquipAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleEquip);
	Controller->OnCraftAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleCraft);
	Controller->OnVendorAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleVendor);
	Controller->OnAttackAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleAttack);
	Controller->OnLootAnswered.AddDynamic(Heard, &UVandrelZoneTestGuestListener::HandleLoot);
	AVandrelGatherNode* Bed = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    for (TActorIterator<AVandrelGatherNode> It(Client.Context->World()); It; ++It)
		    {
			    Bed = *It;
		    }
		    return Bed != nullptr;
	    }));

	// Every act of the zone's, each answered once, in the order pressed.
	const FName Harbourmaster(TEXT("npc_harbourmaster"));
	const FName Counter(TEXT("vend_dezazar_harbour"));
	const FString Ring(TEXT("00000000-0000-4000-8000-000000000105"));
	const std::vector<std::pair<const char*, std::function<void()>>> Acts = {
	    {"not_admitted", [&] { Controller->ServerRequestTalk(Harbourmaster); }},
	    {"not_admitted",
	     [&]
	     {
		     Controller->ServerRequestTalkAct(Harbourmaster, FName(TEXT("q_dezazar_arrival")),
		                                      EVandrelTalkAct::Accept);
	     }},
	    {"not_admitted",
	     [&]
	     {
		     Controller->ServerRequestTalkAct(Harbourmaster, FName(TEXT("q_dezazar_arrival")),
		                                      EVandrelTalkAct::TurnIn);
	     }},
	    {"not_admitted",
	     [&]
	     {
		     Controller->ServerRequestTalkChoice(Harbourmaster, FName(TEXT("choice_fixture")),
		                                         FName(TEXT("opt_first")));
	     }},
	    {"not_admitted", [&] { Controller->ServerRequestGather(Bed); }},
	    {"not_admitted", [&] { Controller->ServerRequestEquip(Ring, -1); }},
	    {"not_admitted", [&] { Controller->ServerRequestUnequip(Ring, -1, -1); }},
	    {"not_admitted", [&] { Controller->ServerRequestCraft(FName(TEXT("rcp_wpn_reed_bow"))); }},
	    {"not_admitted",
	     [&] { Controller->ServerRequestVendorPurchase(Counter, FName(TEXT("mat_reed_fibre")), 1); }},
	    {"not_admitted", [&] { Controller->ServerRequestAttack(FVandrelTargetChoice()); }},
	    {"no_loot_host", [&] { Controller->ServerRequestLoot(nullptr); }},
	};
	for (size_t Index = 0; Index < Acts.size(); ++Index)
	{
		Acts[Index].second();
		ASSERT_TRUE(Client.FramesUntil([&] { return Heard->Reasons.size() > Index; })) << Index << "\n"
		                                                                               << Host.Log();
		EXPECT_EQ(Heard->Reasons[Index], Acts[Index].first) << Index;
	}
	// The guest leaves: a seat with no character departs without a word to character-service.
	Client.Open(TEXT("/Game/Maps/MainMenu"));
	ASSERT_TRUE(HostSaid("player left, 1 now connected")) << Host.Log();
	Host.Signal(SIGINT);
	EXPECT_EQ(Host.WaitForExit(), 0) << Host.Log();

	// The back-end heard the host read the content, and this test sign in and
	// ask for a ticket; nothing of any character's, economy's, the world's,
	// chat's or telemetry's.
	std::istringstream Lines(Backend->Output());
	size_t ContentReads = 0;
	for (std::string Line; std::getline(Lines, Line);)
	{
		if (Line.find(" /api/") == std::string::npos)
		{
			continue;
		}
		const bool bContent = Line.find(" /api/content/") != std::string::npos;
		const bool bOwn =
		    Line.find("POST /api/auth/player/login ") != std::string::npos ||
		    Line.find("POST /api/character/player/characters/" + Ysolde + "/admission ") != std::string::npos;
		ContentReads += bContent ? 1 : 0;
		EXPECT_TRUE(bContent || bOwn) << Line;
	}
	EXPECT_GT(ContentReads, 0u) << Backend->Output();
	const std::string Log = Host.Log();
	for (const char* Refused :
	     {"zone dezazar: talk to npc_harbourmaster by ", "zone dezazar: gather attempt 1 by ",
	      "zone dezazar: craft of rcp_wpn_reed_bow for ", "zone dezazar: attack by "})
	{
		EXPECT_NE(Log.find(Refused), std::string::npos) << Refused << "\n" << Log;
	}
	EXPECT_EQ(Log.find(" was not sent -- "), std::string::npos) << "no act passed the judgement\n" << Log;
}
} // namespace
