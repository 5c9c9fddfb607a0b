#pragma once

// The one shape of every request a zone's service client sends, and the
// single re-send when nothing answered.
//
// A request is the service address followed by its route, with identifiers
// percent-escaped as they are inserted (an id holding "/", "?", "#" or ".."
// cannot turn the zone's privileged bearer to another route of the service);
// `Accept: application/json` always, `Content-Type: application/json` with a
// body, `Authorization` when the client holds a bearer, `Idempotency-Key` on
// the writes that carry one; the client's whole-request time limit. Nothing
// blocks: the answer arrives later on the game thread.
//
// Thread: game thread.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

class UObject;

// A route of a service: literal text as written in the code, with identifiers
// and query values from callers inserted percent-escaped.
//
//   FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/departure"))
//   FVandrelRoute(TEXT("/chat/channels/")).Id(Channel).Then(TEXT("/messages"))
//       .Query(TEXT("reader_id"), Reader).Query(TEXT("limit"), TEXT("200"))
class FVandrelRoute
{
public:
	explicit FVandrelRoute(const TCHAR* Literal) : Text(Literal) {}
	// Appends Identifier with every byte of its UTF-8 form outside A-Z, a-z,
	// 0-9, '-', '_' and '~' written %XX (so '.' too, and ".." stays one segment).
	FVandrelRoute& Id(const FString& Identifier);
	FVandrelRoute& Then(const TCHAR* Literal);
	// Appends "?Name=Value" for the first parameter and "&Name=Value" after
	// it, Value escaped as Id escapes (so '&', '=', '#' and '+' inside it stay
	// part of the value). Name is literal. REQUIRES: the path is complete.
	FVandrelRoute& Query(const TCHAR* Name, const FString& Value);
	const FString& ToString() const { return Text; }

private:
	FString Text;
	bool bHasQuery = false;
};

// One request as it goes on the wire.
struct FVandrelZoneRequest
{
	FString Verb = TEXT("GET");
	FString Url;
	// Sent (with its Content-Type) only when bHasBody.
	FString Body;
	bool bHasBody = false;
	// The whole Authorization value ("Bearer <token>"); empty: no such header.
	FString Authorization;
	// Empty: no such header.
	FString IdempotencyKey;
	float TimeoutSeconds = 5.0f;

	static FVandrelZoneRequest Get(const FString& Address, const FVandrelRoute& Route,
	                               const FString& Authorization, float TimeoutSeconds);
	// Body: condensed JSON.
	static FVandrelZoneRequest Post(const FString& Address, const FVandrelRoute& Route, const FString& Body,
	                                const FString& Authorization, float TimeoutSeconds);
};

// How one request ended.
struct FVandrelZoneAnswer
{
	// An HTTP answer arrived, whatever its status.
	bool bAnswered = false;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	FString Body;
	// The answer carried Idempotency-Replayed: true (any letter case).
	bool bReplayed = false;
	// This is the answer to the second send.
	bool bRetried = false;
};

namespace VandrelZoneRequest
{
// A service address without its trailing slashes ("/" alone gives empty), so
// that routes, which begin with a slash, are appended as they stand.
FString NormaliseAddress(const FString& Address);

// What Authorization carries for a token file's content: "Bearer " and the
// content trimmed of white space at both ends; empty when nothing is left or
// when what is left is not one token (any character outside visible ASCII,
// such as a line break or a space inside it), so that no file holding more
// than a token ever reaches a header.
FString MakeBearer(const FString& TokenFileContent);

// Starts Request. OnAnswer is called exactly once, from a later frame, when it
// ends. False when the engine refused to start it (it said why in the log);
// then OnAnswer is never called.
bool Start(const FVandrelZoneRequest& Request, TFunction<void(const FVandrelZoneAnswer&)> OnAnswer);

// Starts Request for Owner (a client) and, when nothing at all answered the
// first send, logs ResendWarning at Warning (nothing when it is empty) and
// sends the identical request (same URL, body and key) once more; BeforeResend, when given, may refresh
// the bearer of a client that borrows it. OnFinal then gets the final answer
// exactly once, with bRetried set after the second send (a second send the
// engine refused ends as unanswered). Whenever a completion finds Owner gone,
// nothing more happens: no re-send and no OnFinal. False as Start.
bool StartWithOneResend(const UObject* Owner, const FVandrelZoneRequest& Request,
                        const FString& ResendWarning, TFunction<void(const FVandrelZoneAnswer&)> OnFinal,
                        TFunction<void(FVandrelZoneRequest&)> BeforeResend = nullptr);
} // namespace VandrelZoneRequest
