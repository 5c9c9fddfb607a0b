// The sign-in card as the shell's main menu shows it on the menu map: keys
// through the viewport, the auth client against a loopback fake, the realm
// row from the fake realm list, and pictures of the card.

#include "VandrelLoginWidget.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/EditableTextBox.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Dom/JsonObject.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UnrealClient.h"
#include "VandrelFrontEndTestSupport.h"
#include "VandrelPictureTestSupport.h"
#include "VandrelSettingsTestSupport.h"

#include <cmath>

using namespace VandrelFrontEndTest;

namespace
{
using namespace VandrelPictureTest;

FSlateApplication& App()
{
	return FSlateApplication::Get();
}

// Pixels inside Box that differ from the box's own corner colour: the ink drawn in it.
int32 InkInside(const FPicture& Picture, const FSlateRect& Box)
{
	// The corner pixel stands for the background, so the box must start on bare ground. A corner
	// covered by a glyph or a border would turn the whole count round.
	const FColor Ground = Picture.At(static_cast<int32>(Box.Left), static_cast<int32>(Box.Top));
	int32 Count = 0;
	// Fractions are cut off and the right and bottom edges are left out: a box from 10.6 to 20.2
	// is scanned from 10 to 19. An empty box counts 0.
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			Count += Near(Picture.At(X, Y), Ground, 40) ? 0 : 1;
		}
	}
	return Count;
}

// Reads one string field from a request body. Failures come back as marker strings instead of
// throwing, so a failed expectation prints whether the body did not parse or the field was
// missing. The creation test relies on the "<absent>" marker to prove that a field was left out.
std::string JsonString(const std::string& Body, const TCHAR* Field)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Body.c_str())), Object) ||
	    !Object.IsValid())
	{
		return "<not JSON>";
	}
	FString Value;
	return Object->TryGetStringField(Field, Value) ? Value.ToUtf8() : "<absent>";
}

// Fixture that drives the card through Slate's own input events, so focus and key routing take
// part in the tests. Start a card with StartCard before using the other helpers, because they look
// the card up through the menu and most of them dereference it unchecked.
class VandrelLoginWidget : public FFrontEnd
{
protected:
	// Looked up afresh on every call, so it follows the current game after a Game.reset() and a
	// new start. The cast gives null when the menu is showing some other widget.
	UVandrelLoginWidget* Card() const { return Cast<UVandrelLoginWidget>(Menu->GetScreenWidget()); }
	// Returns null if the front end does not start, if RealmsSettled reports false, or if the
	// menu's screen is not this card. The tests therefore assert on the result before touching it.
	// The card is fetched after two further frames.
	UVandrelLoginWidget* StartCard(FIntPoint Size = FIntPoint(1280, 720))
	{
		if (Start(Size) == nullptr || !RealmsSettled())
		{
			return nullptr;
		}
		Game->Frame(2);
		return Card();
	}
	// Sends character events alone, with no key down or up. Slate routes them to whatever holds
	// the keyboard, so the target field must have focus first.
	void Type(const FString& Text)
	{
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			App().ProcessKeyCharEvent(FCharacterEvent(Text[Index], App().GetModifierKeys(), 0, false));
		}
	}
	// Sends key down and key up without a character event, so Tab or Enter inserts no text. No
	// frame is run, which means a check made straight afterwards sees what the key handlers did
	// immediately.
	void Press(const FKey& Key)
	{
		App().ProcessKeyDownEvent(App().MakeKeyEvent(Key, false, 0));
		App().ProcessKeyUpEvent(App().MakeKeyEvent(Key));
	}
	// Aims at the middle of the widget's on-screen rectangle, so the widget must have been laid
	// out by an earlier frame. The pointer is moved there before the button goes down and up, and
	// the closing frame lets the result reach the layout.
	void Click(const UWidget* Widget)
	{
		const FVector2D At = RectOf(Widget).GetCenter();
		App().ProcessMouseMoveEvent(App().MakePointerEvent(At));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(At, EKeys::LeftMouseButton));
		Game->Frame();
	}
	// This line carries good news as well as refusals: the creation test reads "Account created"
	// from it.
	FString Message() const { return Card()->ErrorText->GetText().ToString(); }
	FPicture TakePicture()
	{
		FPicture Picture;
		// The lambda writes into the local Picture by reference, so the handler has to be removed
		// before this method returns. Left registered, it would write to a dead variable on the
		// next capture.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 Width, int32 Height, const TArray<FColor>& Colors)
		    {
			    Picture.Width = Width;
			    Picture.Height = Height;
			    Picture.Pixels = Colors;
		    });
		// Passing true includes the Slate interface in the shot. The request is served while the
		// next frame is drawn, hence the Frame call below. If no capture arrives, the picture
		// comes back as it was default-constructed.
		FScreenshotRequest::RequestScreenshot(true);
		Game->Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		return Picture;
	}
	// Which stop of the ring holds the keyboard.
	const char* Focused() const
	{
		const UVandrelLoginWidget* C = Card();
		// Null entries are skipped in the loop below. Focus resting on the card itself, or on a
		// control outside this table, is reported as "nothing".
		const std::pair<const UWidget*, const char*> Stops[] = {
		    {C->EmailBox, "email"},         {C->PasswordBox, "password"}, {C->ConfirmPasswordBox, "confirm"},
		    {C->DisplayNameBox, "name"},    {C->BirthDateBox, "birth"},   {C->RememberBox, "remember"},
		    {C->ForgotButton, "forgot"},    {C->SubmitButton, "submit"},  {C->ModeButton, "mode"},
		    {C->SettingsButton, "settings"}};
		for (const auto& Stop : Stops)
		{
			if (Stop.first != nullptr && Stop.first->HasKeyboardFocus())
			{
				return Stop.second;
			}
		}
		return "nothing";
	}
};
} // namespace

TEST_F(VandrelLoginWidget, TypedKeysSignInOnceWithTheAddressTrimmedAndThePasswordAsTyped)
{
	// The answer is held back so that the first request is still out when Enter is pressed again.
	// Without the hold, the busy state could end before it is checked.
	Auth.Hold(LoginPath);
	UVandrelLoginWidget* Login = StartCard();
	ASSERT_NE(Login, nullptr) << Log.Dump();
	ASSERT_TRUE(Login->IsWired()) << Log.Dump();
	EXPECT_STREQ(Focused(), "email");
	Type(TEXT("  a@b.c  "));
	Press(EKeys::Tab);
	EXPECT_STREQ(Focused(), "password");
	Type(TEXT(" pass word "));
	Press(EKeys::Enter);
	EXPECT_TRUE(Login->IsBusy());
	EXPECT_FALSE(Login->SubmitButton->GetIsEnabled());
	// The second Enter must not send anything: the card logs that it ignored the submit, and the
	// fake then has to show exactly one login request.
	Press(EKeys::Enter);
	EXPECT_EQ(Log.Count(Login->GetName() + TEXT(": Submit ignored, a request is already out")), 1)
	    << Log.Dump();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return Auth.Requests(LoginPath).size() == 1; }));
	Auth.Release(LoginPath);
	ASSERT_TRUE(SignIn() || AuthClient()->HasPlayerSession());
	const std::vector<FFakeRequest> Sent = Auth.Requests(LoginPath);
	// Only the first request is examined, because it is the one that the typed keys produced.
	ASSERT_GE(Sent.size(), 1u);
	EXPECT_EQ(JsonString(Sent[0].Body, TEXT("email")), "a@b.c");
	EXPECT_EQ(JsonString(Sent[0].Body, TEXT("password")), " pass word ");
}

TEST_F(VandrelLoginWidget, TabWalksTheRingOfEachModeAndEscapeLeavesCreation)
{
	UVandrelLoginWidget* Login = StartCard();
	ASSERT_NE(Login, nullptr) << Log.Dump();
	std::vector<std::string> Walk;
	// Sign-in has seven stops and the walk starts on the address, so the seventh Tab is back on
	// "email" and the eighth repeats "password". That extra step proves the ring closes.
	for (int32 Step = 0; Step < 8; ++Step)
	{
		Press(EKeys::Tab);
		Walk.push_back(Focused());
	}
	EXPECT_EQ(Walk, (std::vector<std::string>{"password", "remember", "forgot", "submit", "mode", "settings",
	                                          "email", "password"}));
	// With only the card itself focused, Shift+Tab lands on the mode switch.
	Login->SetKeyboardFocus();
	// Shift is held down around the Tab and released afterwards. If it stayed down, the forward
	// walk below would run with Shift still held.
	App().ProcessKeyDownEvent(App().MakeKeyEvent(EKeys::LeftShift));
	Press(EKeys::Tab);
	App().ProcessKeyUpEvent(App().MakeKeyEvent(EKeys::LeftShift));
	EXPECT_STREQ(Focused(), "mode");

	Login->SetMode(EVandrelLoginMode::CreateAccount);
	// Focus is put on the address by hand so that the second walk has a known start.
	Login->EmailBox->SetKeyboardFocus();
	Walk.clear();
	for (int32 Step = 0; Step < 8; ++Step)
	{
		Press(EKeys::Tab);
		Walk.push_back(Focused());
	}
	// Creation drops "remember" and "forgot" and gains "confirm", "name" and "birth": 7 - 2 + 3 =
	// 8 stops. Eight presses therefore end on "email", where the walk began.
	EXPECT_EQ(Walk, (std::vector<std::string>{"password", "confirm", "name", "birth", "submit", "mode",
	                                          "settings", "email"}));
	EXPECT_EQ(Login->BuildTabRing().Num(), 8);
	Login->ModeButton->SetKeyboardFocus();
	Press(EKeys::Escape);
	EXPECT_EQ(Login->GetMode(), EVandrelLoginMode::SignIn);
	EXPECT_EQ(Login->BuildTabRing().Num(), 7);
}

TEST_F(VandrelLoginWidget, TheAuthServicesRefusalsAreWordedForThePlayer)
{
	struct FCase
	{
		FFakeAnswer Answer;
		const char* Shown;
	};
	// The wait is passed as text because it travels as an HTTP header value.
	auto Limited = [](const char* Seconds)
	{
		FFakeAnswer Answer = FFakeAnswer::Json(429, R"({"error":"rate_limited"})");
		Answer.Headers.emplace_back("Retry-After", Seconds);
		return Answer;
	};
	// The three waits cover the three wordings. 61 seconds is rounded up to 2 minutes rather than
	// down to 1, 59 is given in seconds, and 0 gives no usable figure, so the message names no
	// time.
	const FCase Cases[] = {
	    {Limited("61"), "Too many attempts from this connection. Try again in about 2 minutes."},
	    {Limited("59"), "Too many attempts from this connection. Try again in 59 seconds."},
	    {Limited("0"), "Too many attempts from this connection. Wait a little and try again."},
	};
	for (const FCase& Case : Cases)
	{
		Auth.Set("POST", LoginPath, Case.Answer);
		UVandrelLoginWidget* Login = StartCard();
		ASSERT_NE(Login, nullptr);
		Login->EmailBox->SetText(FText::FromString(TEXT("reed@vandrel.test")));
		Login->PasswordBox->SetText(FText::FromString(TEXT("pw")));
		Login->Submit();
		ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Login->IsBusy(); }));
		EXPECT_EQ(Message().ToUtf8(), Case.Shown);
		EXPECT_EQ(Login->RealmHealthText->GetVisibility(), ESlateVisibility::Collapsed)
		    << "a message shows over the health line";
		// Ends the game so that the next case starts with a new card. Login dangles from here
		// until StartCard assigns it again.
		Game.reset();
	}

	// Any other refusal is shown as the auth client worded it.
	Auth.Set("POST", LoginPath, FFakeAnswer::Json(401, R"({"error":"invalid_credentials"})"));
	UVandrelLoginWidget* Login = StartCard();
	ASSERT_NE(Login, nullptr);
	Login->EmailBox->SetText(FText::FromString(TEXT("reed@vandrel.test")));
	Login->PasswordBox->SetText(FText::FromString(TEXT("wrong")));
	Login->Submit();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Login->IsBusy(); }));
	// The exact words belong to the auth client, so the test asks just that there are some and
	// that the log line repeats what the card shows.
	EXPECT_FALSE(Message().IsEmpty());
	EXPECT_EQ(Log.Count(Login->GetName() + TEXT(": sign-in refused: ") + Message()), 1) << Log.Dump();
	Game.reset();

	// A refusal without words is said to be the service's fault.
	Login = StartCard();
	ASSERT_NE(Login, nullptr);
	FVandrelAuthError Error;
	Error.Failure = EVandrelAuthFailure::Refused;
	Login->EmailBox->SetText(FText::FromString(TEXT("reed@vandrel.test")));
	Login->PasswordBox->SetText(FText::FromString(TEXT("pw")));
	// Holding the login path keeps the real answer away, so the wordless error handed in below is
	// the one that ends this request.
	Auth.Hold(LoginPath);
	Login->Submit();
	Login->HandleAuthFailed(Error);
	EXPECT_EQ(Message().ToUtf8(),
	          "The account service refused the request and gave no reason. That is a fault in "
	          "the service rather than in what you typed.");
	EXPECT_EQ(Log.Errors(
	              Login->GetName() +
	              TEXT(": sign-in was refused and the account client reported no reason. The player is being "
	                   "shown a message that says so, because a blank refusal is not something they can act "
	                   "on")),
	          1);
	// The first failure has already settled the request. This second one carries a proper message,
	// yet it must leave the card as it is because nothing is outstanding any more.
	Error.Message = TEXT("That email address and password do not match an account.");
	Login->HandleAuthFailed(Error);
	EXPECT_EQ(Message().ToUtf8(),
	          "The account service refused the request and gave no reason. That is a fault in "
	          "the service rather than in what you typed.")
	    << "an answer with nothing outstanding changed the card";
	Auth.Release(LoginPath);
}

TEST_F(VandrelLoginWidget, CreationChecksThePasswordsAndAPendingVerificationSendsThePlayerToSignIn)
{
	// The 202 answer accepts the account without signing the player in, which is why the card is
	// expected to go back to sign-in with a message.
	Auth.Set("POST", "/api/auth/player/register",
	         FFakeAnswer::Json(202, R"({"status":"verification_pending"})"));
	UVandrelLoginWidget* Login = StartCard();
	ASSERT_NE(Login, nullptr);
	Click(Login->ModeButton);
	ASSERT_EQ(Login->GetMode(), EVandrelLoginMode::CreateAccount);
	Login->EmailBox->SetText(FText::FromString(TEXT("new@vandrel.test")));
	Login->PasswordBox->SetText(FText::FromString(TEXT("Reed-Song")));
	// The pair differs in letter case alone. FString's == ignores case, so a check written with it
	// would accept these two as equal and this step would fail.
	Login->ConfirmPasswordBox->SetText(FText::FromString(TEXT("reed-song")));
	Login->DisplayNameBox->SetText(FText::FromString(TEXT("Sedge")));
	Login->BirthDateBox->SetText(FText::FromString(TEXT("1990-04-01")));
	Login->Submit();
	EXPECT_EQ(Message().ToUtf8(), "The two passwords do not match.");
	EXPECT_STREQ(Focused(), "confirm");
	// Two frames give a wrongly sent request the chance to go out before the fake is found empty.
	Game->Frame(2);
	EXPECT_TRUE(Auth.Requests("/api/auth/player/register").empty());

	// Only the confirmation is corrected. The other fields must have survived the failed check for
	// this second submit to succeed.
	Login->ConfirmPasswordBox->SetText(FText::FromString(TEXT("Reed-Song")));
	Login->Submit();
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Login->IsBusy(); }));
	EXPECT_EQ(Login->GetMode(), EVandrelLoginMode::SignIn);
	EXPECT_EQ(Message().ToUtf8(),
	          "Account created. Open the link we sent to that address, then sign in here.");
	const std::vector<FFakeRequest> Sent = Auth.Requests("/api/auth/player/register");
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(JsonString(Sent[0].Body, TEXT("display_name")), "Sedge");
	// No invite code was entered, so the field has to be missing from the body, not sent as an
	// empty string.
	EXPECT_EQ(JsonString(Sent[0].Body, TEXT("invite_code")), "<absent>");
}

TEST_F(VandrelLoginWidget, RememberKeepsTheAddressInTheSavedGameIniAndForgotOpensSupport)
{
	FVandrelSettingsScratch Scratch;
	// Called again after the scratch settings are set up and after each Restart, and in both
	// places before the card starts.
	PointAtFakes();
	UVandrelLoginWidget* Login = StartCard();
	ASSERT_NE(Login, nullptr);
	EXPECT_FALSE(Login->RememberBox->IsChecked());
	Click(Login->RememberBox);
	ASSERT_TRUE(Login->RememberBox->IsChecked());
	Login->EmailBox->SetText(FText::FromString(TEXT("  sedge@vandrel.test ")));
	Login->PasswordBox->SetText(FText::FromString(TEXT("pw")));
	Login->Submit();
	// Read back straight after Submit with no frame in between, so the address must be saved
	// without waiting for the service's answer. It is saved trimmed.
	EXPECT_NE(Scratch.ReadSaved("Game.ini").find("RememberedEmail=sedge@vandrel.test"), std::string::npos)
	    << Scratch.ReadSaved("Game.ini");
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return AuthClient()->HasPlayerSession(); }));
	Game.reset();

	// As after a restart: the box is filled.
	Scratch.Restart();
	PointAtFakes();
	Login = StartCard();
	ASSERT_NE(Login, nullptr);
	EXPECT_EQ(Login->EmailBox->GetText().ToString(), TEXT("sedge@vandrel.test"));
	EXPECT_TRUE(Login->RememberBox->IsChecked());
	Click(Login->RememberBox);
	// The newline in the search text pins the value as empty. Without it, a line still holding the
	// old address would match as well.
	EXPECT_NE(Scratch.ReadSaved("Game.ini").find("RememberedEmail=\n"), std::string::npos)
	    << Scratch.ReadSaved("Game.ini");

	Click(Login->ForgotButton);
	EXPECT_EQ(
	    Log.Count(Login->GetName() + TEXT(": opening support at https://services.vandrel.example/support")),
	    1)
	    << Log.Dump();
	EXPECT_EQ(Launched, TArray<FString>({TEXT("https://services.vandrel.example/support")}));
	Game.reset();
}

TEST_F(VandrelLoginWidget, ThePictureShowsTheRealmsHealthAndTheCardMovesUpForCreation)
{
	const FCommandLineScope Screen(TEXT("-VandrelScreen=Login"));
	UVandrelLoginWidget* Login = StartCard(FIntPoint(1920, 1080));
	ASSERT_NE(Login, nullptr) << Log.Dump();
	Game->Frame(2);
	FPicture Picture = TakePicture();
	ASSERT_EQ(Picture.Width, 1920);
	EXPECT_EQ(Login->RealmValue->GetText().ToString(), TEXT("EU - Dezazar"));
	EXPECT_EQ(Login->RealmHealthText->GetText().ToString(), TEXT("Online"));
	// The Lit and Rest widgets supply the reference colours. ToFColor(true) converts the linear
	// tint to sRGB so that it can be compared with captured pixels.
	const FColor Lit = Login->RealmSignalLit->GetBrush().TintColor.GetSpecifiedColor().ToFColor(true);
	const FColor Rest = Login->RealmSignalRest->GetBrush().TintColor.GetSpecifiedColor().ToFColor(true);
	UBorder* Bars[] = {Login->RealmSignalBar1, Login->RealmSignalBar2, Login->RealmSignalBar3,
	                   Login->RealmSignalBar4};
	for (int32 Bar = 0; Bar < 4; ++Bar)
	{
		const FVector2D Middle = RectOf(Bars[Bar]).GetCenter();
		const FColor Got = Picture.At(static_cast<int32>(Middle.X), static_cast<int32>(Middle.Y));
		// Online lights three of the four bars: indices 0 to 2 must match Lit and index 3 must
		// match Rest.
		EXPECT_TRUE(Near(Got, Bar < 3 ? Lit : Rest, 3)) << "bar " << Bar + 1 << " is " << Describe(Got);
	}
	EXPECT_GT(InkInside(Picture, RectOf(Login->RealmValue)), 20);
	EXPECT_GT(InkInside(Picture, RectOf(Login->RealmHealthText)), 20);
	const UOverlaySlot* Slot = Cast<UOverlaySlot>(Login->LoginCardSize->Slot);
	ASSERT_NE(Slot, nullptr);
	EXPECT_FLOAT_EQ(Slot->GetPadding().Top, 164.0f);
	// Taken before the mode switch, because the rectangle is measured again afterwards. The slot's
	// top padding goes from 164 to 74, which lifts the card.
	const double SignInTop = RectOf(Login->LoginCardSize).Top;

	Click(Login->ModeButton);
	Game->Frame(2);
	Picture = TakePicture();
	EXPECT_FLOAT_EQ(Slot->GetPadding().Top, 74.0f);
	EXPECT_LT(RectOf(Login->LoginCardSize).Top, SignInTop);
	for (UWidget* Row : {Login->ConfirmPasswordRow, Login->DisplayNameRow, Login->BirthDateRow})
	{
		EXPECT_EQ(Row->GetVisibility(), ESlateVisibility::Visible) << Row->GetName().ToUtf8();
		EXPECT_GT(InkInside(Picture, RectOf(Row)), 20) << Row->GetName().ToUtf8();
	}
	// Collapsed, not merely hidden, so the realm row takes up no room in the creation layout.
	EXPECT_EQ(Login->RealmBlock->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(VandrelLoginWidget, ARealmNamedOnTheCommandLineHasUnknownHealthAndNoBarLit)
{
	const FCommandLineScope Zone(TEXT("-VandrelZone=127.0.0.1:17899"));
	UVandrelLoginWidget* Login = StartCard();
	ASSERT_NE(Login, nullptr);
	// Called by hand to show that a ready realm list does not give this realm a health: its
	// address came from the command line, not from the list.
	Login->HandleRealmsChanged(EVandrelRealmListState::Ready);
	EXPECT_EQ(Login->RealmHealthText->GetText().ToString(), TEXT("Status unknown"));
	EXPECT_EQ(Login->RealmValue->GetText().ToString(), TEXT("Custom (set on the command line)"));
	// Compares brush tints rather than pixels, so no picture is needed and the match can be exact.
	const FLinearColor Rest = Login->RealmSignalRest->GetBrush().TintColor.GetSpecifiedColor();
	for (UBorder* Bar :
	     {Login->RealmSignalBar1, Login->RealmSignalBar2, Login->RealmSignalBar3, Login->RealmSignalBar4})
	{
		EXPECT_EQ(Bar->GetBrush().TintColor.GetSpecifiedColor(), Rest) << Bar->GetName().ToUtf8();
	}
}

TEST_F(VandrelLoginWidget, EachButtonOfTheRingWearsAGoldRingWhileItHoldsTheKeyboard)
{
	UVandrelLoginWidget* Login = StartCard(FIntPoint(1920, 1080));
	ASSERT_NE(Login, nullptr) << Log.Dump();
	const FColor Gold(0xFF, 0xB3, 0x00);
	// Past the two fields the keyboard walks the buttons: each shows where it is.
	Press(EKeys::Tab);
	Press(EKeys::Tab);
	// The two Tabs above go from the address to the password and then to the remember box. The
	// first Tab inside the loop lands on ForgotButton, so this list must stay in ring order.
	for (const UButton* Button :
	     {Login->ForgotButton, Login->SubmitButton, Login->ModeButton, Login->SettingsButton})
	{
		Press(EKeys::Tab);
		Game->Frame(2);
		ASSERT_TRUE(Button->HasKeyboardFocus()) << Focused();
		const FPicture Picture = TakePicture();
		// The two limits lie well apart: more than 20 gold pixels count as a ring, while fewer
		// than 4 are tolerated on the other buttons as stray matches.
		EXPECT_GT(CountNear(Picture, RectOf(Button), Gold, 40), 20)
		    << Button->GetName().ToUtf8() << " wears no ring";
		for (const UButton* Other :
		     {Login->ForgotButton, Login->SubmitButton, Login->ModeButton, Login->SettingsButton})
		{
			if (Other != Button)
			{
				EXPECT_LT(CountNear(Picture, RectOf(Other), Gold, 40), 4)
				    << Other->GetName().ToUtf8() << " keeps a ring";
			}
		}
	}
}
