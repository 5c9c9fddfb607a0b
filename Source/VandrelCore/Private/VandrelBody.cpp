/*
 * Shortens text to the first 16 lowercase hex digits of its UTF-8 SHA-1; empty stays empty.
 */
#include "VandrelBody.h"

#include "Misc/SecureHash.h"

#include <string>

namespace VandrelBody
{
FString FingerprintOf(const FString& Text)
{
	if (Text.IsEmpty())
	{
		return FString();
	}
	const std::string Utf8 = Text.ToUtf8();
	return FSHA1::HashBuffer(Utf8.data(), Utf8.size()).ToLowerString().Left(16);
}
} // namespace VandrelBody
