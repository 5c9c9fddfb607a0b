#pragma once

// The client's one channel to auth-service: sign-in with e-mail and password,
// renewal and refresh of the player session, sign-out, registration, and the
// bearer value every other player-side request carries; besides those, passkey
// enrolment and the exchange of a signed assertion for a service token, which
// only scripts call.
//
// Every route is a POST of a JSON object to BaseUrl with "Content-Type" and
// "Accept" application/json. Calls fall into four groups (enrolment, token
// exchange, player account, sign-out); a second call of a busy group fails
// Busy at once, inside the call, and nothing is queued. Every failure reaches
// the caller once, through OnFailed, whether it was found before sending or
// read from the answer.
//
// Two token slots: the player's access token (from a sign-in or a renewal) is
// the only one GetAuthorizationHeader gives out, so a token exchanged for
// another audience never rides on the player's own requests; an exchanged
// token is held beside it and given out by GetServiceAuthorizationHeader.
// Tokens live only in this object's memory: nothing is written to disk, the
// configuration or the log, and a new process starts signed out.
//
// Section [/Script/VandrelNet.VandrelAuthClient] of the Game file, read at
// Initialize: BaseUrl (pinned in a released client), Audience ("character"),
// ExpiryMarginSeconds (10), RenewBeforeExpirySeconds (120), RenewalTickSeconds
// (15). Times are read on the platform's monotonic clock.
//
// Game thread only. Completions and the renewal ticker hold the client weakly
// and do nothing once it is gone.

#include "Containers/Array.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Interfaces/IHttpRequest.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "VandrelAuthTypes.h"

class UVandrelAuthClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelAuthClient, UGameInstanceSubsystem)

public:
	static constexpr const TCHAR* ConfigSection = TEXT("/Script/VandrelNet.VandrelAuthClient");

	UVandrelAuthClient();

	FVandrelAuthGranted OnAuthenticated;
	FVandrelAuthFailed OnFailed;
	FVandrelAuthOptions OnRegistrationOptions;
	FVandrelAuthEnrolled OnRegistered;
	FVandrelPlayerSignedIn OnPlayerSignedIn;
	FVandrelPlayerRegistered OnPlayerRegistered;

	// A player's client only: a dedicated zone server has no player to sign in.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	// Reads the configuration, starts the renewal ticker, logs the address.
	void Initialize(FSubsystemCollectionBase& Collection) override;
	// Stops the ticker and forgets every token.
	void Deinitialize() override;

	// The player's account.
	void LogInAsPlayer(const FString& Email, const FString& Password);
	void RefreshPlayerSession();
	// Asks the service to revoke the refresh token; the session is forgotten
	// when the answer (or its absence) arrives for the account still signed in.
	void LogOutPlayer();
	void RegisterPlayer(const FString& Email, const FString& Password, const FString& DisplayName,
	                    const FString& BirthDate, const FString& InviteCode);
	bool HasPlayerSession() const { return !RefreshToken.IsEmpty(); }
	FVandrelPlayerIdentity GetPlayerIdentity() const { return Identity; }

	// The player's access token: None while usable, NotAuthenticated without
	// one, Expired from ExpiryMarginSeconds before its end.
	EVandrelAuthFailure CheckAccessToken() const;
	bool IsAuthenticated() const { return CheckAccessToken() == EVandrelAuthFailure::None; }
	// Seconds left after the margin (may be negative); 0 without a token.
	float GetSecondsUntilExpiry() const;
	// "<type> <token>" while CheckAccessToken is None; otherwise false and
	// OutHeader exactly as passed.
	bool GetAuthorizationHeader(FString& OutHeader) const;
	const FString& GetBaseUrl() const { return BaseUrl; }

	// Passkey enrolment against an administrator's invitation.
	void BeginRegistration(const FString& Invite);
	void CompleteRegistration(const FString& Invite, const FString& Label, const FString& CredentialJson);
	// Exchanges an assertion for a service token of Audience (the configured
	// one when empty) and Scope (none sent when empty).
	void Login(const FString& Assertion, const FString& Audience, const FString& Scope);
	// A new exchange with the audience and scope of the exchanged token held.
	void Refresh(const FString& Assertion);
	// Drops both tokens and the grant at once; the player session (refresh
	// token and identity) stays.
	void Forget();
	FVandrelAuthGrant GetGrant() const { return Grant; }
	// The exchanged service token's value, on the same terms as GetAuthorizationHeader.
	bool GetServiceAuthorizationHeader(FString& OutHeader) const;

	// The in-flight groups: MarkBusy sets the flag of Operation's group (None
	// and values above 8 belong to none), IsBusy reads it, ClearBusy clears it.
	void MarkBusy(EVandrelAuthOperation Operation);
	bool IsBusy(EVandrelAuthOperation Operation) const;
	void ClearBusy(EVandrelAuthOperation Operation);

	// The renewal check, run by the ticker; public for tests that drive it.
	bool TickRenewal(float DeltaSeconds);

	const FString& GetAudience() const { return Audience; }
	float GetExpiryMarginSeconds() const { return ExpiryMarginSeconds; }
	float GetRenewBeforeExpirySeconds() const { return RenewBeforeExpirySeconds; }
	float GetRenewalTickSeconds() const { return RenewalTickSeconds; }

private:
	// One held access token. End is on the monotonic clock, in seconds.
	struct FHeldToken
	{
		FString Token;
		FString Type;
		double End = 0.0;
		bool IsHeld() const { return !Token.IsEmpty(); }
		void Forget()
		{
			Token.Empty();
			Type.Empty();
			End = 0.0;
		}
	};
	using FAnswerHandler = void (*)(UVandrelAuthClient&, EVandrelAuthOperation, const FString& Body,
	                                const FString& Extra);

	EVandrelAuthFailure Judge(const FHeldToken& Held) const;
	bool Header(const FHeldToken& Held, FString& OutHeader) const;

	void SendPost(EVandrelAuthOperation Operation, const TCHAR* Route, const FString& Body,
	              FAnswerHandler Handler, const FString& Extra, TArray<int32> Accepted = {});
	void HandleAnswer(EVandrelAuthOperation Operation, const TArray<int32>& Accepted, FAnswerHandler Handler,
	                  const FString& Extra, FHttpResponsePtr Response);
	void ClassifyFailure(EVandrelAuthOperation Operation, int32 Status, const FString& Body,
	                     int32 RetryAfter);
	void ReportFailure(EVandrelAuthOperation Operation, EVandrelAuthFailure Failure, int32 Status,
	                   const FString& Message, const TArray<FString>& Scopes = {}, int32 RetryAfter = 0);

	// Reads a token answer into Slot; false (after reporting) when unusable.
	bool AcceptToken(EVandrelAuthOperation Operation, FHeldToken& Slot, const FString& Body);
	static void AcceptPlayerSession(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
	                                const FString& Body, const FString& Extra);
	static void AcceptExchangedToken(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
	                                 const FString& Body, const FString& AudienceAndScope);
	static void AcceptRegistration(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
	                               const FString& Body, const FString& DisplayName);
	static void AcceptSignOut(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
	                          const FString& Body, const FString& Extra);
	static void AcceptEnrolmentOptions(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
	                                   const FString& Body, const FString& Extra);
	static void AcceptEnrolment(UVandrelAuthClient& Client, EVandrelAuthOperation Operation,
	                            const FString& Body, const FString& Extra);

	void ExchangeAssertion(EVandrelAuthOperation Operation, const FString& Assertion,
	                       const FString& ExchangeAudience, const FString& ExchangeScope);
	// Forgets the refresh token and the identity, with the reason logged.
	void ClearPlayerSession(const TCHAR* Reason);

	FString BaseUrl;
	FString Audience;
	float ExpiryMarginSeconds = 10.0f;
	float RenewBeforeExpirySeconds = 120.0f;
	float RenewalTickSeconds = 15.0f;

	FHeldToken PlayerToken;
	FHeldToken ServiceToken;
	// The audience and scope of the exchanged token held, for Refresh.
	FString KeptAudience;
	FString KeptScope;
	FVandrelAuthGrant Grant;

	FString RefreshToken;
	FVandrelPlayerIdentity Identity;
	FString SignOutAccountId;

	bool bEnrolmentBusy = false;
	bool bExchangeBusy = false;
	bool bPlayerAccountBusy = false;
	bool bSignOutBusy = false;

	FTSTicker::FDelegateHandle RenewalTicker;
};
