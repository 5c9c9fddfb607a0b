#include "ReleaseManifest.h"

#include "FileDigest.h"
#include "os/OsText.h"

#include <cstdint>
#include <set>

namespace vdl
{
namespace
{

// C0, DEL and C1: a name holding one would break the lines of the log and of
// the console it is written to.
bool HasControlCharacter(std::u16string_view name)
{
	for (const char16_t c : name)
	{
		if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
		{
			return true;
		}
	}
	return false;
}

// What Windows, where the installation is a Windows installation, would not
// take as this plain file name: a drive or a stream (a colon), a character it
// refuses in names, a name it cuts at its end (a dot or a blank), or a device
// name (its base before the first dot, without the blanks that end it, in any
// case, whatever extension follows).
bool WindowsTreatsSpecially(std::u16string_view name)
{
	if (name.find_first_of(u"<>:\"|?*") != std::u16string_view::npos || name.back() == u'.' ||
	    name.back() == u' ')
	{
		return true;
	}
	std::u16string base(name.substr(0, name.find(u'.')));
	while (!base.empty() && base.back() == u' ')
	{
		base.pop_back();
	}
	for (char16_t& c : base)
	{
		if (c >= u'a' && c <= u'z')
		{
			c = static_cast<char16_t>(c - u'a' + u'A');
		}
	}
	static constexpr std::u16string_view kDevices[] = {u"CON",    u"PRN",     u"AUX",   u"NUL",
	                                                   u"CONIN$", u"CONOUT$", u"CLOCK$"};
	for (const std::u16string_view device : kDevices)
	{
		if (base == device)
		{
			return true;
		}
	}
	// COM1 to COM9 and LPT1 to LPT9, and with the superscript digits 1 to 3.
	if (base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0))
	{
		const char16_t digit = base[3];
		return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
		       digit == u'\u00B3';
	}
	return false;
}

} // namespace

bool ReadReleaseManifest(const JsonValue& document, ReleaseManifest& rows, std::u16string& failure)
{
	const JsonValue* chunks = document.Find(u"chunks");
	if (chunks == nullptr || chunks->kind != JsonKind::Array)
	{
		failure = u"no chunk list";
		return false;
	}
	rows.clear();
	// Names are one file each only when they differ beyond case, in any
	// script: Windows takes them without regard to it.
	std::set<std::u16string> seen;
	int64_t total = 0;
	for (const auto& item : chunks->items)
	{
		ChunkEntry row;
		row.name = item->GetString(u"name");
		row.bytes = item->GetInteger(u"bytes", -1);
		row.sha256 = item->GetString(u"sha256");
		if (row.name.empty() || row.bytes < 0 || !IsSha256Hex(row.sha256))
		{
			failure = u"a chunk entry without a usable name, size or digest";
			return false;
		}
		if (row.name.find_first_of(u"/\\") != std::u16string::npos ||
		    row.name.find(u"..") != std::u16string::npos || row.name == u".")
		{
			failure = u"a chunk name that is a path";
			return false;
		}
		if (HasControlCharacter(row.name))
		{
			failure = u"a chunk name with a control character";
			return false;
		}
		if (WindowsTreatsSpecially(row.name))
		{
			failure = u"a chunk name that Windows treats specially";
			return false;
		}
		if (!seen.insert(os::FoldCase(row.name)).second)
		{
			failure = u"a chunk name listed twice";
			return false;
		}
		// Every total the run keeps (what is needed, what is in place, the
		// report's bytes) is a sum of these sizes.
		if (__builtin_add_overflow(total, row.bytes, &total))
		{
			failure = u"chunk sizes too large to count";
			return false;
		}
		rows.push_back(std::move(row));
	}
	return true;
}

} // namespace vdl
