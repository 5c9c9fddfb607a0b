/*
 * Opens an SDL desktop window for the application's game window and ties the two together.
 * OpenDesktopWindowIfPossible decides whether a window may open, starts SDL and hands an
 * FSDLGameWindow to the application, which owns it from then on. PumpMessages then turns queued
 * SDL events into the application's key, character and pointer events, while Present copies
 * finished pictures to the window's surface. Destroying the FSDLGameWindow also shuts SDL down.
 */
#include "Engine/EngineLoop.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/DesktopWindow.h"
#include "Framework/Application/GameWindow.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/EngineFlavour.h"
#include "Misc/Parse.h"
#include "UILog.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

#include <SDL.h>

#include <cstdlib>

namespace
{
// Maps an SDL key code to an engine key; a code outside the letters, the switch and F1 to F12
// gives an invalid FKey, which PumpMessages drops.
FKey KeyOf(SDL_Keycode Code)
{
	if (Code >= SDLK_a && Code <= SDLK_z)
	{
		// SDL's letter codes are the lower case characters, while the key names are upper case:
		// SDLK_c is 2 past SDLK_a, which gives "C". The trailing 0 ends the string.
		const TCHAR Name[2] = {static_cast<TCHAR>(TEXT('A') + (Code - SDLK_a)), 0};
		return FKey(Name);
	}
	switch (Code)
	{
	case SDLK_0:
		return EKeys::Zero;
	case SDLK_1:
		return EKeys::One;
	case SDLK_2:
		return EKeys::Two;
	case SDLK_3:
		return EKeys::Three;
	case SDLK_4:
		return EKeys::Four;
	case SDLK_5:
		return EKeys::Five;
	case SDLK_6:
		return EKeys::Six;
	case SDLK_7:
		return EKeys::Seven;
	case SDLK_8:
		return EKeys::Eight;
	case SDLK_9:
		return EKeys::Nine;
	case SDLK_MINUS:
		return EKeys::Hyphen;
	case SDLK_EQUALS:
		return EKeys::Equals;
	case SDLK_SPACE:
		return EKeys::SpaceBar;
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
		return EKeys::Enter;
	case SDLK_ESCAPE:
		return EKeys::Escape;
	case SDLK_TAB:
		return EKeys::Tab;
	case SDLK_BACKSPACE:
		return EKeys::BackSpace;
	case SDLK_LSHIFT:
		return EKeys::LeftShift;
	case SDLK_RSHIFT:
		return EKeys::RightShift;
	case SDLK_LCTRL:
		return EKeys::LeftControl;
	case SDLK_RCTRL:
		return EKeys::RightControl;
	case SDLK_LALT:
		return EKeys::LeftAlt;
	case SDLK_RALT:
		return EKeys::RightAlt;
	case SDLK_LEFT:
		return EKeys::Left;
	case SDLK_RIGHT:
		return EKeys::Right;
	case SDLK_UP:
		return EKeys::Up;
	case SDLK_DOWN:
		return EKeys::Down;
	default:
		break;
	}
	if (Code >= SDLK_F1 && Code <= SDLK_F12)
	{
		// The F1 to F12 codes are consecutive, so the offset plus one is the number: SDLK_F5 is 4
		// past SDLK_F1 and gives "F5".
		return FKey(*FString::Printf(TEXT("F%d"), static_cast<int32>(Code - SDLK_F1 + 1)));
	}
	return FKey();
}

FKey ButtonOf(Uint8 Button)
{
	switch (Button)
	{
	case SDL_BUTTON_LEFT:
		return EKeys::LeftMouseButton;
	case SDL_BUTTON_RIGHT:
		return EKeys::RightMouseButton;
	case SDL_BUTTON_MIDDLE:
		return EKeys::MiddleMouseButton;
	default:
		return FKey();
	}
}

// Owns the SDL window it is given as well as SDL's running state, so there can be just one at a
// time. Text input is on for its whole life, which is what makes SDL send the SDL_TEXTINPUT events
// PumpMessages reads.
class FSDLGameWindow final : public IGameWindow
{
public:
	explicit FSDLGameWindow(SDL_Window* InWindow) : Window(InWindow) { SDL_StartTextInput(); }
	~FSDLGameWindow() override
	{
		// The order matters: text input and the window both need SDL's video, which SDL_Quit ends.
		SDL_StopTextInput();
		SDL_DestroyWindow(Window);
		SDL_Quit();
	}

	void PumpMessages() override
	{
		FSlateApplication& Application = FSlateApplication::Get();
		SDL_Event Event;
		// Drains the whole queue in one call. SDL wants this done on the thread that started its
		// video.
		while (SDL_PollEvent(&Event) != 0)
		{
			switch (Event.type)
			{
			case SDL_QUIT:
				RequestEngineExit(TEXT("the window was closed"));
				break;
			case SDL_WINDOWEVENT:
				// SDL sends this for a resize by the user and by the program alike, so handling it
				// alone covers both.
				if (Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
				{
					Resize(Event.window.data1, Event.window.data2);
				}
				else if (Event.window.event == SDL_WINDOWEVENT_EXPOSED ||
				         Event.window.event == SDL_WINDOWEVENT_SHOWN)
				{
					Application.RedrawPlatformWindow();
				}
				else if (Event.window.event == SDL_WINDOWEVENT_CLOSE)
				{
					RequestEngineExit(TEXT("the window was closed"));
				}
				break;
			case SDL_KEYDOWN:
			case SDL_KEYUP:
			{
				const FKey Key = KeyOf(Event.key.keysym.sym);
				if (!Key.IsValid())
				{
					// Leaves the switch, not the loop: an unmapped key is skipped and the next
					// event is read. Text it types still arrives through SDL_TEXTINPUT.
					break;
				}
				const SDL_Keycode Code = Event.key.keysym.sym;
				// Printable ASCII codes double as the character, without Shift applied: the A key
				// gives 97 whether or not Shift is held. Enter (13) and the arrow and function
				// keys, whose codes lie far above 0x7F, give 0.
				const uint32 Character = Code >= 0x20 && Code < 0x7F ? static_cast<uint32>(Code) : 0;
				const FKeyEvent KeyEvent = Application.MakeKeyEvent(Key, Event.key.repeat != 0, Character);
				if (Event.type == SDL_KEYDOWN)
				{
					Application.ProcessKeyDownEvent(KeyEvent);
				}
				else
				{
					Application.ProcessKeyUpEvent(KeyEvent);
				}
				break;
			}
			case SDL_TEXTINPUT:
			{
				const FString Typed(Event.text.text);
				// One text event can carry several characters, for example from an input method,
				// so each element of the string is sent as its own character event.
				for (int32 Index = 0; Index < Typed.Len(); ++Index)
				{
					Application.ProcessKeyCharEvent(
					    FCharacterEvent(Typed[Index], Application.GetModifierKeys(), 0, false));
				}
				break;
			}
			case SDL_MOUSEMOTION:
				Application.ProcessMouseMoveEvent(
				    Application.MakePointerEvent(FVector2D(Event.motion.x, Event.motion.y)));
				break;
			case SDL_MOUSEBUTTONDOWN:
			case SDL_MOUSEBUTTONUP:
			{
				const FKey Button = ButtonOf(Event.button.button);
				if (!Button.IsValid())
				{
					break;
				}
				const FPointerEvent Pointer =
				    Application.MakePointerEvent(FVector2D(Event.button.x, Event.button.y), Button);
				if (Event.type == SDL_MOUSEBUTTONDOWN)
				{
					Application.ProcessMouseButtonDownEvent(Pointer);
				}
				else
				{
					Application.ProcessMouseButtonUpEvent(Pointer);
				}
				break;
			}
			case SDL_MOUSEWHEEL:
				// The wheel event is placed at the application's own cursor position and has no
				// button; the vertical scroll amount travels as the wheel delta.
				Application.ProcessMouseWheelOrGestureEvent(Application.MakePointerEvent(
				    Application.GetCursorPos(), FKey(), static_cast<float>(Event.wheel.y)));
				break;
			default:
				break;
			}
		}
	}

	void Present(const FSlateImage& Image) override
	{
		// Asked for on each call because SDL discards the old surface when the window is resized.
		SDL_Surface* Surface = SDL_GetWindowSurface(Window);
		if (Surface == nullptr || !Image.IsValid())
		{
			return;
		}
		// Picture and window can differ in size for a while around a resize, so just the part
		// common to both is copied, from the top left. A 1920 x 1080 picture on a 1280 x 720
		// surface shows its top left 1280 x 720, while the source rows still step by 1920 * 4 =
		// 7680 bytes.
		const int Width = std::min(Surface->w, Image.Width);
		const int Height = std::min(Surface->h, Image.Height);
		if (SDL_LockSurface(Surface) != 0)
		{
			return;
		}
		// FColor is B, G, R, A in memory: SDL's packed ARGB8888 on this little-endian machine.
		SDL_ConvertPixels(Width, Height, SDL_PIXELFORMAT_ARGB8888, Image.Pixels.GetData(), Image.Width * 4,
		                  Surface->format->format, Surface->pixels, Surface->pitch);
		SDL_UnlockSurface(Surface);
		SDL_UpdateWindowSurface(Window);
	}

	FIntPoint GetClientSize() const override
	{
		int Width = 0;
		int Height = 0;
		SDL_GetWindowSize(Window, &Width, &Height);
		return FIntPoint(Width, Height);
	}

	void SetCursorVisible(bool bVisible) override
	{
		// Calls SDL on a change alone; the flag starts true because SDL shows the cursor by
		// default.
		if (bVisible != bCursorVisible)
		{
			bCursorVisible = bVisible;
			SDL_ShowCursor(bVisible ? SDL_ENABLE : SDL_DISABLE);
		}
	}

	void Minimize() override { SDL_MinimizeWindow(Window); }

private:
	void Resize(int Width, int Height)
	{
		// Passes the size on to the viewport client. The cast to SViewport is unchecked, so the
		// game window's content has to be an SViewport; with no window, content or client, nothing
		// happens.
		const TSharedPtr<SWindow> GameWindow = FSlateApplication::Get().GetGameWindow();
		const TSharedPtr<SViewport> Viewport =
		    GameWindow.IsValid() ? StaticCastSharedPtr<SViewport>(GameWindow->GetContent()) : nullptr;
		if (UGameViewportClient* Client = Viewport.IsValid() ? Viewport->GetViewportClient() : nullptr)
		{
			Client->SetViewportSize(Width, Height);
			UE_LOG(LogSlate, Log, TEXT("window: resized to %d x %d"), Width, Height);
		}
	}

	SDL_Window* Window = nullptr;
	bool bCursorVisible = true;
};
} // namespace

namespace UE::UI
{
bool OpenDesktopWindowIfPossible(const FString& Title)
{
	// The first reason that applies is the one logged. The game window test comes first, and the
	// size read further down relies on it.
	const TCHAR* Why = nullptr;
	const char* Display = std::getenv("DISPLAY");
	const char* Wayland = std::getenv("WAYLAND_DISPLAY");
	if (!FSlateApplication::IsInitialized() || !FSlateApplication::Get().GetGameWindow().IsValid())
	{
		Why = TEXT("there is no game window");
	}
	else if (IsRunningDedicatedServer())
	{
		Why = TEXT("a dedicated server shows nothing");
	}
	else if (FParse::Param(FCommandLine::Get(), TEXT("nullrhi")))
	{
		Why = TEXT("-nullrhi asks for none");
	}
	else if (FApp::IsUnattended())
	{
		Why = TEXT("-unattended asks for none");
	}
	else if ((Display == nullptr || *Display == '\0') && (Wayland == nullptr || *Wayland == '\0'))
	{
		Why = TEXT("there is no display");
	}
	if (Why != nullptr)
	{
		UE_LOG(LogSlate, Log, TEXT("window: none opens (%s); pictures are drawn only when asked for"), Why);
		return false;
	}
	// The program hears SIGINT and SIGTERM itself (FExitSignalListener); SDL would
	// otherwise install handlers of its own that turn them into its quit event.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		UE_LOG(LogSlate, Warning, TEXT("window: none opens, SDL cannot start its video: %hs"),
		       SDL_GetError());
		return false;
	}
	const FVector2D Size = FSlateApplication::Get().GetGameWindow()->GetClientSizeInScreen();
	SDL_Window* Window = SDL_CreateWindow(Title.ToUtf8().c_str(), SDL_WINDOWPOS_UNDEFINED,
	                                      SDL_WINDOWPOS_UNDEFINED, static_cast<int>(Size.X),
	                                      static_cast<int>(Size.Y), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
	if (Window == nullptr)
	{
		UE_LOG(LogSlate, Warning, TEXT("window: none opens, SDL made no window: %hs"), SDL_GetError());
		// No FSDLGameWindow exists yet to shut SDL down, so it is done here.
		SDL_Quit();
		return false;
	}
	// SDL makes the window's surface on first use and may put a new X window in
	// place of the first to do so (one it can accelerate). Made here, the window
	// announced below is the one that takes the keys and shows the frames, so a
	// tool that finds the window by its name after this line finds no other.
	SDL_GetWindowSurface(Window);
	FSlateApplication::Get().SetPlatformWindow(std::make_unique<FSDLGameWindow>(Window));
	// DISPLAY is named when it is set, otherwise WAYLAND_DISPLAY, which the display test above has
	// then shown to be non-empty. The driver name tells which system SDL really chose.
	UE_LOG(LogSlate, Display, TEXT("window: %s opened, %d x %d, on %hs (%hs)"), *Title,
	       static_cast<int32>(Size.X), static_cast<int32>(Size.Y),
	       Display != nullptr && *Display != '\0' ? Display : Wayland, SDL_GetCurrentVideoDriver());
	return true;
}
} // namespace UE::UI
