/*
 * Judges, compares and trims release texts, without any state between calls. There are two
 * readings of a release: a strict one of three short parts, and a looser one of any number of
 * digit groups, used for ordering. The update notice builds on the strict one and then compares
 * plain text, not numbers.
 */
#include "ReleaseTexts.h"

#include <cstdint>
#include <vector>

namespace vdl
{
namespace
{
bool IsBlank(char16_t c)
{
	return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
} // namespace

bool IsReleaseText(std::u16string_view text)
{
	int digits = 0;
	int stops = 0;
	for (const char16_t c : text)
	{
		if (c >= u'0' && c <= u'9')
		{
			if (++digits > 5)
			{
				return false;
			}
		}
		else if (c == u'.')
		{
			// A stop needs a digit before it and a third stop is refused: "1..2" fails at its
			// second stop, where the count is back at 0.
			if (digits == 0 || stops == 2)
			{
				return false;
			}
			++stops;
			digits = 0;
		}
		else
		{
			return false;
		}
	}
	// No stop follows the last part, so its digits are checked here: "1.2." ends with two stops
	// but no digits.
	return stops == 2 && digits > 0;
}

bool IsUsableReleaseName(std::u16string_view text)
{
	if (text.empty() || text.size() > 32 || text.find(u"..") != std::u16string_view::npos)
	{
		return false;
	}
	for (const char16_t c : text)
	{
		const bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
		                c == u'-' || c == u'.';
		if (!ok)
		{
			return false;
		}
	}
	return true;
}

namespace
{
bool ReleaseGroups(std::u16string_view text, std::vector<uint64_t>& groups)
{
	if (text.empty() || text.front() == u'.' || text.back() == u'.' ||
	    text.find(u"..") != std::u16string_view::npos)
	{
		return false;
	}
	uint64_t value = 0;
	for (const char16_t c : text)
	{
		if (c == u'.')
		{
			groups.push_back(value);
			value = 0;
		}
		else if (c >= u'0' && c <= u'9')
		{
			// Tested before the digit is added, so "1000009" still passes while an eighth
			// significant digit is refused; the value stays far below what uint64_t holds.
			if (value > 100000)
			{
				return false;
			}
			value = value * 10 + static_cast<uint64_t>(c - u'0');
		}
		else
		{
			return false;
		}
	}
	groups.push_back(value);
	return true;
}
} // namespace

int CompareReleases(std::u16string_view a, std::u16string_view b)
{
	std::vector<uint64_t> x;
	std::vector<uint64_t> y;
	if (!ReleaseGroups(a, x) || !ReleaseGroups(b, y))
	{
		return 2;
	}
	const size_t n = x.size() > y.size() ? x.size() : y.size();
	for (size_t i = 0; i < n; ++i)
	{
		// The shorter release is padded with zeros: "1.2" against "1.2.1" compares 0 with 1 in the
		// third group and gives -1.
		const uint64_t p = i < x.size() ? x[i] : 0;
		const uint64_t q = i < y.size() ? y[i] : 0;
		if (p != q)
		{
			return p < q ? -1 : 1;
		}
	}
	return 0;
}

std::u16string TrimBlanks(std::u16string_view text)
{
	size_t begin = 0;
	size_t end = text.size();
	while (begin < end && IsBlank(text[begin]))
	{
		++begin;
	}
	// Stopping at begin makes a text of blanks alone come out empty.
	while (end > begin && IsBlank(text[end - 1]))
	{
		--end;
	}
	return std::u16string(text.substr(begin, end - begin));
}

bool ShouldShowUpdatedNotice(std::u16string_view thisRelease, bool afterInstaller,
                             std::u16string_view installerResult, std::u16string_view updatedFrom,
                             std::u16string_view markerRelease)
{
	if (!IsReleaseText(thisRelease))
	{
		return false;
	}
	// When this does not hold, the marker below can still bring up the notice.
	if (afterInstaller && installerResult == u"0" && !updatedFrom.empty() && updatedFrom != thisRelease)
	{
		return true;
	}
	return !markerRelease.empty() && markerRelease != thisRelease;
}

} // namespace vdl
