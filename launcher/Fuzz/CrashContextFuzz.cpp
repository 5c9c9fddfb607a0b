// Feeds arbitrary bytes to the reader of a crash folder's context file, which
// the game's crash reporter writes and the launcher's report carries: what
// it keeps of each value is what the report may say, and an element's text
// never comes from more than its window of 64 bytes.
#include "CrashSummaries.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
bool IsWord(std::u16string_view text)
{
	for (const std::u16string_view word :
	     {u"Crash", u"Assert", u"Ensure", u"Stall", u"GPUCrash", u"Hang", u"OutOfMemory", u"AbnormalShutdown",
	      u"VerseRuntimeError", u"Unknown"})
	{
		if (text == word)
		{
			return true;
		}
	}
	return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string_view bytes(reinterpret_cast<const char*>(data), size);
	const vdl::CrashSummary summary = vdl::SummarizeCrashContext(bytes);
	FUZZ_CHECK(IsWord(summary.crashType));
	FUZZ_CHECK(summary.callstackHash.empty() || summary.callstackHash.size() == 40);
	for (const char16_t c : summary.callstackHash)
	{
		FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
	}
	FUZZ_CHECK(summary.release.empty() || vdl::IsReleaseLikeText(summary.release));
	FUZZ_CHECK(summary.at == 0);

	// Any element name, taken from the input's first line.
	const size_t end = bytes.find('\n');
	const std::string_view name = bytes.substr(0, end == std::string_view::npos ? 0 : end);
	const std::u16string text = vdl::ReadXmlElement(bytes, name);
	FUZZ_CHECK(text.size() <= 64);
	if (!text.empty())
	{
		std::string narrowed;
		for (const char16_t c : text)
		{
			FUZZ_CHECK(c <= 0xFF);
			narrowed.push_back(static_cast<char>(c));
		}
		FUZZ_CHECK(bytes.find("<" + std::string(name) + ">" + narrowed + "</" + std::string(name) + ">") !=
		           std::string_view::npos);
	}
	return 0;
}
