// The zone server as a whole process with this process as the client that
// joins it (the engine's travel over its real driver), so that what the owning
// client holds can be read: the admitted character on its player state.

#include "VandrelZoneOwnClient.h"

namespace
{
using namespace VandrelZoneTests;

class VandrelZoneOwnClient : public FZoneProgramTest
{
};

TEST_F(VandrelZoneOwnClient, TheOwningClientSeesTheAdmittedCharacterOnItsPlayerState)
{
	FZoneServices Services;
	Services.Script("tk-own", FFakeAnswer::Json(200, Grant("c-own")));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-own"), Port));
	AVandrelPlayerState* State = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    State = Client.FindState(TEXT("c-own"));
		    return State != nullptr && State->GetLook().Revision == 2 && State->GetCharacterLevel() == 3 &&
		           !State->GetAccountId().IsEmpty();
	    }))
	    << Zone->Log();
	EXPECT_EQ(State->GetAccountId(), TEXT("acct-1")) << "the owner hears its account too";
	EXPECT_EQ(State->GetCallingId(), FName(TEXT("weaver")));
	EXPECT_EQ(State->GetPeopleId(), FName(TEXT("rotfolk")));
	EXPECT_EQ(State->GetCharacterLevel(), 3);
	ASSERT_EQ(State->GetLook().Values.Num(), 2);
	EXPECT_EQ(State->GetLook().Values[0].Key, TEXT("base_body"));
	EXPECT_EQ(State->GetLook().Values[0].Text, TEXT("feminine"));
	EXPECT_EQ(State->GetLook().Values[1].Text, TEXT("ash"));
	EXPECT_EQ(State->GetPlayerName(), TEXT("Ysolde")) << "the player is named after the character";
	Stop(*Zone);
	EXPECT_NE(Zone->Log().find("zone dezazar: VandrelPlayerController_0 is playing Ysolde (character c-own)"),
	          std::string::npos)
	    << Zone->Log();
}
} // namespace
