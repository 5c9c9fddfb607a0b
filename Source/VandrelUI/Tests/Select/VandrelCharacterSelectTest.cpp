// The character select screen from its Blueprint over the menu map, with the
// real character and content clients reading loopback fakes of their
// services: its rows and lines, the pointer and clicks through the viewport,
// the stage it stands characters on, and Vandrel.Select.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/MapLoader.h"
#include "Framework/Application/SlateApplication.h"
#include "HttpTestFrame.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Misc/FileHelper.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelAccountTestSupport.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelCharacterSelectWidget.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorStage.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelSelectRows.h"
#include "VandrelUITestGame.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace VandrelAccountTest;

// Hears the screen's one event.
class UVandrelSelectListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelSelectListener, UObject)

public:
	// One id per choice, in order. An empty string is the request for a new character.
	TArray<FString> Chosen;
	void HandleChosen(const FString& CharacterId) { Chosen.Add(CharacterId); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelSelectListener, VandrelUITests)
{
	Class.Function(TEXT("HandleChosen"), &UVandrelSelectListener::HandleChosen);
}

namespace
{
// The path as the fake sees it: the prefix that the fixture puts in BaseUrl, then the part the
// client adds. This is why "content" comes twice in the next one.
const char* const RosterPath = "/api/character/player/characters";
const char* const CreationPath = "/api/content/content/creation";

// Sedge's look is confirmed, Wren's is owed (null), Tamsin's roster row says nothing of it.
const std::string ThreeCharacters =
    R"({"limit":8,"characters":[)"
    R"({"id":"c-1","name":"Sedge","calling_id":"vaktare","people_id":"savfolk","level":3,)"
    R"("appearance_confirmed_at":"2026-11-02T10:00:00Z"},)"
    R"({"id":"c-2","name":"Wren","calling_id":"vaktare","people_id":"savfolk","level":3,"appearance_confirmed_at":null},)"
    R"({"id":"c-3","name":"Tamsin","calling_id":"strider","people_id":"rotfolk","level":7}]})";

// The Tearers' people is written in another letter case than the side's id.
const std::string CreationCatalogue =
    R"({"version":4,"peoples":[)"
    R"({"id":"savfolk","name":"Savfolk","faction_id":"vavarna","mesh_ref":"/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"},)"
    R"({"id":"rotfolk","name":"Rotfolk","faction_id":"RIVARNA","mesh_ref":null}],)"
    R"("callings":[{"id":"vaktare","name":"Warden"},{"id":"strider"}]})";

// Builds a roster of Count rows with ids "c-1", "c-2" and so on. The rows carry no calling and say
// nothing about their look, so their labels hold a name and a level. A Count of 0 gives an empty
// array, and Limit need not be as large as Count.
std::string RosterOf(int Count, int Limit)
{
	std::string Text = R"({"limit":)" + std::to_string(Limit) + R"(,"characters":[)";
	for (int Row = 0; Row < Count; ++Row)
	{
		// The std::string around the literal makes the plus signs join text, as two plain literals
		// could not be added.
		Text += (Row > 0 ? "," : "") + std::string(R"({"id":"c-)") + std::to_string(Row + 1) +
		        R"(","name":"Hero )" + std::to_string(Row + 1) + R"(","people_id":"savfolk","level":2})";
	}
	return Text + "]}";
}

// The exact separator of a row's label, an em dash with two spaces on each side.
FString Dash(const TCHAR* Name, const TCHAR* Level)
{
	return FString(Name) + TEXT("  \u2014  ") + Level;
}

// Reads the geometry of the last layout, so the widget must have been through a frame since it
// went up. Open runs that frame.
FVector2D CentreOf(const UWidget* Widget)
{
	const FSlateRect Box = Widget->GetCachedGeometry().GetLayoutBoundingRect();
	return FVector2D((Box.Left + Box.Right) * 0.5, (Box.Top + Box.Bottom) * 0.5);
}

bool Collapsed(const UWidget* Widget)
{
	return Widget->GetVisibility() == ESlateVisibility::Collapsed;
}
} // namespace

TEST(VandrelSelectRules, TheRowToStandIsTheHoveredOneInsideTheRosterElseTheFirst)
{
	struct FCase
	{
		int32 Count, Hovered, Want;
	};
	// Any index outside the roster counts as no hover, so {2, 2} and {2, -3} both stand row 0. An
	// empty roster gives -1, even with row 2 hovered.
	for (const FCase& Case : {FCase{0, -1, -1}, FCase{0, 2, -1}, FCase{3, -1, 0}, FCase{3, 2, 2},
	                          FCase{3, 0, 0}, FCase{2, 5, 0}, FCase{2, -3, 0}, FCase{2, 2, 0}})
	{
		EXPECT_EQ(VandrelSelect::RowToStand(Case.Count, Case.Hovered), Case.Want)
		    << Case.Count << " " << Case.Hovered;
	}
}

TEST(VandrelSelectRules, ARowSaysTheNameTheCallingsNameAndTheLevelAndWhetherALookIsOwed)
{
	TArray<FVandrelCatalogueEntry> Callings;
	// The reference is used up within the statement, because the next entry added may move the
	// array's storage.
	Callings.Emplace_GetRef().Id = TEXT("vaktare");
	Callings.Last().Name = TEXT("Warden");
	// Left without a name on purpose: its row must say "Level 3" and not show the id.
	Callings.Emplace_GetRef().Id = TEXT("strider");
	struct FCase
	{
		const TCHAR* CallingId;
		bool bCatalogue;
		const TCHAR* Want;
	};
	// Calling ids match without regard to letter case. With no catalogue yet, no name, no id or an
	// unknown id, the line falls back to the level alone.
	for (const FCase& Case :
	     {FCase{TEXT("vaktare"), true, TEXT("Warden, level 3")},
	      FCase{TEXT("VAKTARE"), true, TEXT("Warden, level 3")},
	      FCase{TEXT("vaktare"), false, TEXT("Level 3")}, FCase{TEXT("strider"), true, TEXT("Level 3")},
	      FCase{TEXT(""), true, TEXT("Level 3")}, FCase{TEXT("unheard"), true, TEXT("Level 3")}})
	{
		const TArray<FVandrelCatalogueEntry> Held =
		    Case.bCatalogue ? Callings : TArray<FVandrelCatalogueEntry>();
		EXPECT_EQ(VandrelUI::FormatLevelLine(Held, Case.CallingId, 3).ToString(), Case.Want)
		    << FString(Case.CallingId).ToUtf8();
	}
	// The level is formatted as a number for reading, with a separator between the thousands.
	EXPECT_EQ(VandrelUI::FormatLevelLine(Callings, TEXT("vaktare"), 1500).ToString(),
	          TEXT("Warden, level 1,500"));

	struct FOwed
	{
		bool bKnown;
		const TCHAR* At;
		bool bOwed;
	};
	// A look is owed only when the roster mentions the confirmation and leaves it empty. If it
	// says nothing, bLookConfirmKnown is false and the player is not asked.
	for (const FOwed& Case : {FOwed{true, TEXT(""), true}, FOwed{true, TEXT("2026-11-02T10:00:00Z"), false},
	                          FOwed{false, TEXT(""), false}})
	{
		FVandrelCharacterSummary Entry;
		Entry.Name = TEXT("Sedge");
		Entry.CallingId = TEXT("vaktare");
		Entry.Level = 3;
		Entry.bLookConfirmKnown = Case.bKnown;
		Entry.LookConfirmedAt = Case.At;
		EXPECT_EQ(Entry.NeedsLookChoice(), Case.bOwed);
		const FString Line = VandrelUI::AddChooseYourLook(VandrelUI::FormatSelectRowLine(Entry, Callings),
		                                                  Entry.NeedsLookChoice())
		                         .ToString();
		EXPECT_EQ(Line, Dash(TEXT("Sedge"), TEXT("Warden, level 3")) +
		                    (Case.bOwed ? TEXT("   (Choose your look)") : TEXT("")));
	}
}

class VandrelCharacterSelect : public testing::Test
{
protected:
	// Scripts the answers and points the three clients at the fakes before any game exists, since
	// the clients are made along with the game instance.
	VandrelCharacterSelect() : Auth(Fake, "auth"), Character(Fake, "character"), Content(Fake, "content")
	{
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, "acct-a")));
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, ThreeCharacters));
		Content.Set("GET", CreationPath, FFakeAnswer::Json(200, CreationCatalogue));
		Configure(UVandrelAuthClient::ConfigSection, Auth.BaseUrl() + TEXT("/api/auth"));
		Configure(UVandrelCharacterClient::ConfigSection, Character.BaseUrl() + TEXT("/api/character"));
		Configure(UVandrelContentClient::ConfigSection, Content.BaseUrl() + TEXT("/api/content"));
		// The class default object holds config values read earlier. Without the reload, a
		// character client made later would start from the old address.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	~VandrelCharacterSelect() override
	{
		// Screens still up leave now, while their game instance is there to unbind from.
		if (Game != nullptr)
		{
			TArray<UUserWidget*> Up;
			UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game->World, Up, UUserWidget::StaticClass(), true);
			for (UUserWidget* Each : Up)
			{
				Each->RemoveFromParent();
			}
		}
		// The game goes before the addresses are put back, so no client is left running when the
		// config changes under it.
		Game.reset();
		for (const TPair<FString, FString>& Each : Saved)
		{
			GConfig->SetString(*Each.Key, TEXT("BaseUrl"), Each.Value, GGameIni);
		}
		// Brings the class default object back in line with the restored config, so later tests in
		// this process do not reach for a fake that has gone.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	}
	// Call it once per section. A second call would save the fake's address over the original, and
	// the destructor would put that one back.
	void Configure(const TCHAR* Section, const FString& Url)
	{
		FString Old;
		GConfig->GetString(Section, TEXT("BaseUrl"), Old, GGameIni);
		Saved.Add(Section, Old);
		GConfig->SetString(Section, TEXT("BaseUrl"), Url, GGameIni);
	}

	// The game on the menu map, signed in, its roster read.
	void Start()
	{
		Game = std::make_unique<FVandrelUITestGame>(FIntPoint(1920, 1080));
		FMapData Data;
		FString Error;
		ASSERT_TRUE(FMapLoader::LoadMapData(TEXT("/Game/Maps/MainMenu"), Data, Error)) << Error.ToUtf8();
		ASSERT_TRUE(FMapLoader::SpawnActors(Game->World, Data, Error)) << Error.ToUtf8();
		Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->LogInAsPlayer(TEXT("reed@vandrel.test"),
		                                                                      TEXT("pw"));
		// The roster belongs to the signed-in account, so the session has to be there before
		// ReadRoster asks for it.
		ASSERT_TRUE(FHttpTestFrame::TickUntil(
		    [&] { return Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->HasPlayerSession(); }));
		ReadRoster();
	}
	// Waits for the read to end, not for it to succeed, so the test with a failing answer can use
	// it too.
	void ReadRoster()
	{
		Characters()->Refresh();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Characters()->IsRosterInFlight(); }));
	}
	// Replaces the scripted roster and reads it at once. A screen that is up has heard the change
	// by the time this returns.
	void Answer(const std::string& Roster)
	{
		Character.Set("GET", RosterPath, FFakeAnswer::Json(200, Roster));
		ReadRoster();
	}
	// Looks the client up on each call instead of keeping a pointer, because some tests replace or
	// drop Game.
	UVandrelCharacterClient* Characters() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelCharacterClient>();
	}
	UVandrelContentClient* ContentClient() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelContentClient>();
	}

	// Puts the screen up as the main menu would and lays it out. It returns a value, so it cannot
	// use fatal assertions, and callers check the result for null themselves.
	UVandrelCharacterSelectWidget* Open()
	{
		UClass* Class = StaticLoadClass(UVandrelCharacterSelectWidget::StaticClass(), nullptr,
		                                UVandrelCharacterSelectWidget::BlueprintClassPath);
		EXPECT_NE(Class, nullptr);
		Screen = CreateWidget<UVandrelCharacterSelectWidget>(Game->PC, TSubclassOf<UUserWidget>(Class));
		if (Screen != nullptr)
		{
			// Bound before the screen goes up, so no choice can be missed.
			Listener = NewObject<UVandrelSelectListener>();
			Screen->OnCharacterChosen.AddDynamic(Listener, &UVandrelSelectListener::HandleChosen);
			Screen->AddToViewport(0);
			// The main menu around the screen gives the interface the pointer.
			FInputModeUIOnly Mode;
			Mode.SetWidgetToFocus(Screen);
			Game->PC->SetInputMode(Mode);
			// One frame gives the widgets their geometry, without which Click and Point would have
			// no position to aim at.
			Game->Frame();
		}
		return Screen;
	}
	bool CatalogueLanded()
	{
		return FHttpTestFrame::TickUntil(
		    [&] { return ContentClient()->GetCatalogueState() == EVandrelServiceState::Reachable; });
	}
	// Row must be 0 to 7, as RowLabel returns null outside that range.
	FString Label(int32 Row) const { return Screen->RowLabel(Row)->GetText().ToString(); }
	FString Text(const UTextBlock* Block) const { return Block->GetText().ToString(); }
	// Goes through Slate's own mouse events, so hit testing and hover take part. The pointer moves
	// first, which hovers the widget, and a frame passes between press and release as with a real
	// click.
	void Click(const UWidget* Widget)
	{
		const FVector2D At = CentreOf(Widget);
		FSlateApplication& App = FSlateApplication::Get();
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	void Point(const FVector2D& At)
	{
		FSlateApplication& App = FSlateApplication::Get();
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		Game->Frame();
	}
	// Counts the stage lines of this one screen, "stands nobody" included. Tests compare the count
	// before and after a step, since opening the screen already stands someone.
	int32 StandLines() const
	{
		return Log.Capture.CountContaining(Screen->GetName() + TEXT(": the select stage stands "));
	}

	// Declared first, so it is made before the other members and destroyed after them.
	FVandrelUILog Log;
	// Has to be declared above the three services, which are constructed with a reference to it.
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Character;
	FScriptedService Content;
	TMap<FString, FString> Saved;
	std::unique_ptr<FVandrelUITestGame> Game;
	// Plain pointers that do not keep their objects alive. They are good only while Game holds the
	// world that the screen is in.
	UVandrelCharacterSelectWidget* Screen = nullptr;
	UVandrelSelectListener* Listener = nullptr;
};

TEST_F(VandrelCharacterSelect, RowsNameTheCallingOnceTheCatalogueLandsAndNeverItsId)
{
	// Held from before the start, so that the labels can be read while the catalogue is still
	// missing.
	Content.Hold(CreationPath);
	Start();
	ASSERT_NE(Open(), nullptr);
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": character select ready")), 1) << Log.Dump();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Content.Requests(CreationPath).size() == 1; }))
	    << "the screen asks for the catalogue when the content client holds no callings";
	// The calling is known by its id at this point, but the label leaves it out until there is a
	// name to show.
	EXPECT_EQ(Label(0), Dash(TEXT("Sedge"), TEXT("Level 3")));
	EXPECT_EQ(Label(1), Dash(TEXT("Wren"), TEXT("Level 3")) + TEXT("   (Choose your look)"));
	EXPECT_EQ(Label(2), Dash(TEXT("Tamsin"), TEXT("Level 7")));
	Content.Release(CreationPath);
	ASSERT_TRUE(CatalogueLanded());
	Game->Frame();
	EXPECT_EQ(Label(0), Dash(TEXT("Sedge"), TEXT("Warden, level 3")));
	EXPECT_EQ(Label(1), Dash(TEXT("Wren"), TEXT("Warden, level 3")) + TEXT("   (Choose your look)"));
	EXPECT_EQ(Label(2), Dash(TEXT("Tamsin"), TEXT("Level 7"))) << "a calling without a name is never its id";
	for (int32 Row = 0; Row < UVandrelCharacterSelectWidget::RowCount; ++Row)
	{
		ASSERT_NE(Screen->RowButton(Row), nullptr) << Row;
		ASSERT_NE(Screen->RowLabel(Row), nullptr) << Row;
		// Three characters fill rows 0 to 2. The other buttons exist but are collapsed, so they
		// take neither space nor clicks.
		EXPECT_EQ(Collapsed(Screen->RowButton(Row)), Row >= 3) << Row;
	}
	// Rows are found by number in their order, and nothing lies past the eight.
	EXPECT_EQ(Screen->RowButton(0), Screen->Row0);
	EXPECT_EQ(Screen->RowButton(7), Screen->Row7);
	EXPECT_EQ(Screen->RowLabel(7), Screen->Row7Label);
	EXPECT_NE(Screen->RowButton(6), Screen->RowButton(7));
	for (const int32 Past : {8, -1})
	{
		EXPECT_EQ(Screen->RowButton(Past), nullptr) << Past;
		EXPECT_EQ(Screen->RowLabel(Past), nullptr) << Past;
	}
	EXPECT_EQ(Text(Screen->RosterText), TEXT("3 of 8 characters"));
	EXPECT_EQ(Text(Screen->StatusText), TEXT("Choose who you are playing."));
	EXPECT_TRUE(Screen->NewCharacterButton->GetIsEnabled());
	// The catalogue's arrival and the redraw that follows must not make the screen ask again.
	EXPECT_EQ(Content.Requests(CreationPath).size(), 1u);
}

TEST_F(VandrelCharacterSelect, ThePointerStandsTheRowItIsOverOnceAndAClickChoosesIt)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(CatalogueLanded());
	Game->Frame();
	AVandrelCreatorStage* Stage = Screen->GetStage();
	ASSERT_NE(Stage, nullptr);
	EXPECT_EQ(Game->PC->GetViewTarget(), Stage);
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT("c-1")) << "nothing hovered stands the first";

	// Standing the first character has already logged a line, so the checks below compare against
	// this count.
	const int32 Before = StandLines();
	const FSlateRect Box = Screen->Row2->GetCachedGeometry().GetLayoutBoundingRect();
	Point(CentreOf(Screen->Row2));
	EXPECT_EQ(StandLines(), Before + 1) << Log.Dump();
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT("c-3"));
	// Rows count from 0 in the log, so row 2 of 3 is the last one. Tamsin's people has no mesh,
	// which leads to the pawn's fallback body, and its side is written "RIVARNA" in the catalogue,
	// so finding the Tearers' side shows that letter case does not matter.
	EXPECT_EQ(Log.Capture.CountContaining(
	              Screen->GetName() + TEXT(": the select stage stands Tamsin (row 2 of 3, people 'rotfolk', "
	                                       "Tearers' side) as the pawn's fallback, look plan ")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Log.Count(TEXT("creator stage: the Tearers' side of the set, 3 actor(s) shown")), 1);
	// Moves to a corner of the same row. The pointer moved but the hovered row did not change, so
	// nobody is stood anew.
	Point(FVector2D(Box.Left + 4.0, Box.Top + 4.0));
	EXPECT_EQ(StandLines(), Before + 1) << "the row already hovered stands nothing again";

	Click(Screen->Row1);
	ASSERT_EQ(Listener->Chosen.Num(), 1);
	EXPECT_EQ(Listener->Chosen[0], TEXT("c-2"));
	EXPECT_EQ(Log.Count(TEXT("character select: chose Wren (c-2)")), 1);
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT("c-2")) << "the click's pointer hovered it first";

	Click(Screen->NewCharacterButton);
	ASSERT_EQ(Listener->Chosen.Num(), 2);
	// The same event serves both buttons, with an empty id meaning a new character.
	EXPECT_EQ(Listener->Chosen[1], TEXT(""));
	EXPECT_EQ(Log.Count(TEXT("character select: asked for a new character")), 1);

	// A row past the roster chooses nothing.
	Screen->HandleRow5();
	EXPECT_EQ(Log.Warnings(TEXT("character select: row 5 was clicked and the roster has 3 entries")), 1);
	EXPECT_EQ(Listener->Chosen.Num(), 2);
}

TEST_F(VandrelCharacterSelect, TheRosterDecidesTheRowsTheCountAndNewCharacterAndAShrunkRosterStandsTheFirst)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(CatalogueLanded());
	// Calls the handler directly, so the hover does not depend on where the pointer is.
	Screen->HandleRow2Hovered();
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT("c-3"));
	Answer(RosterOf(2, 8));
	// The hover is kept as a number even though row 2 no longer has a character. RowToStand(2, 2)
	// is 0, which is why c-1 stands.
	EXPECT_EQ(Screen->GetHoveredRow(), 2) << "the hovered row survives the change";
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT("c-1"))
	    << "a roster shrunk under the hover stands the first";

	struct FCase
	{
		int Count, Limit;
		bool bEnabled;
		const TCHAR* Roster;
	};
	// New Character is disabled once the count reaches the limit, 8 of 8. A limit of 0 does not
	// count as a limit, so 8 of 0 stays enabled. The 9 of 12 case has more characters than the
	// screen has rows.
	for (const FCase& Case :
	     {FCase{8, 8, false, TEXT("8 of 8 characters")}, FCase{8, 0, true, TEXT("8 of 0 characters")},
	      FCase{7, 8, true, TEXT("7 of 8 characters")}, FCase{9, 12, true, TEXT("9 of 12 characters")}})
	{
		Answer(RosterOf(Case.Count, Case.Limit));
		EXPECT_EQ(Screen->NewCharacterButton->GetIsEnabled(), Case.bEnabled)
		    << Case.Count << " " << Case.Limit;
		EXPECT_EQ(Text(Screen->RosterText), Case.Roster);
		for (int32 Row = 0; Row < UVandrelCharacterSelectWidget::RowCount; ++Row)
		{
			EXPECT_EQ(Collapsed(Screen->RowButton(Row)), Row >= Case.Count) << Row;
		}
	}
	// Only the roster of 9 goes past the eight rows, so one warning is expected from the whole
	// loop.
	EXPECT_EQ(Log.Warnings(
	              TEXT("character select: 9 characters and 8 rows, so 1 cannot be chosen from this screen")),
	          1)
	    << Log.Dump();

	// Empty: nobody stands, on the Weavers' side.
	Answer(RosterOf(0, 8));
	// Row 2 is still hovered here, but with no entries RowToStand gives -1 and the stage clears
	// its body.
	EXPECT_EQ(Text(Screen->StatusText), TEXT("There is nothing to play as yet."));
	EXPECT_EQ(Text(Screen->RosterText), TEXT("0 of 8 characters"));
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT(""));
	EXPECT_EQ(Screen->GetStage()->GetBodyMesh(), nullptr);
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": the select stage stands nobody (an empty roster)")), 1);

	// Unreadable: the reason, no rows, no count.
	Character.Set("GET", RosterPath, FFakeAnswer::Json(500, R"({"error":"down"})"));
	ReadRoster();
	ASSERT_EQ(Characters()->GetState(), EVandrelCharacterListState::Unavailable);
	EXPECT_EQ(Text(Screen->StatusText),
	          TEXT("Your characters could not be read: ") + Characters()->GetLastFailure());
	// The line above would also match if the client gave no reason, so the reason itself is
	// checked too.
	EXPECT_FALSE(Characters()->GetLastFailure().IsEmpty());
	EXPECT_EQ(Text(Screen->RosterText), TEXT(""));
	for (int32 Row = 0; Row < UVandrelCharacterSelectWidget::RowCount; ++Row)
	{
		EXPECT_TRUE(Collapsed(Screen->RowButton(Row))) << Row;
	}
}

TEST_F(VandrelCharacterSelect, DestructGivesTheViewBackAndHearsNeitherClientAgain)
{
	Start();
	// Taken before the screen opens, because opening moves the view to the stage.
	AActor* Before = Game->PC->GetViewTarget();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(CatalogueLanded());
	// A weak pointer can be asked after the screen has gone whether the stage went with it,
	// without keeping the stage alive.
	TWeakObjectPtr<AVandrelCreatorStage> Stage = Screen->GetStage();
	ASSERT_TRUE(Stage.IsValid());
	Screen->RemoveFromParent();
	Game->Frame();
	EXPECT_EQ(Game->PC->GetViewTarget(), Before);
	EXPECT_FALSE(Stage.IsValid());
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": select stage destroyed with the screen")), 1);
	// Counts all lines that name the screen, whatever they say. Both clients then change once
	// more, and a handler still bound would log and raise the count.
	const int32 Ready = Log.Capture.CountContaining(Screen->GetName());
	ReadRoster();
	ContentClient()->SetCatalogueState(EVandrelServiceState::Reachable);
	EXPECT_EQ(Log.Capture.CountContaining(Screen->GetName()), Ready) << "a handler ran after destruct";
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT(""));
}

// The order a process ends in: the game instance shut down and destroyed
// with the screen still up, then the world collected with the screen in it.
// The screen's destruction unbinds from the clients it bound, which went with
// their instance, and never looks the freed instance up through the world.
TEST_F(VandrelCharacterSelect, AScreenStillUpWhenItsGameInstanceGoesLeavesWithItsWorldUntouched)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(CatalogueLanded());
	// Copied now, as the log is searched for it after the screen has been destroyed.
	const FString Name = Screen->GetName();
	const TWeakObjectPtr<UVandrelCharacterSelectWidget> Held(Screen);
	const TWeakObjectPtr<UVandrelCharacterClient> Client(Characters());
	// The fixture's pointer would dangle once Game is reset, so it is cleared first.
	Screen = nullptr;
	Game.reset();
	EXPECT_FALSE(Held.IsValid());
	EXPECT_FALSE(Client.IsValid());
	EXPECT_EQ(Log.Count(Name + TEXT(": character select ready")), 1);
}

TEST_F(VandrelCharacterSelect, WithoutACharacterClientTheScreenSaysSoAndShowsNoRows)
{
	Start();
	// A game instance as a zone makes it: no character client, a content client.
	UGameInstance* Zone = NewObject<UGameInstance>();
	// The flavour decides which subsystems Init creates. It is set back straight after, so that
	// the rest of the test runs as a normal client.
	SetProcessFlavour(EProcessFlavour::DedicatedServer);
	Zone->Init();
	SetProcessFlavour(EProcessFlavour::Development);
	ASSERT_EQ(Zone->GetSubsystem<UVandrelCharacterClient>(), nullptr);
	// The screen finds its clients through the world's game instance, so the swap has to surround
	// Open. The original goes back right after, because the fixture's teardown and the rest of the
	// game expect it.
	Game->World->SetGameInstance(Zone);
	ASSERT_NE(Open(), nullptr);
	Game->World->SetGameInstance(Game->GameInstance);
	EXPECT_GE(Log.Errors(TEXT("character select: no UVandrelCharacterClient, so there is no roster to show")),
	          1);
	EXPECT_EQ(Text(Screen->StatusText), TEXT("This build cannot read your characters. See the log."));
	for (int32 Row = 0; Row < UVandrelCharacterSelectWidget::RowCount; ++Row)
	{
		EXPECT_TRUE(Collapsed(Screen->RowButton(Row))) << Row;
	}
	EXPECT_EQ(Screen->GetStoodCharacterId(), TEXT(""));
	// A row handler that runs without a roster must choose nobody and must not reach for the
	// missing client.
	Screen->HandleRow0();
	EXPECT_TRUE(Listener->Chosen.IsEmpty());
	// The screen leaves before Zone shuts down, while the content client it got from there still
	// exists.
	Screen->RemoveFromParent();
	Zone->Shutdown();
}

TEST_F(VandrelCharacterSelect,
       TheCommandPutsTheScreenUpAtItsOrderWithTheInterfacesInputAndSaysWhyWhenItCannot)
{
	Start();
	TSharedRef<SViewport> Viewport = UE::UI::GetOrCreateViewportWidget(Game->Viewport);
	UUserWidget* Below = CreateWidget<UUserWidget>(Game->PC);
	UUserWidget* Above = CreateWidget<UUserWidget>(Game->PC);
	// 999 and 1001 lie on either side of the command's screen, so its place in the viewport's
	// contents gives its order away.
	Below->AddToViewport(999);
	Above->AddToViewport(1001);
	Game->PC->ConsoleCommand(TEXT("Vandrel.Select"));
	Game->PC->ConsoleCommand(TEXT("Vandrel.Select"));
	Game->Frame();
	const TArray<TSharedRef<SWidget>> Contents = Viewport->GetContents();
	// Two plain widgets and one screen per command: a second command adds another screen instead
	// of replacing the first.
	ASSERT_EQ(Contents.Num(), 4);
	EXPECT_EQ(&Contents[0].Get(), &Below->TakeWidget().Get());
	EXPECT_EQ(&Contents[3].Get(), &Above->TakeWidget().Get());
	EXPECT_EQ(Log.Capture.CountContaining(TEXT(": character select ready")), 2);
	const FInputModeState& Mode = Game->PC->GetInputMode();
	EXPECT_FALSE(Mode.bGameInput);
	EXPECT_TRUE(Mode.bUIInput);
	EXPECT_EQ(Mode.MouseLockMode, EMouseLockMode::DoNotLock);
	EXPECT_TRUE(Game->PC->bShowMouseCursor);
	EXPECT_TRUE(Cast<UVandrelCharacterSelectWidget>(Mode.WidgetToFocus.Get()) != nullptr);

	// A world without a local player has nobody to own the screen, so the command logs an error
	// and stops there.
	UWorld* Empty = Game->MakeWorld(NM_Standalone);
	VandrelConsole::ShowSelect(Empty);
	EXPECT_EQ(Log.Errors(TEXT("Vandrel.Select: no local player controller in this world")), 1);
}

// In a process of its own: a class once loaded stays known for the process,
// so after any test that showed the screen the bare folder would still find it.
TEST(VandrelSelectCommandDeathTest, WithoutItsBlueprintTheCommandSaysWhereToMakeOneAndShowsNothing)
{
	// The threadsafe style runs the test binary again for the child, where a plain fork would
	// inherit the classes this process has already loaded.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    // Removed however the child ends.
		    struct FBareContent
		    {
			    // The process id keeps runs that happen side by side out of each other's folder.
			    std::filesystem::path Path = std::filesystem::temp_directory_path() /
			                                 ("vandrel-select-bare-" + std::to_string(::getpid()));
			    // std::exit does not destroy local objects. The inner braces close before it is
			    // called, so this destructor and those of the game and the log have run by then.
			    ~FBareContent() { std::filesystem::remove_all(Path); }
		    };
		    int Failures = 0;
		    {
			    FBareContent Content;
			    std::filesystem::create_directories(Content.Path / "UI");
			    FVandrelUILog Log;
			    FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Standalone,
			                            FString(std::string_view(Content.Path.string())));
			    Failures += Game.PC == nullptr;
			    if (Game.PC != nullptr)
			    {
				    Game.PC->ConsoleCommand(TEXT("Vandrel.Select"));
			    }
			    Failures +=
			        Log.Errors(TEXT("Vandrel.Select: no widget at /Game/UI/WBP_VandrelCharacterSelect -- "
			                        "run game/Scripts/make-widget-blueprints")) != 1;
			    Failures += UE::UI::GetOrCreateViewportWidget(Game.Viewport)->GetContents().Num() != 0;
			    if (Failures != 0)
			    {
				    // The parent learns little more than the exit code, so the child prints its
				    // log when something failed.
				    std::fprintf(stderr, "%s\n", Log.Dump().c_str());
			    }
		    }
		    std::exit(Failures == 0 ? 0 : 1);
	    },
	    testing::ExitedWithCode(0), "");
}

TEST_F(VandrelCharacterSelect, TheMainMenuShowsTheScreenAndHearsWhoIsChosen)
{
	// Does not use Start: here the main menu has to react to the map load and to the sign-in by
	// itself.
	Game = std::make_unique<FVandrelUITestGame>(FIntPoint(1920, 1080));
	// Stands in for the engine's notice that a map has loaded, at which the menu shell puts up the
	// menu.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game->World);
	UVandrelMainMenuWidget* Menu =
	    Cast<UVandrelMainMenuWidget>(Game->GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
	ASSERT_NE(Menu, nullptr);
	Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->LogInAsPlayer(TEXT("reed@vandrel.test"),
	                                                                      TEXT("pw"));
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&] { return Menu->GetCurrentScreen() == EVandrelMenuScreen::CharacterSelect; }))
	    << Log.Dump();
	// Stored in the fixture's own member, so that helpers such as Click's targets and
	// CatalogueLanded's callers work on the menu's screen as they do on one from Open.
	Screen = Cast<UVandrelCharacterSelectWidget>(Menu->GetScreenWidget());
	ASSERT_NE(Screen, nullptr) << "the menu's Blueprint names the select screen's class";
	ASSERT_TRUE(CatalogueLanded()) << Log.Dump();
	Game->Frame();
	EXPECT_EQ(Game->PC->GetViewTarget(), Screen->GetStage());
	Click(Screen->Row1);
	// The menu itself is bound to the screen's event here, as no listener of this test is.
	EXPECT_EQ(Menu->GetChosenCharacterId(), TEXT("c-2"));
	EXPECT_NE(Menu->GetCurrentScreen(), EVandrelMenuScreen::CharacterSelect);
	// Choosing a character moves the menu on, which removes the screen and so takes its stage
	// down.
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": select stage destroyed with the screen")), 1)
	    << Log.Dump();
	EXPECT_EQ(Screen->GetStage(), nullptr);
	EXPECT_EQ(Cast<AVandrelCreatorStage>(Game->PC->GetViewTarget()), nullptr) << "the view went back";
}

TEST_F(VandrelCharacterSelect, ACaptureRosterFileStandsInForTheAccountsAndAnUnreadableOneLeavesTheRealRoster)
{
	const std::filesystem::path File = std::filesystem::temp_directory_path() /
	                                   ("vandrel-select-roster-" + std::to_string(::getpid()) + ".json");
	const FString Path(std::string_view(File.string()));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(std::string_view(RosterOf(2, 8))), *Path));
	struct FCommandLineKept
	{
		// Keeps the whole command line and puts it back when the test leaves, also when an
		// assertion ends it early.
		FString Saved = FCommandLine::Get();
		~FCommandLineKept() { FCommandLine::Set(*Saved); }
	} Kept;
	struct FCase
	{
		FString Switch;
		const TCHAR* FirstRow;
		int32 Rows;
	};
	// The first file holds two characters and the account has three, so the row count alone tells
	// which roster is shown. The second path does not exist, and the screen must keep the
	// account's roster and log an error.
	for (const FCase& Case :
	     {FCase{Path, TEXT("Hero 1"), 2}, FCase{Path + TEXT(".missing"), TEXT("Sedge"), 3}})
	{
		// Built from the kept line and not from the current one, so the switch of the first case
		// is gone in the second.
		FCommandLine::Set(*(Kept.Saved + TEXT(" -VandrelSelectRoster=") + Case.Switch));
		// A log for each case, so the error count does not carry over from one to the next.
		FVandrelUILog CaseLog;
		Start();
		ASSERT_NE(Open(), nullptr);
		EXPECT_TRUE(Label(0).StartsWith(Case.FirstRow)) << Label(0).ToUtf8();
		EXPECT_EQ(Characters()->GetCount(), Case.Rows);
		const FString Unreadable = Screen->GetName() + TEXT(": -VandrelSelectRoster=") + Case.Switch +
		                           TEXT(" names no readable file");
		EXPECT_EQ(CaseLog.Errors(Unreadable), Case.Rows == 3 ? 1 : 0) << CaseLog.Dump();
		EXPECT_EQ(Collapsed(Screen->RowButton(2)), Case.Rows == 2);
		Screen->RemoveFromParent();
		// The next turn calls Start again, which needs the old game and its clients gone to begin
		// with a fresh roster.
		Game.reset();
	}
	std::filesystem::remove(File);
}
