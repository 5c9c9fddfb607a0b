/*
 * Supplies the journal client's timeout setting and its wording for requests about one character.
 * CanAttempt is the check before a request and may refresh the borrowed token; DescribeWhyNotSent
 * gives the reason afterwards from what is held, and can also name a start that the HTTP module
 * refused.
 */
#include "VandrelJournalClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelJournalClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelJournalClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording NotSent{VandrelNotSent::CharacterIdEmpty, VandrelNotSent::NoSheetClient,
                                     VandrelNotSent::NoServiceToken, VandrelNotSent::NoAdmissionAddress,
                                     TEXT("no cause this class can see -- the sender and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelJournalClient")};
// An empty id is reported ahead of a missing token or address. A missing sheet client logs the
// token line, and each text needs its one %s for the phrase.
const FVandrelAttemptWording Attempt{TEXT("journal: not attempting %s -- no character id"),
                                     TEXT("journal: not attempting %s -- this zone holds no service token"),
                                     TEXT("journal: not attempting %s -- no address for character-service")};
} // namespace

const TCHAR* UVandrelJournalClient::GetStartLine() const
{
	return TEXT("journal: the journal client is up; it reads and writes with the sheet client's bearer to "
	            "the admission client's address, timeout %.1f s");
}

FString UVandrelJournalClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

bool UVandrelJournalClient::CanAttempt(const FString& Phrase, const FString& CharacterId) const
{
	return CanAttemptWith(Attempt, Phrase, &CharacterId);
}
