/*
 * Supplies the gather client's timeout setting and its wording for the shared credential checks,
 * and explains an unsent request from the token as held, without a refresh.
 */
#include "VandrelGatherClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelGatherClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelGatherClient::RequestTimeoutSeconds);
}

namespace
{
// The empty-id text is null because DescribeWhyNotSent passes no id. The last text appears only
// when no fact is missing and the latest start was not refused.
const FVandrelNotSentWording NotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                     VandrelNotSent::NoCharacterServiceToken,
                                     VandrelNotSent::NoCharacterServiceAddress,
                                     TEXT("no cause this class can see -- Gather and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelGatherClient")};
} // namespace

const TCHAR* UVandrelGatherClient::GetStartLine() const
{
	return TEXT("gather: the gather client is up; it gathers with the sheet client's character token, "
	            "timeout %.1f s");
}

FString UVandrelGatherClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}
