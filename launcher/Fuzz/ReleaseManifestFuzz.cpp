// Feeds arbitrary bytes to the release manifest's reader, as a document the
// release bucket sends: it must refuse with one of its texts or give rows
// that keep every rule an installation relies on, and the installed record
// written for those rows must read back as the same rows.
#include "FileDigest.h"
#include "FuzzCheck.h"
#include "InstalledRecord.h"
#include "JsonValue.h"
#include "ReleaseManifest.h"
#include "os/OsText.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::shared_ptr<vdl::JsonValue> document;
	std::u16string failure;
	if (!vdl::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), document, failure))
	{
		return 0;
	}
	vdl::ReleaseManifest rows;
	failure.clear();
	if (!vdl::ReadReleaseManifest(*document, rows, failure))
	{
		FUZZ_CHECK(!failure.empty());
		return 0;
	}
	std::set<std::u16string> folded;
	int64_t total = 0;
	for (const vdl::ChunkEntry& row : rows)
	{
		const std::u16string& name = row.name;
		FUZZ_CHECK(!name.empty() && name != u"." && name.find(u"..") == std::u16string::npos);
		FUZZ_CHECK(name.find_first_of(u"/\\:<>\"|?*") == std::u16string::npos);
		FUZZ_CHECK(name.back() != u'.' && name.back() != u' ');
		for (const char16_t c : name)
		{
			FUZZ_CHECK(c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
		}
		FUZZ_CHECK(folded.insert(vdl::os::FoldCase(name)).second);
		FUZZ_CHECK(row.bytes >= 0 && vdl::IsSha256Hex(row.sha256));
		FUZZ_CHECK(!__builtin_add_overflow(total, row.bytes, &total));
	}
	// What the launcher records of an accepted release is what it reads back.
	std::string record;
	if (vdl::InstalledRecordText(u"2026.03.1", rows, record))
	{
		std::shared_ptr<vdl::JsonValue> reread;
		FUZZ_CHECK(vdl::ParseJson(record, reread, failure));
		vdl::ReleaseManifest again;
		FUZZ_CHECK(vdl::ReadReleaseManifest(*reread, again, failure));
		FUZZ_CHECK(again.size() == rows.size());
		for (size_t i = 0; i < rows.size(); ++i)
		{
			FUZZ_CHECK(again[i].name == rows[i].name && again[i].bytes == rows[i].bytes &&
			           again[i].sha256 == rows[i].sha256);
		}
	}
	return 0;
}
