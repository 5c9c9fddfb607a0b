/*
 * Checks and trims release names and decides whether to show the notice after an update.
 */
#include "ReleaseTexts.h"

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
	return stops == 2 && digits > 0;
}

bool IsUsableReleaseName(std::u16string_view text)
{
	// Looser than IsReleaseText: 2026.12.19-1 is usable here but is no release text there.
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

std::u16string TrimBlanks(std::u16string_view text)
{
	size_t begin = 0;
	size_t end = text.size();
	while (begin < end && IsBlank(text[begin]))
	{
		++begin;
	}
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
	// Either sign is enough: an installer that ended with 0 and came from another release, or a
	// marker naming another release. An empty text proves nothing and shows no notice.
	if (afterInstaller && installerResult == u"0" && !updatedFrom.empty() && updatedFrom != thisRelease)
	{
		return true;
	}
	return !markerRelease.empty() && markerRelease != thisRelease;
}

} // namespace vdl
