/*
 * Explains unsent loot requests for two services with two lenders. A take goes through the shared
 * character-service checks on the sheet client, while drawing, linking and forfeiting depend on
 * the settlement client's token and address, which are examined here. Both paths use the same
 * order of causes, so their answers differ only in lender and wording.
 */
#include "VandrelLootClient.h"

#include "UObject/ClassBuilder.h"
#include "VandrelSettlementClient.h"
#include "VandrelZoneLookups.h"

IMPLEMENT_VANDREL_CLASS(UVandrelLootClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelLootClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording TakeNotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                         VandrelNotSent::NoCharacterServiceToken,
                                         VandrelNotSent::NoCharacterServiceAddress,
                                         TEXT("no cause this class can see -- Take and DescribeWhyNotSent "
                                              "disagree, which is a bug in VandrelLootClient")};

// The token text is the only one with a %s, for the path of the token file, so it has to be
// formatted before it is returned; the others go out as they stand.
const FVandrelNotSentWording EconomyNotSent{
    nullptr,
    TEXT("this process has no settlement client to borrow the economy credential from (a build or "
         "configuration "
         "fault; a listen host takes this branch too)"),
    TEXT("this zone holds no economy token (%s)"),
    TEXT("this zone has no address for economy-service (the settlement client's BaseUrl is empty)"),
    TEXT("no cause this class can see -- the sender and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelLootClient")};
} // namespace

const TCHAR* UVandrelLootClient::GetStartLine() const
{
	return TEXT(
	    "loot: the loot client is up; it draws, links and forfeits with the settlement client's economy "
	    "token and takes with the sheet client's, timeout %.1f s");
}

FString UVandrelLootClient::DescribeWhyNotSent(bool bTake) const
{
	if (bTake)
	{
		return DescribeWhyNotSentWith(TakeNotSent, nullptr);
	}
	const UVandrelSettlementClient* Settlement = VandrelNet::FindSettlementClient(this);
	FVandrelNotSentFacts Facts;
	// A missing settlement client makes all three facts true, and the null tests come first so
	// that it is not dereferenced.
	Facts.bNoLender = Settlement == nullptr;
	Facts.bNoToken = Settlement == nullptr || Settlement->GetServiceToken().IsEmpty();
	Facts.bNoAddress = Settlement == nullptr || Settlement->GetBaseUrl().IsEmpty();
	const EVandrelNotSentCause Cause = VandrelNotSent::FirstCause(Facts);
	if (Cause == EVandrelNotSentCause::NoToken)
	{
		// Settlement cannot be null here: without it FirstCause answers NoLender, which ranks
		// ahead of NoToken.
		return FString::Printf(EconomyNotSent.NoToken, *Settlement->GetServiceTokenPath());
	}
	return EconomyNotSent.For(Cause);
}
