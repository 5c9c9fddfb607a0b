/*
 * Formats UTF-16 text by walking the format once, reading each directive into a Directive and
 * handing it with the next argument to the integer, real, character or text branch. Those branches
 * build the bare digits or text and leave sign, width and fill to Pad. Output gathers in one
 * string, which is dropped for an empty one as soon as a directive fails, so callers never see
 * half a line. OneLine stands apart and escapes line-breaking characters in finished text.
 */
#include "FormatText.h"

#include <cmath>
#include <cstdio>

namespace vdl
{
namespace
{

// One parsed directive. A precision of -1 means none was given, which differs from 0: "%.0f"
// prints no decimals, "%f" prints six.
struct Directive
{
	bool left = false;
	bool zero = false;
	bool plus = false;
	bool space = false;
	int width = 0;
	int precision = -1;
	char16_t conversion = 0;
};

// Sign and body come apart so that zeros can go between them: "-" and "42" at width 6 give
// "-00042" with the zero flag and "   -42" without. The left flag wins over zero, and a body wider
// than the width is never cut.
void Pad(std::u16string& out, std::u16string_view sign, std::u16string_view body, const Directive& d,
         bool zeroAllowed)
{
	const size_t length = sign.size() + body.size();
	const size_t width = d.width > 0 ? static_cast<size_t>(d.width) : 0;
	const size_t fill = width > length ? width - length : 0;
	if (d.left)
	{
		out.append(sign);
		out.append(body);
		out.append(fill, u' ');
	}
	else if (d.zero && zeroAllowed)
	{
		out.append(sign);
		out.append(fill, u'0');
		out.append(body);
	}
	else
	{
		out.append(fill, u' ');
		out.append(sign);
		out.append(body);
	}
}

std::u16string Digits(uint64_t value, unsigned base, bool upper)
{
	const char16_t* table = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
	std::u16string digits;
	// The body runs before the test so that 0 yields "0" rather than no digits.
	do
	{
		digits.insert(digits.begin(), table[value % base]);
		value /= base;
	} while (value != 0);
	return digits;
}

bool FormatInteger(std::u16string& out, const Directive& d, const FormatArg& arg)
{
	if (arg.kind() != FormatArg::Kind::Signed && arg.kind() != FormatArg::Kind::Unsigned)
	{
		return false;
	}
	bool negative = false;
	uint64_t magnitude = 0;
	if (arg.kind() == FormatArg::Kind::Signed)
	{
		const int64_t v = arg.asSigned();
		if (d.conversion == u'd' || d.conversion == u'i')
		{
			negative = v < 0;
			// Negated as unsigned because the lowest int64_t has no positive counterpart; 0 - 2^63
			// wraps to 2^63, the right magnitude.
			magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
		}
		else
		{
			// For u, x and X a negative value shows its 64-bit pattern, whatever its type was: an
			// int of -1 with "%x" gives sixteen f digits.
			magnitude = static_cast<uint64_t>(v);
		}
	}
	else
	{
		magnitude = arg.asUnsigned();
	}
	const unsigned base = (d.conversion == u'x' || d.conversion == u'X') ? 16 : 10;
	std::u16string body = Digits(magnitude, base, d.conversion == u'X');
	if (d.precision >= 0)
	{
		// As in printf, an explicit precision of 0 prints the value 0 as no digits at all.
		if (d.precision == 0 && magnitude == 0)
		{
			body.clear();
		}
		while (body.size() < static_cast<size_t>(d.precision))
		{
			body.insert(body.begin(), u'0');
		}
	}
	std::u16string_view sign;
	if (negative)
	{
		sign = u"-";
	}
	else if (d.conversion == u'd' || d.conversion == u'i')
	{
		sign = d.plus ? u"+" : (d.space ? u" " : u"");
	}
	// A precision switches the zero flag off, as in printf: "%05.3d" of 7 gives "  007".
	Pad(out, sign, body, d, d.precision < 0);
	return true;
}

bool FormatReal(std::u16string& out, const Directive& d, const FormatArg& arg)
{
	double value = 0.0;
	switch (arg.kind())
	{
	case FormatArg::Kind::Real:
		value = arg.asReal();
		break;
	case FormatArg::Kind::Signed:
		value = static_cast<double>(arg.asSigned());
		break;
	case FormatArg::Kind::Unsigned:
		value = static_cast<double>(arg.asUnsigned());
		break;
	case FormatArg::Kind::Text:
		return false;
	}
	const int precision = d.precision >= 0 ? d.precision : 6;
	// The cap of 60 keeps the result within the buffer: the largest double has 309 digits before
	// the point, so 309 + 1 + 60 = 370 characters fit in 512.
	if (!std::isfinite(value) || precision > 60)
	{
		return false;
	}
	char buffer[512];
	const int n = std::snprintf(buffer, sizeof buffer, "%.*f", precision, value < 0 ? -value : value);
	if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
	{
		return false;
	}
	std::u16string body(buffer, buffer + n);
	// signbit rather than a comparison with 0, so that negative zero keeps its minus as in printf.
	std::u16string_view sign = std::signbit(value) ? u"-" : (d.plus ? u"+" : (d.space ? u" " : u""));
	Pad(out, sign, body, d, true);
	return true;
}

} // namespace

std::u16string FormatTextList(std::u16string_view format, std::span<const FormatArg> args)
{
	std::u16string out;
	size_t next = 0;
	size_t i = 0;
	while (i < format.size())
	{
		const char16_t c = format[i];
		if (c != u'%')
		{
			out.push_back(c);
			++i;
			continue;
		}
		++i;
		if (i < format.size() && format[i] == u'%')
		{
			out.push_back(u'%');
			++i;
			continue;
		}
		Directive d;
		// Flags may come in any order and repeat; "#" is accepted without effect.
		for (; i < format.size(); ++i)
		{
			const char16_t f = format[i];
			if (f == u'-')
				d.left = true;
			else if (f == u'0')
				d.zero = true;
			else if (f == u'+')
				d.plus = true;
			else if (f == u' ')
				d.space = true;
			else if (f != u'#')
				break;
		}
		while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
		{
			d.width = d.width * 10 + (format[i] - u'0');
			// Tested after each digit, so the number cannot overflow however long it is.
			if (d.width > 4096)
			{
				return std::u16string();
			}
			++i;
		}
		if (i < format.size() && format[i] == u'.')
		{
			++i;
			d.precision = 0;
			while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
			{
				d.precision = d.precision * 10 + (format[i] - u'0');
				if (d.precision > 4096)
				{
					return std::u16string();
				}
				++i;
			}
		}
		if (format.substr(i, 3) == u"I64")
		{
			i += 3;
		}
		while (i < format.size() && (format[i] == u'h' || format[i] == u'l' || format[i] == u'z' ||
		                             format[i] == u'j' || format[i] == u't'))
		{
			++i;
		}
		// Reached when the format ends inside a directive or the arguments run out. Surplus
		// arguments are ignored.
		if (i >= format.size() || next >= args.size())
		{
			return std::u16string();
		}
		// A "*" width is not supported: the star lands here as the conversion and fails in the
		// default case.
		d.conversion = format[i++];
		const FormatArg& arg = args[next++];
		bool ok = false;
		switch (d.conversion)
		{
		case u'd':
		case u'i':
		case u'u':
		case u'x':
		case u'X':
			ok = FormatInteger(out, d, arg);
			break;
		case u'f':
			ok = FormatReal(out, d, arg);
			break;
		case u'c':
			if (arg.kind() == FormatArg::Kind::Unsigned || arg.kind() == FormatArg::Kind::Signed)
			{
				const char16_t ch = static_cast<char16_t>(arg.kind() == FormatArg::Kind::Unsigned
				                                              ? arg.asUnsigned()
				                                              : static_cast<uint64_t>(arg.asSigned()));
				Pad(out, u"", std::u16string_view(&ch, 1), d, false);
				ok = true;
			}
			break;
		case u's':
			if (arg.kind() == FormatArg::Kind::Text)
			{
				std::u16string_view text = arg.asText();
				// For text the precision is a maximum length, counted in UTF-16 units.
				if (d.precision >= 0 && text.size() > static_cast<size_t>(d.precision))
				{
					text = text.substr(0, static_cast<size_t>(d.precision));
				}
				Pad(out, u"", text, d, false);
				ok = true;
			}
			break;
		default:
			break;
		}
		if (!ok)
		{
			return std::u16string();
		}
	}
	return out;
}

std::u16string OneLine(std::u16string_view text)
{
	std::u16string out;
	out.reserve(text.size());
	static const char16_t kHex[] = u"0123456789ABCDEF";
	for (const char16_t c : text)
	{
		const bool breaks =
		    (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == u'\u2028' || c == u'\u2029';
		if (!breaks)
		{
			out.push_back(c);
			continue;
		}
		out += u"\\u";
		for (int shift = 12; shift >= 0; shift -= 4)
		{
			out.push_back(kHex[(c >> shift) & 0xF]);
		}
	}
	return out;
}

} // namespace vdl
