#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The launcher's one text formatter: printf-style directives over UTF-16
// texts, where "%s" takes a UTF-16 text. Supported: flags "-", "0", "+", " ",
// "#", a width, a precision, the length modifiers h, hh, l, ll, z, j, t and I64
// (accepted and ignored: the argument's own type decides), and the conversions
// d i u x X c s f and "%%".
//
// Integers are passed as themselves; the callers cast to fixed-width types so
// a number prints the same on every system.
//
// A directive this does not know, a missing argument, or an argument of the
// wrong kind (a number for "%s", a text for "%d") makes the whole result an
// empty text.
namespace vdl
{

class FormatArg
{
public:
	enum class Kind
	{
		Signed,
		Unsigned,
		Text,
		Real,
	};

	template <class T>
	requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FormatArg(T value)
	{
		if constexpr (std::is_signed_v<T>)
		{
			kind_ = Kind::Signed;
			signed_ = static_cast<int64_t>(value);
		}
		else
		{
			kind_ = Kind::Unsigned;
			unsigned_ = static_cast<uint64_t>(value);
		}
	}
	FormatArg(double value) : kind_(Kind::Real), real_(value) {}
	FormatArg(std::u16string_view text) : kind_(Kind::Text), text_(text) {}
	FormatArg(const std::u16string& text) : kind_(Kind::Text), text_(text) {}
	FormatArg(const char16_t* text) : kind_(Kind::Text), text_(text ? text : u"") {}

	Kind kind() const { return kind_; }
	int64_t asSigned() const { return signed_; }
	uint64_t asUnsigned() const { return unsigned_; }
	double asReal() const { return real_; }
	std::u16string_view asText() const { return text_; }

private:
	Kind kind_ = Kind::Signed;
	int64_t signed_ = 0;
	uint64_t unsigned_ = 0;
	double real_ = 0.0;
	std::u16string_view text_;
};

// The formatter over an argument list; FormatText below is the usual door.
std::u16string FormatTextList(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args> std::u16string FormatText(std::u16string_view format, const Args&... args)
{
	const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
	return FormatTextList(format, std::span<const FormatArg>(list.data(), list.size()));
}

// The text as one line: every character that ends or splits a line where it
// is shown (CR, LF and the other C0 controls but tab, DEL, the C1 controls,
// U+2028 and U+2029) is written as "\uXXXX", so a name from outside can
// neither break a line of the log or the console nor forge one.
std::u16string OneLine(std::u16string_view text);

} // namespace vdl
