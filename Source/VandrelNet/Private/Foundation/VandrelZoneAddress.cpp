/*
 * Decides which zone servers a client may aim at, join and hand an admission ticket to. Addresses
 * are brought to one normal form, lower-case host:port, and compared with a trusted list drawn
 * from the built-in realm, the realm list and the command line. A refused setting falls back to
 * the built-in realm, while a refused join or ticket is reported to the caller. The realm list
 * must be set before a listed address can be accepted, and it is shared by the functions here
 * without a lock.
 */
#include "VandrelZoneAddress.h"

#include "Containers/Set.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelNetLog.h"
#include "VandrelReleasedClient.h"
#include "VandrelServiceUrl.h"

#ifndef VANDREL_REALM_HOST
#error "VANDREL_REALM_HOST is a build setting of the VandrelNet module"
#endif

namespace
{
// Used for the built-in realm alone; an address from anywhere else must carry its own port.
constexpr int32 RealmPort = 7777;

// Game thread only.
TArray<FString> GListedRealms;
TSet<FString> GLoggedRefusals;

bool IsAsciiLetterOrDigit(TCHAR Char)
{
	return (Char >= u'a' && Char <= u'z') || (Char >= u'A' && Char <= u'Z') || (Char >= u'0' && Char <= u'9');
}

// Normal must already be in normal form. The entries are normalised here, so a list may hold them
// in any letter case, and an entry that is not host:port is skipped without failing the others.
EVandrelZoneVerdict JudgeNormal(const FString& Normal, const TArray<FString>& Trusted)
{
	for (const FString& Entry : Trusted)
	{
		FString EntryNormal;
		if (VandrelZoneAddress::Normalise(Entry, EntryNormal) &&
		    EntryNormal.Equals(Normal, ESearchCase::CaseSensitive))
		{
			return EVandrelZoneVerdict::Accepted;
		}
	}
	return EVandrelZoneVerdict::NotTrusted;
}

// Cuts off URL options and fragment before normalising, so "Realm.x:7777?Name=A" is added as
// "realm.x:7777". A plain map name has no port and is silently dropped, as is a repeat.
void AddCandidate(FString Candidate, TArray<FString>& Out)
{
	const int32 Query = Candidate.Find(TEXT("?"), ESearchCase::CaseSensitive);
	if (Query != INDEX_NONE)
	{
		Candidate = Candidate.Left(Query);
	}
	const int32 Fragment = Candidate.Find(TEXT("#"), ESearchCase::CaseSensitive);
	if (Fragment != INDEX_NONE)
	{
		Candidate = Candidate.Left(Fragment);
	}
	FString Normal;
	if (VandrelZoneAddress::Normalise(Candidate, Normal) && !Out.Contains(Normal))
	{
		Out.Add(Normal);
	}
}

// The port is added after ForLog has shortened the host, so that a very long host cannot push it
// out of the message.
FString HostPortForLog(const FString& Host, int32 Port)
{
	return FString::Printf(TEXT("%s:%d"), *VandrelZoneAddress::ForLog(Host), Port);
}
} // namespace

namespace VandrelZoneAddress
{
// The realm is normalised once, on the first call. Should the built-in host be malformed, the text
// stays empty, and an empty entry matches no address in JudgeNormal.
const FString& CompiledRealm()
{
	static const FString Realm = []
	{
		FString Normal;
		NormaliseHostPort(FString(VANDREL_REALM_HOST), RealmPort, Normal);
		return Normal;
	}();
	return Realm;
}

// Host and Out must be different strings, because Out is cleared before Host is read. On failure
// Out stays empty.
bool NormaliseHostPort(const FString& Host, int32 Port, FString& Out)
{
	Out = FString();
	if (Host.IsEmpty() || Port < 1 || Port > 65535)
	{
		return false;
	}
	for (int32 Index = 0; Index < Host.Len(); ++Index)
	{
		// Colons, brackets, underscores and non-ASCII letters fail here, so IPv6 addresses and
		// look-alike names have no normal form.
		const TCHAR Char = Host[Index];
		if (!IsAsciiLetterOrDigit(Char) && Char != u'-' && Char != u'.')
		{
			return false;
		}
	}
	// The ends must be a letter or digit: "-host", ".host" and "host." all fail. Host is known not
	// to be empty by now, which makes both index reads valid.
	if (!IsAsciiLetterOrDigit(Host[0]) || !IsAsciiLetterOrDigit(Host[Host.Len() - 1]))
	{
		return false;
	}
	Out = FString::Printf(TEXT("%s:%d"), *Host.ToLower(), Port);
	return true;
}

// As in NormaliseHostPort, Address and Out must not be the same string. The split is at the first
// colon; a second one lands in the port text and fails the digit check.
bool Normalise(const FString& Address, FString& Out)
{
	Out = FString();
	const int32 Colon = Address.Find(TEXT(":"), ESearchCase::CaseSensitive);
	if (Colon == INDEX_NONE)
	{
		return false;
	}
	const FString PortText = Address.Mid(Colon + 1);
	// Five digits at most keep the sum below within int32: 99999 is the largest it can reach, and
	// NormaliseHostPort then refuses whatever exceeds 65535.
	if (PortText.Len() < 1 || PortText.Len() > 5)
	{
		return false;
	}
	int32 Port = 0;
	for (int32 Index = 0; Index < PortText.Len(); ++Index)
	{
		const TCHAR Char = PortText[Index];
		if (Char < u'0' || Char > u'9')
		{
			return false;
		}
		// Leading zeros vanish here, so "07777" and "7777" give the same normal form.
		Port = Port * 10 + (Char - u'0');
	}
	return NormaliseHostPort(Address.Left(Colon), Port, Out);
}

EVandrelZoneVerdict Judge(const FString& Address, const TArray<FString>& Trusted)
{
	if (Address.IsEmpty())
	{
		return EVandrelZoneVerdict::Empty;
	}
	FString Normal;
	if (!Normalise(Address, Normal))
	{
		return EVandrelZoneVerdict::NotHostPort;
	}
	return JudgeNormal(Normal, Trusted);
}

EVandrelZoneVerdict JudgeHostPort(bool bPinned, const FString& Host, int32 Port,
                                  const TArray<FString>& Trusted)
{
	// Without the pin, even an empty host or an impossible port is accepted.
	if (!bPinned)
	{
		return EVandrelZoneVerdict::Accepted;
	}
	FString Normal;
	if (!NormaliseHostPort(Host, Port, Normal))
	{
		// Empty is reported for a missing host only; a good host with port 0 is NotHostPort.
		return Host.IsEmpty() ? EVandrelZoneVerdict::Empty : EVandrelZoneVerdict::NotHostPort;
	}
	return JudgeNormal(Normal, Trusted);
}

const TCHAR* DescribeVerdict(uint8 Verdict)
{
	switch (static_cast<EVandrelZoneVerdict>(Verdict))
	{
	case EVandrelZoneVerdict::Accepted:
		return TEXT("accepted");
	case EVandrelZoneVerdict::Empty:
		return TEXT("is empty");
	case EVandrelZoneVerdict::NotHostPort:
		return TEXT("is not host:port");
	case EVandrelZoneVerdict::NotTrusted:
		return TEXT(
		    "is not a realm this client was told about by the realm list, its build or its command line");
	}
	return TEXT("was refused");
}

// Address always gets a value to aim at when pinned: the configured text if trusted, else the
// built-in realm. An empty setting also takes the built-in realm but does not count as refused, so
// it causes no log line.
FVandrelZoneChoice Choose(const FString& Configured, const TArray<FString>& Listed, bool bPinned)
{
	FVandrelZoneChoice Choice;
	if (!bPinned)
	{
		Choice.Address = Configured;
		Choice.Verdict = Configured.IsEmpty() ? EVandrelZoneVerdict::Empty : EVandrelZoneVerdict::Accepted;
		return Choice;
	}
	if (Configured.IsEmpty())
	{
		Choice.Address = CompiledRealm();
		Choice.Verdict = EVandrelZoneVerdict::Empty;
		return Choice;
	}
	// The list is copied so that the built-in realm can be added without touching the caller's.
	TArray<FString> Trusted = Listed;
	Trusted.Add(CompiledRealm());
	Choice.Verdict = Judge(Configured, Trusted);
	if (Choice.Verdict == EVandrelZoneVerdict::Accepted)
	{
		// The address goes back as it was written, not in its normal form.
		Choice.Address = Configured;
	}
	else
	{
		Choice.Address = CompiledRealm();
		Choice.bRefused = true;
	}
	return Choice;
}

FString ChooseConfigured(bool bPinned, const TCHAR* Section, const TCHAR* Key, const FString& Configured,
                         const TArray<FString>& Listed)
{
	const FVandrelZoneChoice Choice = Choose(Configured, Listed, bPinned);
	if (Choice.bRefused)
	{
		// The set compares its texts without regard to case.
		const FString Logged = FString::Printf(TEXT("[%s] %s=%s"), Section, Key, *Configured);
		// Each section, key and value is logged once per process, however often the setting is
		// read; a new value logs again. The fallback address is returned either way.
		if (!GLoggedRefusals.Contains(Logged))
		{
			GLoggedRefusals.Add(Logged);
			UE_LOG(LogVandrelNet, Error,
			       TEXT("zone address refused: [%s] %s names '%s', which %s; PLAY aims at %s, the realm this "
			            "client is "
			            "built with, and nothing is sent to the configured one"),
			       Section, Key, *ForLog(Configured), DescribeVerdict(static_cast<uint8>(Choice.Verdict)),
			       *CompiledRealm());
		}
	}
	return Choice.Address;
}

FString ChooseForClient(const TCHAR* Section, const TCHAR* Key, const FString& Configured)
{
	return ChooseConfigured(VandrelNet::IsReleasedClient(), Section, Key, Configured, GetListedRealms());
}

// Replaces the earlier list as a whole, so an empty array clears it. The answer counts the
// distinct usable realms: "A.x:7777", "a.x:7777" and "a.x" make 1, the last having no port.
int32 SetListedRealms(const TArray<FString>& Addresses)
{
	TArray<FString> Taken;
	for (const FString& Address : Addresses)
	{
		FString Normal;
		if (!Normalise(Address, Normal))
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("zone address: the realm list names '%s', which is not host:port, so no client will "
			            "join it"),
			       *ForLog(Address));
			continue;
		}
		bool bSeen = false;
		for (const FString& Already : Taken)
		{
			bSeen = bSeen || Already.Equals(Normal, ESearchCase::IgnoreCase);
		}
		if (!bSeen)
		{
			Taken.Add(Normal);
		}
	}
	GListedRealms = Taken;
	return Taken.Num();
}

TArray<FString> GetListedRealms()
{
	return GListedRealms;
}

// Collects at most two addresses: the first bare word or -map= value, and the VandrelZone= value.
// From "-log Realm.x:7777 -VandrelZone=b.y:7001" the loop skips "-log", takes "realm.x:7777" and
// stops; the search after it adds "b.y:7001".
TArray<FString> FromCommandLine(const TCHAR* CommandLine)
{
	TArray<FString> Named;
	if (CommandLine == nullptr)
	{
		return Named;
	}
	const TCHAR* Stream = CommandLine;
	FString Token;
	while (FParse::Token(Stream, Token, false))
	{
		if (Token.IsEmpty())
		{
			continue;
		}
		if (Token.StartsWith(TEXT("-"), ESearchCase::CaseSensitive))
		{
			if (Token.StartsWith(TEXT("-map="), ESearchCase::IgnoreCase))
			{
				// Five is the length of "-map=".
				AddCandidate(Token.Mid(5), Named);
				break;
			}
			continue;
		}
		AddCandidate(Token, Named);
		// The loop stops at the first bare word even if it is no address, so later words are not
		// mistaken for one.
		break;
	}
	FString Zone;
	// This searches the whole line again, and so does not depend on where the loop stopped.
	if (FParse::Value(CommandLine, TEXT("VandrelZone="), Zone))
	{
		AddCandidate(Zone, Named);
	}
	return Named;
}

// Built anew on each call, so a realm list set in the meantime counts at once. Duplicates may
// occur and do no harm, since JudgeNormal stops at the first match.
TArray<FString> TrustedSet()
{
	TArray<FString> Trusted;
	Trusted.Add(CompiledRealm());
	for (const FString& Listed : GListedRealms)
	{
		Trusted.Add(Listed);
	}
	for (const FString& Named : FromCommandLine(FCommandLine::Get()))
	{
		Trusted.Add(Named);
	}
	return Trusted;
}

FVandrelJoinVerdict RefuseJoinTo(bool bPinned, const FString& Host, int32 Port,
                                 const TArray<FString>& Trusted)
{
	FVandrelJoinVerdict Verdict;
	const EVandrelZoneVerdict Judged = JudgeHostPort(bPinned, Host, Port, Trusted);
	if (Judged == EVandrelZoneVerdict::Accepted)
	{
		// The untouched verdict stands for a join that may go ahead.
		return Verdict;
	}
	const FString Shown = HostPortForLog(Host, Port);
	Verdict.bRefused = true;
	// This text gives only the address; the precise reason goes to the log line below.
	Verdict.ConnectionError = FString::Printf(
	    TEXT("This client joins only Vandrel's own realms, and %s is not one of them."), *Shown);
	UE_LOG(LogVandrelNet, Error,
	       TEXT("zone connection refused: %s %s, so this client sends it nothing -- no handshake and no "
	            "admission "
	            "ticket (VDL-0229)"),
	       *Shown, DescribeVerdict(static_cast<uint8>(Judged)));
	return Verdict;
}

// Without the pin or without a join there is nothing to withhold, so the answer is true before the
// address is looked at. A false answer is logged here, and the caller must then leave the ticket
// out.
bool MayCarryTicketTo(bool bPinned, bool bHasJoin, const FString& Host, int32 Port,
                      const TArray<FString>& Trusted)
{
	if (!bPinned || !bHasJoin)
	{
		return true;
	}
	const EVandrelZoneVerdict Judged = JudgeHostPort(true, Host, Port, Trusted);
	if (Judged == EVandrelZoneVerdict::Accepted)
	{
		return true;
	}
	UE_LOG(LogVandrelNet, Error, TEXT("admission ticket withheld: the join to %s %s"),
	       *HostPortForLog(Host, Port), DescribeVerdict(static_cast<uint8>(Judged)));
	return false;
}

// Host is both input and output: it is emptied only when the answer is true, and otherwise left as
// it was.
bool EmptyDefaultHost(bool bPinned, FString& Host)
{
	if (!bPinned || Host.IsEmpty())
	{
		return false;
	}
	// Logged before Host is cleared, because the message still needs the name.
	UE_LOG(LogVandrelNet, Error,
	       TEXT("zone address refused: [URL] Host in Engine.ini names '%s', which would make every map this "
	            "client "
	            "opens a join to that host; a released client starts on its own maps and ignores it. Remove "
	            "it from "
	            "the Engine.ini that sets it (usually Saved/Config/Windows)."),
	       *ForLog(Host));
	Host = FString();
	return true;
}

// Zone texts are shown in the log by the same rule as service addresses.
FString ForLog(const FString& Text)
{
	return VandrelServiceUrl::ForLog(Text);
}
} // namespace VandrelZoneAddress
