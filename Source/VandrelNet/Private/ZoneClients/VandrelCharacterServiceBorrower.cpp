/*
 * Gives the zone's character-service clients what they share: it borrows the bearer and the
 * address through the sheet client at each use and keeps no copy of either. Before a send, the
 * credential check lets the sheet client refresh its token, then gathers what is missing as facts,
 * from which one cause is picked. After a failed send, the explanation reads the same facts
 * without a refresh and adds the one failure they cannot show, a start refused by the HTTP module,
 * from the flag that NoteSendStarted keeps.
 */
#include "VandrelCharacterServiceBorrower.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNetLog.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneLookups.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCharacterServiceBorrower, VandrelNet)
{
	Class.Abstract();
}

namespace
{
const TCHAR* const HttpModuleRefused =
    TEXT("the HTTP module would not start the request (its Warning line says why: an address it cannot send "
         "to, or one its request filter refuses), so nothing left this zone");
} // namespace

void UVandrelCharacterServiceBorrower::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The derived class's line is used as a printf format, so it needs exactly one floating-point
	// slot; with a timeout of 5, "%.1f" prints 5.0.
	UE_LOG(LogVandrelNet, Log, TEXT("%s"), *FString::Printf(GetStartLine(), RequestTimeoutSeconds));
}

FString UVandrelCharacterServiceBorrower::GetCharacterServiceAddress() const
{
	const UVandrelSheetClient* Sheet = FindSheetClient();
	return Sheet != nullptr ? VandrelNet::GetCharacterServiceUrl(Sheet) : FString();
}

FVandrelNotSentFacts
UVandrelCharacterServiceBorrower::DescribeCredentialAsHeld(const FString* CharacterId) const
{
	FVandrelNotSentFacts Facts;
	// A null pointer means the request carries no id and is no cause; only an id that is given and
	// empty counts.
	Facts.bIdEmpty = CharacterId != nullptr && CharacterId->IsEmpty();
	const UVandrelSheetClient* Sheet = FindSheetClient();
	// Without a sheet client all three of these facts are true, and FirstCause names the lender
	// because it tests that one first.
	Facts.bNoLender = Sheet == nullptr;
	Facts.bNoToken = Sheet == nullptr || Sheet->GetServiceToken().IsEmpty();
	Facts.bNoAddress = Sheet == nullptr || VandrelNet::GetCharacterServiceUrl(Sheet).IsEmpty();
	return Facts;
}

FVandrelNotSentFacts UVandrelCharacterServiceBorrower::DescribeCredential(const FString* CharacterId) const
{
	if (CharacterId == nullptr || !CharacterId->IsEmpty())
	{
		if (UVandrelSheetClient* Sheet = FindSheetClient())
		{
			// Called for its refresh of the held token, so the header it returns is dropped. An
			// empty id skips this, because that cause outranks the token whatever its state.
			Sheet->GetAuthorizationHeader();
		}
	}
	return DescribeCredentialAsHeld(CharacterId);
}

FString UVandrelCharacterServiceBorrower::DescribeWhyNotSentWith(const FVandrelNotSentWording& Wording,
                                                                 const FString* CharacterId) const
{
	const EVandrelNotSentCause Cause = VandrelNotSent::FirstCause(DescribeCredentialAsHeld(CharacterId));
	// A missing credential is named before a refused start, so an old refusal cannot hide the
	// cause that would stop the next send.
	if (Cause == EVandrelNotSentCause::None && bLastSendRefused)
	{
		return HttpModuleRefused;
	}
	return Wording.For(Cause);
}

bool UVandrelCharacterServiceBorrower::CanAttemptWith(const FVandrelAttemptWording& Wording,
                                                      const FString& Phrase, const FString* CharacterId) const
{
	return VandrelNotSent::CanAttempt(Wording, DescribeCredential(CharacterId), Phrase);
}

bool UVandrelCharacterServiceBorrower::HasCharacterCredential() const
{
	return VandrelNotSent::FirstCause(DescribeCredential(nullptr)) == EVandrelNotSentCause::None;
}

FString UVandrelCharacterServiceBorrower::GetBearerAsHeld() const
{
	const UVandrelSheetClient* Sheet = FindSheetClient();
	return Sheet != nullptr ? Sheet->GetServiceToken() : FString();
}

bool UVandrelCharacterServiceBorrower::NoteSendStarted(bool bStarted)
{
	// Each noted send overwrites the flag, so it tells of the latest one only.
	bLastSendRefused = !bStarted;
	return bStarted;
}

TFunction<void(FVandrelZoneRequest&)>
UVandrelCharacterServiceBorrower::RefreshForResend(const FVandrelRoute& Route) const
{
	// The returned function may run after this client is gone, so it holds a weak pointer and its
	// own copy of the route.
	const TWeakObjectPtr<const UVandrelCharacterServiceBorrower> Weak(this);
	return [Weak, Route](FVandrelZoneRequest& Again)
	{
		const UVandrelCharacterServiceBorrower* Client = Weak.Get();
		UVandrelSheetClient* Sheet = Client != nullptr ? Client->FindSheetClient() : nullptr;
		if (Sheet == nullptr)
		{
			return;
		}
		Again.Authorization = Sheet->GetAuthorizationHeader();
		const FString Address = Client->GetCharacterServiceAddress();
		// With no address held now, the resend keeps the URL it already had and changes only its
		// authorization.
		if (!Address.IsEmpty())
		{
			Again.Url = Address + Route.ToString();
		}
	};
}
