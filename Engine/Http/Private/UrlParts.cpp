/*
 * Splits an absolute URL into lower-case scheme, host and port, cutting off the scheme first, then
 * the path, the user info and the port. Out may be partly filled when Parse answers false, so its
 * fields count only after true.
 */
#include "UrlParts.h"

bool FUrlParts::Parse(const FString& Url, FUrlParts& Out)
{
	for (const TCHAR Char : Url)
	{
		if (Char <= 0x20 || Char == 0x7F)
		{
			return false;
		}
	}
	const int32 SchemeEnd = Url.Find(TEXT("://"), ESearchCase::CaseSensitive);
	if (SchemeEnd <= 0)
	{
		return false;
	}
	Out.Scheme = Url.Left(SchemeEnd).ToLower();
	for (const TCHAR Char : Out.Scheme)
	{
		const bool bSchemeChar = (Char >= 'a' && Char <= 'z') || (Char >= '0' && Char <= '9') ||
		                         Char == '+' || Char == '-' || Char == '.';
		if (!bSchemeChar)
		{
			return false;
		}
	}
	FString Rest = Url.Mid(SchemeEnd + 3);
	int32 AuthorityEnd = Rest.Len();
	for (int32 Index = 0; Index < Rest.Len(); ++Index)
	{
		if (Rest[Index] == '/' || Rest[Index] == '?' || Rest[Index] == '#')
		{
			AuthorityEnd = Index;
			break;
		}
	}
	FString Authority = Rest.Left(AuthorityEnd);
	int32 At = INDEX_NONE;
	// The last @ ends the user info, so a@b@host gives host.
	if (Authority.FindLastChar(TEXT('@'), At))
	{
		Authority = Authority.Mid(At + 1);
	}
	FString PortText;
	// An IPv6 literal has colons of its own, so the port is looked for only after the bracket.
	if (Authority.StartsWith(TEXT("[")))
	{
		int32 Close = INDEX_NONE;
		if (!Authority.FindChar(TEXT(']'), Close))
		{
			return false;
		}
		Out.Host = Authority.Mid(1, Close - 1);
		const FString After = Authority.Mid(Close + 1);
		if (!After.IsEmpty())
		{
			if (After[0] != ':')
			{
				return false;
			}
			PortText = After.Mid(1);
		}
	}
	else
	{
		int32 Colon = INDEX_NONE;
		if (Authority.FindLastChar(TEXT(':'), Colon))
		{
			Out.Host = Authority.Left(Colon);
			PortText = Authority.Mid(Colon + 1);
		}
		else
		{
			Out.Host = Authority;
		}
	}
	if (Out.Host.IsEmpty())
	{
		return false;
	}
	Out.Port = -1;
	if (!PortText.IsEmpty())
	{
		int32 Port = 0;
		for (const TCHAR Char : PortText)
		{
			// Testing the range before each digit prevents overflow: 99999 is built in full and
			// refused below, while 999999 is refused here at its sixth digit.
			if (Char < '0' || Char > '9' || Port > 65535)
			{
				return false;
			}
			Port = Port * 10 + (Char - '0');
		}
		if (Port <= 0 || Port > 65535)
		{
			return false;
		}
		Out.Port = Port;
	}
	return true;
}
