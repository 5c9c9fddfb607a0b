/*
 * Builds JSON requests to the zone's services, sends them through the engine's HTTP module and
 * turns each completion into an FVandrelZoneAnswer. A route is assembled as text with its
 * identifiers escaped, joined to an address by Get or Post, and handed to Start, or to
 * StartWithOneResend when silence deserves another delivery. The resend path keeps its own copy of
 * the request in a shared FResend, which each completion holds until the final answer is delivered
 * or dropped.
 */
#include "VandrelZoneRequest.h"

#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNetLog.h"
#include "VandrelServiceGlue.h"

#include <string>

namespace
{
// Tests one UTF-8 byte, not a character. Bytes of a multi-byte sequence fall outside these ranges
// whether char is signed or not, so they are always escaped.
bool IsUnreserved(char Byte)
{
	return (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || (Byte >= '0' && Byte <= '9') ||
	       Byte == '-' || Byte == '_' || Byte == '~';
}

// Percent-encodes byte by byte, so an identifier cannot add a path segment or a query of its own:
// "a/b c" becomes "a%2Fb%20c", and an e with an acute accent becomes "%C3%A9".
FString Escape(const FString& Identifier)
{
	static const char Hex[] = "0123456789ABCDEF";
	const std::string Utf8 = Identifier.ToUtf8();
	std::string Escaped;
	Escaped.reserve(Utf8.size());
	for (const char Byte : Utf8)
	{
		if (IsUnreserved(Byte))
		{
			Escaped.push_back(Byte);
			continue;
		}
		// Without the unsigned cast a byte above 0x7F could be negative, and the shift would index
		// before Hex.
		const unsigned char Value = static_cast<unsigned char>(Byte);
		Escaped.push_back('%');
		Escaped.push_back(Hex[Value >> 4]);
		Escaped.push_back(Hex[Value & 0x0F]);
	}
	return FString(std::string_view(Escaped));
}

struct FResend
{
	FWeakObjectPtr Owner;
	FVandrelZoneRequest Request;
	FString Warning;
	TFunction<void(const FVandrelZoneAnswer&)> OnFinal;
	TFunction<void(FVandrelZoneRequest&)> BeforeResend;
};

// Delivery counts from 1. The completion either calls this again with the next number or ends in
// OnFinal; the return value only says whether this delivery started.
bool SendDelivery(const TSharedRef<FResend>& State, int32 Delivery)
{
	return VandrelZoneRequest::Start(State->Request,
	                                 [State, Delivery](const FVandrelZoneAnswer& Answer)
	                                 {
		                                 // A destroyed owner gets neither a resend nor OnFinal, so
		                                 // a callback that uses the owner does not run after it. A
		                                 // null Owner counts as gone too.
		                                 if (!State->Owner.IsValid())
		                                 {
			                                 return;
		                                 }
		                                 if (VandrelNet::ShouldResend(Answer.bAnswered, Delivery))
		                                 {
			                                 if (!State->Warning.IsEmpty())
			                                 {
				                                 UE_LOG(LogVandrelNet, Warning, TEXT("%s"), *State->Warning);
			                                 }
			                                 if (State->BeforeResend)
			                                 {
				                                 // Works on the stored request, so a change made here
				                                 // goes out with the resend; whatever is left alone,
				                                 // the idempotency key included, is sent again as it
				                                 // was.
				                                 State->BeforeResend(State->Request);
			                                 }
			                                 if (!SendDelivery(State, Delivery + 1))
			                                 {
				                                 // A resend that did not start has no answer to wait
				                                 // for, so the caller is given an unanswered one,
				                                 // still marked as retried.
				                                 FVandrelZoneAnswer Silence;
				                                 Silence.bRetried = true;
				                                 State->OnFinal(Silence);
			                                 }
			                                 return;
		                                 }
		                                 FVandrelZoneAnswer Final = Answer;
		                                 Final.bRetried = Delivery > 1;
		                                 State->OnFinal(Final);
	                                 });
}
} // namespace

FVandrelRoute& FVandrelRoute::Id(const FString& Identifier)
{
	Text += Escape(Identifier);
	return *this;
}

// Appended without escaping, so separators in Literal keep their meaning; outside text belongs in
// Id or Query.
FVandrelRoute& FVandrelRoute::Then(const TCHAR* Literal)
{
	Text += Literal;
	return *this;
}

// Only Value is escaped. Query("a", "x y") then Query("b", "1") appends "?a=x%20y&b=1".
FVandrelRoute& FVandrelRoute::Query(const TCHAR* Name, const FString& Value)
{
	Text += bHasQuery ? TEXT("&") : TEXT("?");
	Text += Name;
	Text += TEXT("=");
	Text += Escape(Value);
	bHasQuery = true;
	return *this;
}

FVandrelZoneRequest FVandrelZoneRequest::Get(const FString& Address, const FVandrelRoute& Route,
                                             const FString& Authorization, float TimeoutSeconds)
{
	FVandrelZoneRequest Request;
	Request.Verb = TEXT("GET");
	Request.Url = Address + Route.ToString();
	Request.Authorization = Authorization;
	Request.TimeoutSeconds = TimeoutSeconds;
	return Request;
}

FVandrelZoneRequest FVandrelZoneRequest::Post(const FString& Address, const FVandrelRoute& Route,
                                              const FString& Body, const FString& Authorization,
                                              float TimeoutSeconds)
{
	FVandrelZoneRequest Request = Get(Address, Route, Authorization, TimeoutSeconds);
	Request.Verb = TEXT("POST");
	Request.Body = Body;
	// Set even for an empty Body, so a POST still carries its content type.
	Request.bHasBody = true;
	return Request;
}

namespace VandrelZoneRequest
{
FString NormaliseAddress(const FString& Address)
{
	FString Trimmed = Address;
	while (Trimmed.EndsWith(TEXT("/")))
	{
		Trimmed.LeftChopInline(1);
	}
	return Trimmed;
}

// Whitespace around the token is dropped, so "abc" with a final newline gives "Bearer abc". A
// space, control or non-ASCII character inside gives an empty value, for which Start sends no
// Authorization header.
FString MakeBearer(const FString& TokenFileContent)
{
	const FString Token = TokenFileContent.TrimStartAndEnd();
	if (Token.IsEmpty())
	{
		return FString();
	}
	for (int32 Index = 0; Index < Token.Len(); ++Index)
	{
		const TCHAR Character = Token[Index];
		if (Character < 0x21 || Character > 0x7E)
		{
			return FString();
		}
	}
	return TEXT("Bearer ") + Token;
}

bool Start(const FVandrelZoneRequest& Request, TFunction<void(const FVandrelZoneAnswer&)> OnAnswer)
{
	const FHttpRequestRef Http = FHttpModule::Get().CreateRequest();
	Http->SetVerb(Request.Verb);
	Http->SetURL(Request.Url);
	Http->SetHeader(TEXT("Accept"), TEXT("application/json"));
	if (Request.bHasBody)
	{
		Http->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
		Http->SetContentAsString(Request.Body);
	}
	if (!Request.Authorization.IsEmpty())
	{
		Http->SetHeader(TEXT("Authorization"), Request.Authorization);
	}
	if (!Request.IdempotencyKey.IsEmpty())
	{
		Http->SetHeader(TEXT("Idempotency-Key"), Request.IdempotencyKey);
	}
	Http->SetTimeout(Request.TimeoutSeconds);
	Http->OnProcessRequestComplete().BindLambda(
	    [OnAnswer = std::move(OnAnswer)](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    FVandrelZoneAnswer Answer;
		    // Response is read only once this holds; otherwise the answer keeps its default status
		    // and body. The status is passed on unjudged.
		    Answer.bAnswered = bConnected && VandrelNet::HasResponse(true, Response.Get());
		    if (Answer.bAnswered)
		    {
			    Answer.HttpStatus = Response->GetResponseCode();
			    Answer.Body = Response->GetContentAsString();
			    Answer.bReplayed = Response->GetHeader(TEXT("Idempotency-Replayed"))
			                           .Equals(TEXT("true"), ESearchCase::IgnoreCase);
		    }
		    OnAnswer(Answer);
	    });
	return Http->ProcessRequest();
}

bool StartWithOneResend(const UObject* Owner, const FVandrelZoneRequest& Request,
                        const FString& ResendWarning, TFunction<void(const FVandrelZoneAnswer&)> OnFinal,
                        TFunction<void(FVandrelZoneRequest&)> BeforeResend)
{
	const TSharedRef<FResend> State = MakeShared<FResend>();
	State->Owner = FWeakObjectPtr(Owner);
	State->Request = Request;
	State->Warning = ResendWarning;
	State->OnFinal = std::move(OnFinal);
	State->BeforeResend = std::move(BeforeResend);
	// False means the first delivery did not start; this function does not call OnFinal for it.
	return SendDelivery(State, 1);
}
} // namespace VandrelZoneRequest
