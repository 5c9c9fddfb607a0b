/*
 * Parses travel URLs into protocol, host, port, map, options and portal, and writes them back as
 * text. The defaults live in the shared UrlConfig, which StaticInit fills from the engine ini;
 * constructors, IsInternal and ToString all read it, so it should be loaded before URLs are built.
 * Text that names a bad host or port clears Valid instead of throwing.
 */
#include "Engine/URL.h"

#include "Misc/ConfigCacheIni.h"

FUrlConfig FURL::UrlConfig;

void FUrlConfig::Init()
{
	// Back to the built-in defaults first, so that a missing or rejected setting does not keep a
	// value from an earlier Init.
	Reset();
	if (GConfig == nullptr)
	{
		return;
	}
	FString Value;
	if (GConfig->GetString(TEXT("URL"), TEXT("Protocol"), Value, GEngineIni) && !Value.IsEmpty())
	{
		DefaultProtocol = Value;
	}
	if (GConfig->GetString(TEXT("URL"), TEXT("Name"), Value, GEngineIni) && !Value.IsEmpty())
	{
		DefaultName = Value;
	}
	// Unlike the protocol and name, an empty host is accepted, since it means no host.
	if (GConfig->GetString(TEXT("URL"), TEXT("Host"), Value, GEngineIni))
	{
		DefaultHost = Value;
	}
	int32 Port = 0;
	if (GConfig->GetInt(TEXT("URL"), TEXT("Port"), Port, GEngineIni) && Port > 0 && Port <= 65535)
	{
		DefaultPort = Port;
	}
}

void FUrlConfig::Reset()
{
	*this = FUrlConfig();
}

void FURL::StaticInit()
{
	UrlConfig.Init();
}

namespace
{
// The key of an option: the text before '=', or the whole option.
FString OptionKey(const FString& Option)
{
	int32 Equals = INDEX_NONE;
	return Option.FindChar(TEXT('='), Equals) ? Option.Left(Equals) : Option;
}

bool ReadPort(const FString& Text, int32& OutPort)
{
	// Five digits at most keeps the sum below 100000, so it cannot overflow; the range check
	// afterwards turns away values such as 70000. OutPort is written only on success.
	if (Text.IsEmpty() || Text.Len() > 5)
	{
		return false;
	}
	int32 Port = 0;
	for (TCHAR Char : Text)
	{
		if (Char < TEXT('0') || Char > TEXT('9'))
		{
			return false;
		}
		Port = Port * 10 + (Char - TEXT('0'));
	}
	if (Port < 1 || Port > 65535)
	{
		return false;
	}
	OutPort = Port;
	return true;
}

bool LooksLikeHost(const FString& Text)
{
	return Text.StartsWith(TEXT("[")) || Text.Contains(TEXT(":")) || Text.Contains(TEXT(".")) ||
	       Text.Equals(TEXT("localhost"), ESearchCase::IgnoreCase);
}
} // namespace

FURL::FURL() : Protocol(UrlConfig.DefaultProtocol), Port(UrlConfig.DefaultPort) {}

FURL::FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type)
    : Protocol(UrlConfig.DefaultProtocol), Host(UrlConfig.DefaultHost), Port(UrlConfig.DefaultPort)
{
	// A relative URL starts from everything in the base, a partial one takes only its options, and
	// other types take nothing from it.
	if (Base != nullptr && Type == TRAVEL_Relative)
	{
		Protocol = Base->Protocol;
		Host = Base->Host;
		Port = Base->Port;
		Map = Base->Map;
		Portal = Base->Portal;
	}
	if (Base != nullptr && (Type == TRAVEL_Relative || Type == TRAVEL_Partial))
	{
		Op = Base->Op;
	}

	FString Text = TextURL != nullptr ? FString(TextURL) : FString();
	Text.TrimStartAndEndInline();

	// The text is cut from its tail: "localhost:7778/Maps/Arena?Team=2#Gate" gives up "Gate", then
	// "Team=2", leaving the host, port and map. Taking '#' first means a '?' behind it belongs to
	// the portal.
	int32 Hash = INDEX_NONE;
	if (Text.FindChar(TEXT('#'), Hash))
	{
		Portal = Text.RightChop(Hash + 1);
		Text.LeftInline(Hash);
	}
	int32 Question = INDEX_NONE;
	if (Text.FindChar(TEXT('?'), Question))
	{
		TArray<FString> Options;
		Text.RightChop(Question + 1).ParseIntoArray(Options, TEXT("?"), true);
		for (const FString& Option : Options)
		{
			// Goes through AddOption so that a new value replaces an inherited option with the
			// same key.
			AddOption(*Option);
		}
		Text.LeftInline(Question);
	}

	const int32 Scheme = Text.Find(TEXT("://"));
	if (Scheme > 0)
	{
		Protocol = Text.Left(Scheme);
		Text.RightChopInline(Scheme + 3);
	}

	// Text such as "?Team=2" ends here, keeping whatever host and map were inherited.
	if (Text.IsEmpty())
	{
		return;
	}

	if (Text.StartsWith(TEXT("/")))
	{
		Map = Text;
		return;
	}

	int32 Slash = INDEX_NONE;
	FString HostPart = Text.FindChar(TEXT('/'), Slash) ? Text.Left(Slash) : Text;
	// Only the part before the first slash is judged, so "Maps/Arena.x" is still a map, while
	// "localhost" alone is a host.
	if (!LooksLikeHost(HostPart))
	{
		Map = Text;
		return;
	}
	if (Slash != INDEX_NONE)
	{
		Map = Text.RightChop(Slash);
	}

	FString PortText;
	// Inside brackets colons belong to the address, so a port is looked for only after the closing
	// one.
	if (HostPart.StartsWith(TEXT("[")))
	{
		int32 Close = INDEX_NONE;
		if (!HostPart.FindChar(TEXT(']'), Close))
		{
			Valid = false;
			return;
		}
		const FString After = HostPart.RightChop(Close + 1);
		if (!After.IsEmpty())
		{
			if (!After.StartsWith(TEXT(":")))
			{
				Valid = false;
				return;
			}
			PortText = After.RightChop(1);
			if (!ReadPort(PortText, Port))
			{
				Valid = false;
				return;
			}
		}
		else
		{
			Port = UrlConfig.DefaultPort;
		}
		Host = HostPart.Mid(1, Close - 1);
		// "[]" names no host, no more than ":7777" does.
		Valid = !Host.IsEmpty();
		return;
	}

	int32 Colon = INDEX_NONE;
	if (HostPart.FindLastChar(TEXT(':'), Colon))
	{
		if (!ReadPort(HostPart.RightChop(Colon + 1), Port))
		{
			Valid = false;
			return;
		}
		HostPart.LeftInline(Colon);
	}
	else
	{
		// A newly named host without a port gets the default, not the port of the base's host.
		Port = UrlConfig.DefaultPort;
	}
	if (HostPart.IsEmpty())
	{
		Valid = false;
		return;
	}
	Host = HostPart;
}

bool FURL::IsInternal() const
{
	return Protocol.Equals(UrlConfig.DefaultProtocol, ESearchCase::IgnoreCase);
}

bool FURL::IsLocalInternal() const
{
	return IsInternal() && Host.IsEmpty();
}

bool FURL::HasOption(const TCHAR* Test) const
{
	return GetOption(Test, nullptr) != nullptr;
}

const TCHAR* FURL::GetOption(const TCHAR* Match, const TCHAR* Default) const
{
	const FString Key(Match);
	for (const FString& Option : Op)
	{
		if (OptionKey(Option).Equals(Key, ESearchCase::IgnoreCase))
		{
			const int32 KeyLen = Key.Len();
			// For "Team=2" this skips four letters and the '=' to reach "2"; a bare "listen"
			// yields an empty string, which HasOption still counts as present. The pointer leads
			// into Op and lasts only until that option changes or goes.
			return Option.Len() > KeyLen ? *Option + KeyLen + 1 : *Option + KeyLen;
		}
	}
	return Default;
}

void FURL::AddOption(const TCHAR* Str)
{
	const FString Option(Str);
	if (Option.IsEmpty())
	{
		return;
	}
	const FString Key = OptionKey(Option);
	for (FString& Existing : Op)
	{
		// Replacing in place keeps the option's position, which matters to OptionsString and to
		// operator==.
		if (OptionKey(Existing).Equals(Key, ESearchCase::IgnoreCase))
		{
			Existing = Option;
			return;
		}
	}
	Op.Add(Option);
}

void FURL::RemoveOption(const TCHAR* Key)
{
	const FString Wanted(Key);
	Op.RemoveAll([&Wanted](const FString& Option)
	             { return OptionKey(Option).Equals(Wanted, ESearchCase::IgnoreCase); });
}

FString FURL::OptionsString() const
{
	FString Result;
	for (const FString& Option : Op)
	{
		Result += TEXT("?");
		Result += Option;
	}
	return Result;
}

FString FURL::GetHostPortString() const
{
	const bool bIpv6 = Host.Contains(TEXT(":"));
	return FString::Printf(bIpv6 ? TEXT("[%s]:%d") : TEXT("%s:%d"), *Host, Port);
}

FString FURL::ToString(bool FullyQualified) const
{
	FString Result;
	if (FullyQualified || !Protocol.Equals(UrlConfig.DefaultProtocol, ESearchCase::IgnoreCase))
	{
		Result += Protocol + TEXT("://");
	}
	if (!Host.IsEmpty())
	{
		// A host with colons is written with brackets and port even when the port is the default;
		// without the brackets, parsing would take its last group for a port.
		if (Port != UrlConfig.DefaultPort || Host.Contains(TEXT(":")))
		{
			Result += GetHostPortString();
		}
		else
		{
			Result += Host;
		}
	}
	Result += Map;
	Result += OptionsString();
	if (!Portal.IsEmpty())
	{
		Result += TEXT("#");
		Result += Portal;
	}
	return Result;
}

bool FURL::operator==(const FURL& Other) const
{
	if (!Protocol.Equals(Other.Protocol, ESearchCase::IgnoreCase) ||
	    !Host.Equals(Other.Host, ESearchCase::IgnoreCase) || Port != Other.Port || !Map.Equals(Other.Map) ||
	    !Portal.Equals(Other.Portal) || Op.Num() != Other.Op.Num())
	{
		return false;
	}
	// Options are compared by position, so the same options in another order make a different URL.
	for (int32 Index = 0; Index < Op.Num(); ++Index)
	{
		if (!Op[Index].Equals(Other.Op[Index]))
		{
			return false;
		}
	}
	return true;
}
