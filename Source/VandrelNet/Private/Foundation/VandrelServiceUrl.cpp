/*
 * Chooses between a configured service URL and the one the client is built with. Choose is the
 * logging entry: it has Decide pick the URL, and Decide consults Judge only when the client is
 * pinned. Judge compares the configured text with the default part by part and answers the first
 * difference it meets; any verdict but acceptance falls back to the default. Nothing is remembered
 * between calls, so a refusal is logged again each time it happens.
 */
#include "VandrelServiceUrl.h"

#include "VandrelNetLog.h"
#include "VandrelReleasedClient.h"

namespace
{
constexpr int32 SchemeLength = 8; // "https://"

bool StartsWithHttps(const FString& Url)
{
	return Url.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase);
}

// Only A-Z is folded: any other character, a look-alike of another alphabet
// included, stays as it is and so never matches the pinned host.
FString LowerAscii(const FString& Text)
{
	FString Lowered;
	Lowered.Reserve(Text.Len());
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		Lowered.AppendChar(Char >= u'A' && Char <= u'Z' ? static_cast<TCHAR>(Char - u'A' + u'a') : Char);
	}
	return Lowered;
}

FString HostAfterScheme(const FString& Url)
{
	return LowerAscii(
	    Url.Mid(SchemeLength, VandrelServiceUrl::AuthorityEnd(Url, SchemeLength) - SchemeLength));
}
} // namespace

namespace VandrelServiceUrl
{
// Where none of the three delimiters follows, the answer is the length of the text, so a Mid from
// there yields an empty rest. A negative Start counts as 0.
int32 AuthorityEnd(const FString& Url, int32 Start)
{
	for (int32 Index = Start < 0 ? 0 : Start; Index < Url.Len(); ++Index)
	{
		const TCHAR Char = Url[Index];
		if (Char == u'#' || Char == u'/' || Char == u'?')
		{
			return Index;
		}
	}
	return Url.Len();
}

EVandrelServiceUrlVerdict Judge(const FString& Configured, const FString& Default)
{
	if (Configured.IsEmpty())
	{
		return EVandrelServiceUrlVerdict::Empty;
	}
	// Only visible ASCII passes. The backslash is refused too, because some URL parsers read it as
	// a slash and would then see a different host from the one compared here.
	for (int32 Index = 0; Index < Configured.Len(); ++Index)
	{
		const TCHAR Char = Configured[Index];
		if (Char < 33 || Char > 126 || Char == u'\\')
		{
			return EVandrelServiceUrlVerdict::NotWellFormed;
		}
	}
	if (!StartsWithHttps(Configured))
	{
		return EVandrelServiceUrlVerdict::NotHttps;
	}
	// The whole text is searched, so an @ in the path or query is refused as well.
	if (Configured.Find(TEXT("@"), ESearchCase::CaseSensitive) != INDEX_NONE)
	{
		return EVandrelServiceUrlVerdict::HasUserPart;
	}
	const FString Host = HostAfterScheme(Configured);
	if (Host.IsEmpty())
	{
		return EVandrelServiceUrlVerdict::NotWellFormed;
	}
	// This must come before the colon check, or the colons inside a bracketed IPv6 address would
	// be reported as a port.
	if (Host[0] == u'[')
	{
		return EVandrelServiceUrlVerdict::OtherHost;
	}
	if (Host.Find(TEXT(":"), ESearchCase::CaseSensitive) != INDEX_NONE)
	{
		return EVandrelServiceUrlVerdict::HasPort;
	}
	// An empty or non-https default leaves nothing to compare with, so every configured URL that
	// gets this far is refused.
	if (!StartsWithHttps(Default))
	{
		return EVandrelServiceUrlVerdict::OtherHost;
	}
	const FString DefaultHost = HostAfterScheme(Default);
	if (DefaultHost.IsEmpty() || !DefaultHost.Equals(Host, ESearchCase::CaseSensitive))
	{
		return EVandrelServiceUrlVerdict::OtherHost;
	}
	// The rest starts at the delimiter itself and must match exactly, so "/api/auth/" does not
	// match "/api/auth".
	const FString Rest = Configured.Mid(AuthorityEnd(Configured, SchemeLength));
	const FString DefaultRest = Default.Mid(AuthorityEnd(Default, SchemeLength));
	return Rest.Equals(DefaultRest, ESearchCase::CaseSensitive) ? EVandrelServiceUrlVerdict::Accepted
	                                                            : EVandrelServiceUrlVerdict::OtherPath;
}

// The phrases complete the sentence in the log line of Choose. The switch has no default label; a
// number outside the enum falls through to the last return.
const TCHAR* DescribeVerdict(uint8 Verdict)
{
	switch (static_cast<EVandrelServiceUrlVerdict>(Verdict))
	{
	case EVandrelServiceUrlVerdict::Accepted:
		return TEXT("accepted");
	case EVandrelServiceUrlVerdict::Empty:
		return TEXT("is empty");
	case EVandrelServiceUrlVerdict::NotHttps:
		return TEXT("is not https");
	case EVandrelServiceUrlVerdict::HasUserPart:
		return TEXT("carries a user part");
	case EVandrelServiceUrlVerdict::HasPort:
		return TEXT("names a port");
	case EVandrelServiceUrlVerdict::OtherHost:
		return TEXT("names another host");
	case EVandrelServiceUrlVerdict::OtherPath:
		return TEXT("names another path on it");
	case EVandrelServiceUrlVerdict::NotWellFormed:
		return TEXT("is not a well-formed URL");
	}
	return TEXT("was refused");
}

FVandrelServiceUrlChoice Decide(const FString& Configured, const FString& Default, bool bPinned)
{
	FVandrelServiceUrlChoice Choice;
	if (Configured.IsEmpty())
	{
		// A missing setting is not a refusal: bRefused is left alone, so Choose logs nothing for
		// it.
		Choice.Url = Default;
		Choice.Verdict = EVandrelServiceUrlVerdict::Empty;
		return Choice;
	}
	if (!bPinned)
	{
		// Unpinned, the configured URL is taken without being judged, and Verdict keeps its
		// initial value.
		Choice.Url = Configured;
		return Choice;
	}
	Choice.Verdict = Judge(Configured, Default);
	if (Choice.Verdict == EVandrelServiceUrlVerdict::Accepted)
	{
		Choice.Url = Configured;
	}
	else
	{
		Choice.Url = Default;
		Choice.bRefused = true;
	}
	return Choice;
}

FString Choose(bool bPinned, const TCHAR* Section, const TCHAR* Key, const FString& Configured,
               const TCHAR* Default)
{
	const FString DefaultUrl = Default != nullptr ? FString(Default) : FString();
	const FVandrelServiceUrlChoice Choice = Decide(Configured, DefaultUrl, bPinned);
	// The level is tested first so that the host text is not built when the line would not be
	// printed.
	if (Choice.bRefused && UE_LOG_ACTIVE(LogVandrelNet, Error))
	{
		const FString Host = ForLog(HostOf(Configured));
		if (!DefaultUrl.IsEmpty())
		{
			UE_LOG(
			    LogVandrelNet, Error,
			    TEXT("service URL refused: [%s] %s names host '%s' and %s; this client uses only the URL it "
			         "is built with, %s, and sends nothing to the configured one"),
			    Section, Key, *Host, DescribeVerdict(static_cast<uint8>(Choice.Verdict)), *DefaultUrl);
		}
		else
		{
			UE_LOG(LogVandrelNet, Error,
			       TEXT("service URL refused: [%s] %s names host '%s'; this client is built with no URL for "
			            "it, so "
			            "it uses none and opens nothing at '%s'"),
			       Section, Key, *Host, *Host);
		}
	}
	return Choice.Url;
}

FString ChoosePinned(const TCHAR* Section, const TCHAR* Key, const FString& Configured, const TCHAR* Default)
{
	return Choose(VandrelNet::IsReleasedClient(), Section, Key, Configured, Default);
}

FString HostOf(const FString& Url)
{
	const int32 SchemeEnd = Url.Find(TEXT("://"), ESearchCase::CaseSensitive);
	if (SchemeEnd == INDEX_NONE)
	{
		return FString();
	}
	const int32 Start = SchemeEnd + 3;
	FString Host = Url.Mid(Start, AuthorityEnd(Url, Start) - Start);
	// The user part goes before the port is looked for, since "u:p@" holds a colon of its own. The
	// search runs from the end because the host follows the last @.
	const int32 At = Host.Find(TEXT("@"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (At != INDEX_NONE)
	{
		Host = Host.Mid(At + 1);
	}
	if (!Host.StartsWith(TEXT("["), ESearchCase::CaseSensitive))
	{
		const int32 Colon = Host.Find(TEXT(":"), ESearchCase::CaseSensitive);
		if (Colon != INDEX_NONE)
		{
			Host = Host.Left(Colon);
		}
	}
	return LowerAscii(Host);
}

// Control characters, line breaks among them, become question marks, so a configured text cannot
// break up the log line. The result is never empty and at most 99 characters long: 96 and the
// three dots.
FString ForLog(const FString& Text)
{
	constexpr int32 MaxCharacters = 96;
	FString Printable;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		Printable.AppendChar(Char < 32 || Char > 126 ? u'?' : Char);
		if (Printable.Len() == MaxCharacters)
		{
			Printable += TEXT("...");
			break;
		}
	}
	return Printable.IsEmpty() ? FString(TEXT("(none)")) : Printable;
}
} // namespace VandrelServiceUrl
