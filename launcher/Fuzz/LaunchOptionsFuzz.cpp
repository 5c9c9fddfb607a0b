// Feeds arbitrary command lines (arguments split at NUL bytes, as main gets
// them) to the launcher's argument reader: every value it keeps is one the
// run may use as a file name or pass to another process, what it does not
// take is kept for the run to refuse, and the refusal is one line.
#include "FuzzCheck.h"
#include "LaunchOptions.h"
#include "ReleaseTexts.h"
#include "os/OsText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<std::u16string> arguments;
	const std::string_view bytes(reinterpret_cast<const char*>(data), size);
	for (size_t start = 0; start <= bytes.size();)
	{
		const size_t end = std::min(bytes.find('\0', start), bytes.size());
		arguments.push_back(vdl::os::FromUtf8Replacing(bytes.substr(start, end - start)));
		start = end + 1;
	}
	const vdl::LaunchOptions o = vdl::ParseArguments(arguments);
	FUZZ_CHECK(!o.afterUpdateGiven
	               ? o.afterUpdateResult.empty()
	               : o.afterUpdateResult == u"unreadable" || vdl::IsUsableReleaseName(o.afterUpdateResult));
	FUZZ_CHECK(o.updatedFromRelease.empty() || vdl::IsUsableReleaseName(o.updatedFromRelease));
	FUZZ_CHECK(o.unknown.size() <= arguments.size());
	for (const std::u16string& a : o.unknown)
	{
		FUZZ_CHECK(a != u"-console" && a != u"-no-self-update" && a != u"-apply-update");
	}
	if (!o.unknown.empty())
	{
		const std::u16string line = vdl::UnknownArgumentsLine(o);
		FUZZ_CHECK(!line.empty());
		for (const char16_t c : line)
		{
			FUZZ_CHECK(c != u'\n' && c != u'\r' && c != u'\u2028' && c != u'\u2029' && c != 0x85);
		}
	}
	return 0;
}
