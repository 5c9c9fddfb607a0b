/*
 * Converts between UTF-16 and UTF-8 with one decoder and one encoder that the other conversions
 * wrap. Decoding goes through Utf8ToUtf16, which takes a whole text or nothing; the forms that
 * work byte by byte ask ValidSequence for one good sequence at a time and put their own substitute
 * for a byte that starts none. Encoding goes through Encode, whose mode decides what happens to
 * unpaired surrogates. Case folding works on UTF-16 alone and keeps one locale object between
 * calls.
 */
#include "os/OsText.h"

#include "os/OsError.h"

#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstdint>

namespace vdl::os
{

bool Utf8ToUtf16(std::string_view in, std::u16string& out)
{
	out.clear();
	std::u16string result;
	result.reserve(in.size());
	size_t i = 0;
	const size_t n = in.size();
	while (i < n)
	{
		const uint8_t b0 = static_cast<uint8_t>(in[i]);
		if (b0 < 0x80)
		{
			result.push_back(static_cast<char16_t>(b0));
			++i;
			continue;
		}
		size_t extra = 0;
		uint32_t cp = 0;
		uint32_t minimum = 0;
		// C0 and C1 are left out because they could only start overlong forms of values below
		// 0x80, and F5 and above because they would pass U+10FFFF. A continuation byte (0x80 to
		// 0xBF) cannot lead, so it fails here too.
		if (b0 >= 0xC2 && b0 <= 0xDF)
		{
			extra = 1;
			cp = b0 & 0x1Fu;
			minimum = 0x80;
		}
		else if (b0 >= 0xE0 && b0 <= 0xEF)
		{
			extra = 2;
			cp = b0 & 0x0Fu;
			minimum = 0x800;
		}
		else if (b0 >= 0xF0 && b0 <= 0xF4)
		{
			extra = 3;
			cp = b0 & 0x07u;
			minimum = 0x10000;
		}
		else
		{
			return false;
		}
		// A sequence needs extra + 1 bytes: a three-byte lead with two bytes left gives 2 <= 2 and
		// fails. This keeps in[i + k] inside the input.
		if (n - i <= extra)
		{
			return false;
		}
		for (size_t k = 1; k <= extra; ++k)
		{
			const uint8_t b = static_cast<uint8_t>(in[i + k]);
			if ((b & 0xC0u) != 0x80u)
			{
				return false;
			}
			cp = (cp << 6) | (b & 0x3Fu);
		}
		// The minimum catches overlong forms that the lead byte lets through: E0 80 80 decodes to
		// 0, below 0x800. F4 90 80 80 gives 0x110000 and fails the upper limit.
		if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
		{
			return false;
		}
		if (cp >= 0x10000)
		{
			cp -= 0x10000;
			result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
			result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FFu)));
		}
		else
		{
			result.push_back(static_cast<char16_t>(cp));
		}
		i += extra + 1;
	}
	out = std::move(result);
	return true;
}

namespace
{

enum class LoneSurrogates
{
	Refused,   // strict: the whole text fails
	AsBytes,   // U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF; others fail
	AsReplaced // each becomes U+FFFD
};

void PushUtf8(uint32_t cp, std::string& result)
{
	if (cp < 0x80)
	{
		result.push_back(static_cast<char>(cp));
	}
	else if (cp < 0x800)
	{
		result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
		result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
	else if (cp < 0x10000)
	{
		result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
		result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
		result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
	else
	{
		result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
		result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
		result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
		result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
}

bool Encode(std::u16string_view in, std::string& out, LoneSurrogates lone)
{
	out.clear();
	std::string result;
	result.reserve(in.size());
	for (size_t i = 0; i < in.size(); ++i)
	{
		uint32_t cp = in[i];
		const bool high = cp >= 0xD800 && cp <= 0xDBFF;
		// Pairs are joined before lone halves are looked at, so a low half from DC80 to DCFF that
		// belongs to a pair is not taken for a raw byte. D83D DE00 gives 0x10000 + (0x3D << 10) +
		// 0x200 = 0x1F600.
		if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
		{
			cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00u);
			++i;
		}
		else if (cp >= 0xD800 && cp <= 0xDFFF)
		{
			if (lone == LoneSurrogates::AsBytes && cp >= 0xDC80 && cp <= 0xDCFF)
			{
				result.push_back(static_cast<char>(cp - 0xDC00));
				continue;
			}
			if (lone != LoneSurrogates::AsReplaced)
			{
				return false;
			}
			cp = 0xFFFD;
		}
		PushUtf8(cp, result);
	}
	out = std::move(result);
	return true;
}

// The length of the valid UTF-8 sequence at the start of `in`, or 0.
size_t ValidSequence(std::string_view in)
{
	// The text must not be empty; both callers ensure it by their loop condition.
	const uint8_t b0 = static_cast<uint8_t>(in[0]);
	// Only a guess from the lead byte: a stray 0x80 is guessed as length 2 and then refused by
	// Utf8ToUtf16.
	const size_t length = b0 < 0x80 ? 1 : (b0 >= 0xF0 ? 4 : (b0 >= 0xE0 ? 3 : 2));
	std::u16string piece;
	return length <= in.size() && Utf8ToUtf16(in.substr(0, length), piece) ? length : 0;
}

} // namespace

bool Utf16ToUtf8(std::u16string_view in, std::string& out)
{
	return Encode(in, out, LoneSurrogates::Refused);
}

std::u16string FromSystemName(std::string_view in)
{
	std::u16string out;
	std::u16string piece;
	size_t i = 0;
	while (i < in.size())
	{
		const size_t length = ValidSequence(in.substr(i));
		if (length > 0)
		{
			Utf8ToUtf16(in.substr(i, length), piece);
			out += piece;
			i += length;
		}
		else
		{
			// Bytes below 0x80 are valid sequences of their own, so only 0x80 to 0xFF get here;
			// 0xE9 becomes U+DCE9. Moving on by a single byte lets a good sequence right after a
			// bad byte still be found.
			out.push_back(static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(in[i])));
			++i;
		}
	}
	return out;
}

bool ToSystemName(std::u16string_view in, std::string& out)
{
	return Encode(in, out, LoneSurrogates::AsBytes);
}

bool ToSystemPath(std::u16string_view path, std::string& out)
{
	// The tests run left to right, so for an empty path or one holding a NUL, out keeps what it
	// held before.
	if (path.empty() || path.find(u'\0') != std::u16string_view::npos || !ToSystemName(path, out))
	{
		SetLastError(EINVAL);
		return false;
	}
	return true;
}

std::string ToUtf8ForDisplay(std::u16string_view in)
{
	std::string out;
	Encode(in, out, LoneSurrogates::AsReplaced);
	return out;
}

std::u16string FromUtf8(std::string_view in)
{
	std::u16string out;
	Utf8ToUtf16(in, out);
	return out;
}

std::u16string FromUtf8Replacing(std::string_view in)
{
	std::u16string out;
	std::u16string piece;
	size_t i = 0;
	while (i < in.size())
	{
		const size_t length = ValidSequence(in.substr(i));
		if (length > 0)
		{
			Utf8ToUtf16(in.substr(i, length), piece);
			out += piece;
			i += length;
		}
		else
		{
			out.push_back(u'\uFFFD');
			++i;
		}
	}
	return out;
}

std::string ToUtf8(std::u16string_view in)
{
	std::string out;
	Utf16ToUtf8(in, out);
	return out;
}

std::u16string FoldCase(std::u16string_view in)
{
	// The C.UTF-8 locale carries the whole Unicode case tables whatever the
	// process's own locale is; made once and kept.
	static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
	std::u16string out;
	out.reserve(in.size());
	for (size_t i = 0; i < in.size(); ++i)
	{
		char32_t c = in[i];
		const bool pair =
		    c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF;
		if (pair)
		{
			c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
			++i;
		}
		if (c >= 0xD800 && c <= 0xDFFF)
		{
			out.push_back(static_cast<char16_t>(c));
			continue;
		}
		if (unicode != static_cast<locale_t>(nullptr))
		{
			// Going to upper case first joins letters that share one: final sigma U+03C2 goes to
			// U+03A3 and then to U+03C3, where the ordinary sigma ends too. Without the locale
			// only A to Z are folded.
			c = static_cast<char32_t>(::towlower_l(::towupper_l(static_cast<wint_t>(c), unicode), unicode));
		}
		else if (c >= U'A' && c <= U'Z')
		{
			c = c - U'A' + U'a';
		}
		if (c >= 0x10000)
		{
			out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
			out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
		}
		else
		{
			out.push_back(static_cast<char16_t>(c));
		}
	}
	return out;
}

} // namespace vdl::os
