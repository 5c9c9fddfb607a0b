// Feeds arbitrary bytes to the patch-notes reader, as the website's document:
// it must refuse with a text, or give entries whose releases are release
// texts and whose highlights are at most three short, trimmed, printable
// titles, from which the status line never passes its length.
#include "FuzzCheck.h"
#include "PatchNotes.h"
#include "ReleaseTexts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<vdl::PatchNotesEntry> patches;
	std::u16string failure;
	if (!vdl::ReadPatchNotesDocument(std::string_view(reinterpret_cast<const char*>(data), size), patches,
	                                 failure))
	{
		FUZZ_CHECK(!failure.empty());
		return 0;
	}
	for (const vdl::PatchNotesEntry& entry : patches)
	{
		FUZZ_CHECK(vdl::IsReleaseText(entry.version));
		FUZZ_CHECK(entry.highlights.size() <= 3);
		for (const std::u16string& title : entry.highlights)
		{
			FUZZ_CHECK(!title.empty() && title.size() <= 60 && vdl::TrimBlanks(title) == title);
			for (const char16_t c : title)
			{
				FUZZ_CHECK(c >= 32 && c != 127);
			}
		}
		const std::u16string line = vdl::MakeNewInPatchLine(entry);
		FUZZ_CHECK(line.size() <= 150);
		FUZZ_CHECK(line.empty() || line.rfind(u"New in this patch: ", 0) == 0);
		FUZZ_CHECK(vdl::IsPatchNotesLink(vdl::PatchNotesPageLink(entry.version)));
	}
	return 0;
}
