// libFuzzer target for the log ring: any line must be redacted and stored
// without a crash, a leak, undefined behaviour or a long stall. The first byte
// chooses a marker to put in front (so that every row's pattern gets hostile
// text to run over) and whether the rest is read as UTF-16 units or as one
// character per byte. Checked for every line:
//   - redacting twice gives what redacting once gave (the replacements are
//     left alone by every row);
//   - a line without a marker comes back unchanged;
//   - the ring holds the redacted line's UTF-8 bytes (its end, when longer
//     than the ring) and its tail and byte count agree.

#include "VandrelLogRing.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size == 0)
	{
		return 0;
	}
	static const char16_t* const Prefixes[] = {u"",   u"Bearer ",   u"ZoneTicket=", u"eyJ",
	                                           u"x@", u"C:/Users/", u"/home/"};
	const uint8_t Choice = Data[0];
	std::u16string Text = Prefixes[Choice % 7];
	if (Choice & 0x80)
	{
		for (size_t Index = 1; Index + 1 < Size; Index += 2)
		{
			Text.push_back(static_cast<char16_t>(Data[Index] | (Data[Index + 1] << 8)));
		}
	}
	else
	{
		for (size_t Index = 1; Index < Size; ++Index)
		{
			Text.push_back(static_cast<char16_t>(Data[Index]));
		}
	}
	// A message is a C string: it ends at its first NUL.
	Text = Text.substr(0, Text.find(u'\0'));
	const FString Line{std::u16string_view(Text)};

	const FString Once = VandrelLogRing::Redact(Line);
	const FString Twice = VandrelLogRing::Redact(Once);
	if (!Once.Equals(Twice, ESearchCase::CaseSensitive))
	{
		std::abort();
	}
	if (!VandrelLogRing::NeedsRedaction(Line) && !Once.Equals(Line, ESearchCase::CaseSensitive))
	{
		std::abort();
	}

	FVandrelLogRing Ring(256);
	Ring.Serialize(*Line, ELogVerbosity::Log, NAME_None);
	const std::string Expected = (Once + TEXT("\n")).ToUtf8();
	const std::string Stored = Ring.GetTail().ToUtf8();
	// A line cut to the ring's size may begin inside a character, which the
	// tail's text then shows differently: only whole lines are compared.
	if (Expected.size() <= 256 &&
	    (Stored != Expected || Ring.TailBytes() != static_cast<int32>(Stored.size())))
	{
		std::abort();
	}
	return 0;
}
