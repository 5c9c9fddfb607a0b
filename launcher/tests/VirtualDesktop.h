#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A desktop for the launcher's window in a test: a virtual X server of its
// own, xdotool to find, move and click the window, and the pixels of a
// picture (a PNG the window wrote, or the window as the X server shows it).
namespace vdl::test
{

// Whether two colours (0xRRGGBB) are within `tolerance` of each other in each channel.
bool NearColour(uint32_t a, uint32_t b, int tolerance);

// Pixels as 0xRRGGBB, row by row.
struct Picture
{
	int width = 0;
	int height = 0;
	std::vector<uint32_t> pixels;

	uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
	// Whether the pixel is within `tolerance` of `rgb` in each channel.
	bool Near(int x, int y, uint32_t rgb, int tolerance = 0) const;
	// How many pixels of the rectangle (right and bottom excluded) `keep`
	// holds for.
	template <class Keep> int CountWhere(int left, int top, int right, int bottom, Keep keep) const
	{
		int count = 0;
		for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
		{
			for (int x = std::max(left, 0); x < std::min(right, width); ++x)
			{
				count += keep(At(x, y)) ? 1 : 0;
			}
		}
		return count;
	}
	// How many pixels of the rectangle are within `tolerance` of `rgb`.
	int Count(int left, int top, int right, int bottom, uint32_t rgb, int tolerance = 0) const;
};

// The PNG file's pixels (alpha left out); nothing when it cannot be read.
std::optional<Picture> ReadPng(const std::string& path);

// An Xvfb of its own, on a display number it picks. Its X resources (what a
// desktop's settings put there, such as "Xft.dpi:\t144") are set at start.
class VirtualDesktop
{
public:
	explicit VirtualDesktop(const std::string& resources = "");
	~VirtualDesktop();
	VirtualDesktop(const VirtualDesktop&) = delete;
	VirtualDesktop& operator=(const VirtualDesktop&) = delete;

	bool Ready() const { return !name_.empty(); }
	// ":N"
	const std::string& Name() const { return name_; }

	// Runs xdotool with the arguments; its output, or nothing when it failed.
	std::optional<std::string> Xdotool(const std::vector<std::string>& arguments) const;

	// The id of the visible window of exactly this title, or 0 when none is
	// shown by the deadline.
	unsigned long FindWindow(const std::string& title, int deadlineSeconds = 60) const;

	// The window's position on the screen and its size.
	struct Geometry
	{
		int x = 0;
		int y = 0;
		int width = 0;
		int height = 0;
	};
	std::optional<Geometry> WindowGeometry(unsigned long window) const;

	// The window's pixels as the X server holds them.
	std::optional<Picture> ReadWindow(unsigned long window) const;

	// Whether the window is mapped (shown) now.
	bool IsShown(unsigned long window) const;

private:
	int pid_ = -1;
	std::string name_;
};

} // namespace vdl::test
