/*
 * Builds the surroundings a content client test runs in and takes them down again. The service
 * fake comes first, because its base URL goes into the configuration before the host starts a game
 * instance and hooks the listener to its client. The refresh helpers then tick frames until the
 * client's in-flight flag drops, while the fake's handlers copy the current answer under a mutex.
 * Flavour and configuration are shared by the whole process, so the host puts them back when it
 * ends.
 */
#include "VandrelContentClientTestSupport.h"

#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"

#include <fstream>
#include <sstream>

IMPLEMENT_VANDREL_CLASS(UVandrelContentListener, VandrelNetTests)
{
	// Dynamic delegates reach their handlers by function name, so a handler bound in Listen has to
	// be registered here under its own name.
	Class.Function(TEXT("HandleContentReady"), &UVandrelContentListener::HandleContentReady)
	    .Function(TEXT("HandleServiceStateChanged"), &UVandrelContentListener::HandleServiceStateChanged)
	    .Function(TEXT("HandleCatalogueChanged"), &UVandrelContentListener::HandleCatalogueChanged);
}

// Broadcasts sent before this call are not recorded. The host calls it after the game instance's
// Init.
void UVandrelContentListener::Listen(UVandrelContentClient* Client)
{
	Client->OnContentReady.AddDynamic(this, &UVandrelContentListener::HandleContentReady);
	Client->OnServiceStateChanged.AddDynamic(this, &UVandrelContentListener::HandleServiceStateChanged);
	Client->OnCatalogueChanged.AddDynamic(this, &UVandrelContentListener::HandleCatalogueChanged);
}

void UVandrelContentListener::HandleContentReady(int32 ContentVersion)
{
	// Recorded before OnReady runs, so events caused by the hook land behind the one that
	// triggered it.
	Events.Add(FString::Printf(TEXT("ready %d"), ContentVersion));
	if (OnReady)
	{
		OnReady(ContentVersion);
	}
}

void UVandrelContentListener::HandleServiceStateChanged(EVandrelServiceState State)
{
	Events.Add(TEXT("state ") + LexToString(State));
}

void UVandrelContentListener::HandleCatalogueChanged(EVandrelServiceState State)
{
	Events.Add(TEXT("catalogue ") + LexToString(State));
}

namespace VandrelContentClientTest
{
std::string FixtureText(const char* FileName)
{
	std::ifstream Stream(std::string(VANDREL_NET_FIXTURE_DIR) + "/" + FileName);
	std::stringstream Text;
	Text << Stream.rdbuf();
	// A missing file yields empty text, which would otherwise surface later as a puzzling parse
	// failure. EXPECT is used because ASSERT cannot return from a function with a result.
	EXPECT_FALSE(Text.str().empty()) << FileName;
	return Text.str();
}

std::string FixtureBundle(int32 Version)
{
	std::string Text = FixtureText("content_bundle_v89.json");
	// The match is literal, including the space, and only the first occurrence is replaced. With
	// Version 4 it becomes "version": 4.
	const std::string Mark = "\"version\": 89";
	const size_t At = Text.find(Mark);
	EXPECT_NE(At, std::string::npos);
	if (At != std::string::npos)
	{
		Text.replace(At, Mark.size(), "\"version\": " + std::to_string(Version));
	}
	return Text;
}

FContentServiceFake::FContentServiceFake()
{
	Service = &Fake.AddService("content");
	EXPECT_GT(Service->GetPort(), 0) << Fake.GetError();
	// The version answer says 0 while the bundle says 89, so a test that sets nothing can tell
	// which of the two a number came from.
	Version = FFakeAnswer::Json(200, R"({"version":0,"ecosystem_tick":0})");
	Bundle = FFakeAnswer::Json(200, FixtureBundle(89));
	Creation = FFakeAnswer::Json(200, FixtureText("content_creation_v91.json"));
	// The slot is read when a request arrives, so a later setter changes the next answer without
	// registering the route again.
	Service->On("GET", "/content/version").Handle([this](const FFakeRequest&) { return Take(Version); });
	Service->On("GET", "/content/bundle").Handle([this](const FFakeRequest&) { return Take(Bundle); });
	Service->On("GET", "/content/creation").Handle([this](const FFakeRequest&) { return Take(Creation); });
}

// The slot comes in by reference so that the copy is made while the lock is held, not before.
FFakeAnswer FContentServiceFake::Take(const FFakeAnswer& Slot) const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Slot;
}

void FContentServiceFake::SetVersion(FFakeAnswer Answer)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Version = std::move(Answer);
}

void FContentServiceFake::SetVersion(int32 NewVersion, int64 Tick)
{
	// Leaves the locking to the other overload; std::mutex is not recursive, so holding it here
	// would deadlock.
	SetVersion(FFakeAnswer::Json(200, "{\"version\":" + std::to_string(NewVersion) +
	                                      ",\"ecosystem_tick\":" + std::to_string(Tick) + "}"));
}

void FContentServiceFake::SetBundle(FFakeAnswer Answer)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Bundle = std::move(Answer);
}

void FContentServiceFake::SetCreation(FFakeAnswer Answer)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Creation = std::move(Answer);
}

FString FContentServiceFake::BaseUrl() const
{
	return FHttpTestFrame::ToFString(Service->GetBaseUrl());
}

std::vector<std::string> FContentServiceFake::Paths() const
{
	std::vector<std::string> Out;
	for (const FFakeRequest& Request : Service->GetRequests())
	{
		Out.push_back(Request.Path);
	}
	return Out;
}

// Counts exact path matches since the fake was created, so tests compare running totals.
size_t FContentServiceFake::Count(const std::string& Path) const
{
	size_t Found = 0;
	for (const std::string& Each : Paths())
	{
		Found += Each == Path ? 1 : 0;
	}
	return Found;
}

FContentClientHost::FContentClientHost(EProcessFlavour Flavour, const FString& BaseUrl,
                                       const TCHAR* RefreshSeconds)
{
	// Flavour and configuration have to be in place before Init, since the client starts from
	// them.
	SetProcessFlavour(Flavour);
	// Whether the key existed is kept apart from its value, so that the destructor can remove a
	// key that was not there instead of leaving an empty one.
	bHadBaseUrl =
	    GConfig->GetString(UVandrelContentClient::ConfigSection, TEXT("BaseUrl"), OldBaseUrl, GGameIni);
	bHadRefreshSeconds = GConfig->GetString(UVandrelContentClient::ConfigSection, TEXT("RefreshSeconds"),
	                                        OldRefreshSeconds, GGameIni);
	GConfig->SetString(UVandrelContentClient::ConfigSection, TEXT("BaseUrl"), BaseUrl, GGameIni);
	if (RefreshSeconds != nullptr)
	{
		GConfig->SetString(UVandrelContentClient::ConfigSection, TEXT("RefreshSeconds"), RefreshSeconds,
		                   GGameIni);
	}
	GameInstance = NewObject<UGameInstance>();
	GameInstance->Init();
	Client = GameInstance->GetSubsystem<UVandrelContentClient>();
	EXPECT_NE(Client, nullptr);
	Listener = NewObject<UVandrelContentListener>();
	if (Client != nullptr)
	{
		Listener->Listen(Client);
	}
}

FContentClientHost::~FContentClientHost()
{
	// The client goes first, so it cannot broadcast to a listener that has been destroyed.
	Shutdown();
	Listener->ConditionalBeginDestroy();
	// The shipped configuration is put back as it was for the tests that read it.
	const auto Restore = [](const TCHAR* Key, bool bHad, const FString& Old)
	{
		if (bHad)
		{
			GConfig->SetString(UVandrelContentClient::ConfigSection, Key, Old, GGameIni);
		}
		else
		{
			GConfig->RemoveKey(UVandrelContentClient::ConfigSection, Key, GGameIni);
		}
	};
	Restore(TEXT("BaseUrl"), bHadBaseUrl, OldBaseUrl);
	Restore(TEXT("RefreshSeconds"), bHadRefreshSeconds, OldRefreshSeconds);
	SetProcessFlavour(EProcessFlavour::Development);
}

void FContentClientHost::Shutdown()
{
	// A test may call this early; the destructor's second call then finds null and does nothing.
	if (GameInstance != nullptr)
	{
		GameInstance->Shutdown();
		GameInstance->ConditionalBeginDestroy();
		GameInstance = nullptr;
		Client = nullptr;
	}
}

bool RefreshAndWait(UVandrelContentClient& Client)
{
	// If an exchange is already out, Refresh is ignored and the wait covers that exchange. The
	// flag stays up through the bundle fetch, so new content can be checked on return.
	Client.Refresh();
	return FHttpTestFrame::TickUntil([&Client] { return !Client.IsVersionInFlight(); });
}

bool RefreshCatalogueAndWait(UVandrelContentClient& Client)
{
	Client.RefreshCatalogue();
	return FHttpTestFrame::TickUntil([&Client] { return !Client.IsCatalogueInFlight(); });
}

int32 CountNet(const FOutputDeviceCapture& Capture, ELogVerbosity::Type Verbosity, const FString& Text)
{
	int32 Count = 0;
	for (const FCapturedLogLine& Line : Capture.GetEntries())
	{
		// Verbosity must match exactly, so a warning is not counted when Log is asked for.
		if (Line.Category == FName(TEXT("LogVandrelNet")) && Line.Verbosity == Verbosity &&
		    Line.Message.Contains(Text))
		{
			++Count;
		}
	}
	return Count;
}
} // namespace VandrelContentClientTest
