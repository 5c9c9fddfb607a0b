/*
 * Reads options out of text shaped like "Map?Name=Bob?Listen". ParseOption, HasOption and
 * GetIntOption share one scan that ignores the case of keys and stops at the first match, while
 * GetKeyValue splits a single pair.
 */
#include "Misc/URLOptions.h"

#include "StringHelpers.h"

#include <cstdlib>
#include <optional>

namespace
{
// The value of the first option named Key: nullopt when absent, "" for a bare flag.
std::optional<std::u16string> FindOption(const FString& Options, const FString& Key)
{
	// Whatever stands before the first '?' is never taken as an option, so "Name=Bob" alone holds
	// none.
	std::u16string_view Text = Vandrel::Strings::View(Options);
	const std::u16string_view KeyView = Vandrel::Strings::View(Key);
	size_t Mark = Text.find(u'?');
	while (Mark != std::u16string_view::npos)
	{
		// Mark counts from the start of the shortened Text, so each round cuts up to its own mark
		// and searches afresh.
		Text.remove_prefix(Mark + 1);
		const size_t Next = Text.find(u'?');
		const std::u16string_view Pair = Text.substr(0, Next);
		const size_t Equals = Pair.find(u'=');
		const std::u16string_view PairKey = Pair.substr(0, Equals);
		if (Vandrel::Strings::EqualsIgnoreCase(PairKey, KeyView))
		{
			return Equals == std::u16string_view::npos ? std::u16string()
			                                           : std::u16string(Pair.substr(Equals + 1));
		}
		Mark = Next;
	}
	return std::nullopt;
}
} // namespace

FString FURLOptions::ParseOption(const FString& Options, const FString& Key)
{
	const std::optional<std::u16string> Value = FindOption(Options, Key);
	return Value ? Vandrel::Strings::FromView(*Value) : FString();
}

bool FURLOptions::HasOption(const FString& Options, const FString& Key)
{
	return FindOption(Options, Key).has_value();
}

int32 FURLOptions::GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue)
{
	const std::optional<std::u16string> Value = FindOption(Options, Key);
	// "?Port" and "?Port=" both fall back to the default, but "?Port=abc" gives 0, as strtol finds
	// no digits.
	if (!Value || Value->empty())
	{
		return DefaultValue;
	}
	return static_cast<int32>(std::strtol(Vandrel::Strings::ToUtf8(*Value).c_str(), nullptr, 10));
}

bool FURLOptions::GetKeyValue(const FString& Pair, FString& Key, FString& Value)
{
	const std::u16string_view Text = Vandrel::Strings::View(Pair);
	const size_t Equals = Text.find(u'=');
	if (Equals == std::u16string_view::npos)
	{
		Key = FString();
		Value = FString();
		return false;
	}
	// The first '=' splits the pair, so "A=B=C" gives the key "A" and the value "B=C".
	Key = Vandrel::Strings::FromView(Text.substr(0, Equals));
	Value = Vandrel::Strings::FromView(Text.substr(Equals + 1));
	return true;
}
