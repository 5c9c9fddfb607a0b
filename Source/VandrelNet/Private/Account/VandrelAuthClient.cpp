/*
 * Signs a player in to auth-service over HTTP, holds the access and refresh tokens, and renews
 * them before they run out. A player call tests its busy flag and arguments, writes a JSON body
 * and gives it to SendPost with a handler. HandleAnswer later clears the flag and passes the body
 * to that handler, or to ClassifyFailure when the status was not an accepted one. Failures end in
 * ReportFailure, which may drop the session before it broadcasts OnFailed. TickRenewal, started in
 * Initialize, goes through the same RefreshPlayerSession, so the busy flag keeps it from
 * overlapping a call made by hand.
 */
#include "VandrelAuthClient.h"

#include "HAL/PlatformTime.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Templates/Pair.h"
#include "UObject/ClassBuilder.h"
#include "VandrelNetBuild.h"
#include "VandrelNetLog.h"
#include "VandrelServiceUrl.h"
#include "VandrelTransportGuard.h"
#include "VandrelZoneBody.h"

#include <cmath>
#include <limits>

IMPLEMENT_VANDREL_CLASS(UVandrelAuthClient, VandrelNet)
{
	// Each function is registered under a text name given apart from its pointer, so renaming the
	// C++ method does not rename the registered one.
	Class.Function(TEXT("LogInAsPlayer"), &UVandrelAuthClient::LogInAsPlayer)
	    .Function(TEXT("RefreshPlayerSession"), &UVandrelAuthClient::RefreshPlayerSession)
	    .Function(TEXT("LogOutPlayer"), &UVandrelAuthClient::LogOutPlayer)
	    .Function(TEXT("RegisterPlayer"), &UVandrelAuthClient::RegisterPlayer)
	    .Function(TEXT("HasPlayerSession"), &UVandrelAuthClient::HasPlayerSession)
	    .Function(TEXT("CheckAccessToken"), &UVandrelAuthClient::CheckAccessToken)
	    .Function(TEXT("IsAuthenticated"), &UVandrelAuthClient::IsAuthenticated)
	    .Function(TEXT("GetSecondsUntilExpiry"), &UVandrelAuthClient::GetSecondsUntilExpiry)
	    .Function(TEXT("BeginRegistration"), &UVandrelAuthClient::BeginRegistration)
	    .Function(TEXT("CompleteRegistration"), &UVandrelAuthClient::CompleteRegistration)
	    .Function(TEXT("Login"), &UVandrelAuthClient::Login)
	    .Function(TEXT("Refresh"), &UVandrelAuthClient::Refresh)
	    .Function(TEXT("Forget"), &UVandrelAuthClient::Forget);
}

namespace
{
// Shared by login, refresh and registration, which have one busy flag between them, and by logout,
// which has its own.
const TCHAR* const PlayerBusyWords = TEXT("A player account call is already in flight.");

// These words go to the log only; listeners of OnFailed get the enumeration value itself.
const TCHAR* LogWord(EVandrelAuthOperation Operation)
{
	switch (Operation)
	{
	case EVandrelAuthOperation::RegistrationOptions:
		return TEXT("enrolment options");
	case EVandrelAuthOperation::Registration:
		return TEXT("enrolment");
	case EVandrelAuthOperation::Login:
		return TEXT("login");
	case EVandrelAuthOperation::Refresh:
		return TEXT("refresh");
	case EVandrelAuthOperation::PlayerRegistration:
		return TEXT("player registration");
	case EVandrelAuthOperation::PlayerLogin:
		return TEXT("player login");
	case EVandrelAuthOperation::PlayerRefresh:
		return TEXT("player refresh");
	case EVandrelAuthOperation::PlayerLogout:
		return TEXT("player logout");
	default:
		return TEXT("auth");
	}
}

// Null stands both for text that is not JSON and for JSON whose top level is not an object, so
// callers need one IsValid test for either.
TSharedPtr<FJsonObject> ParseObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object))
	{
		return nullptr;
	}
	return Object;
}

// A JSON string member, or false.
bool ReadString(const FJsonObject& Object, const TCHAR* Key, FString& Out)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	// The type is tested first because TryGetString can turn a number or a boolean into text, and
	// only a real JSON string counts here. An empty string still returns true, so callers that
	// need text test for that themselves.
	if (!Value.IsValid() || Value->Type != EJson::String)
	{
		return false;
	}
	return Value->TryGetString(Out);
}

// A JSON number member, or false.
bool ReadNumber(const FJsonObject& Object, const TCHAR* Key, double& Out)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	// A quoted number such as "3600" is refused, and so is one too large for a double, so callers
	// can compare and round what they get.
	return Value.IsValid() && Value->Type == EJson::Number && Value->TryGetNumber(Out) && std::isfinite(Out);
}

// The string entries of an array member, in order.
TArray<FString> ReadStrings(const FJsonObject& Object, const TCHAR* Key)
{
	// An absent member, one that is not an array and an empty array all give an empty result.
	// Entries that are not strings are dropped: ["a", 3, "b"] gives a and b.
	TArray<FString> Out;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Object.TryGetArrayField(Key, Array) || Array == nullptr)
	{
		return Out;
	}
	for (const TSharedPtr<FJsonValue>& Each : *Array)
	{
		FString Text;
		if (Each.IsValid() && Each->Type == EJson::String && Each->TryGetString(Text))
		{
			Out.Add(Text);
		}
	}
	return Out;
}

// "Retry-After" as whole seconds; text that is not a whole number, and a
// negative one, give 0.
int32 ReadRetryAfter(const FString& Text)
{
	// The header may also carry an HTTP date; that holds letters, so it ends as 0, the same as no
	// header at all.
	const FString Trimmed = Text.TrimStartAndEnd();
	if (Trimmed.IsEmpty())
	{
		return 0;
	}
	int64 Value = 0;
	for (int32 Index = 0; Index < Trimmed.Len(); ++Index)
	{
		const TCHAR Char = Trimmed[Index];
		// A sign counts only as the first character: "+30" gives 30, "-30" gives 0, and "3+0"
		// falls through to the digit test and gives 0.
		if (Index == 0 && (Char == TEXT('-') || Char == TEXT('+')))
		{
			if (Char == TEXT('-'))
			{
				return 0;
			}
			continue;
		}
		if (Char < TEXT('0') || Char > TEXT('9'))
		{
			return 0;
		}
		// Capping at each digit keeps a text of any length from overflowing. From the cap of
		// 2147483647 the next step reaches at most 21474836479, which fits in 64 bits and is cut
		// back again.
		Value = FMath::Min<int64>(Value * 10 + (Char - TEXT('0')), std::numeric_limits<int32>::max());
	}
	return static_cast<int32>(Value);
}
} // namespace

UVandrelAuthClient::UVandrelAuthClient() = default;

// A dedicated server gets no instance, so code that also runs there must expect to find none.
bool UVandrelAuthClient::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningDedicatedServer();
}

void UVandrelAuthClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FString Configured;
	GConfig->GetString(ConfigSection, TEXT("BaseUrl"), Configured, GGameIni);
	BaseUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("BaseUrl"), Configured,
	                                          VandrelNetBuild::AuthBaseUrl());
	// The routes begin with a slash, so trailing ones are cut: "host//" and "/player/login" must
	// join as "host/player/login".
	while (BaseUrl.EndsWith(TEXT("/")))
	{
		BaseUrl.LeftChopInline(1);
	}
	// An address made of slashes alone is empty by now, and the build's own address takes its
	// place.
	if (BaseUrl.IsEmpty())
	{
		BaseUrl = VandrelNetBuild::AuthBaseUrl();
	}
	if (!GConfig->GetString(ConfigSection, TEXT("Audience"), Audience, GGameIni) || Audience.IsEmpty())
	{
		Audience = TEXT("character");
	}
	// GetFloat leaves its target alone when the key is absent, so the members' own defaults stand.
	GConfig->GetFloat(ConfigSection, TEXT("ExpiryMarginSeconds"), ExpiryMarginSeconds, GGameIni);
	GConfig->GetFloat(ConfigSection, TEXT("RenewBeforeExpirySeconds"), RenewBeforeExpirySeconds, GGameIni);
	GConfig->GetFloat(ConfigSection, TEXT("RenewalTickSeconds"), RenewalTickSeconds, GGameIni);
	// The interval is taken from RenewalTickSeconds at this moment, so the setting has to be read
	// before, and changing it later does not alter the running ticker. The weak lambda does not
	// run once this object is gone.
	RenewalTicker = FTSTicker::GetCoreTicker().AddTicker(
	    FTickerDelegate::CreateWeakLambda(this, [this](float Delta) { return TickRenewal(Delta); }),
	    RenewalTickSeconds);
	UE_LOG(LogVandrelNet, Log, TEXT("auth-service at %s, tokens for audience %s"), *BaseUrl, *Audience);
}

void UVandrelAuthClient::Deinitialize()
{
	// The ticker goes first, so that no renewal can start while the rest is being taken down.
	FTSTicker::RemoveTicker(RenewalTicker);
	RenewalTicker.Reset();
	Forget();
	Super::Deinitialize();
}

// ---- groups -------------------------------------------------------------------------------------------

void UVandrelAuthClient::MarkBusy(EVandrelAuthOperation Operation)
{
	// Operations that share a flag exclude one another: a player login blocks a player refresh,
	// but a logout can be sent while either is in flight. IsBusy and ClearBusy repeat this
	// grouping and must change with it, or a flag could be set and not cleared.
	switch (Operation)
	{
	case EVandrelAuthOperation::RegistrationOptions:
	case EVandrelAuthOperation::Registration:
		bEnrolmentBusy = true;
		break;
	case EVandrelAuthOperation::Login:
	case EVandrelAuthOperation::Refresh:
		bExchangeBusy = true;
		break;
	case EVandrelAuthOperation::PlayerRegistration:
	case EVandrelAuthOperation::PlayerLogin:
	case EVandrelAuthOperation::PlayerRefresh:
		bPlayerAccountBusy = true;
		break;
	case EVandrelAuthOperation::PlayerLogout:
		bSignOutBusy = true;
		break;
	default:
		break;
	}
}

bool UVandrelAuthClient::IsBusy(EVandrelAuthOperation Operation) const
{
	// An operation outside the groups is never busy, so nothing stops two of them from running at
	// once.
	switch (Operation)
	{
	case EVandrelAuthOperation::RegistrationOptions:
	case EVandrelAuthOperation::Registration:
		return bEnrolmentBusy;
	case EVandrelAuthOperation::Login:
	case EVandrelAuthOperation::Refresh:
		return bExchangeBusy;
	case EVandrelAuthOperation::PlayerRegistration:
	case EVandrelAuthOperation::PlayerLogin:
	case EVandrelAuthOperation::PlayerRefresh:
		return bPlayerAccountBusy;
	case EVandrelAuthOperation::PlayerLogout:
		return bSignOutBusy;
	default:
		return false;
	}
}

void UVandrelAuthClient::ClearBusy(EVandrelAuthOperation Operation)
{
	// This clears the flag for the whole group, which holds only while one call per group is in
	// flight. SendPost does not test that, so its callers ask IsBusy first.
	switch (Operation)
	{
	case EVandrelAuthOperation::RegistrationOptions:
	case EVandrelAuthOperation::Registration:
		bEnrolmentBusy = false;
		break;
	case EVandrelAuthOperation::Login:
	case EVandrelAuthOperation::Refresh:
		bExchangeBusy = false;
		break;
	case EVandrelAuthOperation::PlayerRegistration:
	case EVandrelAuthOperation::PlayerLogin:
	case EVandrelAuthOperation::PlayerRefresh:
		bPlayerAccountBusy = false;
		break;
	case EVandrelAuthOperation::PlayerLogout:
		bSignOutBusy = false;
		break;
	default:
		break;
	}
}

// ---- tokens -------------------------------------------------------------------------------------------

EVandrelAuthFailure UVandrelAuthClient::Judge(const FHeldToken& Held) const
{
	if (!Held.IsHeld())
	{
		return EVandrelAuthFailure::NotAuthenticated;
	}
	// The difference is taken in double and only then narrowed, since a float could lose the
	// seconds of a large clock value. With a margin of 30 a token counts as good at 31 seconds
	// left and as expired at exactly 30.
	const float Left = static_cast<float>(Held.End - FPlatformTime::Seconds());
	// A NaN compares false and so reads as expired.
	return Left - ExpiryMarginSeconds > 0.0f ? EVandrelAuthFailure::None : EVandrelAuthFailure::Expired;
}

bool UVandrelAuthClient::Header(const FHeldToken& Held, FString& OutHeader) const
{
	// OutHeader is left untouched on failure, so a caller must look at the result before using it.
	// A good token gives its type, a space and the token, as in "Bearer abc".
	if (Judge(Held) != EVandrelAuthFailure::None)
	{
		return false;
	}
	OutHeader = Held.Type + TEXT(" ") + Held.Token;
	return true;
}

EVandrelAuthFailure UVandrelAuthClient::CheckAccessToken() const
{
	// Only the player's token is judged here; the service token is judged when its header is asked
	// for.
	return Judge(PlayerToken);
}

float UVandrelAuthClient::GetSecondsUntilExpiry() const
{
	// No token gives 0, the value that also marks the edge of expiry. TickRenewal relies on this
	// to fetch a token when a refresh token is held without an access token.
	if (!PlayerToken.IsHeld())
	{
		return 0.0f;
	}
	// The margin is already taken off, so 100 seconds left with a margin of 30 gives 70. The
	// result goes negative once the margin has been reached.
	return static_cast<float>(PlayerToken.End - FPlatformTime::Seconds()) - ExpiryMarginSeconds;
}

bool UVandrelAuthClient::GetAuthorizationHeader(FString& OutHeader) const
{
	return Header(PlayerToken, OutHeader);
}

bool UVandrelAuthClient::GetServiceAuthorizationHeader(FString& OutHeader) const
{
	return Header(ServiceToken, OutHeader);
}

void UVandrelAuthClient::Forget()
{
	// Both bearers go, with the grant that described the latest one. RefreshToken and Identity are
	// not touched here; ClearPlayerSession drops those.
	PlayerToken.Forget();
	ServiceToken.Forget();
	KeptAudience.Empty();
	KeptScope.Empty();
	Grant = FVandrelAuthGrant();
}

// ---- the one request path -----------------------------------------------------------------------------

void UVandrelAuthClient::SendPost(EVandrelAuthOperation Operation, const TCHAR* Route, const FString& Body,
                                  FAnswerHandler Handler, const FString& Extra, TArray<int32> Accepted)
{
	// The refusal comes before MarkBusy, so no flag has to be taken back. OnFailed is broadcast
	// before SendPost returns, so a caller must have its own state ready before calling.
	if (VandrelServiceUrl::RefuseWeakTransport(TEXT("auth-service")))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Unreachable, 0,
		              TEXT("This computer's Vandrel settings switch off the check that the server is really "
		                   "Vandrel's, so nothing was sent. Whoever manages this computer can remove them."));
		return;
	}
	// The flag is set before the request starts, because the completion may run inside
	// ProcessRequest and clear it.
	MarkBusy(Operation);
	// Most calls expect a plain 200; registration passes its own codes.
	if (Accepted.IsEmpty())
	{
		Accepted.Add(200);
	}
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(BaseUrl + Route);
	Request->SetVerb(TEXT("POST"));
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	Request->SetContentAsString(Body);
	// A request can outlive this object. The weak pointer lets a late answer be dropped, and the
	// other captures are copies because SendPost has returned by then.
	const TWeakObjectPtr<UVandrelAuthClient> Weak(this);
	Request->OnProcessRequestComplete().BindLambda(
	    [Weak, Operation, Accepted, Handler, Extra](FHttpRequestPtr, FHttpResponsePtr Response,
	                                                bool bConnected)
	    {
		    if (UVandrelAuthClient* Client = Weak.Get())
		    {
			    // A response left from a broken connection is replaced by null, so HandleAnswer
			    // has one test for having no answer.
			    Client->HandleAnswer(Operation, Accepted, Handler, Extra,
			                         bConnected ? Response : FHttpResponsePtr());
		    }
	    });
	// When the request does not start, its completion may already have run, cleared the flag and
	// reported the failure. Testing the flag keeps the same failure from being reported twice.
	if (!Request->ProcessRequest() && IsBusy(Operation))
	{
		ClearBusy(Operation);
		ReportFailure(
		    Operation, EVandrelAuthFailure::Unreachable, 0,
		    FString::Printf(TEXT("The request to auth-service at %s could not be started."), *BaseUrl));
	}
}

void UVandrelAuthClient::HandleAnswer(EVandrelAuthOperation Operation, const TArray<int32>& Accepted,
                                      FAnswerHandler Handler, const FString& Extra, FHttpResponsePtr Response)
{
	// The flag is cleared before any handler or broadcast, so a listener can start the next call
	// of the same group from inside its callback.
	ClearBusy(Operation);
	if (!Response.IsValid())
	{
		ReportFailure(Operation, EVandrelAuthFailure::Unreachable, 0,
		              FString::Printf(TEXT("No answer from auth-service at %s."), *BaseUrl));
		return;
	}
	const int32 Status = Response->GetResponseCode();
	if (Accepted.Contains(Status))
	{
		Handler(*this, Operation, Response->GetContentAsString(), Extra);
		return;
	}
	// A missing Retry-After reads as 0, which listeners see as no wait given.
	ClassifyFailure(Operation, Status, Response->GetContentAsString(),
	                ReadRetryAfter(Response->GetHeader(TEXT("Retry-After"))));
}

void UVandrelAuthClient::ClassifyFailure(EVandrelAuthOperation Operation, int32 Status, const FString& Body,
                                         int32 RetryAfter)
{
	// The body may be something other than JSON, such as an error page. Detail is then null, the
	// status alone chooses the failure, and the message falls back to the status number.
	const TSharedPtr<FJsonObject> Answer = ParseObject(Body);
	const TSharedPtr<FJsonValue> Detail = Answer.IsValid() ? Answer->TryGetField(TEXT("detail")) : nullptr;
	// This borrows from Answer, which stays alive until the function returns; it must not be kept
	// beyond that.
	const FJsonObject* DetailObject = nullptr;
	if (Detail.IsValid() && Detail->Type == EJson::Object)
	{
		const TSharedPtr<FJsonObject>* Object = nullptr;
		if (Detail->TryGetObject(Object) && Object != nullptr && Object->IsValid())
		{
			DetailObject = Object->Get();
		}
	}
	FString Reason;
	TArray<FString> Scopes;
	if (DetailObject != nullptr)
	{
		ReadString(*DetailObject, TEXT("reason"), Reason);
		// The two lists share one output. "unknown" is looked at only when "missing" gave no text,
		// so an answer with both reports the missing scopes.
		Scopes = ReadStrings(*DetailObject, TEXT("missing"));
		if (Scopes.IsEmpty())
		{
			Scopes = ReadStrings(*DetailObject, TEXT("unknown"));
		}
	}

	// Stays as it is for a status that no branch below takes, such as 302 or 404.
	EVandrelAuthFailure Failure = EVandrelAuthFailure::Unexpected;
	if (Status == 400)
	{
		Failure = Reason.Equals(TEXT("unknown_scope"), ESearchCase::CaseSensitive)
		              ? EVandrelAuthFailure::ScopeNotRecognised
		              : EVandrelAuthFailure::BadRequest;
	}
	else if (Status == 401)
	{
		Failure = EVandrelAuthFailure::Refused;
	}
	else if (Status == 403)
	{
		// A 403 without this exact reason, including one with no readable body, counts as a scope
		// that was not granted.
		Failure = Reason.Equals(TEXT("invite_required"), ESearchCase::CaseSensitive)
		              ? EVandrelAuthFailure::InviteRequired
		              : EVandrelAuthFailure::ScopeNotGranted;
	}
	else if (Status == 422)
	{
		Failure = EVandrelAuthFailure::BadRequest;
	}
	else if (Status == 429)
	{
		Failure = EVandrelAuthFailure::RateLimited;
	}
	else if (Status >= 500)
	{
		Failure = EVandrelAuthFailure::ServiceUnavailable;
	}

	FString Message;
	// The detail comes in three shapes: plain text, an object with a message or at least a reason,
	// and a list of objects with a "msg" each. A list with the messages "a" and "b" becomes "a;
	// b".
	if (Detail.IsValid() && Detail->Type == EJson::String)
	{
		Detail->TryGetString(Message);
	}
	else if (DetailObject != nullptr)
	{
		if (!ReadString(*DetailObject, TEXT("message"), Message) || Message.IsEmpty())
		{
			Message = Reason;
		}
	}
	else if (Detail.IsValid() && Detail->Type == EJson::Array)
	{
		const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
		TArray<FString> Parts;
		if (Detail->TryGetArray(Items) && Items != nullptr)
		{
			for (const TSharedPtr<FJsonValue>& Item : *Items)
			{
				const TSharedPtr<FJsonObject>* Object = nullptr;
				FString Text;
				if (Item.IsValid() && Item->Type == EJson::Object && Item->TryGetObject(Object) &&
				    Object != nullptr && Object->IsValid() && ReadString(**Object, TEXT("msg"), Text))
				{
					Parts.Add(Text);
				}
			}
		}
		Message = FString::Join(Parts, TEXT("; "));
	}
	// Listeners always get some text: an empty body with status 503 reads "auth-service answered
	// 503."
	if (Message.IsEmpty())
	{
		Message = FString::Printf(TEXT("auth-service answered %d."), Status);
	}
	ReportFailure(Operation, Failure, Status, Message, Scopes, RetryAfter);
}

void UVandrelAuthClient::ReportFailure(EVandrelAuthOperation Operation, EVandrelAuthFailure Failure,
                                       int32 Status, const FString& Message, const TArray<FString>& Scopes,
                                       int32 RetryAfter)
{
	UE_LOG(LogVandrelNet, Warning, TEXT("auth: %s failed, status %d: %s"), LogWord(Operation), Status,
	       *Message);
	// Only a 401 ends the session here. After a lost connection or a 503 the refresh token is
	// kept, so the next renewal tick can try again.
	if (Operation == EVandrelAuthOperation::PlayerRefresh && Status == 401)
	{
		ClearPlayerSession(TEXT("the service refused the refresh token"));
	}
	// Busy is left out because an earlier sign-out is still in flight and its answer decides. The
	// account is compared so that a late failure does not sign out somebody who has signed in
	// since.
	if (Operation == EVandrelAuthOperation::PlayerLogout && Failure != EVandrelAuthFailure::Busy &&
	    Identity.AccountId.Equals(SignOutAccountId, ESearchCase::IgnoreCase))
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("the sign-out request failed (%s), so this client has forgotten the session but the service "
		         "has NOT revoked the refresh token -- it remains valid until it expires"),
		    *Message);
		// The player asked to be signed out: the bearer goes with the session,
		// so nothing of this process is sent on the account's behalf any more.
		PlayerToken.Forget();
		ClearPlayerSession(TEXT("a sign-out that could not reach the service"));
	}
	// The error goes out last, so listeners that ask about the session see it as it stands after
	// any clearing above.
	FVandrelAuthError Error;
	Error.Operation = Operation;
	Error.Failure = Failure;
	Error.HttpStatus = Status;
	Error.Message = Message;
	Error.Scopes = Scopes;
	Error.RetryAfterSeconds = RetryAfter;
	OnFailed.Broadcast(Error);
}

bool UVandrelAuthClient::AcceptToken(EVandrelAuthOperation Operation, FHeldToken& Slot, const FString& Body)
{
	// Slot is not written until every check has passed, so a bad answer leaves the token held
	// before in use. A false result has already been reported, and the caller must not report it
	// again.
	const TSharedPtr<FJsonObject> Answer = ParseObject(Body);
	if (!Answer.IsValid())
	{
		ReportFailure(
		    Operation, EVandrelAuthFailure::Malformed, 200,
		    TEXT("auth-service accepted the exchange and answered with something that was not JSON."));
		return false;
	}
	FString Token;
	if (!ReadString(*Answer, TEXT("access_token"), Token) || Token.IsEmpty())
	{
		ReportFailure(Operation, EVandrelAuthFailure::Malformed, 200,
		              TEXT("auth-service accepted the exchange and returned no access token."));
		return false;
	}
	double ExpiresIn = 0.0;
	// The lifetime must be a whole number from 1 to 2147483647: 3600 passes, while 0, 3600.5 and
	// 2147483648 are refused. The upper bound is what lets the cast to int32 below fit.
	if (!ReadNumber(*Answer, TEXT("expires_in"), ExpiresIn) || ExpiresIn != std::floor(ExpiresIn) ||
	    ExpiresIn <= 0.0 || ExpiresIn > std::numeric_limits<int32>::max())
	{
		ReportFailure(Operation, EVandrelAuthFailure::Malformed, 200,
		              TEXT("auth-service returned a token with no usable lifetime."));
		return false;
	}
	FString Type;
	// The type may be left out of the answer, and Bearer is then assumed.
	if (!ReadString(*Answer, TEXT("token_type"), Type) || Type.IsEmpty())
	{
		Type = TEXT("Bearer");
	}
	FString AnsweredAudience;
	FString AnsweredScope;
	ReadString(*Answer, TEXT("audience"), AnsweredAudience);
	ReadString(*Answer, TEXT("scope"), AnsweredScope);

	Slot.Token = Token;
	Slot.Type = Type;
	// The lifetime is counted from the moment the answer is handled, not from when the token was
	// issued, so ExpiryMarginSeconds has to cover the time spent on the way.
	Slot.End = FPlatformTime::Seconds() + ExpiresIn;
	// There is one grant for both slots, so it describes the token accepted last. Empty pieces are
	// dropped when the scopes are split, so doubled spaces add no empty scope.
	Grant = FVandrelAuthGrant();
	Grant.Audience = AnsweredAudience;
	AnsweredScope.ParseIntoArray(Grant.Scopes, TEXT(" "), true);
	Grant.ExpiresInSeconds = static_cast<int32>(ExpiresIn);
	UE_LOG(LogVandrelNet, Log, TEXT("auth: token for %s with %d scope(s), good for %d s"), *Grant.Audience,
	       Grant.Scopes.Num(), Grant.ExpiresInSeconds);
	// On a player login this fires before RefreshToken and Identity are stored. A listener that
	// needs the player should wait for OnPlayerSignedIn.
	OnAuthenticated.Broadcast(Grant);
	return true;
}

void UVandrelAuthClient::AcceptPlayerSession(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
                                             const FString& Body, const FString&)
{
	// Login and refresh both end here, so OnPlayerSignedIn is broadcast at each renewal as well as
	// at the first sign-in.
	const TSharedPtr<FJsonObject> Answer = ParseObject(Body);
	if (!Answer.IsValid())
	{
		Client.ReportFailure(
		    Operation, EVandrelAuthFailure::Malformed, 200,
		    TEXT("auth-service answered a player session with something that was not JSON."));
		return;
	}
	// This only reports; each use has to return by itself.
	const auto Unusable = [&](const TCHAR* Key)
	{
		Client.ReportFailure(
		    Operation, EVandrelAuthFailure::Malformed, 200,
		    FString::Printf(TEXT("auth-service answered a player session without a usable %s."), Key));
	};
	FString NewRefreshToken;
	if (!ReadString(*Answer, TEXT("refresh_token"), NewRefreshToken) || NewRefreshToken.IsEmpty())
	{
		Unusable(TEXT("refresh_token"));
		return;
	}
	double RefreshExpiresIn = 0.0;
	// The session's lifetime must be present and positive, but it is only logged. The end of a
	// session shows when a refresh is answered with 401.
	if (!ReadNumber(*Answer, TEXT("refresh_expires_in"), RefreshExpiresIn) || RefreshExpiresIn <= 0.0)
	{
		Unusable(TEXT("refresh_expires_in"));
		return;
	}
	FVandrelPlayerIdentity NewIdentity;
	if (!ReadString(*Answer, TEXT("account_id"), NewIdentity.AccountId) || NewIdentity.AccountId.IsEmpty())
	{
		Unusable(TEXT("account_id"));
		return;
	}
	// An empty display name is accepted, unlike an empty account id; only a missing one, or one
	// that is not text, is refused.
	if (!ReadString(*Answer, TEXT("display_name"), NewIdentity.DisplayName))
	{
		Unusable(TEXT("display_name"));
		return;
	}
	// Taken after the session's own fields have been checked, because this call stores the access
	// token: an answer without an account id must not leave a new bearer beside an old identity.
	if (!Client.AcceptToken(Operation, Client.PlayerToken, Body))
	{
		return;
	}
	// The refresh token is replaced at each success, so the next renewal sends the newest one.
	Client.RefreshToken = NewRefreshToken;
	Client.Identity = NewIdentity;
	UE_LOG(LogVandrelNet, Log, TEXT("auth: player %s signed in, session good for %.0f s"),
	       *NewIdentity.DisplayName, RefreshExpiresIn);
	Client.OnPlayerSignedIn.Broadcast(NewIdentity);
}

void UVandrelAuthClient::AcceptRegistration(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
                                            const FString& Body, const FString& DisplayName)
{
	// Registration stores no token and no identity: the player still has to log in afterwards.
	const TSharedPtr<FJsonObject> Answer = ParseObject(Body);
	if (!Answer.IsValid())
	{
		Client.ReportFailure(Operation, EVandrelAuthFailure::Malformed, 0,
		                     TEXT("auth-service answered registration with something that is not JSON."));
		return;
	}
	FString Status;
	// The body's status decides here, not the HTTP code. The AccountId sent to listeners stays
	// empty, which tells this case from a finished account, and the name is the one the player
	// typed, carried through Extra.
	if (ReadString(*Answer, TEXT("status"), Status) &&
	    Status.Equals(TEXT("verification_pending"), ESearchCase::IgnoreCase))
	{
		UE_LOG(LogVandrelNet, Log, TEXT("auth: registration accepted, waiting on email verification"));
		FVandrelPlayerIdentity Registered;
		Registered.DisplayName = DisplayName;
		Client.OnPlayerRegistered.Broadcast(Registered);
		return;
	}
	FVandrelPlayerIdentity Registered;
	if (ReadString(*Answer, TEXT("account_id"), Registered.AccountId) && !Registered.AccountId.IsEmpty())
	{
		// The name may be absent from the answer; the account id alone is enough to count as
		// created.
		ReadString(*Answer, TEXT("display_name"), Registered.DisplayName);
		UE_LOG(LogVandrelNet, Log, TEXT("auth: account created for %s"), *Registered.DisplayName);
		Client.OnPlayerRegistered.Broadcast(Registered);
		return;
	}
	Client.ReportFailure(
	    Operation, EVandrelAuthFailure::Malformed, 201,
	    TEXT("auth-service created the account and answered without an id, so nothing here can "
	         "name it. The account exists."));
}

void UVandrelAuthClient::AcceptSignOut(UVandrelAuthClient& Client, EVandrelAuthOperation, const FString&,
                                       const FString&)
{
	// Compares with the account remembered when the request was sent. If A signs out and B signs
	// in before the answer arrives, B's session stays.
	if (!Client.Identity.AccountId.Equals(Client.SignOutAccountId, ESearchCase::IgnoreCase))
	{
		UE_LOG(
		    LogVandrelNet, Log,
		    TEXT("a sign-out completed for an account that is no longer signed in, so nothing was cleared"));
		return;
	}
	Client.PlayerToken.Forget();
	if (Client.HasPlayerSession() || !Client.Identity.AccountId.IsEmpty())
	{
		Client.ClearPlayerSession(TEXT("signed out"));
	}
}

void UVandrelAuthClient::ClearPlayerSession(const TCHAR* Reason)
{
	// With nothing held this does nothing and logs nothing, so it can be called twice. The access
	// token is not touched, so the sign-out paths forget PlayerToken themselves.
	if (RefreshToken.IsEmpty() && Identity.AccountId.IsEmpty())
	{
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("auth: player session cleared (%s)"), Reason);
	RefreshToken.Empty();
	Identity = FVandrelPlayerIdentity();
}

// ---- the player's account -----------------------------------------------------------------------------

void UVandrelAuthClient::LogInAsPlayer(const FString& Email, const FString& Password)
{
	const EVandrelAuthOperation Operation = EVandrelAuthOperation::PlayerLogin;
	// Busy is tested before the arguments, so a second click during a login is reported as Busy
	// even when the fields are empty.
	if (IsBusy(Operation))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Busy, 0, PlayerBusyWords);
		return;
	}
	if (Email.IsEmpty() || Password.IsEmpty())
	{
		ReportFailure(Operation, EVandrelAuthFailure::BadRequest, 0,
		              TEXT("An email address and a password are both required."));
		return;
	}
	const FString Body = VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("email"), Email);
		    Writer.WriteValue(TEXT("password"), Password);
	    });
	SendPost(Operation, TEXT("/player/login"), Body, &UVandrelAuthClient::AcceptPlayerSession, FString());
}

void UVandrelAuthClient::RefreshPlayerSession()
{
	const EVandrelAuthOperation Operation = EVandrelAuthOperation::PlayerRefresh;
	if (IsBusy(Operation))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Busy, 0, PlayerBusyWords);
		return;
	}
	// Reported with status 0, so the clearing that follows a real 401 does not run.
	if (RefreshToken.IsEmpty())
	{
		ReportFailure(Operation, EVandrelAuthFailure::NotAuthenticated, 0,
		              TEXT("No player session is held, so there is nothing to refresh."));
		return;
	}
	const FString Body = VandrelNet::WriteBody([&](FCondensedJsonStringWriter& Writer)
	                                           { Writer.WriteValue(TEXT("refresh_token"), RefreshToken); });
	SendPost(Operation, TEXT("/player/refresh"), Body, &UVandrelAuthClient::AcceptPlayerSession, FString());
}

void UVandrelAuthClient::RegisterPlayer(const FString& Email, const FString& Password,
                                        const FString& DisplayName, const FString& BirthDate,
                                        const FString& InviteCode)
{
	const EVandrelAuthOperation Operation = EVandrelAuthOperation::PlayerRegistration;
	if (IsBusy(Operation))
	{
		ReportFailure(Operation, EVandrelAuthFailure::Busy, 0, PlayerBusyWords);
		return;
	}
	// The order decides which gap is named, since only the first empty field is reported. The
	// invite code is left out because it is optional.
	const TPair<const FString*, const TCHAR*> Required[] = {
	    {&Email, TEXT("email address")},
	    {&Password, TEXT("password")},
	    {&DisplayName, TEXT("display name")},
	    {&BirthDate, TEXT("date of birth")},
	};
	for (const TPair<const FString*, const TCHAR*>& Each : Required)
	{
		if (Each.Key->IsEmpty())
		{
			ReportFailure(Operation, EVandrelAuthFailure::BadRequest, 0,
			              FString::Printf(TEXT("No %s was supplied."), Each.Value));
			return;
		}
	}
	const FString Body = VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("email"), Email);
		    Writer.WriteValue(TEXT("password"), Password);
		    Writer.WriteValue(TEXT("display_name"), DisplayName);
		    Writer.WriteValue(TEXT("birth_date"), BirthDate);
		    // An empty code is omitted from the body instead of being sent as empty text. If the
		    // service insists on one, its 403 comes back as InviteRequired.
		    if (!InviteCode.IsEmpty())
		    {
			    Writer.WriteValue(TEXT("invite_code"), InviteCode);
		    }
	    });
	// A pending registration may be answered without a name, so DisplayName travels along as Extra
	// for the handler.
	SendPost(Operation, TEXT("/player/register"), Body, &UVandrelAuthClient::AcceptRegistration, DisplayName,
	         {201, 202});
}

void UVandrelAuthClient::LogOutPlayer()
{
	const EVandrelAuthOperation Operation = EVandrelAuthOperation::PlayerLogout;
	// While a refresh token is held the service is asked to revoke it, and the session stays in
	// place until the answer or a failure comes. With neither a token nor an identity the call
	// does nothing and broadcasts nothing.
	if (!RefreshToken.IsEmpty())
	{
		if (IsBusy(Operation))
		{
			ReportFailure(Operation, EVandrelAuthFailure::Busy, 0, PlayerBusyWords);
			return;
		}
		// Must be set before SendPost, which can fail before it returns; ReportFailure then
		// compares this id to decide whether to clear the session.
		SignOutAccountId = Identity.AccountId;
		const FString Body =
		    VandrelNet::WriteBody([&](FCondensedJsonStringWriter& Writer)
		                          { Writer.WriteValue(TEXT("refresh_token"), RefreshToken); });
		SendPost(Operation, TEXT("/player/logout"), Body, &UVandrelAuthClient::AcceptSignOut, FString());
		return;
	}
	if (!Identity.AccountId.IsEmpty())
	{
		// Signing out leaves no bearer behind either.
		PlayerToken.Forget();
		ClearPlayerSession(TEXT("nothing was held"));
	}
}

// ---- the main loop's renewal --------------------------------------------------------------------------

bool UVandrelAuthClient::TickRenewal(float)
{
	// Every path returns true, because false would take the ticker off and end renewal for good.
	if (RefreshToken.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Verbose, TEXT("auth: renewal tick, no player session to renew"));
		return true;
	}
	// Tested here so that a routine tick does not broadcast a Busy failure to listeners. The flag
	// is also set during a login or a registration, and the tick waits for those too.
	if (IsBusy(EVandrelAuthOperation::PlayerRefresh))
	{
		return true;
	}
	const float Left = GetSecondsUntilExpiry();
	// Left already has the margin taken off. With a margin of 30 and a threshold of 60, renewal
	// starts when 90 seconds or fewer remain on the token, so a tick has to fall within that time.
	if (Left > RenewBeforeExpirySeconds)
	{
		return true;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("auth: renewing the player session, %.0f s left on the access token"),
	       Left);
	// After a failure that keeps the session, Left is still below the threshold, so the next tick
	// tries again without a separate retry timer.
	RefreshPlayerSession();
	return true;
}
