// The creation screen's requests and capture switches, on the menu map with
// the real auth, character, appearance and content clients reading loopback
// fakes: CREATE through the viewport and every way its answer is worded, the
// look choice of an existing character with its confirm, and the switches
// that stage the screen for a picture with the layout file they write.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Dom/JsonObject.h"
#include "Engine/MapLoader.h"
#include "Framework/Application/SlateApplication.h"
#include "HttpTestFrame.h"
#include "InputCoreTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelAccountTestSupport.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelCharacterCreateAnswer.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelContentClient.h"
#include "VandrelCreatorCapture.h"
#include "VandrelCreatorStage.h"
#include "VandrelLookDocument.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuShell.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

using namespace VandrelAccountTest;

// Hears the screen's events.
class UVandrelCreateListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelCreateListener, UObject)

public:
	// Each event is flattened to one string, so a single comparison checks id, name and flag
	// together. A replayed creation of c-9 named Reedsinger reads "c-9|Reedsinger|replayed", a
	// first one ends in "|new".
	TArray<FString> Created;
	TArray<FString> Refused;
	TArray<FString> Finished;
	void HandleCreated(const FString& Id, const FString& Name, bool bReplayed)
	{
		Created.Add(Id + TEXT("|") + Name + (bReplayed ? TEXT("|replayed") : TEXT("|new")));
	}
	void HandleRefused(const FText& Reason) { Refused.Add(Reason.ToString()); }
	void HandleFinished(const FString& Id, bool bConfirmed)
	{
		Finished.Add(Id + (bConfirmed ? TEXT("|confirmed") : TEXT("|skipped")));
	}
};

IMPLEMENT_VANDREL_CLASS(UVandrelCreateListener, VandrelUITests)
{
	// Open binds exactly these three handlers to the screen's delegates, so a handler added for a
	// new event needs an entry here as well as a binding there.
	Class.Function(TEXT("HandleCreated"), &UVandrelCreateListener::HandleCreated)
	    .Function(TEXT("HandleRefused"), &UVandrelCreateListener::HandleRefused)
	    .Function(TEXT("HandleFinished"), &UVandrelCreateListener::HandleFinished);
}

namespace
{
const char* const CharactersPath = "/api/character/player/characters";
const char* const AppearancePath = "/api/character/player/appearance";
const char* const CreationPath = "/api/content/content/creation";
const char* const Account = "0b6c7d9e-0000-4000-8000-0000000000aa";
// This id is written out again in OwedLookPath and in Roster. The three have to change together,
// or the confirm would go to a route that no test has scripted.
const char* const Owed = "0b6c7d9e-0000-4000-8000-000000000003";
const char* const OwedLookPath =
    "/api/character/player/characters/0b6c7d9e-0000-4000-8000-000000000003/appearance";

// Wren's look is owed: confirmed-at present and null, revision 3.
const std::string Roster =
    R"({"limit":8,"name_min_length":3,"name_max_length":24,"characters":[)"
    R"({"id":"c-1","name":"Sedge","calling_id":"vaktare","people_id":"savfolk","level":3,)"
    R"("appearance_confirmed_at":"2026-09-20T10:00:00Z"},)"
    R"({"id":"0b6c7d9e-0000-4000-8000-000000000003","name":"Wren","calling_id":"vaktare",)"
    R"("people_id":"savfolk","level":2,"appearance_revision":3,"appearance_confirmed_at":null,)"
    R"("appearance":{"base_body":"feminine","face_preset":"savfolk_feminine_face_1","hair_style":"loose",)"
    R"("face_jaw":0.62}}]})";

// Several expectations rest on this data. The first people and the first calling, savfolk and
// vaktare, are what a request carries when a test picks nothing. The null faction of askatna is
// why its staging logs "side -", and rotfolk belongs to rivarna, the side that the tearers switch
// asks for.
const std::string Catalogue =
    R"({"version":4,"peoples":[)"
    R"({"id":"savfolk","name":"Savfolk","faction_id":"vavarna","mesh_ref":"/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"},)"
    R"({"id":"rotfolk","name":"Rotfolk","faction_id":"rivarna","mesh_ref":null},)"
    R"({"id":"askatna","name":"Askatna","faction_id":null,"mesh_ref":null}],)"
    R"("callings":[{"id":"vaktare","name":"Warden"},{"id":"skuggare","name":"Shade","faction_id":"rivarna"}],)"
    R"("appearance_presets":[)"
    R"({"id":"sav_fair","people_id":"savfolk","base_body":"feminine","name":"Fair","look":)"
    R"({"base_body":"feminine","face_preset":"savfolk_feminine_face_2","hair_style":"loose"}},)"
    R"({"id":"sav_broad","people_id":"savfolk","base_body":"masculine","name":"Broad","look":)"
    R"({"base_body":"masculine","face_preset":"savfolk_masculine_face_2"}}]})";

// VANDREL_PROJECT_DIR has to be a string literal, because it is joined to the folder name at
// compile time. A file that cannot be opened yields an empty string and no error here; it would
// show later as a catalogue that does not reach Ready.
std::string Fixture(const char* Name)
{
	std::ifstream In(std::string(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/") + Name);
	std::stringstream Text;
	Text << In.rdbuf();
	return Text.str();
}

// Works from the geometry cached by the last layout, so a widget needs a frame on screen before
// its centre means anything. A box from 100 to 300 across gives 200.
FVector2D CentreOf(const UWidget* Widget)
{
	const FSlateRect Box = Widget->GetCachedGeometry().GetLayoutBoundingRect();
	return FVector2D((Box.Left + Box.Right) * 0.5, (Box.Top + Box.Bottom) * 0.5);
}

// The roster route receives both GET and POST, and this splits its record. The order of the input
// is kept, so index 0 of the result is the earliest request of that method in the list.
std::vector<FFakeRequest> OfMethod(const std::vector<FFakeRequest>& All, const std::string& Method)
{
	std::vector<FFakeRequest> Kept;
	for (const FFakeRequest& Each : All)
	{
		if (Each.Method == Method)
		{
			Kept.push_back(Each);
		}
	}
	return Kept;
}

// Replaces the process's command line for a scope.
struct FCommandLineFor
{
	// Previous takes its own copy in the initialiser, before the body overwrites the line. Scopes
	// may follow one another in a test, each starting from the restored line.
	explicit FCommandLineFor(const FString& Line) : Previous(FCommandLine::Get())
	{
		FCommandLine::Set(*Line);
	}
	~FCommandLineFor() { FCommandLine::Set(*Previous); }
	FString Previous;
};
} // namespace

class VandrelCreatorRequests : public testing::Test
{
protected:
	// The answers are scripted and the addresses written before any game exists, so the clients
	// that Start creates find the fakes from their first request. A test that needs another answer
	// from the start replaces it before it calls Start.
	VandrelCreatorRequests() : Auth(Fake, "auth"), Character(Fake, "character"), Content(Fake, "content")
	{
		Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-1", 900, Account)));
		Character.Set("GET", CharactersPath, FFakeAnswer::Json(200, Roster));
		Character.Set("GET", AppearancePath, FFakeAnswer::Json(200, Fixture("savfolk_appearance.json")));
		Content.Set("GET", CreationPath, FFakeAnswer::Json(200, Catalogue));
		Configure(UVandrelAuthClient::ConfigSection, Auth.BaseUrl() + TEXT("/api/auth"));
		Configure(UVandrelCharacterClient::ConfigSection, Character.BaseUrl() + TEXT("/api/character"));
		// This address ends in a slash and the character client's does not. Both have to lead to
		// the same CharactersPath, since Posts and RosterReads look only at that route.
		Configure(UVandrelCharacterCreateWidget::ConfigSection,
		          Character.BaseUrl() + TEXT("/api/character/"));
		Configure(UVandrelContentClient::ConfigSection, Content.BaseUrl() + TEXT("/api/content"));
		// Makes the default object read the loopback address just written. The destructor repeats
		// the call once the old addresses are back, so later tests in the process do not inherit
		// the fake's.
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		// The process id in the name keeps test processes that run side by side out of each
		// other's files. The folder is made for each test and removed with everything in it
		// afterwards.
		Scratch = std::filesystem::temp_directory_path() / ("vandrel-creator-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Scratch);
	}
	~VandrelCreatorRequests() override
	{
		// The game goes first, while the services its clients talk to are still up and before the
		// addresses are put back. It does nothing more if the test has already stopped its game.
		StopGame();
		for (const TPair<FString, FString>& Each : Saved)
		{
			GConfig->SetString(*Each.Key, TEXT("BaseUrl"), Each.Value, GGameIni);
		}
		UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
		std::filesystem::remove_all(Scratch);
	}
	// The screens come down before the game instance they read goes.
	void StopGame()
	{
		// The check allows a second call, which happens whenever a test stops its game and the
		// destructor does so again. Screen and Listener keep their old values, so neither may be
		// used after this until Open has set them anew.
		if (Game != nullptr)
		{
			TArray<UUserWidget*> Up;
			// The last argument asks for top-level widgets only; their children come down with
			// them. The list is gathered before the loop because RemoveFromParent changes what is
			// on screen.
			UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game->World, Up, UUserWidget::StaticClass(), true);
			for (UUserWidget* Each : Up)
			{
				Each->RemoveFromParent();
			}
		}
		Game.reset();
	}
	// Meant to be called once for each section. A second call would find the fake's address in the
	// config and save that as the one to restore.
	void Configure(const TCHAR* Section, const FString& Url)
	{
		FString Old;
		GConfig->GetString(Section, TEXT("BaseUrl"), Old, GGameIni);
		Saved.Add(Section, Old);
		GConfig->SetString(Section, TEXT("BaseUrl"), Url, GGameIni);
	}
	// Each request is waited for before the next is made, so a test begins with a session, a
	// settled roster and a catalogue that has answered. As in every helper here that returns void,
	// a failed ASSERT ends only the helper and not the test that called it.
	void Start()
	{
		// The viewport size matters beyond this line: the screenshot check expects a picture 1920
		// pixels wide and uses layout positions as pixel positions.
		Game = std::make_unique<FVandrelUITestGame>(FIntPoint(1920, 1080), NM_Standalone);
		FMapData Data;
		FString Error;
		// Only a failed spawn ends Start. If the map data cannot be loaded the game goes on
		// without the map's actors.
		if (FMapLoader::LoadMapData(TEXT("/Game/Maps/MainMenu"), Data, Error))
		{
			ASSERT_TRUE(FMapLoader::SpawnActors(Game->World, Data, Error)) << Error.ToUtf8();
		}
		Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->LogInAsPlayer(TEXT("reed@vandrel.test"),
		                                                                      TEXT("pw"));
		// The session has to exist before the roster is asked for, because the character service's
		// requests carry its token, seen later as "Bearer tok-1".
		ASSERT_TRUE(FHttpTestFrame::TickUntil(
		    [&] { return Game->GameInstance->GetSubsystem<UVandrelAuthClient>()->HasPlayerSession(); }));
		Characters()->Refresh();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Characters()->IsRosterInFlight(); }));
		ContentClient()->RefreshCatalogue();
		// Any state but Unknown ends the wait, so a catalogue that failed to load passes here too.
		// Tests that need its contents notice through what the screen shows.
		ASSERT_TRUE(FHttpTestFrame::TickUntil(
		    [&] { return ContentClient()->GetCatalogueState() != EVandrelServiceState::Unknown; }));
	}
	UVandrelCharacterClient* Characters() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelCharacterClient>();
	}
	UVandrelContentClient* ContentClient() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelContentClient>();
	}
	UVandrelAppearanceClient* Appearance() const
	{
		return Game->GameInstance->GetSubsystem<UVandrelAppearanceClient>();
	}
	// Opens the screen by its console command, takes the last one found on the viewport and
	// attaches a fresh listener. Event counts therefore start from zero at every Open, while the
	// fake's request record and the log run on through the whole test. Returns null, with no
	// listener attached, if no screen came up.
	UVandrelCharacterCreateWidget* Open()
	{
		Game->PC->ConsoleCommand(TEXT("Vandrel.Creator"));
		Game->Frame();
		TArray<UUserWidget*> Up;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game->World, Up,
		                                              UVandrelCharacterCreateWidget::StaticClass(), true);
		Screen = Up.IsEmpty() ? nullptr : Cast<UVandrelCharacterCreateWidget>(Up.Last());
		if (Screen != nullptr)
		{
			Listener = NewObject<UVandrelCreateListener>();
			Screen->OnCharacterCreated.AddDynamic(Listener, &UVandrelCreateListener::HandleCreated);
			Screen->OnCreationRefused.AddDynamic(Listener, &UVandrelCreateListener::HandleRefused);
			Screen->OnLookChoiceFinished.AddDynamic(Listener, &UVandrelCreateListener::HandleFinished);
		}
		return Screen;
	}
	// Settled means answered, whether Ready or Unavailable; callers that care check the state
	// themselves. The extra frame lets the screen act on the answer before its text or page is
	// looked at.
	bool AppearanceSettled()
	{
		const bool bSettled = FHttpTestFrame::TickUntil(
		    [&] { return Appearance()->GetState() != EVandrelAppearanceCatalogueState::Unknown; });
		Game->Frame();
		return bSettled;
	}
	template <typename T = UWidget> T* Named(const TCHAR* Name) const
	{
		return Cast<T>(Screen->WidgetTree->FindWidget(FName(Name)));
	}
	// Sends real pointer events at the widget's centre, so hit testing decides what receives them:
	// a covered or disabled button would not act. Press and release have a frame between them. A
	// click on the name field also gives it the keyboard focus that Type depends on.
	void Click(const UWidget* Widget)
	{
		ASSERT_NE(Widget, nullptr);
		const FVector2D At = CentreOf(Widget);
		FSlateApplication& App = FSlateApplication::Get();
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
		App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	// Characters go to whatever holds keyboard focus, so the field has to be clicked first. No
	// key-down events are sent, only the characters themselves.
	void Type(const FString& Typed)
	{
		for (int32 Index = 0; Index < Typed.Len(); ++Index)
		{
			FSlateApplication::Get().ProcessKeyCharEvent(
			    FCharacterEvent(Typed[Index], FSlateApplication::Get().GetModifierKeys(), 0, false));
		}
		Game->Frame();
	}
	// CREATE (or CONFIRM) through the viewport, then the answer.
	void PressAndWait()
	{
		Click(Screen->CreateButton);
		// Waits on the screen's own flag, which covers creation. The look-choice test polls
		// IsConfirmInFlight on the appearance client instead, because that client sends the
		// confirm.
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Screen->IsRequestInFlight(); }));
		Game->Frame();
	}
	// Counts everything since the fixture was built, also across a StopGame and a new Start. Tests
	// therefore compare with a number taken earlier or with a running total.
	std::vector<FFakeRequest> Posts() const { return OfMethod(Character.Requests(CharactersPath), "POST"); }
	size_t RosterReads() const { return OfMethod(Character.Requests(CharactersPath), "GET").size(); }
	FString Status() const { return Screen->StatusText->GetText().ToString(); }
	FString Path(const char* Name) const { return FString(std::string_view((Scratch / Name).string())); }

	// Declared first, so it is built before the services and destroyed after them, and it hears
	// every game that a test starts. Counts of a message without a screen name in it add up over
	// those games.
	FVandrelUILog Log;
	// Has to stay above the three services. Their constructors take it, and members are built in
	// the order of declaration and destroyed in reverse.
	FLoopbackServiceFake Fake;
	FScriptedService Auth;
	FScriptedService Character;
	FScriptedService Content;
	TMap<FString, FString> Saved;
	std::unique_ptr<FVandrelUITestGame> Game;
	// Set by Open, except in the main menu test, which takes the screen from the menu. Listener
	// stays null there.
	UVandrelCharacterCreateWidget* Screen = nullptr;
	UVandrelCreateListener* Listener = nullptr;
	std::filesystem::path Scratch;
};

// Four requests go out in turn. The first two have the same body and must share a key, the third
// changes one letter's case and must not, and the fourth changes it back and must differ from the
// third. Whether the fourth returns to the first key is left open.
TEST_F(VandrelCreatorRequests, CreateWithoutALookRetriesUnderItsKeyAndAReplayedAnswerSaysSo)
{
	// With no appearance catalogue the screen has nothing to build a look from, so the body below
	// must have no appearance member at all rather than an empty one.
	Character.Set("GET", AppearancePath, FFakeAnswer::Json(500, R"({"detail":"down"})"));
	// Drop closes the exchange without an answer, the one case in which the client cannot know
	// whether the character exists. That is what makes reuse of the key matter.
	Character.Set("POST", CharactersPath, FFakeAnswer::Drop());
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceSettled());
	ASSERT_EQ(Appearance()->GetState(), EVandrelAppearanceCatalogueState::Unavailable);
	Click(Screen->NameField);
	Type(TEXT("Reedsinger"));
	ASSERT_TRUE(Screen->CreateButton->GetIsEnabled());

	// Held by the fake, so that the second press surely finds the first out.
	Character.Hold(CharactersPath);
	Click(Screen->CreateButton);
	EXPECT_TRUE(Screen->IsRequestInFlight());
	EXPECT_EQ(Status(), TEXT("Asking the server..."));
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled());
	// Called directly because the button is disabled by now and a click would not reach it. The
	// handler has to refuse by its own in-flight check, not just through the button.
	Screen->HandleCreateClicked();
	Character.Release(CharactersPath);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Screen->IsRequestInFlight(); }));
	Game->Frame();
	std::vector<FFakeRequest> Sent = Posts();
	ASSERT_EQ(Sent.size(), 1u) << "the second press found the first in flight";
	EXPECT_EQ(Sent[0].Body, R"({"name":"Reedsinger","people_id":"savfolk","calling_id":"vaktare"})");
	EXPECT_EQ(Sent[0].Header("Content-Type"), "application/json");
	EXPECT_EQ(Sent[0].Header("Accept"), "application/json");
	EXPECT_EQ(Sent[0].Header("Authorization"), "Bearer tok-1");
	// Kept to compare with the later requests. The pattern asks for upper-case hexadecimal in
	// groups of 8, 4, 4, 4 and 12.
	const std::string FirstKey = Sent[0].Header("Idempotency-Key");
	EXPECT_TRUE(std::regex_match(FirstKey,
	                             std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
	    << FirstKey;
	EXPECT_EQ(Log.Warnings(TEXT("character creation: no appearance catalogue (") +
	                       Appearance()->GetCatalogueFailure() +
	                       TEXT("), so no look is sent and the service completes the people's defaults")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(
	    Log.Warnings(TEXT("character creation request did not complete; retrying reuses idempotency key")),
	    1);
	const FString NoAnswer =
	    TEXT("The server did not answer. Pressing create again is safe: this client resends "
	         "the same idempotency key, so a request that did arrive will not create a "
	         "second character.");
	EXPECT_EQ(Status(), NoAnswer);
	ASSERT_EQ(Listener->Refused.Num(), 1);
	EXPECT_EQ(Listener->Refused[0], NoAnswer);
	// The two checks belong together. A plan printed as "-" would mean there was none, so the
	// first rules that out and the second makes sure that the line was logged with something else
	// in its place.
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": CREATE sends no look, look plan -")), 0)
	    << "the stage has a dresser, so its plan is printed";
	EXPECT_EQ(Log.Capture.CountContaining(Screen->GetName() + TEXT(": CREATE sends no look, look plan ")), 1);

	// The headers go out in the order the service reads them.
	const TArray<FString> Order = UVandrelCharacterCreateWidget::MakeCreateRequest(
	                                  TEXT("http://127.0.0.1:1/p"), TEXT("K"), TEXT("Bearer t"), TEXT("{}"))
	                                  ->GetAllHeaders();
	// The request is only built and not sent, so the address need not answer. The count comes
	// first because the indexes below rely on it, and because a fifth header would be a change
	// worth noticing.
	ASSERT_EQ(Order.Num(), 4);
	EXPECT_EQ(Order[0], TEXT("Content-Type: application/json"));
	EXPECT_EQ(Order[1], TEXT("Accept: application/json"));
	EXPECT_EQ(Order[2], TEXT("Idempotency-Key: K"));
	EXPECT_EQ(Order[3], TEXT("Authorization: Bearer t"));

	// Nothing changed: the same key again. A name changed only in letter case
	// is another body, so another key.
	PressAndWait();
	Sent = Posts();
	ASSERT_EQ(Sent.size(), 2u);
	// Sending the key again is what lets the service recognise a request that did arrive, so a
	// retry with an unchanged body must not draw a new one.
	EXPECT_EQ(Sent[1].Header("Idempotency-Key"), FirstKey);
	Screen->NameField->SetText(FText::FromString(TEXT("ReedSinger")));
	PressAndWait();
	Sent = Posts();
	ASSERT_EQ(Sent.size(), 3u);
	// A comparison of old and new body that ignored letter case would miss this change and send
	// the old key with a different body, which the service may answer with idempotency_key_reused.
	EXPECT_NE(Sent[2].Header("Idempotency-Key"), FirstKey);
	EXPECT_EQ(Sent[2].Body, R"({"name":"ReedSinger","people_id":"savfolk","calling_id":"vaktare"})");
	const std::string CaseKey = Sent[2].Header("Idempotency-Key");
	Screen->NameField->SetText(FText::FromString(TEXT("Reedsinger")));

	// The service had it after all: a replay.
	const size_t Reads = RosterReads();
	// The header value is in capitals on purpose. It still has to count as a replay, which the
	// status text and the log's "replayed=true" show.
	Character.Set("POST", CharactersPath,
	              FFakeAnswer::Json(201, R"({"id":"c-9","name":"Reedsinger"})")
	                  .WithHeader("Idempotency-Replayed", "TRUE"));
	PressAndWait();
	Sent = Posts();
	ASSERT_EQ(Sent.size(), 4u);
	EXPECT_NE(Sent[3].Header("Idempotency-Key"), CaseKey);
	EXPECT_EQ(Status(),
	          TEXT("Reedsinger already existed -- the server replayed the earlier request rather than "
	               "creating a second character."));
	ASSERT_EQ(Listener->Created.Num(), 1);
	EXPECT_EQ(Listener->Created[0], TEXT("c-9|Reedsinger|replayed"));
	EXPECT_EQ(Log.Count(TEXT("character c-9 created (replayed=true)")), 1) << Log.Dump();
	// Reads was taken before the press, so exactly one new GET is expected: the creation itself
	// makes the roster refresh.
	EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return RosterReads() == Reads + 1; }));
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled());
	// The three come from the three dropped requests, one each. The replayed answer must not add a
	// fourth.
	EXPECT_EQ(Listener->Refused.Num(), 3) << "a creation is not a refusal";
}

TEST_F(VandrelCreatorRequests, CreateSendsTheCompletedLookAndA201MovesTheScreenOn)
{
	Character.Set("POST", CharactersPath, FFakeAnswer::Json(201, R"({"id":"c-7","name":"Reedsinger"})"));
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceSettled());
	ASSERT_EQ(Appearance()->GetState(), EVandrelAppearanceCatalogueState::Ready);
	Click(Screen->NameField);
	Type(TEXT("Reedsinger"));
	const size_t Reads = RosterReads();
	PressAndWait();
	const std::vector<FFakeRequest> Sent = Posts();
	ASSERT_EQ(Sent.size(), 1u);
	const std::string Head =
	    R"({"name":"Reedsinger","people_id":"savfolk","calling_id":"vaktare","appearance":)";
	// rfind with position 0 looks only at the start of the string, so a result of 0 means that the
	// body begins with Head. The cut below depends on it.
	ASSERT_EQ(Sent[0].Body.rfind(Head, 0), 0u) << Sent[0].Body;
	// The body is Head, then the look, then the closing brace of the outer object. Taking one off
	// the remaining length drops that brace and leaves the look as a complete object.
	const std::string Look = Sent[0].Body.substr(Head.size(), Sent[0].Body.size() - Head.size() - 1);
	EXPECT_EQ(FString(std::string_view(Look)), VandrelLook::Print(Screen->BuildCurrentLook()))
	    << "the look sent is the one the stage wears";
	// Key-ordered, numbers with four decimals.
	std::smatch Member;
	// The loop takes one member at a time and goes on with the text after it. Group 1 is the key,
	// group 2 either a quoted string or a bare number.
	std::string Rest = Look;
	std::string Previous;
	int Numbers = 0;
	while (std::regex_search(Rest, Member, std::regex(R"re("([a-z_]+)":("[^"]*"|[-0-9.]+))re")))
	{
		// Previous starts empty, so the first key passes. Less-than is strict, so a repeated key
		// fails as well as one out of order.
		EXPECT_LT(Previous, Member[1].str());
		Previous = Member[1].str();
		if (Member[2].str()[0] != '"')
		{
			++Numbers;
			// Fixed decimals give equal looks equal text. A value of 0.62 has to be written
			// 0.6200; 0.62 or 1 would fail.
			EXPECT_TRUE(std::regex_match(Member[2].str(), std::regex(R"(-?[0-9]+\.[0-9]{4})")))
			    << Member[2].str();
		}
		// The suffix is turned into a new string before Rest is replaced. That order matters
		// because Member still points into the old text.
		Rest = Member.suffix();
	}
	// Without this the loop would also pass on a look in which nothing matched.
	EXPECT_GE(Numbers, 5) << Look;
	EXPECT_EQ(
	    Log.Capture.CountContaining(Screen->GetName() + TEXT(": CREATE sends a complete look, look plan ")),
	    1);

	EXPECT_EQ(Status(), TEXT("Reedsinger was created."));
	EXPECT_EQ(Log.Count(TEXT("character c-7 created (replayed=false)")), 1) << Log.Dump();
	ASSERT_EQ(Listener->Created.Num(), 1);
	EXPECT_EQ(Listener->Created[0], TEXT("c-7|Reedsinger|new"));
	EXPECT_TRUE(Listener->Refused.IsEmpty());
	EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return RosterReads() == Reads + 1; }));
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled());
	EXPECT_FALSE(Screen->NameField->GetIsEnabled());

	// A second press sends nothing and says why; ready for another, the name is empty again.
	Screen->HandleCreateClicked();
	// Gives a request sent by mistake time to reach the fake. Without these frames the count below
	// would prove nothing.
	FHttpTestFrame::TickFrames();
	EXPECT_EQ(Posts().size(), 1u);
	EXPECT_EQ(Status(),
	          TEXT("A character has already been created on this screen. Close it and open it again to "
	               "create another."));
	Screen->PrepareForAnother();
	EXPECT_EQ(Screen->NameField->GetText().ToString(), TEXT(""));
	EXPECT_EQ(Log.Count(Screen->GetName() + TEXT(": ready for another character")), 1);
	EXPECT_FALSE(Screen->IsCreated());
}

TEST_F(VandrelCreatorRequests, EveryRefusalIsOneSentenceAndANameRefusalForgetsTheKey)
{
	// 239 units of page and then a pair that the 240-unit cut must not split.
	const std::string Page = "<html>" + std::string(233, 'x') + "\xF0\x9F\x98\x80</html>";
	// bName marks the answers that blame the name. For those the name field must take the keyboard
	// focus and the next request must carry a new key; for the others neither may happen.
	struct FCase
	{
		int Status;
		std::string Body;
		FString Sentence;
		bool bName;
	};
	// The 401 row carries a name_held reason to show that the status decides first. In the first
	// 422 list the name is blamed twice and the later message, "has digits", is shown, ahead of
	// the calling's "unknown". In the second list the number 7 is passed over, the name's empty
	// message does not count, and "unknown" is what remains, so it is not a name refusal. The page
	// of the 500 row has 6 + 233 = 239 units before the pair, which takes units 240 and 241.
	const FCase Cases[] = {
	    {401, R"({"detail":{"reason":"name_held","days":30}})",
	     TEXT("Your session has expired. Sign in again and try once more."), false},
	    {403, "<p>no</p>",
	     TEXT("This session is not a player's, so it cannot create a character. Sign in from the login "
	          "screen."),
	     false},
	    {409, R"({"detail":{"reason":"conflict","constraint":"uq_characters_name_active"}})",
	     TEXT("A living character already has that name (conflict on uq_characters_name_active)."), true},
	    {409, R"({"detail":{"reason":"conflict"}})",
	     TEXT("The server refused this as a conflict with existing data (constraint unnamed)."), false},
	    {409, R"({"detail":{"reason":"character_limit","limit":8}})",
	     TEXT("This account already holds its limit of 8 characters (character_limit)."), false},
	    {409, R"({"detail":{"reason":"name_held","days":30}})",
	     TEXT("That name belonged to a character that was deleted less than 30 days ago, and is held until "
	          "then "
	          "(name_held)."),
	     true},
	    {409, R"({"detail":{"reason":"idempotency_key_reused"}})",
	     TEXT("This client sent a bad idempotency key and the server refused it (idempotency_key_reused). "
	          "This is "
	          "a fault in the game client, not in anything you chose."),
	     false},
	    {409, R"({"detail":{"reason":"tide_too_high"}})",
	     TEXT("The server refused with HTTP 409: tide_too_high"), false},
	    {409, R"({"detail":{}})", TEXT("The server refused with HTTP 409 and named no reason."), false},
	    {422,
	     R"({"detail":[{"loc":["body","name"],"msg":"too short"},{"loc":["body","calling_id"],"msg":"unknown"},)"
	     R"({"loc":["body","name"],"msg":"has digits"}]})",
	     TEXT("That name was refused: has digits"), true},
	    {422,
	     R"({"detail":[7,{"loc":["body","name"],"msg":""},{"loc":["body","calling_id"],"msg":"unknown"}]})",
	     TEXT("The server refused the request: unknown"), false},
	    {422, R"({"detail":[]})",
	     TEXT("The server refused the request and returned an empty list of reasons."), false},
	    {400, R"({"detail":"the body is not JSON"})",
	     TEXT("The server refused with HTTP 400: the body is not JSON"), false},
	    {418, R"({"error":"teapot"})",
	     TEXT("The server refused with HTTP 418 and its response carried no detail: {\"error\":\"teapot\"}"),
	     false},
	    {500, Page,
	     TEXT("The server refused with HTTP 500 and a response this client could not read: ") +
	         FString(std::string_view(Page)).Left(239),
	     false},
	};
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceSettled());
	Click(Screen->NameField);
	Type(TEXT("Reedsinger"));
	int32 Refusals = 0;
	for (const FCase& Case : Cases)
	{
		// Every body is declared as JSON, the HTML ones too, so the sentence has to come from what
		// the body holds and not from its content type.
		Character.Set("POST", CharactersPath, FFakeAnswer::Text(Case.Status, Case.Body, "application/json"));
		// The name field had the focus from typing or from the case before. Clearing it makes the
		// check after the answer show where the refusal put it.
		FSlateApplication::Get().ClearKeyboardFocus();
		const size_t Before = Posts().size();
		PressAndWait();
		ASSERT_EQ(Posts().size(), Before + 1) << Case.Status;
		EXPECT_EQ(Status(), Case.Sentence) << Case.Body;
		ASSERT_EQ(Listener->Refused.Num(), ++Refusals);
		EXPECT_EQ(Listener->Refused.Last(), Case.Sentence);
		EXPECT_EQ(Screen->NameField->HasKeyboardFocus(), Case.bName) << Case.Body;
		// The raw status and body are logged even where the player sees a gentler sentence. A
		// count of one needs each pair of status and body to occur once in the table.
		EXPECT_EQ(Log.Warnings(FString::Printf(TEXT("character creation refused: HTTP %d "), Case.Status) +
		                       FString(std::string_view(Case.Body))),
		          1)
		    << Case.Body;
		// The next, unchanged request carries a new key only after a name refusal.
		Character.Set("POST", CharactersPath, FFakeAnswer::Json(409, R"({"detail":{"reason":"again"}})"));
		PressAndWait();
		// The second press is refused as well, with the reason "again". That reason does not blame
		// the name, so it leaves the key alone for the case that follows.
		++Refusals;
		const std::vector<FFakeRequest> Sent = Posts();
		ASSERT_EQ(Sent.size(), Before + 2);
		// Both sides are booleans: the two keys must differ exactly when the case is a name
		// refusal. A key kept after one would tie a new attempt to the refused request.
		EXPECT_EQ(Sent[Before].Header("Idempotency-Key") != Sent[Before + 1].Header("Idempotency-Key"),
		          Case.bName)
		    << Case.Body;
	}
	EXPECT_TRUE(Listener->Created.IsEmpty());

	// An unexpected success: CREATE goes off, and the roster is read again.
	const size_t Reads = RosterReads();
	Character.Set("POST", CharactersPath, FFakeAnswer::Json(200, R"({"id":"c-5"})"));
	PressAndWait();
	EXPECT_EQ(Status(),
	          TEXT("The server answered HTTP 200, which this client does not understand. A character may "
	               "have been created; check the character list rather than trying again."));
	EXPECT_EQ(
	    Log.Errors(TEXT("character creation answered HTTP 200, which this client does not understand. The "
	                    "route declares 201. Body: {\"id\":\"c-5\"}")),
	    1);
	// A character may exist already, so leaving CREATE on would invite a second one. The roster
	// read is how the player finds out.
	EXPECT_FALSE(Screen->CreateButton->GetIsEnabled());
	EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return RosterReads() == Reads + 1; }));
}

TEST_F(VandrelCreatorRequests, WhatCannotBeSentIsNotSentAndALateAnswerChangesNothing)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceSettled());
	Screen->NameField->SetText(FText::FromString(FString::ChrN(4097, TEXT('a'))));
	// The status is checked straight after the call with no frame between, so the length check has
	// to happen inside the handler and before anything is queued.
	Screen->HandleCreateClicked();
	EXPECT_EQ(Status(),
	          TEXT("That is too much text to send as a name. This is a request-size guard and not the "
	               "name rule -- the name rule is the server's."));
	FHttpTestFrame::TickFrames();
	EXPECT_TRUE(Posts().empty());

	// The answer of a request whose screen was taken down, and of one older
	// than the request sent since, changes nothing.
	Screen->NameField->SetText(FText::FromString(TEXT("Reedsinger")));
	Character.Set("POST", CharactersPath, FFakeAnswer::Json(201, R"({"id":"c-8","name":"Reedsinger"})"));
	// With the answers held, the first request is still open when the screen is removed and put
	// back. Removal alone must clear the in-flight flag, which is what allows the second request
	// to leave.
	Character.Hold(CharactersPath);
	Screen->HandleCreateClicked();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Posts().size() == 1u; }));
	Screen->RemoveFromParent();
	Game->Frame();
	Screen->AddToViewport(1000);
	Game->Frame();
	EXPECT_FALSE(Screen->IsRequestInFlight());
	Screen->HandleCreateClicked();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Posts().size() == 2u; }));
	Character.Release(CharactersPath);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Screen->IsRequestInFlight(); }));
	FHttpTestFrame::TickFrames();
	// Both held answers are 201 with the same body and both are released, so a screen that
	// accepted the older one too would log this twice and raise a second event.
	EXPECT_EQ(Log.Count(TEXT("character c-8 created (replayed=false)")), 1) << "only the newer answer counts";
	EXPECT_EQ(Listener->Created.Num(), 1);
	Character.Hold(CharactersPath);
	// Needed before the third request, because a screen that has created a character answers a
	// press with a message and sends nothing. This time the screen is not put back, so its answer
	// has no one to go to.
	Screen->PrepareForAnother();
	Screen->NameField->SetText(FText::FromString(TEXT("Reedsinger Two")));
	Screen->HandleCreateClicked();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Posts().size() == 3u; }));
	Screen->RemoveFromParent();
	Game->Frame();
	Character.Release(CharactersPath);
	FHttpTestFrame::TickFrames(20);
	EXPECT_EQ(Listener->Created.Num(), 1) << "a screen taken down hears no answer";
	// The login answer is read when Start signs in, so the old game has to go before a new account
	// id can take effect.
	StopGame();

	// An account id that is not a GUID sends nothing.
	Auth.Set("POST", "/api/auth/player/login", FFakeAnswer::Json(200, Session("tok-2", 900, "acct-a")));
	Start();
	ASSERT_NE(Open(), nullptr);
	Screen->NameField->SetText(FText::FromString(TEXT("Reedsinger")));
	Screen->HandleCreateClicked();
	EXPECT_EQ(Status(),
	          TEXT("This client has no usable account, so the request was not sent. Sign in again."));
	EXPECT_EQ(Log.Errors(
	              TEXT("the signed-in account id 'acct-a' is not a uuid; the create request would be refused "
	                   "422 and the message would be about the request body rather than about the session")),
	          1);
	FHttpTestFrame::TickFrames();
	// Still the three requests of the first game; the fake's record outlives it. The second game
	// has added none.
	EXPECT_EQ(Posts().size(), 3u);
}

TEST_F(VandrelCreatorRequests, ALookChoiceConfirmsThroughTheAppearanceClientOrIsSkipped)
{
	Start();
	ASSERT_NE(Open(), nullptr);
	ASSERT_TRUE(AppearanceSettled());
	ASSERT_EQ(Appearance()->GetState(), EVandrelAppearanceCatalogueState::Ready);
	const TArray<FVandrelCharacterSummary> Rows = Characters()->GetCharacters();
	ASSERT_EQ(Rows.Num(), 2);
	// The second row has its confirmed-at member present and null, which is what marks a look as
	// owed. The first row has a date there and so needs no choice.
	ASSERT_TRUE(Rows[1].NeedsLookChoice());
	ASSERT_FALSE(Rows[0].NeedsLookChoice());
	const FString Name = Screen->GetName();

	// As the main menu opens it for the chosen character.
	Screen->BeginLookChoice(Rows[1]);
	EXPECT_EQ(Screen->GetPage(), 1);
	EXPECT_EQ(Screen->AppearanceBackButtonLabel->GetText().ToString(), TEXT("SKIP"));
	EXPECT_EQ(Screen->CreateButtonLabel->GetText().ToString(), TEXT("CONFIRM"));
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": choosing the look of ") + Owed +
	                                      TEXT(" (savfolk) at revision 3, base 'feminine', ")),
	          1)
	    << Log.Dump();
	// The stored look has to replace the screen's defaults. The slider is compared with a
	// tolerance because 0.62 has no exact form in binary floating point.
	EXPECT_EQ(Screen->GetChoices().FindRef(TEXT("hair_style")), TEXT("loose"));
	EXPECT_NEAR(Screen->GetSliders().FindRef(TEXT("face_jaw")), 0.62f, 1e-6);
	EXPECT_TRUE(Screen->CreateButton->GetIsEnabled());

	struct FCase
	{
		std::string Body;
		FString Sentence;
	};
	// Both answers are 409. A reason that the client knows gets its own sentence, an unknown one
	// is shown as it came, together with the status.
	const FCase Refusals[] = {
	    {R"({"detail":{"reason":"stale_revision"}})",
	     TEXT("This character's look changed since this screen opened. Go back and open it again. "
	          "(stale_revision)")},
	    {R"({"detail":{"reason":"something_new"}})",
	     TEXT("The server refused this look with HTTP 409 something_new.")},
	};
	for (const FCase& Case : Refusals)
	{
		Character.Set("PUT", OwedLookPath, FFakeAnswer::Json(409, Case.Body));
		Click(Screen->CreateButton);
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Appearance()->IsConfirmInFlight(); }));
		Game->Frame();
		EXPECT_EQ(Screen->StatusText->GetText().ToString(), Case.Sentence);
		ASSERT_FALSE(Listener->Refused.IsEmpty());
		EXPECT_EQ(Listener->Refused.Last(), Case.Sentence);
		EXPECT_TRUE(Screen->IsChoosingLook()) << "a refusal keeps the look choice open";
	}
	const std::vector<FFakeRequest> Puts = OfMethod(Character.Requests(OwedLookPath), "PUT");
	ASSERT_EQ(Puts.size(), 2u);
	// The revision comes from the roster row and is sent so that the service can tell a stale
	// look. A refusal does not change it: both confirms are logged at revision 3.
	EXPECT_NE(Puts[0].Body.find(R"(,"expected_revision":3})"), std::string::npos) << Puts[0].Body;
	EXPECT_EQ(Puts[0].Body.rfind(R"({"appearance":{"base_body":"feminine",)", 0), 0u) << Puts[0].Body;
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": CONFIRM sends the look of ") + Owed +
	                                      TEXT(" at revision 3, plan ")),
	          2);

	// An answer for another character is not this one's.
	FVandrelLookConfirmAnswer Other;
	Other.bConfirmed = true;
	Other.CharacterId = TEXT("c-1");
	// Raised on the client's delegate without any request. It says confirmed but names c-1, so the
	// screen has to compare the id before it ends its own choice.
	Appearance()->OnConfirmAnswered.Broadcast(Other);
	EXPECT_TRUE(Screen->IsChoosingLook());
	EXPECT_TRUE(Listener->Finished.IsEmpty());

	const size_t Reads = RosterReads();
	// The stored look differs from the one sent, in hair style and jaw, and the revision rises to
	// 4. The answer and not the screen is the source for the line logged below.
	Character.Set("PUT", OwedLookPath,
	              FFakeAnswer::Json(
	                  200, R"({"appearance":{"base_body":"feminine","face_jaw":0.5,"hair_style":"cropped"},)"
	                       R"("appearance_revision":4,"appearance_confirmed_at":"2026-09-27T10:00:00Z",)"
	                       R"("mutation_id":"m-1"})"));
	Click(Screen->CreateButton);
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Appearance()->IsConfirmInFlight(); }));
	Game->Frame();
	EXPECT_EQ(Screen->StatusText->GetText().ToString(), TEXT("Your look is chosen."));
	EXPECT_FALSE(Screen->IsChoosingLook());
	EXPECT_EQ(Screen->GetPage(), 0);
	EXPECT_EQ(Screen->AppearanceBackButtonLabel->GetText().ToString(), TEXT("BACK"));
	EXPECT_EQ(Screen->CreateButtonLabel->GetText().ToString(), TEXT("CREATE"));
	ASSERT_EQ(Listener->Finished.Num(), 1);
	EXPECT_EQ(Listener->Finished[0], FString(Owed) + TEXT("|confirmed"));
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": look of ") + Owed +
	                                      TEXT(" confirmed (revision 4, mutation m-1), stored look plan ")),
	          1)
	    << Log.Dump();
	EXPECT_TRUE(FHttpTestFrame::TickUntil([&] { return RosterReads() == Reads + 1; }));

	// SKIP ends it unconfirmed and sends nothing.
	Screen->BeginLookChoice(Rows[1]);
	// Rows was copied before the confirm, so its second row still counts as owed and could open
	// the choice again. In a look choice this button is SKIP and ends it, where it would otherwise
	// go back a page.
	Click(Screen->AppearanceBackButton);
	ASSERT_EQ(Listener->Finished.Num(), 2);
	EXPECT_EQ(Listener->Finished[1], FString(Owed) + TEXT("|skipped"));
	EXPECT_EQ(Log.Count(Name + TEXT(": the look choice for ") + Owed + TEXT(" was skipped; it stays free")),
	          1);
	EXPECT_EQ(Screen->GetPage(), 0);
	FHttpTestFrame::TickFrames();
	// Two refused confirms and one accepted. Skipping adds no fourth.
	EXPECT_EQ(OfMethod(Character.Requests(OwedLookPath), "PUT").size(), 3u);
}

TEST(VandrelCreatorCapture, TheSwitchReaderTakesWhatItKnowsAndNamesWhatItRefuses)
{
	// Side, People, Page, Dump and Edit are empty when not given, and Tab is -1. Yaw and Seed have
	// a flag of their own because zero and negative numbers are proper values for them.
	struct FCase
	{
		const TCHAR* Line;
		const TCHAR* Side;
		const TCHAR* People;
		bool bHasYaw;
		float Yaw;
		const TCHAR* Page;
		const TCHAR* Dump;
		int32 Tab;
		bool bHasSeed;
		int32 Seed;
		const TCHAR* Edit;
		const TCHAR* Refused;
		bool bAsks;
	};
	// Side names are read without regard to case and turned into faction ids: tearers gives
	// rivarna, Weavers gives vavarna. A yaw of -0.0 equals 0 but still sets its flag. A seed of
	// -12 is accepted while a tab of -1 is refused. A line whose switches are all refused still
	// counts as asking for something, so that the refusals can be reported.
	const FCase Cases[] = {
	    {TEXT("-game -windowed -ResX=1920"), TEXT(""), TEXT(""), false, 0, TEXT(""), TEXT(""), -1, false, 0,
	     TEXT(""), TEXT(""), false},
	    {TEXT(
	         "-game -VandrelScreen=CharacterCreate -VandrelCreatorSide=tearers -VandrelCreatorPeople=rotfolk "
	         "-VandrelCreatorYaw=-40 -VandrelCreatorPage=identity -VandrelDumpLayout=D:/shots/tearers.json"),
	     TEXT("rivarna"), TEXT("rotfolk"), true, -40.0f, TEXT("identity"), TEXT("D:/shots/tearers.json"), -1,
	     false, 0, TEXT(""), TEXT(""), true},
	    {TEXT("-VandrelCreatorSide=vavarna"), TEXT("vavarna"), TEXT(""), false, 0, TEXT(""), TEXT(""), -1,
	     false, 0, TEXT(""), TEXT(""), true},
	    {TEXT("-VandrelCreatorSide=Weavers -VandrelCreatorYaw=-0.0"), TEXT("vavarna"), TEXT(""), true, 0,
	     TEXT(""), TEXT(""), -1, false, 0, TEXT(""), TEXT(""), true},
	    {TEXT("-VandrelCreatorSide=horde -VandrelCreatorYaw=left -VandrelCreatorPage=makeup "
	          "-VandrelCreatorTab=second "
	          "-VandrelCreatorSeed=abc"),
	     TEXT(""), TEXT(""), false, 0, TEXT(""), TEXT(""), -1, false, 0, TEXT(""),
	     TEXT("VandrelCreatorSide=horde VandrelCreatorYaw=left VandrelCreatorPage=makeup "
	          "VandrelCreatorTab=second "
	          "VandrelCreatorSeed=abc"),
	     true},
	    {TEXT("-VandrelCreatorPage=Appearance -VandrelCreatorTab=2 -VandrelCreatorSeed=7 "
	          "-VandrelCreatorEdit=D:/shots/sedge.json"),
	     TEXT(""), TEXT(""), false, 0, TEXT("appearance"), TEXT(""), 2, true, 7, TEXT("D:/shots/sedge.json"),
	     TEXT(""), true},
	    {TEXT("-VandrelCreatorPage=body -VandrelCreatorTab=-1 -VandrelCreatorSeed=-12"), TEXT(""), TEXT(""),
	     false, 0, TEXT("body"), TEXT(""), -1, true, -12, TEXT(""), TEXT("VandrelCreatorTab=-1"), true},
	};
	for (const FCase& Case : Cases)
	{
		const FVandrelCreatorCaptureSwitches Read = VandrelCreatorCapture::ParseSwitches(Case.Line);
		const std::string Where = FString(Case.Line).ToUtf8();
		EXPECT_EQ(Read.Side, Case.Side) << Where;
		EXPECT_EQ(Read.People, Case.People) << Where;
		EXPECT_EQ(Read.bHasYaw, Case.bHasYaw) << Where;
		EXPECT_EQ(Read.Yaw, Case.Yaw) << Where;
		EXPECT_EQ(Read.Page, Case.Page) << Where;
		EXPECT_EQ(Read.DumpPath, Case.Dump) << Where;
		EXPECT_EQ(Read.Tab, Case.Tab) << Where;
		EXPECT_EQ(Read.bHasSeed, Case.bHasSeed) << Where;
		EXPECT_EQ(Read.Seed, Case.Seed) << Where;
		EXPECT_EQ(Read.EditPath, Case.Edit) << Where;
		// The refused switches are joined into one string, so their order is checked as well as
		// their text.
		EXPECT_EQ(FString::Join(Read.Refused, TEXT(" ")), Case.Refused) << Where;
		EXPECT_EQ(VandrelCreatorCapture::AsksForAnything(Read), Case.bAsks) << Where;
	}
	// A null line is allowed and asks for nothing.
	const FVandrelCreatorCaptureSwitches None = VandrelCreatorCapture::ParseSwitches(nullptr);
	EXPECT_FALSE(VandrelCreatorCapture::AsksForAnything(None));
}

TEST_F(VandrelCreatorRequests, CaptureSwitchesStageTheScreenOnceAndTheLayoutFileFollows)
{
	const FString DumpFile = Path("tearers.json");
	{
		// Has to be in place before Start and stay until StopGame at the end of this block. The
		// block gives the next set of switches a line of its own.
		FCommandLineFor Line(
		    TEXT("-VandrelScreen=CharacterCreate -VandrelCreatorSide=tearers "
		         "-VandrelCreatorPeople=rotfolk -VandrelCreatorYaw=-40 -VandrelDumpLayout=") +
		    DumpFile);
		Start();
		ASSERT_NE(Open(), nullptr);
		const FString Name = Screen->GetName();
		// Each catalogue answer is a chance to apply the switches. Two are forced here so that
		// applying them again would show in the count.
		for (int32 Event = 0; Event < 2; ++Event)
		{
			ContentClient()->RefreshCatalogue();
			ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !ContentClient()->IsCatalogueInFlight(); }));
			Game->Frame();
		}
		const FString Applied =
		    Name + TEXT(": capture switches applied once -- side rivarna, people rotfolk, yaw "
		                "-40.0, page -");
		EXPECT_EQ(Log.Count(Applied), 1) << Log.Dump();
		EXPECT_EQ(Screen->GetSide(), TEXT("rivarna"));
		ASSERT_NE(Screen->GetStage(), nullptr);
		// The log repeats the angle as it was given, -40.0, while the stage keeps it within one
		// turn: -40 + 360 = 320. The layout file reports the stage's form.
		EXPECT_NEAR(Screen->GetStage()->GetYaw(), 320.0f, 1e-3);
		// Brackets the delay before the layout is written: no file after 1.9 seconds, a file after
		// 2.1. Writing earlier could record a layout that has not come to rest.
		Game->Driver.StepSeconds(1.9);
		EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(DumpFile.ToUtf8())));
		Game->Driver.StepSeconds(0.2);
		ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(DumpFile.ToUtf8()))) << Log.Dump();
		EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": creator layout dumped to ") + DumpFile), 1);
		FString Text;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *DumpFile));
		TSharedPtr<FJsonObject> Dump;
		ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Dump));
		FString Side;
		EXPECT_TRUE(Dump->TryGetStringField(TEXT("side"), Side));
		EXPECT_EQ(Side, TEXT("rivarna"));
		const TArray<TSharedPtr<FJsonValue>>* Widgets = nullptr;
		ASSERT_TRUE(Dump->TryGetArrayField(TEXT("widgets"), Widgets));
		// Measured on the live screen to compare with the file, whose four numbers are left, top,
		// right and bottom in that order.
		const FSlateRect Field = Screen->NameField->GetCachedGeometry().GetLayoutBoundingRect();
		int32 Found = 0;
		for (const TSharedPtr<FJsonValue>& Each : *Widgets)
		{
			const FJsonObject& Entry = *Each->AsObject();
			FString Widget;
			Entry.TryGetStringField(TEXT("name"), Widget);
			if (Widget != TEXT("NameField"))
			{
				continue;
			}
			++Found;
			const TArray<TSharedPtr<FJsonValue>>* Rect = nullptr;
			ASSERT_TRUE(Entry.TryGetArrayField(TEXT("rect"), Rect));
			ASSERT_EQ(Rect->Num(), 4);
			EXPECT_NEAR((*Rect)[0]->AsNumber(), Field.Left, 0.01);
			EXPECT_NEAR((*Rect)[1]->AsNumber(), Field.Top, 0.01);
			EXPECT_NEAR((*Rect)[2]->AsNumber(), Field.Right, 0.01);
			EXPECT_NEAR((*Rect)[3]->AsNumber(), Field.Bottom, 0.01);
		}
		// Makes sure that the loop compared something, and that the name stands for one widget
		// only.
		EXPECT_EQ(Found, 1);
		const TSharedPtr<FJsonObject>* Body = nullptr;
		ASSERT_TRUE(Dump->TryGetObjectField(TEXT("body"), Body)) << Text.ToUtf8().substr(0, 400);
		double Yaw = 0.0;
		EXPECT_TRUE((*Body)->TryGetNumberField(TEXT("yaw"), Yaw));
		EXPECT_NEAR(Yaw, 320.0, 1e-3);
		// Stops the game while its command line is still in place; the old line returns when the
		// block ends.
		StopGame();
	}

	// Refused switches are each an Error; the rest still apply.
	{
		FCommandLineFor Line(
		    TEXT("-VandrelCreatorSide=horde -VandrelCreatorTab=second -VandrelCreatorPeople=askatna "
		         "-VandrelCreatorYaw=15"));
		Start();
		ASSERT_NE(Open(), nullptr);
		ContentClient()->RefreshCatalogue();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !ContentClient()->IsCatalogueInFlight(); }));
		Game->Frame();
		const FString Name = Screen->GetName();
		// The side and the tab are refused one by one, each with its own error, and neither keeps
		// the people or the yaw from being applied. The side then reads "-" because askatna has no
		// faction.
		for (const TCHAR* Refused : {TEXT("VandrelCreatorSide=horde"), TEXT("VandrelCreatorTab=second")})
		{
			EXPECT_EQ(
			    Log.Errors(Name + TEXT(": -") + Refused +
			               TEXT(" names nothing this creator has; it is ignored, and a photograph taken now "
			                    "shows the default rather than what its file name claims")),
			    1)
			    << Log.Dump();
		}
		EXPECT_EQ(
		    Log.Count(Name +
		              TEXT(": capture switches applied once -- side -, people askatna, yaw 15.0, page -")),
		    1)
		    << Log.Dump();
		EXPECT_EQ(Screen->GetPeoples()[Screen->GetChosenPeople()].Slug, FName(TEXT("askatna")));
		StopGame();
	}
}

TEST_F(VandrelCreatorRequests, TheEditCaptureWaitsForTheAppearanceCatalogueAndConfirmsNothing)
{
	const FString Entry = Path("wren.json");
	const size_t At = Roster.find(R"({"id":"0b6c7d9e)");
	ASSERT_NE(At, std::string::npos);
	// Takes Wren's row out of the roster text. The roster ends in "]}", which closes the list and
	// the outer object, and the 2 taken off the length drops just that. The stream is a temporary,
	// so the file is closed and complete at the end of the statement.
	std::ofstream(Entry.ToUtf8()) << Roster.substr(At, Roster.size() - At - 2);
	// A file where the folder would have to be.
	std::ofstream((Scratch / "blocker").string()) << "x";
	// The parent of this path is a plain file, so no folder can be made there and the write fails
	// whatever rights the process has.
	const FString Unwritable = Path("blocker/layout.json");
	FCommandLineFor Line(TEXT("-VandrelCreatorEdit=") + Entry +
	                     TEXT(" -VandrelCreatorPage=body -VandrelCreatorTab=1 -VandrelDumpLayout=") +
	                     Unwritable);
	// Held before Start so that the edit finds no appearance catalogue. The switches are logged as
	// applied all the same, but the page is not ready and no look choice begins until the release.
	Character.Hold(AppearancePath);
	Start();
	ASSERT_NE(Open(), nullptr);
	const FString Name = Screen->GetName();
	ContentClient()->RefreshCatalogue();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !ContentClient()->IsCatalogueInFlight(); }));
	Game->Frame();
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": capture switches applied once -- ")), 1);
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": creator page ready: ")), 0) << "it waits";
	EXPECT_FALSE(Screen->IsChoosingLook());
	Character.Release(AppearancePath);
	ASSERT_TRUE(AppearanceSettled());
	EXPECT_EQ(Log.Warnings(Name + TEXT(": -VandrelCreatorEdit=") + Entry +
	                       TEXT(" is a capture switch; Wren is a file, and nothing can be confirmed for it")),
	          1)
	    << Log.Dump();
	EXPECT_EQ(Log.Count(Name + TEXT(": creator page ready: body, tab 1, choosing a look")), 1) << Log.Dump();
	EXPECT_TRUE(Screen->IsChoosingLook());
	// Read from the file like the rest of the row, so the screen looks just as it would for a real
	// choice. Only the confirm is barred.
	EXPECT_EQ(Screen->GetLookRevision(), 3);

	Screen->HandleCreateClicked();
	FHttpTestFrame::TickFrames();
	EXPECT_TRUE(OfMethod(Character.Requests(OwedLookPath), "PUT").empty())
	    << "a look from a file is never confirmed";
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": CONFIRM sends nothing for ")), 1);

	// Long enough for the layout to be tried with a page staged. The failure has to be logged and
	// must not stop the screen.
	Game->Driver.StepSeconds(3.1);
	EXPECT_EQ(Log.Capture.CountContaining(Name + TEXT(": creator layout NOT WRITTEN to ") + Unwritable), 1)
	    << Log.Dump();
}

TEST_F(VandrelCreatorRequests, ASeededPageStagingDrawsWhereItsLayoutFileSaysAndTheSameSeedDrawsTheSameLook)
{
	const FString DumpFile = Path("appearance.json");
	TArray<FString> Looks;
	// Each run has a new game and a new screen, so only the seed can make the two looks agree.
	for (int32 Run = 0; Run < 2; ++Run)
	{
		FCommandLineFor Line(TEXT("-VandrelCreatorPage=appearance -VandrelCreatorTab=0 -VandrelCreatorSeed=7 "
		                          "-VandrelDumpLayout=") +
		                     DumpFile);
		Start();
		ASSERT_NE(Open(), nullptr);
		ASSERT_TRUE(AppearanceSettled());
		ContentClient()->RefreshCatalogue();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !ContentClient()->IsCatalogueInFlight(); }));
		Game->Frame();
		const FString Name = Screen->GetName();
		EXPECT_EQ(Log.Count(Name + TEXT(": creator page ready: appearance, tab 0, creating")), 1)
		    << Log.Dump();
		// This message carries no screen name and the log spans both runs, so the expected count
		// grows with Run. The one above begins with the screen's name, which differs between the
		// runs, and stays at 1.
		EXPECT_EQ(Log.Capture.CountContaining(TEXT(" (seeded by a capture switch)")), Run + 1) << Log.Dump();
		Looks.Add(VandrelLook::Print(Screen->BuildCurrentLook()));
		Game->Driver.StepSeconds(3.1);
		FString Text;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *DumpFile)) << Log.Dump();
		TSharedPtr<FJsonObject> Dump;
		ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Dump));
		TMap<FString, FSlateRect> Rects;
		const TArray<TSharedPtr<FJsonValue>>* Widgets = nullptr;
		ASSERT_TRUE(Dump->TryGetArrayField(TEXT("widgets"), Widgets));
		for (const TSharedPtr<FJsonValue>& Each : *Widgets)
		{
			FString Widget;
			Each->AsObject()->TryGetStringField(TEXT("name"), Widget);
			const TArray<TSharedPtr<FJsonValue>>* Rect = nullptr;
			if (Each->AsObject()->TryGetArrayField(TEXT("rect"), Rect) && Rect->Num() == 4)
			{
				const auto At = [&](int32 Index) { return static_cast<float>((*Rect)[Index]->AsNumber()); };
				Rects.Add(Widget, FSlateRect(At(0), At(1), At(2), At(3)));
			}
		}
		// Both are looked up by name below. Entries without a rect of four numbers were left out
		// of the map, so their presence has to be settled first.
		ASSERT_TRUE(Rects.Contains(TEXT("AppearanceTab0")) && Rects.Contains(TEXT("AppearanceSlider0Value")));

		// The picture: light ink of the tab's label and of the slider's value inside those rects.
		int32 Width = 0;
		TArray<FColor> Pixels;
		// The lambda writes to Width and Pixels by reference. It has to be removed before they go
		// out of scope, or a later screenshot would write through dead references.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 W, int32, const TArray<FColor>& Colors)
		    {
			    Width = W;
			    Pixels = Colors;
		    });
		// Only asks for the picture; the frame that follows takes it and calls the lambda.
		FScreenshotRequest::RequestScreenshot(true);
		Game->Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		// Confirms that a picture arrived and that one layout unit is one pixel across, which the
		// index below relies on.
		ASSERT_EQ(Width, 1920);
		for (const TCHAR* Widget : {TEXT("AppearanceTab0"), TEXT("AppearanceSlider0Value")})
		{
			const FSlateRect Box = Rects[Widget];
			int32 Ink = 0;
			for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
			{
				for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
				{
					// Rows lie one after another, so X 20 on row 10 is at 10 * 1920 + 20 = 19220.
					const FColor& Pixel = Pixels[Y * Width + X];
					Ink += Pixel.R > 150 && Pixel.G > 150 && Pixel.B > 140 ? 1 : 0;
				}
			}
			// At least four light pixels are asked for. That is enough to show that text was drawn
			// inside the rect, without depending on the exact shape of the glyphs.
			EXPECT_GT(Ink, 3) << FString(Widget).ToUtf8();
		}
		StopGame();
	}
	EXPECT_EQ(Looks[0], Looks[1]);
}

TEST_F(VandrelCreatorRequests, TheMainMenuOpensAPendingLookChoiceOnTheChosenRowAndHearsItEnd)
{
	Start();
	// Start spawns the map's actors itself, so the signal that a map has loaded is raised by hand.
	// The menu shell is expected to have its menu up right after it.
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game->World);
	UVandrelMainMenuWidget* Menu =
	    Cast<UVandrelMainMenuWidget>(Game->GameInstance->GetSubsystem<UVandrelMenuShell>()->GetShell());
	ASSERT_NE(Menu, nullptr);
	// The count agrees with the two rows of the roster. Sign-in, chosen row and pending look are
	// all set before ApplyDecision, which picks the screen from them.
	Menu->NotifySignedIn(Account, 2);
	Menu->HandleCharacterChosen(Owed);
	// What PLAY finds for a row that still owes its look.
	Menu->SetLookChoicePending(true);
	Menu->ApplyDecision();
	ASSERT_EQ(Menu->GetCurrentScreen(), EVandrelMenuScreen::CharacterCreate) << Log.Dump();
	// Taken from the menu and not through Open, so the events go to the menu's own handlers and no
	// listener is attached.
	Screen = Cast<UVandrelCharacterCreateWidget>(Menu->GetScreenWidget());
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->IsChoosingLook());
	EXPECT_EQ(Screen->GetLookCharacterId(), Owed);
	EXPECT_TRUE(Screen->OnBackRequested.IsBound());
	// The look choice is open already, but its page and people are checked only once the
	// appearance catalogue has answered and a frame has passed.
	ASSERT_TRUE(AppearanceSettled());
	Game->Frame();
	EXPECT_EQ(Screen->GetPage(), 1);
	ASSERT_TRUE(Screen->GetPeoples().IsValidIndex(Screen->GetChosenPeople()));
	EXPECT_EQ(Screen->GetPeoples()[Screen->GetChosenPeople()].Slug, FName(TEXT("savfolk")));
	EXPECT_EQ(Screen->AppearanceBackButtonLabel->GetText().ToString(), TEXT("SKIP"));

	Click(Screen->AppearanceBackButton);
	EXPECT_EQ(Log.Count(FString(TEXT("main menu: the look choice for ")) + Owed +
	                    TEXT(" ended (skipped); on into the world")),
	          1)
	    << Log.Dump();
	// Skipping counts as finished for this character, although nothing was confirmed. With the
	// pending flag cleared as well, the menu moves on and does not open the choice again.
	EXPECT_TRUE(Menu->HasFinishedLookChoice(Owed));
	EXPECT_FALSE(Menu->IsLookChoicePending());
	EXPECT_NE(Menu->GetCurrentScreen(), EVandrelMenuScreen::CharacterCreate);
}
