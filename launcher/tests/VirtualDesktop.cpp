/*
 * Runs a private X server for a test and looks at what is on it. The constructor starts Xvfb,
 * waits for the display number on a pipe and, if asked, stores resources on the root window; until
 * that succeeds the name stays empty. Finding and measuring windows goes through xdotool child
 * processes, while pixels and visibility are read over short-lived X connections of their own.
 * Window captures and PNG files both end up as the same 0xRRGGBB Picture, so one set of colour
 * checks serves both.
 */
#include "VirtualDesktop.h"

#include "TestSupport.h"
#include "WaitUntil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vdl::test
{
namespace
{
// Generous: only a broken run comes near it.
constexpr auto kDeadline = std::chrono::seconds(60);

// Returns a signed value so that NearColour can subtract two channels in either order.
int Channel(uint32_t rgb, int shift)
{
	return static_cast<int>((rgb >> shift) & 0xFF);
}

// The X connection of one look at the server, closed with its owner.
class Connection
{
public:
	// XOpenDisplay returns null when the server cannot be reached, so callers check get() before
	// using it.
	explicit Connection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
	~Connection()
	{
		if (display_ != nullptr)
		{
			XCloseDisplay(display_);
		}
	}
	Connection(const Connection&) = delete;
	Connection& operator=(const Connection&) = delete;
	Display* get() const { return display_; }

private:
	Display* display_;
};
} // namespace

bool NearColour(uint32_t a, uint32_t b, int tolerance)
{
	// The limit is inclusive and applies per channel: 0x102030 and 0x122030 differ by 2 in red, so
	// they match at tolerance 2 but not at 1.
	for (const int shift : {16, 8, 0})
	{
		if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
		{
			return false;
		}
	}
	return true;
}

bool Picture::Near(int x, int y, uint32_t rgb, int tolerance) const
{
	// The bounds come first because At() indexes the vector unchecked; a point outside the picture
	// is simply not near.
	return x >= 0 && y >= 0 && x < width && y < height && NearColour(At(x, y), rgb, tolerance);
}

int Picture::Count(int left, int top, int right, int bottom, uint32_t rgb, int tolerance) const
{
	return CountWhere(left, top, right, bottom,
	                  [rgb, tolerance](uint32_t pixel) { return NearColour(pixel, rgb, tolerance); });
}

std::optional<Picture> ReadPng(const std::string& path)
{
	cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
	// cairo hands back a surface object even on failure, so the error shows in its status and the
	// surface is still destroyed.
	if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy(image);
		return std::nullopt;
	}
	cairo_surface_flush(image);
	Picture picture;
	picture.width = cairo_image_surface_get_width(image);
	picture.height = cairo_image_surface_get_height(image);
	const int stride = cairo_image_surface_get_stride(image);
	const unsigned char* data = cairo_image_surface_get_data(image);
	picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
	for (int y = 0; y < picture.height; ++y)
	{
		// The stride is in bytes and may include padding, so each row is located in bytes before
		// it is viewed as 32-bit pixels. The mask below drops the top byte, which holds alpha.
		const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
		for (int x = 0; x < picture.width; ++x)
		{
			picture.pixels[static_cast<size_t>(y) * picture.width + x] = row[x] & 0xFFFFFF;
		}
	}
	cairo_surface_destroy(image);
	return picture;
}

VirtualDesktop::VirtualDesktop(const std::string& resources)
{
	int pipeFds[2];
	if (::pipe2(pipeFds, O_CLOEXEC) != 0)
	{
		return;
	}
	const std::string fd = std::to_string(pipeFds[1]);
	// With -displayfd the server picks a free display number itself and reports it on the
	// descriptor. -noreset matters for the resources: without it the server resets when its last
	// client leaves, and the root window property set below would go with the connection that
	// wrote it.
	std::vector<std::string> words = {"/usr/bin/Xvfb", "-displayfd", fd,    "-screen", "0",
	                                  "1600x900x24",   "-nolisten",  "tcp", "-noreset"};
	std::vector<char*> argv;
	for (std::string& word : words)
	{
		argv.push_back(word.data());
	}
	argv.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// The server writes its display number into the pipe; keep that end open
	// in the child only.
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], pipeFds[1]);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
	{
		pid_ = pid;
	}
	posix_spawn_file_actions_destroy(&actions);
	::close(pipeFds[1]);
	std::string number;
	const auto end = std::chrono::steady_clock::now() + kDeadline;
	pollfd wait = {pipeFds[0], POLLIN, 0};
	// Polling in 100 ms slices lets the deadline be checked while the server is silent. The
	// newline marks the number as complete, since it may arrive in several reads; a server that
	// exits early ends the loop through end of file.
	while (pid_ > 0 && std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos)
	{
		if (::poll(&wait, 1, 100) > 0)
		{
			char buffer[32];
			const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
			if (n <= 0)
			{
				break;
			}
			number.append(buffer, static_cast<size_t>(n));
		}
	}
	::close(pipeFds[0]);
	if (number.find('\n') == std::string::npos)
	{
		// The name stays empty, so Ready() is false, but pid_ is kept so that the destructor still
		// ends the server.
		return;
	}
	// "99\n" becomes ":99".
	name_ = ":" + number.substr(0, number.find('\n'));
	if (!resources.empty())
	{
		// As a desktop's settings daemon (or xrdb) would: the resources every
		// program reads when it connects.
		Connection x(name_);
		if (x.get() == nullptr)
		{
			name_.clear();
			return;
		}
		// Format 8 means the data is counted in bytes, so the string's size is the element count.
		XChangeProperty(x.get(), DefaultRootWindow(x.get()), XA_RESOURCE_MANAGER, XA_STRING, 8,
		                PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
		                static_cast<int>(resources.size()));
		// Waits until the server has handled the change, so a program started after the
		// constructor finds the resources in place.
		XSync(x.get(), False);
	}
}

VirtualDesktop::~VirtualDesktop()
{
	if (pid_ <= 0)
	{
		return;
	}
	::kill(pid_, SIGTERM);
	int status = 0;
	const auto end = std::chrono::steady_clock::now() + kDeadline;
	// SIGTERM gives the server the chance to remove its lock and socket files. The loop reaps it,
	// and only a server that outlasts the deadline is killed outright.
	while (::waitpid(pid_, &status, WNOHANG) != pid_)
	{
		if (std::chrono::steady_clock::now() >= end)
		{
			::kill(pid_, SIGKILL);
			::waitpid(pid_, &status, 0);
			break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
}

std::optional<std::string> VirtualDesktop::Xdotool(const std::vector<std::string>& arguments) const
{
	// DISPLAY is the whole environment, so xdotool reaches this server and not the desktop the
	// tests run on.
	const ProcessResult r = RunProgram("/usr/bin/xdotool", arguments, {"DISPLAY=" + name_});
	if (r.exitCode != 0)
	{
		return std::nullopt;
	}
	return r.output;
}

unsigned long VirtualDesktop::FindWindow(const std::string& title, int deadlineSeconds) const
{
	unsigned long found = 0;
	WaitUntil(
	    [&]
	    {
		    const std::optional<std::string> ids =
		        Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
		    if (ids && !ids->empty())
		    {
			    // xdotool prints one id per line and stoul stops at the first newline, so the
			    // first match wins.
			    found = std::stoul(*ids);
		    }
		    return found != 0;
	    },
	    std::chrono::seconds(deadlineSeconds));
	return found;
}

std::optional<VirtualDesktop::Geometry> VirtualDesktop::WindowGeometry(unsigned long window) const
{
	const std::optional<std::string> shell =
	    Xdotool({"getwindowgeometry", "--shell", std::to_string(window)});
	if (!shell)
	{
		return std::nullopt;
	}
	Geometry g;
	std::istringstream lines(*shell);
	std::string line;
	while (std::getline(lines, line))
	{
		// Each line has the form KEY=value: for "WIDTH=640" equals is 5 and the number starts at
		// index 6. Keys not named below are skipped, and a field whose key is absent stays 0.
		const size_t equals = line.find('=');
		if (equals == std::string::npos)
		{
			continue;
		}
		const std::string key = line.substr(0, equals);
		const int value = std::atoi(line.c_str() + equals + 1);
		if (key == "X")
		{
			g.x = value;
		}
		else if (key == "Y")
		{
			g.y = value;
		}
		else if (key == "WIDTH")
		{
			g.width = value;
		}
		else if (key == "HEIGHT")
		{
			g.height = value;
		}
	}
	return g;
}

std::optional<Picture> VirtualDesktop::ReadWindow(unsigned long window) const
{
	Connection x(name_);
	XWindowAttributes attributes;
	if (x.get() == nullptr || XGetWindowAttributes(x.get(), window, &attributes) == 0)
	{
		return std::nullopt;
	}
	XImage* image = XGetImage(x.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
	                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
	if (image == nullptr)
	{
		return std::nullopt;
	}
	// Moves a channel down to bit 0 and scales it to 0..255, whatever its width. With mask 0xF800
	// the shift is 11 and the mask becomes 31, so a raw 16 gives 16 * 255 / 31 = 131; an 8-bit
	// channel comes out unchanged. A zero mask gives 0, with the divisor 1 avoiding a division by
	// zero.
	const auto channel = [](unsigned long pixel, unsigned long mask)
	{
		int shift = 0;
		while (mask != 0 && (mask & 1UL) == 0)
		{
			mask >>= 1;
			++shift;
		}
		return static_cast<uint32_t>(((pixel >> shift) & mask) * 255UL / (mask == 0 ? 1UL : mask));
	};
	Picture picture;
	picture.width = attributes.width;
	picture.height = attributes.height;
	picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
	for (int y = 0; y < picture.height; ++y)
	{
		for (int x0 = 0; x0 < picture.width; ++x0)
		{
			// XGetPixel deals with the image's byte order and pixel size, so the masks apply to
			// its result directly.
			const unsigned long pixel = XGetPixel(image, x0, y);
			picture.pixels[static_cast<size_t>(y) * picture.width + x0] =
			    channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
			    channel(pixel, image->blue_mask);
		}
	}
	// Frees the pixel data along with the image structure.
	XDestroyImage(image);
	return picture;
}

bool VirtualDesktop::IsShown(unsigned long window) const
{
	Connection x(name_);
	XWindowAttributes attributes;
	// A window the program has destroyed is not shown either; its error is
	// the X library's to print, which a quiet handler keeps from the output.
	const auto quiet = [](Display*, XErrorEvent*) { return 0; };
	// The handler is global to the process, so the previous one is put back before returning.
	// XGetWindowAttributes waits for the server's reply, so its error arrives while the quiet
	// handler is still installed.
	XErrorHandler previous = XSetErrorHandler(quiet);
	// IsViewable requires the window and all its ancestors to be mapped; a mapped window inside an
	// unmapped parent is not shown.
	const bool shown = x.get() != nullptr && XGetWindowAttributes(x.get(), window, &attributes) != 0 &&
	                   attributes.map_state == IsViewable;
	XSetErrorHandler(previous);
	return shown;
}

} // namespace vdl::test
