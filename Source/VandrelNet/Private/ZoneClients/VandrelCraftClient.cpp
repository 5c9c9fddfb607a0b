/*
 * Supplies the craft client's timeout setting and two sets of wording, while the base class does
 * the checking. CanAttempt runs before a request and may refresh the borrowed token;
 * DescribeWhyNotSent explains afterwards from the token as held, so asking for the reason does not
 * change the state being explained.
 */
#include "VandrelCraftClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCraftClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelCraftClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording NotSent{VandrelNotSent::CharacterIdEmpty, VandrelNotSent::NoSheetClient,
                                     VandrelNotSent::NoServiceToken, VandrelNotSent::NoAdmissionAddress,
                                     TEXT("no cause this class can see -- Craft and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelCraftClient")};
// There is no text for a missing sheet client here: that case logs the token line, while NotSent
// above names it separately. Each text needs its one %s for the phrase.
const FVandrelAttemptWording Attempt{TEXT("crafts: not attempting %s -- no character id"),
                                     TEXT("crafts: not attempting %s -- this zone holds no service token"),
                                     TEXT("crafts: not attempting %s -- no address for character-service")};
} // namespace

const TCHAR* UVandrelCraftClient::GetStartLine() const
{
	return TEXT("crafts: the craft client is up; it sends with the sheet client's bearer to the admission "
	            "client's address, timeout %.1f s");
}

FString UVandrelCraftClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

bool UVandrelCraftClient::CanAttempt(const FString& Phrase, const FString& CharacterId) const
{
	return CanAttemptWith(Attempt, Phrase, &CharacterId);
}
