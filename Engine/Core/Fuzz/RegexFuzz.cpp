// libFuzzer target for the regular expressions: any pattern must compile or
// be refused with a reason, and any compiled pattern must search any text
// without a crash, a hang or undefined behaviour, each match lying inside the
// text and each search moving forward. The input is a pattern and a text as
// UTF-16 units, split at the first unit 0xFFFF. One search costs at most the
// program's size times the text's length; finding every match may rescan, so
// only the first sixteen are asked for.

#include "Internationalization/Regex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	std::u16string Units;
	for (size_t Index = 0; Index + 1 < Size; Index += 2)
	{
		Units.push_back(static_cast<char16_t>(Data[Index] | (Data[Index + 1] << 8)));
	}
	const size_t Split = Units.find(u'\xFFFF');
	const std::u16string Source = Units.substr(0, Split);
	const std::u16string Text = Split == std::u16string::npos ? std::u16string() : Units.substr(Split + 1);

	for (const ERegexPatternFlags Flags : {ERegexPatternFlags::None, ERegexPatternFlags::CaseInsensitive})
	{
		const FRegexPattern Pattern{FString(std::u16string_view(Source)), Flags};
		if (Pattern.IsValid() == !Pattern.GetError().IsEmpty())
		{
			std::abort();
		}
		FRegexMatcher Matcher(Pattern, FString(std::u16string_view(Text)));
		int32 Previous = -1;
		int32 Found = 0;
		while (Found < 16 && Matcher.FindNext())
		{
			const int32 Begin = Matcher.GetMatchBeginning();
			const int32 End = Matcher.GetMatchEnding();
			if (Begin < 0 || End < Begin || End > static_cast<int32>(Text.size()) || Begin < Previous ||
			    ++Found > static_cast<int32>(Text.size()) + 1)
			{
				std::abort();
			}
			Previous = End > Begin ? End : Begin + 1;
			for (int32 Group = 1; Group < 10; ++Group)
			{
				const int32 GroupBegin = Matcher.GetCaptureGroupBeginning(Group);
				if (GroupBegin != INDEX_NONE && (GroupBegin > Matcher.GetCaptureGroupEnding(Group) ||
				                                 Matcher.GetCaptureGroupEnding(Group) > End))
				{
					std::abort();
				}
			}
		}
	}
	return 0;
}
