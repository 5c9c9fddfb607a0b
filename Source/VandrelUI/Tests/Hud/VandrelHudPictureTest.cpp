// Pictures of the HUD in a real window under a virtual X display. After a
// scripted turn (a refused swing, a chat line from another player and the pawn
// brought down) the pixels in the arranged boxes of the errors line, the ash
// line and the last chat block carry each text's ink, and the boxes around them
// do not. After key 1 starts a cast at a selected creature, the cast bar, the
// stamina bar, the swipes, the frames and the key captions are drawn in their
// boxes, the column between the chat corner and the glyphs.

#include "VandrelHudTestGame.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Framework/Application/DesktopWindow.h"
#include "ImageUtils.h"
#include "Rendering/SlateImage.h"
#include "UnrealClient.h"
#include "VandrelAttackResult.h"
#include "VandrelBar.h"
#include "VandrelCastAnswer.h"
#include "VandrelCharacter.h"
#include "VandrelChatRecords.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// A virtual X server of the test's own, on a display number it picks itself;
// waited for with a deadline, stopped (and reaped) at the end.
class FVirtualDisplay
{
public:
	FVirtualDisplay()
	{
		int Pipe[2];
		if (pipe(Pipe) != 0)
		{
			return;
		}
		const std::string Fd = std::to_string(Pipe[1]);
		std::vector<std::string> Words = {"/usr/bin/Xvfb", "-displayfd", Fd,    "-screen", "0",
		                                  "1920x1080x24",  "-nolisten",  "tcp", "-noreset"};
		std::vector<char*> Argv;
		for (std::string& Word : Words)
		{
			Argv.push_back(Word.data());
		}
		Argv.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
		posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
		if (posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0)
		{
			Pid = -1;
		}
		posix_spawn_file_actions_destroy(&Actions);
		close(Pipe[1]);
		std::string Number;
		const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		pollfd Wait = {Pipe[0], POLLIN, 0};
		while (Pid > 0 && std::chrono::steady_clock::now() < End && Number.find('\n') == std::string::npos)
		{
			if (poll(&Wait, 1, 100) > 0)
			{
				char Buffer[32];
				const ssize_t Count = read(Pipe[0], Buffer, sizeof(Buffer));
				if (Count <= 0)
				{
					break;
				}
				Number.append(Buffer, static_cast<size_t>(Count));
			}
		}
		close(Pipe[0]);
		if (Number.find('\n') != std::string::npos)
		{
			Name = ":" + Number.substr(0, Number.find('\n'));
		}
	}
	~FVirtualDisplay()
	{
		if (Pid > 0)
		{
			kill(Pid, SIGTERM);
			int Status = 0;
			waitpid(Pid, &Status, 0);
		}
	}

	bool Ready() const { return !Name.empty(); }
	const std::string& GetName() const { return Name; }

private:
	pid_t Pid = -1;
	std::string Name;
};

// DISPLAY set for the test's life, then put back.
class FDisplayVariable
{
public:
	explicit FDisplayVariable(const std::string& Value)
	{
		if (const char* Old = std::getenv("DISPLAY"))
		{
			Previous = Old;
			bHad = true;
		}
		setenv("DISPLAY", Value.c_str(), 1);
	}
	~FDisplayVariable()
	{
		if (bHad)
		{
			setenv("DISPLAY", Previous.c_str(), 1);
		}
		else
		{
			unsetenv("DISPLAY");
		}
	}

private:
	std::string Previous;
	bool bHad = false;
};

bool Near(const FColor& Got, const FColor& Want, int32 Tolerance)
{
	return std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
	       std::abs(Got.B - Want.B) <= Tolerance;
}

int32 CountNear(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				Count += Near(Image.GetPixel(X, Y), Want, 6) ? 1 : 0;
			}
		}
	}
	return Count;
}

// The box a widget is drawn in (the bottom column may be scaled and moved).
FSlateRect RectOf(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetRenderBoundingRect();
}

// The same box moved by (X, Y).
FSlateRect Moved(const FSlateRect& Box, double X, double Y)
{
	return FSlateRect(Box.Left + X, Box.Top + Y, Box.Right + X, Box.Bottom + Y);
}
} // namespace

TEST(VandrelHudPicture, EachTextOfAScriptedTurnIsDrawnWhereTheLayoutPutIt)
{
	FVirtualDisplay Display;
	ASSERT_TRUE(Display.Ready()) << "Xvfb (package xvfb) did not start";
	FDisplayVariable Variable(Display.GetName());
#if defined(__SANITIZE_ADDRESS__)
	// The window (SDL, and the libdbus and X libraries it loads and unloads
	// again) keeps a little memory for the life of the process, which the leak
	// check cannot name once those libraries are gone. It looks away for this
	// one windowed game; every other test of the HUD runs under it.
	__lsan::ScopedDisabler SystemLibrariesKeepWhatTheyOpen;
#endif
	FVandrelHudTestGame Game({{"ErrorsFrameLines", "3"},
	                          {"ErrorsFrameHoldSeconds", "100"},
	                          {"ErrorsFrameFadeSeconds", "0.5"},
	                          {"ErrorsFrameFadePower", "3"}},
	                         {{"respawn_delay_seconds", "10"}, {"respawn_health_fraction", "0.5"}});
	ASSERT_NE(Game.Pawn, nullptr);
	ASSERT_TRUE(UE::UI::OpenDesktopWindowIfPossible(TEXT("VandrelUITests")));
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);

	FVandrelAttackResult Swing;
	Swing.Reason = FName(TEXT("out_of_range"));
	Game.Controller->ClientAttackAnswered(Swing);
	FVandrelChatLine Line;
	Line.Channel = FName(TEXT("zone"));
	Line.Sender = TEXT("Sigrun");
	Line.Text = TEXT("the stew is on by the harbour");
	Game.Controller->ClientChatLine(Line);
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
	Game.Pawn->Revive(0.0);
	Game.Frame(3);
	ASSERT_EQ(Str(Hud->HudRefusalText->GetText().ToString()),
	          "You have fallen. You wake at the landing in 10 seconds.");
	ASSERT_EQ(Str(Hud->HudErrorsLine0->GetText().ToString()), "Out of range.");
	ASSERT_EQ(Str(Hud->ChatLine7->GetText().ToString()), "Sigrun: the stew is on by the harbour");

	const fs::path Folder = fs::temp_directory_path() / ("vandrel-hud-picture-" + std::to_string(::getpid()));
	fs::create_directories(Folder);
	const FString File((Folder / "hud.png").string().c_str());
	FScreenshotRequest::RequestScreenshot(File, true, false);
	Game.Frame();
	FSlateImage Picture;
	const bool bLoaded = FImageUtils::LoadImageFile(File, Picture);
	fs::remove_all(Folder);
	ASSERT_TRUE(bLoaded);
	ASSERT_EQ(Picture.Width, 1920);
	ASSERT_EQ(Picture.Height, 1080);

	const FColor Red(0xFF, 0x1A, 0x1A);
	const FColor Ash(0xA9, 0xA7, 0xA1);
	const FSlateRect Errors = RectOf(Hud->HudErrorsLine0);
	const FSlateRect Fallen = RectOf(Hud->HudRefusalText);
	const FSlateRect Chat = RectOf(Hud->ChatLine7);
	EXPECT_GT(CountNear(Picture, Errors, Red), 20);
	EXPECT_EQ(CountNear(Picture, Moved(Errors, 0, -60), Red), 0);
	EXPECT_EQ(CountNear(Picture, Moved(Errors, 0, 120), Red), 0);
	EXPECT_GT(CountNear(Picture, Fallen, Ash), 20);
	EXPECT_EQ(CountNear(Picture, Moved(Fallen, 0, -80), Ash), 0);
	EXPECT_EQ(CountNear(Picture, Fallen, Red), 0);
	EXPECT_GT(CountNear(Picture, Chat, Ash), 20);
	EXPECT_EQ(CountNear(Picture, Moved(Chat, Chat.Right - Chat.Left + 600, 0), Ash), 0);
}

namespace
{
// Pixels within Tolerance of an ink (text is smoothed at its edges).
int32 CountInk(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want, int32 Tolerance)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				Count += Near(Image.GetPixel(X, Y), Want, Tolerance) ? 1 : 0;
			}
		}
	}
	return Count;
}

// The mean of the three channels over a box.
double MeanLight(const FSlateImage& Image, const FSlateRect& Box)
{
	double Sum = 0.0;
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				const FColor Pixel = Image.GetPixel(X, Y);
				Sum += (Pixel.R + Pixel.G + Pixel.B) / 3.0;
				++Count;
			}
		}
	}
	return Count > 0 ? Sum / Count : 0.0;
}

// The part of a box between two fractions of its width (and, optionally, of its height).
FSlateRect Part(const FSlateRect& Box, double Left, double Right, double Top = 0.0, double Bottom = 1.0)
{
	const double Width = Box.Right - Box.Left;
	const double Height = Box.Bottom - Box.Top;
	return FSlateRect(Box.Left + Width * Left, Box.Top + Height * Top, Box.Left + Width * Right,
	                  Box.Top + Height * Bottom);
}
} // namespace

TEST(VandrelHudPicture, KeyOneCastsAtTheSelectedCreatureAndTheColumnDrawsEveryPartInItsBox)
{
	FVirtualDisplay Display;
	ASSERT_TRUE(Display.Ready()) << "Xvfb (package xvfb) did not start";
	FDisplayVariable Variable(Display.GetName());
#if defined(__SANITIZE_ADDRESS__)
	__lsan::ScopedDisabler SystemLibrariesKeepWhatTheyOpen;
#endif
	for (const FIntPoint Size : {FIntPoint(1024, 768), FIntPoint(1920, 1080)})
	{
		FVandrelHudTestGame Game({{"CastBarHoldSeconds", "1"},
		                          {"CastBarFadeSeconds", "0.5"},
		                          {"CastBarFlashSeconds", "0.25"},
		                          {"CooldownFlashSeconds", "0.5"}},
		                         {{"respawn_delay_seconds", "10"}}, Size);
		ASSERT_NE(Game.Pawn, nullptr);
		Game.Content->ParseCreationCatalogue(
		    TEXT(R"({"version":1,"peoples":[{"id":"savfolk","name":"Reedfolk"}],)"
		         R"("callings":[{"id":"vaktare","name":"Warden","resource":"stamina"}]})"));
		ASSERT_TRUE(UE::UI::OpenDesktopWindowIfPossible(TEXT("VandrelUITests")));
		UVandrelHudWidget* Hud = Game.OpenHud();
		ASSERT_NE(Hud, nullptr);
		// The Warden as the zone seats her: stamina 10 of 60, two rows on the bar.
		AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
		State->SetPlayerName(TEXT("Sigrun"));
		State->SetAdmittedCharacter(TEXT("c-1"), TEXT("a-1"));
		State->SetCharacterLevel(8);
		State->SetPeople(FName(TEXT("savfolk")));
		State->SetCalling(FName(TEXT("vaktare")));
		Game.Pawn->SetStats({{FName(TEXT("health")), 120.0f}, {FName(TEXT("stamina")), 60.0f}});
		Game.Pawn->Revive(1.0);
		ASSERT_TRUE(Game.Pawn->SpendPool(FName(TEXT("stamina")), 50));
		FVandrelBar Bar;
		Bar.BarSlots = 12;
		for (const auto& [SlotNo, Ability, Name] : {std::tuple(0, TEXT("vaktare_calm"), TEXT("Calming Word")),
		                                            std::tuple(1, TEXT("vaktare_stand"), TEXT("Stand Fast"))})
		{
			FVandrelBarSlot& Slot = Bar.Slots.AddDefaulted_GetRef();
			Slot.SlotNo = SlotNo;
			Slot.AbilityId = FName(Ability);
			Slot.Name = Name;
			Slot.RangeM = 20.f;
			Slot.Cost = 15;
			Slot.CostResource = FName(TEXT("stamina"));
		}
		State->SetBar(Bar);
		// A creature of level 7 selected; the zone starts the cast key 1 asks for.
		FActorSpawnParameters Parameters;
		Parameters.bDeferConstruction = true;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		const FVector At = Game.Pawn->GetActorLocation() + FVector(800.0, 0.0, 0.0);
		AVandrelCreature* Wolf =
		    Game.World->SpawnActor<AVandrelCreature>(At, FRotator::ZeroRotator, Parameters);
		FVandrelCreatureDefinition Definition;
		Definition.Id = FName(TEXT("myrvarg"));
		Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
		Definition.Stats.Add(FName(TEXT("health")), 120.0f);
		Wolf->InitialiseFromDefinition(Definition, 7);
		Wolf->FinishSpawning(FTransform(FRotator::ZeroRotator, At));
		Game.Controller->SelectPawn(Wolf, EVandrelSelectSource::Click);
		FVandrelCastAnswer& Answer = Game.Mode->CastAnswer;
		Answer = FVandrelCastAnswer();
		Answer.Attempt = 1;
		Answer.AbilityId = FName(TEXT("vaktare_calm"));
		Answer.Name = TEXT("Calming Word");
		Answer.Verdict = EVandrelCastVerdict::Started;
		Answer.CastTimeMs = 1200;
		Answer.CooldownMs = 8000;
		Answer.GcdMs = 1500;
		Game.Frame(2);
		Game.Press(EKeys::One);
		ASSERT_EQ(Game.Mode->CastRequests, (std::vector<std::string>{"0 " + Str(Wolf->GetName())}));
		Game.Driver.StepFrames(10, 0.05f); // half a second of the 1.2 s cast
		ASSERT_EQ(Str(Hud->HudResourceFigures->GetText().ToString()), "10 / 60");
		ASSERT_EQ(Str(Hud->HudTargetLevel->GetText().ToString()), "Level 7");
		ASSERT_EQ(Str(Hud->HudSlot1Key->GetText().ToString()), "2");

		const fs::path Folder =
		    fs::temp_directory_path() / ("vandrel-hud-cast-picture-" + std::to_string(::getpid()));
		fs::create_directories(Folder);
		const FString File((Folder / "hud.png").string().c_str());
		FScreenshotRequest::RequestScreenshot(File, true, false);
		Game.Frame();
		FSlateImage Picture;
		const bool bLoaded = FImageUtils::LoadImageFile(File, Picture);
		fs::remove_all(Folder);
		ASSERT_TRUE(bLoaded);
		ASSERT_EQ(Picture.Width, Size.X);
		ASSERT_EQ(Picture.Height, Size.Y);

		const FColor Gold(0xFF, 0xB3, 0x00);
		const FColor Yellow(0xFF, 0xFF, 0x00);
		const FColor Bone(0xE8, 0xE6, 0xE1);
		const FColor Ash(0xA9, 0xA7, 0xA1);
		// The cast fill part-way: gold at its start, none at its end.
		const FSlateRect Cast = RectOf(Hud->HudCastBarFill);
		EXPECT_GT(CountNear(Picture, Part(Cast, 0.0, 0.3), Gold), 20) << Size.X;
		EXPECT_EQ(CountNear(Picture, Part(Cast, 0.7, 1.0), Gold), 0) << Size.X;
		// The stamina bar, yellow over its first sixth, and its figures.
		const FSlateRect Pool = RectOf(Hud->HudResourceBar);
		EXPECT_GT(CountNear(Picture, Part(Pool, 0.0, 0.15), Yellow), 10) << Size.X;
		EXPECT_EQ(CountNear(Picture, Part(Pool, 0.3, 1.0), Yellow), 0) << Size.X;
		// The global swipe darkens both filled tiles, not an empty one.
		const double Empty = MeanLight(Picture, Part(RectOf(Hud->HudSlot5Swipe), 0.55, 0.95, 0.55, 0.95));
		for (const UImage* Swipe : {Hud->HudSlot0Swipe, Hud->HudSlot1Swipe})
		{
			EXPECT_LT(MeanLight(Picture, Part(RectOf(Swipe), 0.55, 0.95, 0.55, 0.95)), Empty * 0.8)
			    << Size.X << " " << Str(Swipe->GetName());
		}
		// The target's name and level, the player's, and the key captions (small
		// and smoothed in the narrow window: some of their ink is enough).
		for (const UTextBlock* Text :
		     {Hud->HudTargetName, Hud->HudName, Hud->HudResourceFigures, Hud->ToolbarBagKey})
		{
			EXPECT_GT(CountInk(Picture, RectOf(Text), Bone, 60), 0) << Size.X << " " << Str(Text->GetName());
		}
		for (const UTextBlock* Text :
		     {Hud->HudTargetLevel, Hud->HudLevel, Hud->HudSlot0Key, Hud->HudSlot1Key})
		{
			EXPECT_GT(CountInk(Picture, RectOf(Text), Ash, 60), 0) << Size.X << " " << Str(Text->GetName());
		}
		EXPECT_EQ(Str(Hud->HudTargetName->GetText().ToString()), "Mire Wolf");
		EXPECT_EQ(Str(Hud->HudName->GetText().ToString()), "Sigrun");
		EXPECT_EQ(Str(Hud->HudLevel->GetText().ToString()), "Level 8");
		EXPECT_EQ(Str(Hud->HudSlot0Key->GetText().ToString()), "1");
		EXPECT_EQ(Str(Hud->ToolbarBagKey->GetText().ToString()), "I");
		// Each toolbar glyph is its drawn picture on a dark tile, not a white
		// square, and its button's tool tip names the panel and the key.
		for (const UTextBlock* Key : {Hud->ToolbarBagKey, Hud->ToolbarMapKey, Hud->ToolbarMenuKey})
		{
			const UPanelWidget* Tile = Key->GetParent();
			ASSERT_NE(Tile, nullptr);
			const FSlateRect Glyph = RectOf(Tile);
			const int32 Area = static_cast<int32>((Glyph.Right - Glyph.Left) * (Glyph.Bottom - Glyph.Top));
			EXPECT_LT(CountNear(Picture, Glyph, FColor(255, 255, 255)) * 4, Area)
			    << Size.X << " " << Str(Key->GetName());
			EXPECT_GT(CountInk(Picture, Glyph, FColor(232, 226, 210), 30), Area / 20)
			    << Size.X << " " << Str(Key->GetName());
		}
		EXPECT_EQ(Str(Hud->ToolbarBagKey->GetParent()->GetParent()->ToolTipText.ToString()), "Bag (I)");
		// The column stands in the gap between the chat corner and the glyphs.
		const FSlateRect Column = RectOf(Hud->HudCentre);
		EXPECT_GE(Column.Left, RectOf(Hud->ChatPanel).Right) << Size.X;
		EXPECT_LE(Column.Right, RectOf(Hud->HudToolbar).Left) << Size.X;
		EXPECT_GE(Column.Left, 0.0) << Size.X;
		EXPECT_LE(Column.Right, Size.X) << Size.X;
	}
}
