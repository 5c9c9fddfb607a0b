#pragma once

// Why a zone client's request was never sent: each client tests the same few
// preconditions in a fixed order (the identifier the route is about, the
// lender it borrows from, a token, an address) and names the first one unmet
// in its own words. DescribeWhyNotSent gives the sentence for the caller's log
// line and the player's answer; CanAttempt logs the client's Verbose "not
// attempting" line. Both are built from the same facts, so what a client says
// is exactly what it tested.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// The preconditions, in the order they are tested. A client that does not
// test one leaves it false.
struct FVandrelNotSentFacts
{
	bool bIdEmpty = false;
	// No game instance, or no client to borrow the credential from.
	bool bNoLender = false;
	bool bNoToken = false;
	bool bNoAddress = false;
};

enum class EVandrelNotSentCause : uint8
{
	IdEmpty,
	NoLender,
	NoToken,
	NoAddress,
	// Every precondition the client can see holds.
	None,
};

// One client's sentences for DescribeWhyNotSent. Causes the client never
// tests may stay null.
struct FVandrelNotSentWording
{
	const TCHAR* IdEmpty = nullptr;
	const TCHAR* NoLender = nullptr;
	const TCHAR* NoToken = nullptr;
	const TCHAR* NoAddress = nullptr;
	// When the sender and DescribeWhyNotSent disagree.
	const TCHAR* Otherwise = nullptr;

	const TCHAR* For(EVandrelNotSentCause Cause) const;
};

// One client's Verbose lines for CanAttempt, each with a %s for the caller's
// phrase ("a sheet fetch"). A missing lender is worded as a missing token.
struct FVandrelAttemptWording
{
	const TCHAR* NoId = nullptr;
	const TCHAR* NoToken = nullptr;
	const TCHAR* NoAddress = nullptr;
};

namespace VandrelNotSent
{
// Sentences several clients share.
inline constexpr const TCHAR* CharacterIdEmpty =
    TEXT("the character id is empty, which is a bug in the caller and not a fault on this host");
inline constexpr const TCHAR* NoSheetClient =
    TEXT("this process has no sheet client to borrow a credential from, which is a build or configuration "
         "fault (UVandrelSheetClient refuses to exist outside a dedicated server)");
inline constexpr const TCHAR* NoServiceToken = TEXT("this zone holds no usable service token");
inline constexpr const TCHAR* NoAdmissionAddress =
    TEXT("this zone has no address for character-service (no admission client)");
// The same three as the equip, experience, gather and loot clients word them.
inline constexpr const TCHAR* NoSheetClientForCharacterCredential =
    TEXT("this process has no sheet client to borrow a character credential from (a build or configuration "
         "fault; a listen host takes this branch too)");
inline constexpr const TCHAR* NoCharacterServiceToken =
    TEXT("this zone holds no usable character-service token");
inline constexpr const TCHAR* NoCharacterServiceAddress =
    TEXT("this zone has no address for character-service");

EVandrelNotSentCause FirstCause(const FVandrelNotSentFacts& Facts);

// True when every precondition holds; otherwise logs the line of the first
// unmet one at Verbose, with Phrase, and answers false.
bool CanAttempt(const FVandrelAttemptWording& Wording, const FVandrelNotSentFacts& Facts,
                const FString& Phrase);
} // namespace VandrelNotSent
