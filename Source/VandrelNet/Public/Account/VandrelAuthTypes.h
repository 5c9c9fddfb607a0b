#pragma once

// The records, enumerations and delegates of the auth client: what a sign-in,
// a registration, a token exchange or a failure hands its listeners.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Records/Record.h"
#include "UObject/Enum.h"

// Which call of the auth client a failure belongs to.
VANDREL_ENUM(EVandrelAuthOperation, uint8, None = 0, RegistrationOptions = 1, Registration = 2, Login = 3,
             Refresh = 4, PlayerRegistration = 5, PlayerLogin = 6, PlayerRefresh = 7, PlayerLogout = 8);

// What went wrong; None also answers "the access token is usable".
VANDREL_ENUM(EVandrelAuthFailure, uint8, None = 0, Busy = 1, MissingAssertion = 2, NotAuthenticated = 3,
             Expired = 4, Unreachable = 5, Refused = 6, ScopeNotGranted = 7, ScopeNotRecognised = 8,
             BadRequest = 9, ServiceUnavailable = 10, RateLimited = 11, InviteRequired = 12, Unexpected = 13,
             Malformed = 14);

struct FVandrelPlayerIdentity
{
	FString AccountId;
	FString DisplayName;

	VANDREL_RECORD(FVandrelPlayerIdentity, AccountId, DisplayName);
};

struct FVandrelAuthGrant
{
	FString Audience;
	TArray<FString> Scopes;
	int32 ExpiresInSeconds = 0;

	VANDREL_RECORD(FVandrelAuthGrant, Audience, Scopes, ExpiresInSeconds);
};

struct FVandrelAuthError
{
	EVandrelAuthOperation Operation = EVandrelAuthOperation::None;
	EVandrelAuthFailure Failure = EVandrelAuthFailure::None;
	// 0 when no answer was involved.
	int32 HttpStatus = 0;
	// A sentence for the player or the log.
	FString Message;
	// The scopes the service named as missing or unknown.
	TArray<FString> Scopes;
	// 0 when the service named none.
	int32 RetryAfterSeconds = 0;

	VANDREL_RECORD(FVandrelAuthError, Operation, Failure, HttpStatus, Message, Scopes, RetryAfterSeconds);
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelPlayerSignedIn, const FVandrelPlayerIdentity&, Identity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelPlayerRegistered, const FVandrelPlayerIdentity&,
                                            Identity);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAuthFailed, const FVandrelAuthError&, Error);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAuthGranted, const FVandrelAuthGrant&, Grant);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAuthOptions, const FString&, OptionsJson);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAuthEnrolled, const FString&, CredentialId);
