#pragma once

// A dedicated zone of the test's own process for the zone's world acts
// (gathers, wears and take-offs, settlements): the seat world's loopback
// back-ends, economy-service beside them, the zone clients of those acts
// configured, the balance rows of gathering served, gather nodes placed in
// the map, and players whose every gather and equip answer is kept.

#include "GameFramework/CharacterMovementComponent.h"
#include "UObject/Object.h"
#include "VandrelCharacter.h"
#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherNode.h"
#include "VandrelSeatWorld.h"

#include <regex>

// Keeps every gather and equip answer a controller broadcast.
class UVandrelServerTestActsListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestActsListener, UObject)

public:
	std::vector<FVandrelGatherAnswer> Gathers;
	std::vector<FVandrelEquipResult> Equips;
	void HandleGather(const FVandrelGatherAnswer& Answer) { Gathers.push_back(Answer); }
	void HandleEquip(const FVandrelEquipResult& Result) { Equips.push_back(Result); }
};

class FVandrelActsWorldTest : public FVandrelSeatWorldTest
{
protected:
	struct FPlayer
	{
		AVandrelPlayerController* Controller = nullptr;
		AVandrelCharacter* Pawn = nullptr;
		UVandrelServerTestActsListener* Listener = nullptr;
	};

	static constexpr double Reach = 300.0;
	static constexpr double Respawn = 60.0;

	void SetUp() override
	{
		FVandrelSeatWorldTest::SetUp();
		Economy = &Fake.AddService("economy");
		std::ofstream(FolderPath("economy.token")) << "tok-economy\n";
	}
	std::string ActsIni() const
	{
		return IniSection("/Script/VandrelNet.VandrelGatherClient", {{"RequestTimeoutSeconds", "2"}}) +
		       IniSection("/Script/VandrelNet.VandrelSettlementClient",
		                  {{"BaseUrl", Economy->GetBaseUrl()},
		                   {"ServiceTokenPath", FolderPath("economy.token")},
		                   {"RequestTimeoutSeconds", "2"}});
	}
	// A dedicated zone serving the gather rows (unless told otherwise) and
	// holding the content version.
	AVandrelGameMode* StartActsZone(bool bGatherRows = true)
	{
		std::vector<std::pair<std::string, std::string>> Rows;
		if (bGatherRows)
		{
			Rows = {{"gather_reach_uu", "300"}, {"gather_respawn_seconds", "60"}};
		}
		ServeContent(Rows);
		return StartSeatZone(ActsIni());
	}

	// A node of NodeId at Where whose first gather tag names Item (no tag when empty).
	AVandrelGatherNode* Node(const TCHAR* NodeId, const FVector& Where,
	                         const TCHAR* Item = TEXT("mat_reed_fibre"))
	{
		auto* Placed =
		    Cast<AVandrelGatherNode>(World->SpawnActor(AVandrelGatherNode::StaticClass(), &Where, nullptr));
		Placed->SetNodeId(FName(NodeId));
		Placed->Tags.Add(FName(TEXT("decor")));
		if (FString(Item).Len() > 0)
		{
			Placed->Tags.Add(FName(*(FString(TEXT("gather:")) + Item)));
		}
		return Placed;
	}

	static void HoldStill(AVandrelCharacter* Pawn)
	{
		UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement();
		Movement->GravityScale = 0.f;
		Movement->MovementMode = MOVE_None;
	}
	void Listen(FPlayer& Player)
	{
		Player.Listener = NewObject<UVandrelServerTestActsListener>();
		Player.Controller->OnGatherAnswered.AddDynamic(Player.Listener,
		                                               &UVandrelServerTestActsListener::HandleGather);
		Player.Controller->OnEquipAnswered.AddDynamic(Player.Listener,
		                                              &UVandrelServerTestActsListener::HandleEquip);
	}
	// A controller whose player state carries CharacterId (none when empty),
	// possessing a pawn at Where unless bPawn is false: what seating leaves,
	// without the seat's reads.
	FPlayer Join(const TCHAR* CharacterId, const FVector& Where, bool bPawn = true)
	{
		FPlayer Player;
		Player.Controller = World->SpawnActor<AVandrelPlayerController>();
		if (AVandrelPlayerState* State = StateOf(Player.Controller);
		    State != nullptr && FString(CharacterId).Len())
		{
			State->SetAdmittedCharacter(CharacterId, TEXT("acct-1"));
		}
		if (bPawn)
		{
			Player.Pawn =
			    Cast<AVandrelCharacter>(World->SpawnActor(AVandrelCharacter::StaticClass(), &Where, nullptr));
			HoldStill(Player.Pawn);
			Player.Controller->Possess(Player.Pawn);
		}
		Listen(Player);
		return Player;
	}
	// A player seated through the real pre-login and login, standing at Where.
	FPlayer SeatAt(const std::string& CharacterId, const FVector& Where)
	{
		FPlayer Player;
		Player.Controller = Seat(CharacterId, "Aria");
		EXPECT_NE(Player.Controller, nullptr);
		if (Player.Controller == nullptr)
		{
			return Player;
		}
		Player.Pawn = Cast<AVandrelCharacter>(Player.Controller->GetPawn());
		EXPECT_NE(Player.Pawn, nullptr);
		if (Player.Pawn != nullptr)
		{
			HoldStill(Player.Pawn);
			Player.Pawn->SetActorLocation(Where);
		}
		Listen(Player);
		return Player;
	}

	static std::string Header(const FFakeRequest& Request, const std::string& Name)
	{
		for (const auto& [Key, Value] : Request.Headers)
		{
			if (Key.size() == Name.size() &&
			    std::equal(Key.begin(), Key.end(), Name.begin(),
			               [](char A, char B) { return std::tolower(A) == std::tolower(B); }))
			{
				return Value;
			}
		}
		return std::string();
	}
	std::string Page() const { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }
	static bool PageHas(const std::string& Page, const std::string& Line)
	{
		return Page.find(Line + "\n") != std::string::npos;
	}

	FLoopbackService* Economy = nullptr;
};
