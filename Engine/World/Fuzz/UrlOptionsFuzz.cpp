// libFuzzer target for travel URLs and the option strings of logins: the input
// is a URL as typed or sent (UTF-8 or not), and after its first NUL byte a
// second one travelled to from it. Each must read without a crash, a hang or a
// leak; a URL written out and read again keeps its protocol, options and
// portal (and, read from text, its host, port and map where the host reads as
// one); and every option a URL holds is found with its value by the option
// readers a zone's login uses.

#include "Engine/URL.h"
#include "FuzzCheck.h"
#include "Misc/URLOptions.h"
#include "StringHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{
FString FromBytes(std::string_view Bytes)
{
	return Vandrel::Strings::FromUtf8(Bytes);
}

bool SameOptions(const FURL& A, const FURL& B)
{
	if (A.Op.Num() != B.Op.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < A.Op.Num(); ++Index)
	{
		if (!A.Op[Index].Equals(B.Op[Index], ESearchCase::CaseSensitive))
		{
			return false;
		}
	}
	return true;
}

// A host that ToString writes so that it reads as a host again: the default
// port is left out, so a one-word host is written as a map name would be.
bool ReadsAsHost(const FString& Host)
{
	return Host.Contains(TEXT(".")) || Host.Contains(TEXT(":")) ||
	       Host.Equals(TEXT("localhost"), ESearchCase::IgnoreCase);
}

void CheckUrl(const FURL& Url, bool bFromText)
{
	const FString Options = Url.OptionsString();
	for (const FString& Option : Url.Op)
	{
		FUZZ_CHECK(!Option.IsEmpty());
		FString Key;
		FString Value;
		const bool bPair = FURLOptions::GetKeyValue(Option, Key, Value);
		if (!bPair)
		{
			Key = Option;
		}
		FUZZ_CHECK(FURLOptions::HasOption(Options, Key));
		FUZZ_CHECK(FURLOptions::ParseOption(Options, Key).Equals(Value, ESearchCase::CaseSensitive));
		FUZZ_CHECK(Url.HasOption(*Key));
		FUZZ_CHECK(FString(Url.GetOption(*Key, TEXT(""))).Equals(Value, ESearchCase::CaseSensitive));
		FURLOptions::GetIntOption(Options, Key, 0);
	}

	// A host with a bracket of its own inside is no host a join can reach; the
	// reader takes it as written, and its text form is not promised.
	if (!Url.Valid || Url.Host.Contains(TEXT("[")) || Url.Host.Contains(TEXT("]")))
	{
		return;
	}
	const FString Written = Url.ToString(true);
	if (!Written.Equals(Written.TrimStartAndEnd(), ESearchCase::CaseSensitive))
	{
		// The reader drops blanks around the whole text, so a last option (or
		// portal) that ends in one loses it: not a form anything writes.
		return;
	}
	const FURL Again(nullptr, *Written, TRAVEL_Absolute);
	FUZZ_CHECK(Again.Valid || !bFromText);
	FUZZ_CHECK(Again.Protocol.Equals(Url.Protocol, ESearchCase::IgnoreCase));
	FUZZ_CHECK(SameOptions(Again, Url));
	FUZZ_CHECK(Again.Portal.Equals(Url.Portal, ESearchCase::CaseSensitive));
	// A URL made by travel from another may join a host to a short map name,
	// which has no text form of its own; one read from text has.
	if (bFromText && (Url.Host.IsEmpty() || ReadsAsHost(Url.Host)))
	{
		FUZZ_CHECK(Again == Url);
	}
	Url.ToString(false);
	Url.GetHostPortString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
	const size_t Split = Input.find('\0');
	const FString First = FromBytes(Input.substr(0, Split));

	const FURL Url(nullptr, *First, TRAVEL_Absolute);
	CheckUrl(Url, true);
	// The option readers on the raw text, as a zone reads the login options it is sent.
	FURLOptions::ParseOption(First, TEXT("Name"));
	FURLOptions::HasOption(First, TEXT("closed"));
	FURLOptions::GetIntOption(First, TEXT("Port"), 0);

	if (Split != std::string_view::npos)
	{
		const FString Second = FromBytes(Input.substr(Split + 1));
		for (const ETravelType Type : {TRAVEL_Absolute, TRAVEL_Partial, TRAVEL_Relative})
		{
			FURL Next(&Url, *Second, Type);
			CheckUrl(Next, Type == TRAVEL_Absolute);
			// What code adds is not checked: an option holding '?' is the caller's mistake.
			Next.AddOption(*Second);
			Next.RemoveOption(*Second);
			Next.ToString(true);
		}
	}
	return 0;
}
