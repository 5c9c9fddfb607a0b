/*
 * Turns the parsed manifest into rows, stopping at the first entry that breaks a rule, so a caller
 * uses the rows only after true.
 */
#include "ReleaseManifest.h"

#include "FileDigest.h"

namespace vdl
{

bool ReadReleaseManifest(const JsonValue& document, ReleaseManifest& rows, std::u16string& failure)
{
	const JsonValue* chunks = document.Find(u"chunks");
	if (chunks == nullptr || chunks->kind != JsonKind::Array)
	{
		failure = u"no chunk list";
		return false;
	}
	rows.clear();
	for (const auto& item : chunks->items)
	{
		ChunkEntry row;
		row.name = item->GetString(u"name");
		// The default of -1 makes a missing size fail the check below.
		row.bytes = item->GetInteger(u"bytes", -1);
		row.sha256 = item->GetString(u"sha256");
		if (row.name.empty() || row.bytes < 0 || !IsSha256Hex(row.sha256))
		{
			failure = u"a chunk entry without a usable name, size or digest";
			return false;
		}
		// Even a..b is refused, though it names no parent folder.
		if (row.name.find_first_of(u"/\\") != std::u16string::npos ||
		    row.name.find(u"..") != std::u16string::npos)
		{
			failure = u"a chunk name that is a path";
			return false;
		}
		rows.push_back(std::move(row));
	}
	return true;
}

} // namespace vdl
