/*
 * Supplies the choice client's timeout setting and its wording, and leaves finding the credential
 * and picking the cause to the base class. A caller asks for the reason after a request was not
 * sent.
 */
#include "VandrelChoiceClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelChoiceClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelChoiceClient::RequestTimeoutSeconds);
}

namespace
{
// The last text is used when id, lender, token and address are all present and the HTTP module did
// not refuse the latest start, which leaves the empty key as the reason named.
const FVandrelNotSentWording NotSent{VandrelNotSent::CharacterIdEmpty, VandrelNotSent::NoSheetClient,
                                     VandrelNotSent::NoServiceToken, VandrelNotSent::NoAdmissionAddress,
                                     TEXT("the idempotency key was empty, which is a bug in the caller")};
} // namespace

const TCHAR* UVandrelChoiceClient::GetStartLine() const
{
	return TEXT("choices: the choice client is up; it posts with the sheet client's bearer to the admission "
	            "client's address, timeout %.1f s");
}

FString UVandrelChoiceClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}
