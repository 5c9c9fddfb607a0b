/*
 * Starts a service client by normalising its address, logging the outcome and then reading its
 * token, and tells from the held address and token why a request would not go out. The address is
 * handled at start, while CanAttemptWith also has a changed token file read again before it
 * judges.
 */
#include "VandrelServiceAddressOwner.h"

#include "UObject/ClassBuilder.h"
#include "VandrelNetLog.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelServiceAddressOwner, VandrelNet)
{
	Class.Abstract();
}

void UVandrelServiceAddressOwner::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	StartService();
}

void UVandrelServiceAddressOwner::StartService()
{
	BaseUrl = VandrelZoneRequest::NormaliseAddress(BaseUrl);
	if (BaseUrl.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error, TEXT("%s"), *GetNoAddressLine());
	}
	else
	{
		UE_LOG(LogVandrelNet, Log, TEXT("%s"), *DescribeAddress());
	}
	// Runs even without an address, so one start logs both faults when both are there.
	LoadServiceToken();
}

FVandrelNotSentFacts UVandrelServiceAddressOwner::DescribeServiceAsHeld(const FString* Id) const
{
	FVandrelNotSentFacts Facts;
	// A null Id means that no id is in question; only an id that is given and empty counts as a
	// cause.
	Facts.bIdEmpty = Id != nullptr && Id->IsEmpty();
	Facts.bNoToken = ServiceToken.IsEmpty();
	Facts.bNoAddress = BaseUrl.IsEmpty();
	return Facts;
}

FString UVandrelServiceAddressOwner::DescribeWhyNotSentWith(const FVandrelNotSentWording& Wording,
                                                            const FString* Id) const
{
	return Wording.For(VandrelNotSent::FirstCause(DescribeServiceAsHeld(Id)));
}

bool UVandrelServiceAddressOwner::CanAttemptWith(const FVandrelAttemptWording& Wording, const FString& Phrase)
{
	// Must come first: the facts passed below are taken from ServiceToken, which this call may
	// replace.
	ReloadServiceTokenIfChanged();
	return VandrelNotSent::CanAttempt(Wording, DescribeServiceAsHeld(nullptr), Phrase);
}
