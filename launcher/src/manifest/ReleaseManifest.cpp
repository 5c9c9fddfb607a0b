#include "ReleaseManifest.h"

#include "FileDigest.h"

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

std::u16string FoldedCase(std::u16string_view name)
{
	std::u16string folded(name);
	for (char16_t& c : folded)
	{
		if (c >= u'A' && c <= u'Z')
		{
			c = static_cast<char16_t>(c - u'A' + u'a');
		}
	}
	return folded;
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
	// Names are one file each only when they differ beyond case: the content
	// check, and Windows, take them without regard to it.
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
		if (!seen.insert(FoldedCase(row.name)).second)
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
