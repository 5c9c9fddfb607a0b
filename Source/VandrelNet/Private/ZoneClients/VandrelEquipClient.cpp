/*
 * Supplies the equip client's wording for the shared credential checks; it registers no settings
 * of its own.
 */
#include "VandrelEquipClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelEquipClient, VandrelNet) {}

namespace
{
// The first entry, for an empty id, is null because DescribeWhyNotSent passes no id, so that cause
// cannot arise. Passing one later would need a text here.
const FVandrelNotSentWording NotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                     VandrelNotSent::NoCharacterServiceToken,
                                     VandrelNotSent::NoCharacterServiceAddress,
                                     TEXT("no cause this class can see -- a send and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelEquipClient")};
} // namespace

const TCHAR* UVandrelEquipClient::GetStartLine() const
{
	return TEXT("equip: the equip client is up; it wears and reads with the sheet client's character token, "
	            "timeout %.1f s");
}

FString UVandrelEquipClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}
