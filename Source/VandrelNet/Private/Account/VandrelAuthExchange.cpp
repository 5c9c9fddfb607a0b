// The auth client's passkey enrolment and service-token exchange: the same
// request path, classification and records as the player's calls.

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "VandrelAuthClient.h"
#include "VandrelNetLog.h"
#include "VandrelZoneBody.h"

namespace
{
const TCHAR* const EnrolmentBusyWords = TEXT("An enrolment call is already in flight.");

// Null stands for text that fails to parse and for valid JSON whose top level is not an object,
// such as an array, so callers need a single validity test.
TSharedPtr<FJsonObject> ParseObjectText(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
	{
		return nullptr;
	}
	return Object;
}

// The audience and scope of an exchange travel with its completion as one text.
const TCHAR* const AudienceScopeMark = TEXT("\n");
} // namespace

// Both early exits report status 0 because no HTTP answer exists yet. The busy test asks about
// RegistrationOptions, while CompleteRegistration asks about Registration, so the two steps are
// tracked as separate operations.
void UVandrelAuthClient::BeginRegistration(const FString& Invite)
{
	const EVandrelAuthOperation Operation = EVandrelAuthOperation::RegistrationOptions;
	if (IsBusy(Operation))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Busy, 0, EnrolmentBusyWords);
		return;
	}
	if (Invite.IsEmpty())
	{
		ReportFailure(
		    Operation, EVandrelAuthFailure::BadRequest, 0,
		    TEXT("No invitation was supplied. An administrator creates one with vandrel-auth-ctl."));
		return;
	}
	const FString Body = VandrelNet::WriteBody([&](FCondensedJsonStringWriter& Writer)
	                                           { Writer.WriteValue(TEXT("invite"), Invite); });
	// The last argument is context text that comes back to the completion as its fourth parameter.
	// Enrolment has nothing to carry, so it is empty here and AcceptEnrolmentOptions leaves that
	// parameter unnamed.
	SendPost(Operation, TEXT("/webauthn/register/begin"), Body, &UVandrelAuthClient::AcceptEnrolmentOptions,
	         FString());
}

void UVandrelAuthClient::AcceptEnrolmentOptions(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
                                                const FString& Body, const FString&)
{
	// The parse is a check and its result is dropped. Listeners receive the raw Body, so the
	// options reach them exactly as the service wrote them.
	if (!ParseObjectText(Body).IsValid())
	{
		Client.ReportFailure(Operation, EVandrelAuthFailure::Malformed, 200,
		                     TEXT("auth-service answered the enrolment with something that was not JSON."));
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("auth: enrolment options received"));
	Client.OnRegistrationOptions.Broadcast(Body);
}

void UVandrelAuthClient::CompleteRegistration(const FString& Invite, const FString& Label,
                                              const FString& CredentialJson)
{
	const EVandrelAuthOperation Operation = EVandrelAuthOperation::Registration;
	if (IsBusy(Operation))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Busy, 0, EnrolmentBusyWords);
		return;
	}
	// The credential is parsed so that it can be nested as an object, giving "credential":{...} in
	// the body. Added as a string field it would arrive as one escaped string instead. Parsing
	// before the send also means a bad credential costs no request.
	const TSharedPtr<FJsonObject> Credential = ParseObjectText(CredentialJson);
	if (!Credential.IsValid())
	{
		ReportFailure(
		    Operation, EVandrelAuthFailure::BadRequest, 0,
		    TEXT("The credential from the authenticator was not a JSON object, so nothing was sent and "
		         "the invitation is still open."));
		return;
	}
	const TSharedRef<FJsonObject> Document = MakeShared<FJsonObject>();
	Document->SetStringField(TEXT("invite"), Invite);
	Document->SetStringField(TEXT("label"), Label);
	Document->SetObjectField(TEXT("credential"), Credential);
	FString Body;
	FJsonSerializer::Serialize(Document, FCondensedJsonStringWriterFactory::Create(&Body));
	SendPost(Operation, TEXT("/webauthn/register/finish"), Body, &UVandrelAuthClient::AcceptEnrolment,
	         FString());
}

void UVandrelAuthClient::AcceptEnrolment(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
                                         const FString& Body, const FString&)
{
	const TSharedPtr<FJsonObject> Answer = ParseObjectText(Body);
	// Answer is null when the body was not an object, so it is tested before the lookup. An
	// unreadable body and a missing member then both end in the same Malformed report.
	const TSharedPtr<FJsonValue> Id = Answer.IsValid() ? Answer->TryGetField(TEXT("credential_id")) : nullptr;
	FString CredentialId;
	// The type is compared first because TryGetString also converts numbers and booleans:
	// {"credential_id":7} would otherwise pass as the text "7".
	if (!Id.IsValid() || Id->Type != EJson::String || !Id->TryGetString(CredentialId))
	{
		Client.ReportFailure(
		    Operation, EVandrelAuthFailure::Malformed, 200,
		    TEXT("auth-service accepted the enrolment and did not name the credential. Check "
		         "vandrel-auth-ctl list before enrolling again."));
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("auth: credential enrolled"));
	Client.OnRegistered.Broadcast(CredentialId);
}

void UVandrelAuthClient::Login(const FString& Assertion, const FString& InAudience, const FString& Scope)
{
	// An empty InAudience falls back to the client's own Audience. Scope is handed on as given,
	// and an empty one is left out of the request body.
	ExchangeAssertion(EVandrelAuthOperation::Login, Assertion, InAudience.IsEmpty() ? Audience : InAudience,
	                  Scope);
}

void UVandrelAuthClient::Refresh(const FString& Assertion)
{
	// An expired token still counts as held.
	if (!ServiceToken.IsHeld())
	{
		ReportFailure(EVandrelAuthOperation::Refresh, EVandrelAuthFailure::NotAuthenticated, 0,
		              TEXT("There is no token to refresh. Sign in first."));
		return;
	}
	// The audience and scope come from the last exchange that was accepted, so a refresh asks for
	// the same grant as the token it replaces. The held token itself is not sent; the caller has
	// to bring a new assertion.
	ExchangeAssertion(EVandrelAuthOperation::Refresh, Assertion, KeptAudience, KeptScope);
}

void UVandrelAuthClient::ExchangeAssertion(EVandrelAuthOperation Operation, const FString& Assertion,
                                           const FString& ExchangeAudience, const FString& ExchangeScope)
{
	// Login and Refresh share this path, and Operation keeps their busy state and reports apart.
	// Busy is tested before the assertion, so a call that is both early and empty is reported as
	// Busy.
	if (IsBusy(Operation))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Busy, 0,
		              TEXT("A token exchange is already in flight."));
		return;
	}
	if (Assertion.IsEmpty())
	{
		ReportFailure(
		    Operation, EVandrelAuthFailure::MissingAssertion, 0,
		    TEXT("No assertion was supplied, so nothing was sent. One is minted with vandrel-auth-ctl "
		         "assertion <principal> --key <file>."));
		return;
	}
	const FString Body = VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("assertion"), Assertion);
		    Writer.WriteValue(TEXT("audience"), ExchangeAudience);
		    // With no scope the member is left out altogether, which is a different request from
		    // one that sends "scope":"".
		    if (!ExchangeScope.IsEmpty())
		    {
			    Writer.WriteValue(TEXT("scope"), ExchangeScope);
		    }
	    });
	// The pair that was really sent travels with the request, so the completion does not depend on
	// members that may have changed meanwhile. Audience "a" with scope "b" travels as "a", a
	// newline, then "b"; with an empty scope the newline is still there.
	SendPost(Operation, TEXT("/token"), Body, &UVandrelAuthClient::AcceptExchangedToken,
	         ExchangeAudience + FString(AudienceScopeMark) + ExchangeScope);
}

void UVandrelAuthClient::AcceptExchangedToken(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
                                              const FString& Body, const FString& AudienceAndScope)
{
	FString NewAudience;
	FString NewScope;
	// Split cuts at the first newline: text before it is the audience, and the rest, which may be
	// empty, is the scope. Without a newline it returns false and leaves both outputs untouched,
	// so the whole text is taken as the audience.
	if (!AudienceAndScope.Split(AudienceScopeMark, &NewAudience, &NewScope))
	{
		NewAudience = AudienceAndScope;
	}
	// The kept pair changes only after AcceptToken succeeds. A failed exchange therefore leaves
	// the earlier audience and scope in place for the next Refresh.
	if (Client.AcceptToken(Operation, Client.ServiceToken, Body))
	{
		Client.KeptAudience = NewAudience;
		Client.KeptScope = NewScope;
	}
}
