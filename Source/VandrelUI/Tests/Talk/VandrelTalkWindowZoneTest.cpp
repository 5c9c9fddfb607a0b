// The conversation frame in a zone client: a loopback zone in its own world
// whose game mode hosts talk and choices (answering as a zone answers once its
// services have), and a player's game that joins it over 127.0.0.1 with the
// interface up. The interact key at the harbourmaster brings the frame up
// through the display; clicks through the viewport open the quest's page and
// send the accept across the connection, whose answer closes the frame with
// the band's line; Escape closes a frame and gives the input back.

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "EngineUtils.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "InputCoreTypes.h"
#include "NetTestHarness.h"
#include "UObject/ClassBuilder.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelChoiceHost.h"
#include "VandrelContentClient.h"
#include "VandrelHudWidget.h"
#include "VandrelNetTestZone.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPlayerController.h"
#include "VandrelTalkHost.h"
#include "VandrelTalkLines.h"
#include "VandrelTalkWidget.h"
#include "VandrelUITestGame.h"
#include "VandrelUIZoneTestSupport.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The zone's game mode: the harbourmaster offers the arrival quest beside her
// counter; an accept is answered as carried out; every request is recorded.
class AVandrelTalkTestZoneMode : public AGameModeBase, public IVandrelTalkHost, public IVandrelChoiceHost
{
	DECLARE_VANDREL_CLASS(AVandrelTalkTestZoneMode, AGameModeBase)

public:
	void RequestTalk(APlayerController* Requester, FName NpcId) override
	{
		Requests.push_back("talk " + NpcId.ToString().ToUtf8());
		FVandrelTalkAnswer Answer = Greeting(NpcId);
		Answer.VendorId = FName(TEXT("vend_dezazar_harbour"));
		FVandrelTalkEntry Entry;
		Entry.QuestId = FName(TEXT("q_dezazar_arrival"));
		Entry.QuestName = TEXT("What the Tide Left");
		Entry.Offer = EVandrelTalkOffer::Accept;
		Entry.LineKey = VandrelTalk::QuestLineKey(TEXT("offer"), Entry.QuestId);
		Entry.Line = TEXT("Something is out on the flats that should not float.");
		Answer.Entries.Add(Entry);
		Cast<AVandrelPlayerController>(Requester)->ClientTalkAnswered(Answer);
	}
	void RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
	                    EVandrelTalkAct Act) override
	{
		Requests.push_back("act " + NpcId.ToString().ToUtf8() + " " + QuestId.ToString().ToUtf8() +
		                   (Act == EVandrelTalkAct::Accept ? " Accept" : " TurnIn"));
		FVandrelTalkAnswer Answer = Greeting(NpcId);
		Answer.bActed = true;
		Answer.QuestId = QuestId;
		Answer.QuestName = TEXT("What the Tide Left");
		Answer.LineKey = VandrelTalk::QuestLineKey(TEXT("progress"), QuestId);
		Answer.Line = TEXT("Reed first, then we talk.");
		Cast<AVandrelPlayerController>(Requester)->ClientTalkAnswered(Answer);
	}
	void RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId, FName OptionId) override
	{
		(void)Requester;
		Requests.push_back("choice " + NpcId.ToString().ToUtf8() + " " + ChoiceId.ToString().ToUtf8() + " " +
		                   OptionId.ToString().ToUtf8());
	}

	static FVandrelTalkAnswer Greeting(FName NpcId)
	{
		FVandrelTalkAnswer Answer;
		Answer.Attempt = 1;
		Answer.NpcId = NpcId;
		Answer.Name = TEXT("Halla Tideward");
		Answer.LineKey = FName(TEXT("greeting"));
		Answer.Line = TEXT("Name and boat?");
		Answer.Farewell = TEXT("Mind the north flats after dark.");
		return Answer;
	}

	std::vector<std::string> Requests;
};
IMPLEMENT_VANDREL_CLASS(AVandrelTalkTestZoneMode, VandrelUITests)
{
	Class.Implements<IVandrelTalkHost>().Implements<IVandrelChoiceHost>();
}

// The sample content bundle (VandrelHudTestGame.cpp).
std::string HudBundle(const std::vector<std::pair<std::string, std::string>>& Rows);

namespace
{
// A loopback zone of the talk mode and a player's game joined to it, the
// interface up (as the loot and counter zone test joins its own).
struct FTalkZone : FVandrelUIZone
{
	AVandrelTalkTestZoneMode* Mode = nullptr;

	FTalkZone() : FVandrelUIZone(FIntPoint(1920, 1080))
	{
		if (!IsListening())
		{
			return;
		}
		if (UVandrelContentClient* Content = this->Content())
		{
			VandrelContent::ParseBundle(*Content,
			                            FString(std::string_view(HudBundle({{"npc_talk_reach_uu", "500"}}))));
		}
		Mode = UseMode<AVandrelTalkTestZoneMode>();
		Join([&] { return Listener->GetHud() != nullptr; });
	}
};

FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

std::string Shown(UUserWidget* Window, const FString& Name)
{
	const UTextBlock* Block = Window->WidgetTree->FindWidget<UTextBlock>(FName(*Name));
	return Block != nullptr && Block->GetVisibility() != ESlateVisibility::Collapsed
	           ? Block->GetText().ToString().ToUtf8()
	           : "<collapsed>";
}

int32 Lines(const FVandrelUILog& Log, const std::string& Part)
{
	const std::string All = Log.Dump();
	int32 Count = 0;
	for (size_t At = All.find(Part); At != std::string::npos; At = All.find(Part, At + 1))
	{
		++Count;
	}
	return Count;
}
} // namespace

TEST(VandrelTalkWindowZone, TheInteractKeyAtThePersonOpensTheFrameAndAnAcceptCrossesTheConnection)
{
	FTalkZone Zone;
	ASSERT_NE(Zone.OnZone, nullptr) << Zone.Log.Dump();
	UVandrelHudWidget* Hud = Zone.Listener->GetHud();
	ASSERT_NE(Hud, nullptr);
	// The harbourmaster 150 uu in front of the player's pawn on the zone, seen by the client.
	const FVector Here = Zone.OnZone->GetPawn()->GetActorLocation();
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelNpc* Person = Zone.Net->ZoneWorld->SpawnActor<AVandrelNpc>(Here + FVector(150.0, 0.0, 0.0),
	                                                                   FRotator::ZeroRotator, Parameters);
	FVandrelNpcDefinition Row;
	Row.Id = FName(TEXT("npc_harbourmaster"));
	Row.DisplayName = TEXT("Halla Tideward");
	ASSERT_TRUE(Person->InitialiseFromContent(Row));
	ASSERT_TRUE(Zone.StepUntil(
	    [&]
	    {
		    for (TActorIterator<AVandrelNpc> It(Zone.Controller->GetWorld()); It; ++It)
		    {
			    if (It->GetNpcId() == Row.Id)
			    {
				    return true;
			    }
		    }
		    return false;
	    }));
	Zone.Controller->ClearCursorModeFlag();
	Zone.Controller->SetInputMode(FInputModeGameOnly());
	Zone.Controller->bShowMouseCursor = false;

	// The interact key: one talk request; the answer brings the frame up over everything.
	Zone.Controller->HandleInteractKey();
	UVandrelTalkWidget* Frame = nullptr;
	ASSERT_TRUE(
	    Zone.StepUntil([&] { return (Frame = Cast<UVandrelTalkWidget>(Hud->GetOpenTalk())) != nullptr; }))
	    << Zone.Log.Dump();
	EXPECT_EQ(Zone.Mode->Requests, (std::vector<std::string>{"talk npc_harbourmaster"}));
	EXPECT_EQ(Frame->GetViewportZOrder(), 1000);
	for (int32 Slot = 0; Slot < 3; ++Slot)
	{
		EXPECT_EQ(Shown(Frame, FString::Printf(TEXT("TalkRowNumber%d"), Slot)),
		          std::to_string(Slot + 1) + ".");
	}
	EXPECT_EQ(Shown(Frame, TEXT("TalkRowWords0")), "What the Tide Left");
	EXPECT_TRUE(Zone.Controller->bShowMouseCursor);
	Zone.Net->Frames.StepFrames(2);
	EXPECT_TRUE(Frame->IsOpen()) << "the person stands within the reach";

	// Row 2 opens her counter beside the frame.
	Zone.Click(Middle(Frame->WidgetTree->FindWidget<UWidget>(FName(TEXT("TalkRow1")))));
	ASSERT_NE(Hud->GetOpenVendor(), nullptr) << Zone.Log.Dump();
	Zone.Net->Frames.StepFrames(2);
	EXPECT_TRUE(Frame->IsCounterRowLit());

	// Row 1 opens the detail page; ACCEPT sends the act across the connection.
	Zone.Click(Middle(Frame->WidgetTree->FindWidget<UWidget>(FName(TEXT("TalkRow0")))));
	EXPECT_EQ(Frame->GetPageKind(), EVandrelQuestFramePage::Detail);
	Zone.Net->Frames.StepFrames(2);
	Zone.Click(Middle(Frame->WidgetTree->FindWidget<UWidget>(FName(TEXT("AcceptButton")))));
	EXPECT_EQ(Lines(Zone.Log, ": accept sent for q_dezazar_arrival at npc_harbourmaster"), 1);
	ASSERT_TRUE(Zone.StepUntil([&] { return !Frame->IsOpen(); })) << Zone.Log.Dump();
	EXPECT_EQ(Zone.Mode->Requests.back(), "act npc_harbourmaster q_dezazar_arrival Accept");
	EXPECT_EQ(Hud->HudStatusText->GetText().ToString().ToUtf8(), "Quest accepted: What the Tide Left");
	// The act's answer names no counter; the counter the frame opened closes with it.
	EXPECT_EQ(Hud->GetOpenVendor(), nullptr);
	EXPECT_FALSE(Zone.Controller->bShowMouseCursor);

	// Again, then Escape: the frame closes and the input is as it was.
	Zone.Controller->HandleInteractKey();
	ASSERT_TRUE(
	    Zone.StepUntil([&] { return (Frame = Cast<UVandrelTalkWidget>(Hud->GetOpenTalk())) != nullptr; }));
	Zone.Net->Frames.StepFrames(2);
	Frame->SetKeyboardFocus();
	Zone.Press(EKeys::Escape);
	EXPECT_FALSE(Frame->IsOpen());
	EXPECT_FALSE(Zone.Controller->bShowMouseCursor);
	EXPECT_FALSE(Zone.Controller->GetInputMode().bUIInput);

	// Walking the pawn past the reach and the margin closes the next one.
	Zone.Controller->HandleInteractKey();
	ASSERT_TRUE(
	    Zone.StepUntil([&] { return (Frame = Cast<UVandrelTalkWidget>(Hud->GetOpenTalk())) != nullptr; }));
	Zone.OnZone->GetPawn()->SetActorLocation(Person->GetActorLocation() + FVector(0.0, 700.0, 0.0));
	ASSERT_TRUE(Zone.StepUntil([&] { return !Frame->IsOpen(); })) << Zone.Log.Dump();
	EXPECT_EQ(
	    Lines(Zone.Log, ": walked away from npc_harbourmaster (700 uu; the reach 500 and the margin 100)"),
	    1);
}
