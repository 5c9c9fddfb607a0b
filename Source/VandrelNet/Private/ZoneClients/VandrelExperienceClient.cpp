/*
 * Supplies the experience client's timeout setting and its wording for the shared credential
 * checks, which look at the lender, the token and the address but at no character id.
 */
#include "VandrelExperienceClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelExperienceClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelExperienceClient::RequestTimeoutSeconds);
}

namespace
{
// The null first entry matches the null id passed in DescribeWhyNotSent: the empty-id cause cannot
// come up, so no text is needed for it.
const FVandrelNotSentWording NotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                     VandrelNotSent::NoCharacterServiceToken,
                                     VandrelNotSent::NoCharacterServiceAddress,
                                     TEXT("no cause this class can see -- Award and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelExperienceClient")};
} // namespace

const TCHAR* UVandrelExperienceClient::GetStartLine() const
{
	return TEXT("experience: the experience client is up; it awards with the sheet client's character token, "
	            "timeout %.1f s");
}

FString UVandrelExperienceClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}
