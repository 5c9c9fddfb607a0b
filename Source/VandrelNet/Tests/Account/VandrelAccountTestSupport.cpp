/*
 * Runs the player's account clients against scripted HTTP answers and records what they broadcast
 * as lines of text. A test gives each FScriptedService its answers, then builds an FAccountHost,
 * which writes the service addresses into the config before the game instance creates its clients
 * and then attaches the listener. Requests are answered on the fake's threads, so the scripted
 * answers sit behind a mutex, while broadcasts are awaited by ticking in the test. The host
 * changes process-wide state (config, engine object, clock) and undoes it at its end.
 */
#include "VandrelAccountTestSupport.h"

#include "Engine/Engine.h"
#include "HAL/PlatformTime.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"

#include <chrono>

IMPLEMENT_VANDREL_CLASS(UVandrelAccountListener, VandrelNetTests)
{
	// These nine are the handlers Listen binds with AddDynamic. The look confirmation has no entry
	// because Listen binds it as a lambda.
	Class.Function(TEXT("HandleAuthenticated"), &UVandrelAccountListener::HandleAuthenticated)
	    .Function(TEXT("HandleFailed"), &UVandrelAccountListener::HandleFailed)
	    .Function(TEXT("HandleOptions"), &UVandrelAccountListener::HandleOptions)
	    .Function(TEXT("HandleEnrolled"), &UVandrelAccountListener::HandleEnrolled)
	    .Function(TEXT("HandleSignedIn"), &UVandrelAccountListener::HandleSignedIn)
	    .Function(TEXT("HandleRegistered"), &UVandrelAccountListener::HandleRegistered)
	    .Function(TEXT("HandleCharactersChanged"), &UVandrelAccountListener::HandleCharactersChanged)
	    .Function(TEXT("HandleTicket"), &UVandrelAccountListener::HandleTicket)
	    .Function(TEXT("HandleCatalogue"), &UVandrelAccountListener::HandleCatalogue);
}

void UVandrelAccountListener::Listen(UGameInstance* GameInstance)
{
	// A missing subsystem is passed over here; FAccountHost has already reported it with its own
	// checks.
	if (UVandrelAuthClient* Auth = GameInstance->GetSubsystem<UVandrelAuthClient>())
	{
		Auth->OnAuthenticated.AddDynamic(this, &UVandrelAccountListener::HandleAuthenticated);
		Auth->OnFailed.AddDynamic(this, &UVandrelAccountListener::HandleFailed);
		Auth->OnRegistrationOptions.AddDynamic(this, &UVandrelAccountListener::HandleOptions);
		// Two similar names: OnRegistered carries a credential id and is logged as "enrolled",
		// while OnPlayerRegistered carries a player identity and is logged as "registered".
		Auth->OnRegistered.AddDynamic(this, &UVandrelAccountListener::HandleEnrolled);
		Auth->OnPlayerSignedIn.AddDynamic(this, &UVandrelAccountListener::HandleSignedIn);
		Auth->OnPlayerRegistered.AddDynamic(this, &UVandrelAccountListener::HandleRegistered);
	}
	if (UVandrelCharacterClient* Characters = GameInstance->GetSubsystem<UVandrelCharacterClient>())
	{
		Characters->OnCharactersChanged.AddDynamic(this, &UVandrelAccountListener::HandleCharactersChanged);
		Characters->OnAdmissionTicketReady.AddDynamic(this, &UVandrelAccountListener::HandleTicket);
	}
	if (UVandrelAppearanceClient* Appearance = GameInstance->GetSubsystem<UVandrelAppearanceClient>())
	{
		Appearance->OnCatalogueChanged.AddDynamic(this, &UVandrelAccountListener::HandleCatalogue);
		// A confirmation grows both Confirms and Events, so it also counts towards WaitForEvents.
		// A success without a reason leaves the bare "confirm " with its trailing space.
		Appearance->OnConfirmAnswered.AddWeakLambda(this,
		                                            [this](const FVandrelLookConfirmAnswer& Answer)
		                                            {
			                                            Confirms.Add(Answer);
			                                            Events.Add(TEXT("confirm ") + Answer.Reason);
		                                            });
	}
}

void UVandrelAccountListener::HandleAuthenticated(const FVandrelAuthGrant& Grant)
{
	Grants.Add(Grant);
	Events.Add(TEXT("authenticated ") + Grant.Audience);
}

void UVandrelAccountListener::HandleFailed(const FVandrelAuthError& Error)
{
	Errors.Add(Error);
	Events.Add(FString::Printf(TEXT("failed %s %s %d"), *LexToString(Error.Operation),
	                           *LexToString(Error.Failure), Error.HttpStatus));
}

void UVandrelAccountListener::HandleOptions(const FString& OptionsJson)
{
	Options.Add(OptionsJson);
	Events.Add(TEXT("options"));
}

void UVandrelAccountListener::HandleEnrolled(const FString& CredentialId)
{
	Events.Add(TEXT("enrolled ") + CredentialId);
}

void UVandrelAccountListener::HandleSignedIn(const FVandrelPlayerIdentity& Identity)
{
	Events.Add(TEXT("signed in ") + Identity.AccountId);
}

void UVandrelAccountListener::HandleRegistered(const FVandrelPlayerIdentity& Identity)
{
	Registered.Add(Identity);
	Events.Add(TEXT("registered ") + Identity.AccountId + TEXT("|") + Identity.DisplayName);
}

void UVandrelAccountListener::HandleCharactersChanged(EVandrelCharacterListState State)
{
	Events.Add(TEXT("characters ") + LexToString(State));
}

void UVandrelAccountListener::HandleTicket(bool bGranted, const FString& Reason)
{
	// A grant without a reason still keeps the separator: "ticket granted|".
	Events.Add(FString::Printf(TEXT("ticket %s|%s"), bGranted ? TEXT("granted") : TEXT("refused"), *Reason));
}

void UVandrelAccountListener::HandleCatalogue(EVandrelAppearanceCatalogueState State)
{
	Events.Add(TEXT("catalogue ") + LexToString(State));
}

int32 UVandrelAccountListener::Count(const FString& Event) const
{
	// Compares whole lines, not prefixes: "signed in" does not count "signed in acct-a".
	int32 Found = 0;
	for (const FString& Each : Events)
	{
		Found += Each == Event ? 1 : 0;
	}
	return Found;
}

namespace VandrelAccountTest
{
std::string Session(const std::string& Token, int ExpiresIn, const std::string& Account,
                    const std::string& TokenType, const std::string& Refresh)
{
	// The arguments are pasted in without JSON escaping, so they must hold no quotes or
	// backslashes. Account also makes the display name: "acct-a" becomes "Reed acct-a".
	std::string Text = "{\"access_token\":\"" + Token + "\",\"expires_in\":" + std::to_string(ExpiresIn);
	if (!TokenType.empty())
	{
		Text += ",\"token_type\":\"" + TokenType + "\"";
	}
	Text += ",\"refresh_token\":\"" + Refresh + "\",\"refresh_expires_in\":2592000,\"account_id\":\"" +
	        Account + "\",\"display_name\":\"Reed " + Account + "\",\"audience\":\"character\"}";
	return Text;
}

FScriptedService::FScriptedService(FLoopbackServiceFake& Fake, const std::string& Name) : Owner(&Fake)
{
	Service = &Fake.AddService(Name);
	EXPECT_GT(Service->GetPort(), 0) << Fake.GetError();
}

FScriptedService::~FScriptedService()
{
	{
		// Held requests sleep in Answer, so they are woken first. The lock must be gone before
		// Stop: a woken handler needs the mutex to finish, and the fake's threads could not end
		// while it was kept here.
		std::lock_guard Lock(Mutex);
		bStopping = true;
		Released.notify_all();
	}
	// No handler of this service may run once it is gone: the fake's threads
	// end here (the fake's own destructor stops it again, harmlessly).
	Owner->Stop();
}

void FScriptedService::Set(const std::string& Method, const std::string& Path, FFakeAnswer NewAnswer)
{
	const std::string Key = Method + " " + Path;
	bool bNew = false;
	{
		std::lock_guard Lock(Mutex);
		// The route is registered only for a new method and path. Its handler captures the key,
		// not the answer, so a later Set changes the reply without touching the route.
		bNew = Answers.find(Key) == Answers.end();
		Answers.insert_or_assign(Key, std::move(NewAnswer));
	}
	if (bNew)
	{
		// Registered after the answer is stored, so the first request already finds its entry in
		// Answers.
		Service->On(Method, Path).Handle([this, Key](const FFakeRequest&) { return Answer(Key); });
	}
}

void FScriptedService::Hold(const std::string& Path)
{
	std::lock_guard Lock(Mutex);
	// Held goes by path alone, so it stops every scripted method on that path.
	Held[Path] = true;
}

void FScriptedService::Release(const std::string& Path)
{
	std::lock_guard Lock(Mutex);
	Held[Path] = false;
	// Requests for different paths wait on the same condition, so all are woken and each checks
	// its own path again.
	Released.notify_all();
}

FFakeAnswer FScriptedService::Answer(const std::string& Key)
{
	std::unique_lock Lock(Mutex);
	// The key "PUT /a/b" is cut at its first space, leaving "/a/b".
	const std::string Path = Key.substr(Key.find(' ') + 1);
	// After 20 seconds the request is answered even if nobody released it. The answer is looked up
	// only after the wait, so a Set made while the request is held decides what it gets.
	Released.wait_for(Lock, std::chrono::seconds(20), [&] { return bStopping || !Held[Path]; });
	return Answers.at(Key);
}

std::vector<FFakeRequest> FScriptedService::Requests(const std::string& Path) const
{
	std::vector<FFakeRequest> Out;
	for (const FFakeRequest& Request : Service->GetRequests())
	{
		// Filters by path only; requests of different methods to one path come back together.
		if (Path.empty() || Request.Path == Path)
		{
			Out.push_back(Request);
		}
	}
	return Out;
}

FString FScriptedService::BaseUrl() const
{
	return FHttpTestFrame::ToFString(Service->GetBaseUrl());
}

namespace
{
// The sections whose BaseUrl the host replaces and later restores. A section overwritten in the
// constructor but not listed here would keep the test's address afterwards.
const TCHAR* const Sections[] = {UVandrelAuthClient::ConfigSection, UVandrelCharacterClient::ConfigSection};
}

FAccountHost::FAccountHost(const FString& AuthUrl, const FString& CharacterUrl, bool bLocalPlayer)
{
	// Set before the clients exist, so they never see the real clock.
	FPlatformTime::SetTestClock(1000.0);
	for (const TCHAR* Section : Sections)
	{
		FString Old;
		// Remembers whether the key existed at all, since an absent key and an empty value are
		// restored differently.
		const bool bHad = GConfig->GetString(Section, TEXT("BaseUrl"), Old, GGameIni);
		Saved.Add(Section, TPair<bool, FString>(bHad, Old));
	}
	GConfig->SetString(UVandrelAuthClient::ConfigSection, TEXT("BaseUrl"), AuthUrl, GGameIni);
	GConfig->SetString(UVandrelCharacterClient::ConfigSection, TEXT("BaseUrl"), CharacterUrl, GGameIni);
	// The character client's address is a config property: its class default
	// object is given the test's value, as the engine does at load.
	UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	GEngine = NewObject<UEngine>();
	GameInstance = NewObject<UGameInstance>();
	// Init creates the subsystems, so both addresses have to be in place by now.
	GameInstance->Init();
	if (bLocalPlayer)
	{
		FString Error;
		GameInstance->CreateLocalPlayer(0, Error, false);
	}
	Auth = GameInstance->GetSubsystem<UVandrelAuthClient>();
	Characters = GameInstance->GetSubsystem<UVandrelCharacterClient>();
	// It has no address of its own above: it uses the character client's.
	Appearance = GameInstance->GetSubsystem<UVandrelAppearanceClient>();
	EXPECT_NE(Auth, nullptr);
	EXPECT_NE(Characters, nullptr);
	EXPECT_NE(Appearance, nullptr);
	Listener = NewObject<UVandrelAccountListener>();
	// Listening starts after Init, so a broadcast made during Init is not recorded.
	Listener->Listen(GameInstance);
}

FAccountHost::~FAccountHost()
{
	GameInstance->Shutdown();
	GameInstance->ConditionalBeginDestroy();
	Listener->ConditionalBeginDestroy();
	GEngine->ConditionalBeginDestroy();
	GEngine = nullptr;
	for (const TPair<FString, TPair<bool, FString>>& Each : Saved)
	{
		if (Each.Value.Key)
		{
			GConfig->SetString(*Each.Key, TEXT("BaseUrl"), Each.Value.Value, GGameIni);
		}
		else
		{
			// An absent key is first written as empty and removed only after the reload below.
			// Reloading takes values from keys that are present, so removing it at once would
			// leave the test's address in the class default object.
			GConfig->SetString(*Each.Key, TEXT("BaseUrl"), FString(), GGameIni);
		}
	}
	UVandrelCharacterClient::StaticClass()->GetDefaultObject()->ReloadConfig();
	for (const TPair<FString, TPair<bool, FString>>& Each : Saved)
	{
		if (!Each.Value.Key)
		{
			GConfig->RemoveKey(*Each.Key, TEXT("BaseUrl"), GGameIni);
		}
	}
	FPlatformTime::ClearTestClock();
}

bool FAccountHost::SignIn(const FString& Email, const FString& Password)
{
	Auth->LogInAsPlayer(Email, Password);
	// False both when the wait runs out and when the login ended without a session.
	return FHttpTestFrame::TickUntil([this] { return !Auth->IsBusy(EVandrelAuthOperation::PlayerLogin); }) &&
	       Auth->IsAuthenticated();
}

void FAccountHost::AdvanceAndTick(double Seconds)
{
	// The clock moves first, so ticker callbacks already see the new time. AdvanceAndTick(60) on a
	// fresh host moves it from 1000 to 1060 and fires one tick of 60 seconds, not sixty small
	// ones.
	FPlatformTime::AdvanceTestClock(Seconds);
	FTSTicker::GetCoreTicker().Tick(static_cast<float>(Seconds));
}

bool WaitForEvents(const UVandrelAccountListener& Listener, int32 Count)
{
	// Count is a total since the host was built, so callers add to the number they read before
	// acting.
	return FHttpTestFrame::TickUntil([&Listener, Count] { return Listener.Events.Num() >= Count; });
}
} // namespace VandrelAccountTest
