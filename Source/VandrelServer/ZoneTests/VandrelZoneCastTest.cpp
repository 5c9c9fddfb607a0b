// A cast on the zone server program as the owning client sees it: each press
// of this process's controller goes to the zone as a server call, the zone
// pays the cost from the pawn's pool, and the pool the owner holds follows
// over replication down to 0, where the next press is refused for it.

#include "VandrelCharacter.h"
#include "VandrelZoneOwnClient.h"

#include <algorithm>

namespace
{
using namespace VandrelZoneTests;

const std::string IdOwn = "6b7c1f2e-1111-4a2b-8c3d-0000000000c3";
const FName Stamina(TEXT("stamina"));

// The content fixture's bundle as version 7, knowing one more ability: a cast
// on oneself that costs 20 % of stamina, with no cooldown and no time to cast.
std::string BundleKnowingTheFlare()
{
	std::string Text = FixtureBundleVersion7();
	PrependRows(
	    Text, "\"abilities\": [",
	    R"({"id": "ash_flare", "name": "Ash Flare", "calling_id": "weaver", "description": null, )"
	    R"("cost": 20, "cost_resource": "stamina", "cooldown_ms": 0, "gcd_ms": 0, "cast_time_ms": 0, )"
	    R"("range_m": "3.00", "min_range_m": "0.00", "facing_arc_degrees": null, "intent": "damage", )"
	    R"("target_kind": "self", "is_interruptible": false, "interrupt_lockout_ms": 0, )"
	    R"("pressure_multiplier": "0.000", "effect": {}, "icon_ref": null, "vfx_ref": null, )"
	    R"("required_level": 1},)");
	return Text;
}

class VandrelZoneCast : public FZoneProgramTest
{
};

TEST_F(VandrelZoneCast, TheOwnerSeesItsStaminaSpentDownToNothingOverReplication)
{
	FZoneServices Services;
	Services.Script("tk-own", FFakeAnswer::Json(200, Grant(IdOwn)));
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, BundleKnowingTheFlare()));
	Services.Character->On("GET", "/characters/{}")
	    .Answer(FFakeAnswer::Json(
	        200,
	        R"({"id":")" + IdOwn +
	            R"(","stats":{"health":120,"stamina":150,"focus":30,"weave":30,"armour":10,"damage":8.5},)"
	            R"("stats_version":7,"stats_model":3,"level":3,"calling_id":"weaver"})"));
	Services.Character->On("GET", "/characters/{}/loadout")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"character_id":")" + IdOwn +
	                 R"(","calling_id":"weaver","bar_slots":8,"slots":[{"slot_no":0,"id":"ash_flare",)"
	                 R"("name":"Ash Flare","cost":20,"cost_resource":"stamina","cooldown_ms":0,"gcd_ms":0,)"
	                 R"("cast_time_ms":0,"range_m":3.0,"min_range_m":0.0,"pressure_multiplier":0.0,)"
	                 R"("intent":"damage","target_kind":"self"}]})"));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("reloaded to content version 7")) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-own"), Port));
	AVandrelPlayerController* Controller = nullptr;
	AVandrelCharacter* Pawn = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    Controller = Client.FindController();
		    AVandrelPlayerState* State = Client.FindState(FString(std::string_view(IdOwn)));
		    Pawn = Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
		    return Pawn != nullptr && State != nullptr && State->GetBar().Version > 0 &&
		           Pawn->GetPoolMaximum(Stamina) == 150.f && Pawn->GetPool(Stamina) == 150.f;
	    }))
	    << Zone->Log();
	UVandrelZoneTestCastListener* Listener = NewObject<UVandrelZoneTestCastListener>();
	Controller->OnCastAnswered.AddDynamic(Listener, &UVandrelZoneTestCastListener::HandleCast);
	// A press refused because the last cast had not landed yet; its landing's
	// answer may come after the refusal.
	const auto AnyAlreadyCasting = [&](size_t From)
	{
		return std::any_of(
		    Listener->Answers.begin() + static_cast<std::ptrdiff_t>(From), Listener->Answers.end(),
		    [](const FVandrelCastAnswer& Each) { return Each.Reason == FName(TEXT("already_casting")); });
	};

	// Five casts of 30 each; a press that comes while the last cast is still
	// in flight is refused and pressed again.
	std::vector<float> Seen;
	for (int32 Cast = 1; Cast <= 5; ++Cast)
	{
		const float Expected = 150.f - 30.f * static_cast<float>(Cast);
		size_t Heard = Listener->Answers.size();
		Controller->ServerRequestCast(0, FVandrelTargetChoice());
		ASSERT_TRUE(Client.FramesUntil(
		    [&]
		    {
			    if (Listener->Answers.size() > Heard && AnyAlreadyCasting(Heard))
			    {
				    Heard = Listener->Answers.size();
				    Controller->ServerRequestCast(0, FVandrelTargetChoice());
			    }
			    return Listener->Answers.size() > Heard && Pawn->GetPool(Stamina) == Expected;
		    }))
		    << "cast " << Cast << Zone->Log();
		// The landing's own answer may already have followed the start.
		auto Found = std::find_if(Listener->Answers.rbegin(), Listener->Answers.rend(),
		                          [](const FVandrelCastAnswer& Each)
		                          { return Each.Verdict == EVandrelCastVerdict::Started; });
		ASSERT_NE(Found, Listener->Answers.rend());
		const FVandrelCastAnswer Started = *Found;
		EXPECT_EQ(Started.Spent, 30);
		EXPECT_EQ(Started.PoolAfter, Expected);
		EXPECT_EQ(Started.PoolMax, 150.f);
		Seen.push_back(Pawn->GetPool(Stamina));
	}
	EXPECT_EQ(Seen, (std::vector<float>{120.f, 90.f, 60.f, 30.f, 0.f}));
	EXPECT_EQ(Pawn->GetPoolMaximum(Stamina), 150.f);

	// At 0 the owner is told it cannot pay, and its pool stays empty.
	size_t Heard = Listener->Answers.size();
	Controller->ServerRequestCast(0, FVandrelTargetChoice());
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    if (Listener->Answers.size() > Heard && AnyAlreadyCasting(Heard))
		    {
			    Heard = Listener->Answers.size();
			    Controller->ServerRequestCast(0, FVandrelTargetChoice());
		    }
		    return std::any_of(Listener->Answers.begin() + static_cast<std::ptrdiff_t>(Heard),
		                       Listener->Answers.end(),
		                       [](const FVandrelCastAnswer& Each) {
			                       return Each.Verdict == EVandrelCastVerdict::Refused &&
			                              Each.Reason != FName(TEXT("already_casting"));
		                       });
	    }))
	    << Zone->Log();
	const FVandrelCastAnswer Refused =
	    *std::find_if(Listener->Answers.begin() + static_cast<std::ptrdiff_t>(Heard), Listener->Answers.end(),
	                  [](const FVandrelCastAnswer& Each) {
		                  return Each.Verdict == EVandrelCastVerdict::Refused &&
		                         Each.Reason != FName(TEXT("already_casting"));
	                  });
	EXPECT_EQ(Refused.Reason, FName(TEXT("insufficient_stamina")));
	EXPECT_EQ(Refused.Detail, TEXT("Not enough stamina (0 of 30)"));
	EXPECT_EQ(Pawn->GetPool(Stamina), 0.f);
	Stop(*Zone);
}
} // namespace
