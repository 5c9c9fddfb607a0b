/*
 * Turns the crash reporter's folders into short summaries for the report. ListCrashSummaries picks
 * folders by name, kind and creation time, reads each one's context file up to a cap, and hands
 * the bytes to SummarizeCrashContext. That pulls out three elements with ReadXmlElement, a plain
 * text search rather than an XML parser, and replaces or clears each value that fails its check.
 * The caller keeps the newest creation time between calls, so that the next scan can start above
 * it.
 */
#include "CrashSummaries.h"

#include "InstallLayout.h"
#include "ReportFiles.h"
#include "os/OsFolders.h"
#include "os/OsTree.h"

#include <algorithm>

namespace vdl
{
namespace
{

constexpr uint64_t kSevenDays = 6048000000000; // in 100 ns steps
constexpr size_t kContextCap = 1048576;

constexpr std::u16string_view kCrashTypes[] = {
    u"Crash",       u"Assert",           u"Ensure",
    u"Stall",       u"GPUCrash",         u"Hang",
    u"OutOfMemory", u"AbnormalShutdown", u"VerseRuntimeError",
    u"Unknown",
};

bool IsCallstackHash(std::u16string_view text)
{
	return text.size() == 40 &&
	       std::all_of(text.begin(), text.end(),
	                   [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); });
}

} // namespace

bool IsReleaseLikeText(std::u16string_view text)
{
	if (text.empty() || text.size() > 32)
	{
		return false;
	}
	for (size_t i = 0; i < text.size(); ++i)
	{
		const char16_t c = text[i];
		const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
		// A dash or dot counts only after the first character: "5.1-rc" passes and "-rc" does not.
		if (!alnum && !(i > 0 && (c == u'-' || c == u'.')))
		{
			return false;
		}
	}
	return true;
}

std::u16string ReadXmlElement(std::string_view bytes, std::string_view name)
{
	const std::string open = "<" + std::string(name) + ">";
	const std::string close = "</" + std::string(name) + ">";
	const size_t start = bytes.find(open);
	if (start == std::string_view::npos)
	{
		return std::u16string();
	}
	const size_t from = start + open.size();
	const size_t end = bytes.find(close, from);
	// The search began at from, so once npos is ruled out the subtraction cannot wrap.
	if (end == std::string_view::npos || end - from > 64)
	{
		return std::u16string();
	}
	std::u16string out;
	for (const char c : bytes.substr(from, end - from))
	{
		// Through unsigned char, since a signed char holding 0xE9 would widen to U+FFE9 instead of
		// U+00E9.
		out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
	}
	return out;
}

CrashSummary SummarizeCrashContext(std::string_view bytes)
{
	CrashSummary summary;
	summary.crashType = ReadXmlElement(bytes, "CrashType");
	summary.callstackHash = ReadXmlElement(bytes, "PCallStackHash");
	summary.release = ReadXmlElement(bytes, "BuildVersion");
	// A missing element reads as empty text, which is not in the list, so it ends as "Unknown"
	// too.
	if (std::find(std::begin(kCrashTypes), std::end(kCrashTypes), summary.crashType) == std::end(kCrashTypes))
	{
		summary.crashType = u"Unknown";
	}
	if (!IsCallstackHash(summary.callstackHash))
	{
		summary.callstackHash.clear();
	}
	if (!IsReleaseLikeText(summary.release))
	{
		summary.release.clear();
	}
	return summary;
}

std::vector<CrashSummary> ListCrashSummaries(std::u16string_view installRoot, uint64_t since, uint64_t now,
                                             uint64_t& newest)
{
	std::vector<CrashSummary> result;
	const std::u16string crashes = CrashesFolder(installRoot);
	std::vector<os::FolderEntry> entries;
	if (!os::ListFolder(crashes, entries))
	{
		return result;
	}
	const uint64_t ageLimit = now > kSevenDays ? now - kSevenDays : 0;
	for (const os::FolderEntry& e : entries)
	{
		// A time of zero or less becomes 0, which is never above since, so such a folder is
		// skipped.
		const uint64_t created = e.creationTime > 0 ? static_cast<uint64_t>(e.creationTime) : 0;
		if (!os::MatchesWildcard(u"UECC-*", e.name) || !e.isFolder || e.name.size() > 80 || created <= since)
		{
			continue;
		}
		// Raised before the age test on purpose: a folder older than seven days gives no summary
		// but still moves the mark, so later scans pass over it.
		newest = std::max(newest, created);
		if (created < ageLimit)
		{
			continue;
		}
		// A context file that cannot be read gives a summary of no values.
		std::string context;
		ReadFileCapped(os::JoinPath(os::JoinPath(crashes, e.name), u"CrashContext.runtime-xml"), context,
		               kContextCap);
		CrashSummary summary = SummarizeCrashContext(context);
		// A folder dated ahead of the clock is reported as created at the scan.
		summary.at = std::min(created, now);
		result.push_back(std::move(summary));
	}
	// The caller trims the list from its end and relies on the newest coming first. Folders with
	// equal times keep their listing order.
	std::stable_sort(result.begin(), result.end(),
	                 [](const CrashSummary& a, const CrashSummary& b) { return a.at > b.at; });
	return result;
}

} // namespace vdl
