#include "window/LauncherWindow.h"

#include "FormatText.h"
#include "LauncherLog.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsProcess.h"
#include "os/OsText.h"
#include "window/WindowBanner.h"
#include "window/WindowDesktop.h"
#include "window/WindowPainter.h"
#include "window/WindowTestSeams.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

namespace vdl
{
namespace
{

// The animation's step: one sweep of the moving block there and back takes
// 120 steps, about 4 s.
constexpr std::chrono::milliseconds kTick(33);

// A test run asks for pictures of a handful of states; a long download
// would otherwise write one for every change of its detail line.
constexpr int kMostPictures = 400;

std::unique_ptr<Ui> NoWindow(const std::u16string& why)
{
	Log(u"    window: none opens (%s); the console shows the run", why);
	return nullptr;
}

std::u16string FromUtf8(const char* text)
{
	return os::FromUtf8Replacing(text != nullptr ? text : "");
}

} // namespace

// The window's state lives on the main thread, which runs the event loop and
// paints; the worker reaches it only through Show, KeepGoing and Finish, which
// never wait for the main thread and never call SDL: they set flags that the
// loop looks at on every turn, at least every 33 ms.
class Window final : public Ui
{
public:
	// Keeps a copy of the banner made ready for the DPI; the caller keeps `banner`.
	Window(SDL_Window* window, cairo_surface_t* banner, int dpi,
	       std::function<bool(std::u16string_view)> isPatchNotesLink)
	    : window_(window), banner_(BannerAtDpi(banner, dpi)), dpi_(dpi),
	      isPatchNotesLink_(std::move(isPatchNotesLink)), pictureFolder_(WindowPictureFolder())
	{
		arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
		hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
		if (!pictureFolder_.empty())
		{
			os::MakeFolderPath(pictureFolder_);
		}
	}

	~Window() override
	{
		if (frame_ != nullptr)
		{
			cairo_surface_destroy(frame_);
		}
		if (banner_ != nullptr)
		{
			cairo_surface_destroy(banner_);
		}
		SDL_FreeCursor(hand_);
		SDL_FreeCursor(arrow_);
		SDL_DestroyWindow(window_);
		SDL_Quit();
	}

	Window(const Window&) = delete;
	Window& operator=(const Window&) = delete;

	void Show(const UiState& state) override
	{
		std::lock_guard<std::mutex> lock(lock_);
		shown_ = state;
		redraw_ = true;
	}

	bool KeepGoing() override { return keepGoing_.load(); }

	void Finish() override { finished_.exchange(true); }

	void Run() override
	{
		auto nextTick = std::chrono::steady_clock::now() + kTick;
		while (!finished_.load() && keepGoing_.load())
		{
			const auto now = std::chrono::steady_clock::now();
			if (now >= nextTick)
			{
				counter_ = (counter_ + 1) % 240;
				// A loop held up (a slow paint, a busy machine) skips the steps
				// it missed rather than running them back to back.
				nextTick = nextTick + kTick > now ? nextTick + kTick : now + kTick;
				std::lock_guard<std::mutex> lock(lock_);
				if (shown_.progress < 0.0 && !shown_.failed)
				{
					dirty_ = true;
				}
			}
			if (redraw_.exchange(false))
			{
				dirty_ = true;
			}
			if (dirty_)
			{
				Paint();
			}
			const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
			    nextTick - std::chrono::steady_clock::now());
			WaitForDesktop(window_, static_cast<int>(std::clamp<int64_t>(wait.count(), 0, kTick.count())));
			SDL_Event event;
			while (SDL_PollEvent(&event))
			{
				Handle(event);
			}
		}
		EndDrag();
		// The run goes on without the window: the game starts, or a run the
		// player stopped winds down.
		SDL_HideWindow(window_);
	}

	// Paints the latest state and shows it.
	void Paint()
	{
		dirty_ = false;
		SDL_Surface* surface = SDL_GetWindowSurface(window_);
		if (surface == nullptr)
		{
			return;
		}
		if (frame_ == nullptr || cairo_image_surface_get_width(frame_) != surface->w ||
		    cairo_image_surface_get_height(frame_) != surface->h)
		{
			if (frame_ != nullptr)
			{
				cairo_surface_destroy(frame_);
			}
			frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surface->w, surface->h);
		}
		WindowFrame frame;
		{
			std::lock_guard<std::mutex> lock(lock_);
			frame.state = shown_;
		}
		frame.width = surface->w;
		frame.height = surface->h;
		frame.dpi = dpi_;
		frame.counter = counter_;
		frame.closeLit = closeLit_;
		frame.minimiseLit = minimiseLit_;
		frame.linkLit = linkLit_;
		frame.linkAllowed = IsPatchNotesLink(frame.state.patchNotesLink);
		cairo_t* cr = cairo_create(frame_);
		const PaintedWindow painted = PaintWindow(cr, frame, banner_);
		cairo_destroy(cr);
		close_ = painted.layout.close;
		minimise_ = painted.layout.minimise;
		link_ = painted.link;
		linkAddress_ = painted.linkAddress;
		if (link_.Empty() && linkLit_)
		{
			linkLit_ = false;
			SetHand(false);
		}
		// cairo's ARGB32 is SDL's ARGB8888 on this little-endian machine.
		if (SDL_LockSurface(surface) == 0)
		{
			SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888,
			                  cairo_image_surface_get_data(frame_), cairo_image_surface_get_stride(frame_),
			                  surface->format->format, surface->pixels, surface->pitch);
			SDL_UnlockSurface(surface);
			SDL_UpdateWindowSurface(window_);
		}
		WritePicture(frame, painted);
	}

private:
	bool IsPatchNotesLink(const std::u16string& text) const
	{
		return !text.empty() && isPatchNotesLink_ && isPatchNotesLink_(text);
	}

	void Handle(const SDL_Event& event)
	{
		switch (event.type)
		{
		case SDL_SYSWMEVENT:
			// Comes just before the mouse event SDL makes of it.
			MouseOnScreenAt(event, mouseX_, mouseY_);
			break;
		case SDL_QUIT:
			Close(u"by the desktop");
			break;
		case SDL_WINDOWEVENT:
			switch (event.window.event)
			{
			case SDL_WINDOWEVENT_CLOSE:
				Close(u"by the desktop");
				break;
			case SDL_WINDOWEVENT_LEAVE:
				if (!dragging_)
				{
					Hover(-1, -1);
				}
				break;
			case SDL_WINDOWEVENT_EXPOSED:
			case SDL_WINDOWEVENT_SHOWN:
			case SDL_WINDOWEVENT_RESTORED:
			case SDL_WINDOWEVENT_SIZE_CHANGED:
				dirty_ = true;
				break;
			default:
				break;
			}
			break;
		case SDL_MOUSEMOTION:
			if (dragging_)
			{
				Drag();
			}
			else
			{
				Hover(event.motion.x, event.motion.y);
			}
			break;
		case SDL_MOUSEBUTTONDOWN:
			if (event.button.button == SDL_BUTTON_LEFT)
			{
				Press(event.button.x, event.button.y);
			}
			break;
		case SDL_MOUSEBUTTONUP:
			if (event.button.button == SDL_BUTTON_LEFT && dragging_)
			{
				Drag();
				EndDrag();
			}
			break;
		default:
			break;
		}
	}

	void Hover(int x, int y)
	{
		const bool close = close_.Contains(x, y);
		const bool minimise = minimise_.Contains(x, y);
		const bool link = link_.Contains(x, y);
		if (close != closeLit_ || minimise != minimiseLit_ || link != linkLit_)
		{
			closeLit_ = close;
			minimiseLit_ = minimise;
			linkLit_ = link;
			dirty_ = true;
		}
		SetHand(link);
	}

	void SetHand(bool hand)
	{
		if (hand != handShown_)
		{
			handShown_ = hand;
			SDL_SetCursor(hand ? hand_ : arrow_);
		}
	}

	void Press(int x, int y)
	{
		if (close_.Contains(x, y))
		{
			Close(u"with its close button");
		}
		else if (minimise_.Contains(x, y))
		{
			Log(u"    window: minimised at the player's asking");
			SDL_MinimizeWindow(window_);
		}
		else if (link_.Contains(x, y))
		{
			if (IsPatchNotesLink(linkAddress_))
			{
				OpenLink(linkAddress_);
			}
		}
		else
		{
			// Anywhere else the window is picked up and moved with the mouse.
			SDL_GetWindowPosition(window_, &windowFromX_, &windowFromY_);
			MouseOnScreen(dragFromX_, dragFromY_);
			dragging_ = true;
			SDL_CaptureMouse(SDL_TRUE);
		}
	}

	// Where the mouse was on the screen at the event in hand: as the desktop
	// said, else as SDL knows it now.
	void MouseOnScreen(int& x, int& y)
	{
		if (mouseX_ != kUnknown)
		{
			x = mouseX_;
			y = mouseY_;
		}
		else
		{
			SDL_GetGlobalMouseState(&x, &y);
		}
	}

	// Follows the mouse on the screen. (The event's place in the window is
	// no guide: the window moves under it.)
	void Drag()
	{
		int x = 0;
		int y = 0;
		MouseOnScreen(x, y);
		SDL_SetWindowPosition(window_, windowFromX_ + x - dragFromX_, windowFromY_ + y - dragFromY_);
	}

	void EndDrag()
	{
		if (!dragging_)
		{
			return;
		}
		dragging_ = false;
		SDL_CaptureMouse(SDL_FALSE);
		int x = 0;
		int y = 0;
		SDL_GetWindowPosition(window_, &x, &y);
		if (x != windowFromX_ || y != windowFromY_)
		{
			Log(u"    window: moved to %d, %d", x, y);
		}
	}

	void Close(const char16_t* how)
	{
		if (keepGoing_.exchange(false))
		{
			Log(u"    window: closed %s; the run stops", how);
		}
	}

	void OpenLink(const std::u16string& link)
	{
		os::StartRequest request;
		request.program = LinkOpenerProgram();
		request.arguments = {link};
		request.handStandardStreams = false;
		Log(u"    window: opening %s with %s", link, request.program);
		if (!os::StartDetached(request))
		{
			Log(u"    window: %s would not start, %s error %lu", request.program, os::SystemName(),
			    os::LastError());
		}
	}

	// A picture of each new state shown, for the tests to look at.
	void WritePicture(const WindowFrame& frame, const PaintedWindow& painted)
	{
		if (pictureFolder_.empty() || pictures_ >= kMostPictures)
		{
			return;
		}
		const std::u16string words = DescribeFrame(frame, painted);
		const std::u16string key =
		    FormatText(u"%s|%s|%s|%s|%d|%d|%d", words, frame.state.release, frame.state.headline,
		               frame.state.detail, frame.width, frame.height, frame.dpi);
		if (key == lastPicture_)
		{
			return;
		}
		lastPicture_ = key;
		++pictures_;
		const std::u16string path = os::JoinPath(pictureFolder_, FormatText(u"window-%03d.png", pictures_));
		std::string name;
		if (!os::ToSystemName(path, name) ||
		    cairo_surface_write_to_png(frame_, name.c_str()) != CAIRO_STATUS_SUCCESS)
		{
			Log(u"    window: picture %d could not be written to %s", pictures_, path);
			return;
		}
		Log(u"    window: picture %d of %d x %d written to %s: %s", pictures_, frame.width, frame.height,
		    path, words);
	}

	SDL_Window* window_;
	cairo_surface_t* banner_; // at dpi_
	cairo_surface_t* frame_ = nullptr;
	const int dpi_;
	const std::function<bool(std::u16string_view)> isPatchNotesLink_;
	const std::u16string pictureFolder_;

	std::mutex lock_;
	UiState shown_; // under lock_
	std::atomic<bool> keepGoing_{true};
	std::atomic<bool> finished_{false};
	std::atomic<bool> redraw_{false}; // a new state to paint

	uint32_t counter_ = 0;
	bool dirty_ = true;
	PixelRect close_;
	PixelRect minimise_;
	PixelRect link_;
	std::u16string linkAddress_;
	bool closeLit_ = false;
	bool minimiseLit_ = false;
	bool linkLit_ = false;
	SDL_Cursor* arrow_ = nullptr;
	SDL_Cursor* hand_ = nullptr;
	bool handShown_ = false;
	static constexpr int kUnknown = -1000000;
	int mouseX_ = kUnknown; // on the screen, at the desktop's last pointer event
	int mouseY_ = kUnknown;
	bool dragging_ = false;
	int dragFromX_ = 0;
	int dragFromY_ = 0;
	int windowFromX_ = 0;
	int windowFromY_ = 0;
	int pictures_ = 0;
	std::u16string lastPicture_;
};

std::unique_ptr<Ui> OpenWindow(std::function<bool(std::u16string_view)> isPatchNotesLink)
{
	const char* x11 = std::getenv("DISPLAY");
	const char* wayland = std::getenv("WAYLAND_DISPLAY");
	const bool onX11 = x11 != nullptr && *x11 != '\0';
	if (!onX11 && (wayland == nullptr || *wayland == '\0'))
	{
		return NoWindow(u"there is no display");
	}
	// Ctrl+C and a kill end the launcher as they end it at a console; SDL
	// would otherwise turn them into a close of the window.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	// A launcher waiting on a download must not keep the screen awake.
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	// A plain surface that the pictures are copied into; no renderer behind it.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		return NoWindow(FormatText(u"SDL could not start its video: %s", FromUtf8(SDL_GetError())));
	}
	// The desktop's own pointer events tell where on the screen a drag is.
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	// SDL falls back to drawing off the screen when it reaches no desktop;
	// the player would then see nothing at all.
	const std::u16string driver = FromUtf8(SDL_GetCurrentVideoDriver());
	if (driver != u"x11" && driver != u"wayland")
	{
		SDL_Quit();
		return NoWindow(FormatText(u"SDL reached no desktop, only its %s driver", driver));
	}
	SDL_Window* window =
	    SDL_CreateWindow("Vandrel Launcher", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
	                     kWindowHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
	if (window == nullptr)
	{
		const std::u16string why = FormatText(u"SDL made no window: %s", FromUtf8(SDL_GetError()));
		SDL_Quit();
		return NoWindow(why);
	}
	const int dpi = DesktopDpi(window);
	const int width = ScaleLength(kWindowWidth, dpi);
	const int height = ScaleLength(kWindowHeight, dpi);
	SDL_SetWindowSize(window, width, height);
	SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
	cairo_surface_t* banner = DecodeBanner(BannerPng());
	if (banner == nullptr)
	{
		Log(u"    window: the banner picture could not be read; the window is drawn without it");
	}
	auto opened = std::make_unique<Window>(window, banner, dpi, std::move(isPatchNotesLink));
	if (banner != nullptr)
	{
		cairo_surface_destroy(banner);
	}
	SDL_ShowWindow(window);
	opened->Paint();
	Log(u"    window: opened, %d x %d at %d dpi, on %s (%s)", width, height, dpi,
	    FromUtf8(driver == u"x11" ? x11 : wayland), driver);
	return opened;
}

} // namespace vdl
