/*
 * Gives the patcher tests a release bucket on a local HTTP server, a game instance whose project
 * folder is a scratch folder, and a listener that records what the patcher announces. A test
 * publishes chunks, builds a host on the bucket's URL, types console commands and ticks frames
 * until the patcher is idle, then compares the log, the recorded changes and the requests the
 * server saw. The bucket's objects are shared between the test and the server's handlers and are
 * guarded by a mutex. The configuration and project folder are process-wide, so the host saves
 * them, changes them before the game starts and restores them at the end. Two small helpers hold
 * back background tasks and count frames.
 */
#include "VandrelPatcherTestSupport.h"

#include "Async/Async.h"
#include "Containers/Ticker.h"
#include "FakeCertificateAuthority.h"
#include "HAL/IConsoleManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "UObject/ClassBuilder.h"
#include "VandrelSha256.h"

// Dynamic delegates call their handlers by name, so both handlers are registered here under the
// names that Listen binds.
IMPLEMENT_VANDREL_CLASS(UVandrelPatchListener, VandrelNetTests)
{
	Class.Function(TEXT("HandleStateChanged"), &UVandrelPatchListener::HandleStateChanged)
	    .Function(TEXT("HandleProgress"), &UVandrelPatchListener::HandleProgress);
}

// InPatcher must not be null. The pointer is kept so that HandleStateChanged can ask it a question
// later; the host clears it when the game shuts down.
void UVandrelPatchListener::Listen(UVandrelPatcher* InPatcher)
{
	Patcher = InPatcher;
	Patcher->OnPatchStateChanged.AddDynamic(this, &UVandrelPatchListener::HandleStateChanged);
	Patcher->OnPatchProgress.AddDynamic(this, &UVandrelPatchListener::HandleProgress);
}

void UVandrelPatchListener::HandleStateChanged(EVandrelPatchState State, const FString& Reason)
{
	// Busy is sampled during the broadcast, not afterwards. That lets a test see whether the
	// patcher dropped its flag before or after telling its listeners.
	Changes.Add(FChange{State, Reason, Patcher != nullptr && Patcher->IsBusy()});
}

void UVandrelPatchListener::HandleProgress(const FString& ObjectName, int64 ObjectBytesReceived,
                                           int64 ObjectBytesTotal, int64 PlanBytesRemaining)
{
	Progress.Add(FProgress{ObjectName, ObjectBytesReceived, ObjectBytesTotal, PlanBytesRemaining});
}

namespace VandrelPatcherTest
{
std::string HexSha256(const std::string& Bytes)
{
	return VandrelSha256::HexDigest(reinterpret_cast<const uint8*>(Bytes.data()),
	                                static_cast<int64>(Bytes.size()))
	    .ToUtf8();
}

// Builds a line as the capture stores it. "Warning" gives "LogVandrelNet: Warning: text"; an empty
// verbosity gives "LogVandrelNet: text", the form of an ordinary log line.
FString NetLine(const TCHAR* Verbosity, const FString& Text)
{
	const FString Level(Verbosity);
	return TEXT("LogVandrelNet: ") + (Level.IsEmpty() ? FString() : Level + TEXT(": ")) + Text;
}

FReleaseBucket::FReleaseBucket()
{
	// The server object owns the service; this is a pointer into it.
	Service = &Fake.AddService("bucket");
	EXPECT_GT(Service->GetPort(), 0) << Fake.GetError();
	Route();
}

FReleaseBucket::FReleaseBucket(const FFakeCertificateAuthority& Authority)
{
	Service = &Fake.AddHttpsService("bucket", Authority);
	EXPECT_GT(Service->GetPort(), 0) << Fake.GetError();
	Route();
}

void FReleaseBucket::Route()
{
	// Every depth of path, each answered from the published objects.
	std::string Pattern;
	// Six patterns, from "/{}" to six segments. A chunk key such as client/chunks/2026.03.1/a.pak
	// has four; a path with seven would not reach Serve. The handlers hold this, so the bucket
	// must stay where it was built.
	for (int Depth = 0; Depth < 6; ++Depth)
	{
		Pattern += "/{}";
		Service->On("GET", Pattern).Handle([this](const FFakeRequest& Request) { return Serve(Request); });
	}
}

FFakeAnswer FReleaseBucket::Serve(const FFakeRequest& Request)
{
	// Held for the whole lookup, because a test may replace or remove objects while a request is
	// being answered. The answer is returned by value and does not point into the map.
	std::lock_guard Lock(Mutex);
	// Request paths start with a slash and the stored keys do not.
	const auto Found = Objects.find(Request.Path.substr(1));
	if (Found == Objects.end())
	{
		return FFakeAnswer::Json(404, R"({"detail":"no such key"})");
	}
	const FObject& Object = Found->second;
	// A fixed answer wins over everything below, including a Range header, so a slow or dropped
	// answer is sent the same way to a resuming client.
	if (Object.Answer.has_value())
	{
		return *Object.Answer;
	}
	const std::string Range = Request.Header("Range");
	// rfind with position 0 tests for a prefix. For "bytes=40-" the text after it is "40-", and
	// stoull stops at the dash and gives 40. The form has to begin with a number; a suffix range
	// such as "bytes=-5" is not handled.
	if (Object.bHonoursRange && Range.rfind("bytes=", 0) == 0)
	{
		// The server library cuts a 206's body to the range and names it in
		// Content-Range; only a range past the end is refused here.
		if (std::stoull(Range.substr(6)) >= Object.Bytes.size())
		{
			return FFakeAnswer::Json(416, R"({"detail":"range not satisfiable"})");
		}
		return FFakeAnswer::Text(206, Object.Bytes, "application/octet-stream");
	}
	if (!Object.bHonoursRange && !Range.empty())
	{
		// Sent chunked, the library leaves the body whole: a 200 with every
		// byte, as a server that does not know ranges answers.
		FFakeAnswer Whole = FFakeAnswer::Slow(200, Object.Bytes, 1, 0.0);
		Whole.ContentType = "application/octet-stream";
		return Whole;
	}
	return FFakeAnswer::Text(200, Object.Bytes, "application/octet-stream");
}

FString FReleaseBucket::BaseUrl() const
{
	return Utf(Service->GetBaseUrl());
}

// Names are put in as they are, without JSON escaping, so they must not contain quotes or
// backslashes. The sizes and digests come from the bytes themselves, and an empty list gives an
// empty array.
std::string FReleaseBucket::ManifestJson(const std::string& ManifestVersion,
                                         const std::vector<FChunk>& Chunks)
{
	std::string Json = "{\"version\": \"" + ManifestVersion + "\", \"chunks\": [";
	for (size_t Index = 0; Index < Chunks.size(); ++Index)
	{
		Json += (Index ? ", " : "") + std::string("{\"name\": \"") + Chunks[Index].Name +
		        "\", \"bytes\": " + std::to_string(Chunks[Index].Bytes.size()) + ", \"sha256\": \"" +
		        HexSha256(Chunks[Index].Bytes) + "\"}";
	}
	return Json + "]}";
}

// Writes the channel pointer, the manifest it names and one object per chunk. The version is the
// same for each call, so publishing again replaces the manifest, even for another channel, while
// chunks from an earlier call that are not in the new list stay.
void FReleaseBucket::Publish(const std::vector<FChunk>& Chunks, const std::string& Release,
                             int64 WholeArchiveBytes, const std::string& Channel)
{
	std::string Pointer = std::string("{\"pointer_schema\": 1, \"version\": \"") + Version +
	                      "\", \"manifest\": \"client/manifests/" + Version + ".json\"";
	if (!Release.empty())
	{
		Pointer += ", \"release\": \"" + Release + "\", \"published_utc\": \"2026-03-14T09:00:00Z\"";
	}
	// With 0 the pointer names no archive. Otherwise it names one that is not stored here, with a
	// digest taken from the word "archive", so a request for it gets a 404 unless a test adds the
	// object.
	if (WholeArchiveBytes > 0)
	{
		Pointer += std::string(", \"archive\": \"client/archives/") + Version + ".zip\", \"sha256\": \"" +
		           HexSha256("archive") + "\", \"bytes\": " + std::to_string(WholeArchiveBytes);
	}
	Pointer += "}";
	SetObject("client/channels/" + Channel + ".json", Pointer);
	SetObject(std::string("client/manifests/") + Version + ".json", ManifestJson(Version, Chunks));
	for (const FChunk& Chunk : Chunks)
	{
		SetObject(ChunkKey(Chunk.Name), Chunk.Bytes);
	}
}

void FReleaseBucket::SetObject(const std::string& Path, const std::string& Bytes, bool bHonoursRange)
{
	std::lock_guard Lock(Mutex);
	// The whole entry is replaced, so a fixed answer set earlier for this path goes away as well.
	Objects[Path] = FObject{Bytes, bHonoursRange, std::nullopt};
}

void FReleaseBucket::SetAnswer(const std::string& Path, const FFakeAnswer& Answer)
{
	std::lock_guard Lock(Mutex);
	Objects[Path] = FObject{std::string(), true, Answer};
}

void FReleaseBucket::Remove(const std::string& Path)
{
	std::lock_guard Lock(Mutex);
	Objects.erase(Path);
}

std::vector<FFakeRequest> FReleaseBucket::Requests() const
{
	return Service->GetRequests();
}

std::vector<std::string> FReleaseBucket::Paths() const
{
	std::vector<std::string> Out;
	for (const FFakeRequest& Request : Requests())
	{
		Out.push_back(Request.Path);
	}
	return Out;
}

// Compares with the path as requested, so it needs the leading slash that SetObject's keys leave
// out.
size_t FReleaseBucket::Count(const std::string& Path) const
{
	size_t Found = 0;
	for (const std::string& Each : Paths())
	{
		Found += Each == Path ? 1 : 0;
	}
	return Found;
}

namespace
{
// The settings that the host saves and restores. A test that changes another key has to put it
// back itself.
const TCHAR* const SettingKeys[] = {TEXT("BaseUrl"), TEXT("Channel"), TEXT("ChunkKeyFormat"),
                                    TEXT("InstalledManifestPath")};
}

FPatcherHost::FPatcherHost(const FString& BaseUrl, const FString& Channel, const FString& ChunkKeyFormat)
{
	// The configuration is read from the source tree before the project folder
	// moves to the scratch folder.
	for (const TCHAR* Key : SettingKeys)
	{
		FString Old;
		// An unset value records that the key was absent, which differs from an empty one: the
		// destructor then removes the key instead of writing an empty string.
		OldSettings.Add(Key, GConfig->GetString(UVandrelPatcher::ConfigSection, Key, Old, GGameIni)
		                         ? TOptional<FString>(Old)
		                         : TOptional<FString>());
	}
	const auto Set = [](const TCHAR* Key, const FString& Value)
	{
		if (Value.IsEmpty())
		{
			GConfig->RemoveKey(UVandrelPatcher::ConfigSection, Key, GGameIni);
		}
		else
		{
			GConfig->SetString(UVandrelPatcher::ConfigSection, Key, Value, GGameIni);
		}
	};
	Set(TEXT("BaseUrl"), BaseUrl);
	Set(TEXT("Channel"), Channel);
	Set(TEXT("ChunkKeyFormat"), ChunkKeyFormat);
	Set(TEXT("InstalledManifestPath"), FString());
	// Has to come before Init, so that the patcher finds its folders under the scratch folder and
	// not in the source tree.
	FPaths::SetProjectDir(FVandrelScratchFolder::ToFString(Folder.Path()));

	GameInstance = NewObject<UGameInstance>();
	GameInstance->Init();
	Patcher = GameInstance->GetSubsystem<UVandrelPatcher>();
	EXPECT_NE(Patcher, nullptr);
	Listener = NewObject<UVandrelPatchListener>();
	// The listener is attached after Init, so changes announced during start-up are not recorded.
	if (Patcher != nullptr)
	{
		Listener->Listen(Patcher);
	}
}

FPatcherHost::~FPatcherHost()
{
	// The game goes first, while the configuration and project folder are still the test's own.
	// Shutdown also writes to the listener, so the listener is let go after it.
	Shutdown();
	Listener->ConditionalBeginDestroy();
	for (const TPair<FString, TOptional<FString>>& Setting : OldSettings)
	{
		if (Setting.Value.IsSet())
		{
			GConfig->SetString(UVandrelPatcher::ConfigSection, *Setting.Key, Setting.Value.GetValue(),
			                   GGameIni);
		}
		else
		{
			GConfig->RemoveKey(UVandrelPatcher::ConfigSection, *Setting.Key, GGameIni);
		}
	}
	FPaths::ResetProjectDir();
}

// May be called more than once: the null game instance marks the work as done. The listener's copy
// of the patcher is cleared too, since it would otherwise dangle.
void FPatcherHost::Shutdown()
{
	if (GameInstance != nullptr)
	{
		GameInstance->Shutdown();
		GameInstance->ConditionalBeginDestroy();
		GameInstance = nullptr;
		Patcher = nullptr;
		Listener->Patcher = nullptr;
	}
}

// Overwrites files of the same name and leaves others in place, so installing a shorter list does
// not remove the rest.
void FPatcherHost::Install(const std::vector<FChunk>& Chunks) const
{
	std::filesystem::create_directories(PakFolder());
	for (const FChunk& Chunk : Chunks)
	{
		Folder.Write("Content/Paks/" + Chunk.Name, Chunk.Bytes);
	}
}

void FPatcherHost::Record(const std::string& RecordVersion, const std::vector<FChunk>& Chunks) const
{
	std::string Text = "{\n  \"version\": \"" + RecordVersion + "\",\n  \"chunks\": [\n";
	for (size_t Index = 0; Index < Chunks.size(); ++Index)
	{
		// The last entry ends without a comma, which JSON does not allow there; with two chunks
		// the first ends in a comma and the second does not.
		Text += "    {\"name\": \"" + Chunks[Index].Name +
		        "\", \"bytes\": " + std::to_string(Chunks[Index].Bytes.size()) + ", \"sha256\": \"" +
		        HexSha256(Chunks[Index].Bytes) + (Index + 1 < Chunks.size() ? "\"},\n" : "\"}\n");
	}
	Folder.Write("Vandrel-Client.json", Text + "  ]\n}\n");
}

void FPatcherHost::Console(const TCHAR* Line)
{
	// Expects that the console knew the command. A command that runs and refuses its arguments
	// passes as well, so the refusal has to be read from the log.
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(Line, *GLog, nullptr))
	    << FString(Line).ToUtf8();
}

bool FPatcherHost::WaitUntilIdle() const
{
	// Without a patcher the condition is never met, so after Shutdown this reports failure instead
	// of reading a null pointer.
	return FHttpTestFrame::TickUntil([this] { return Patcher != nullptr && !Patcher->IsBusy(); });
}

bool FPatcherHost::WaitForState(EVandrelPatchState State) const
{
	return FHttpTestFrame::TickUntil([this, State]
	                                 { return Patcher != nullptr && Patcher->GetState() == State; });
}

FPoolGate::FPoolGate() : Released(Release.get_future().share())
{
	// Eight tasks that block until Open, so a pool of up to eight workers has none left for the
	// patcher's background work. Each captures its own copy of the shared future and needs nothing
	// from the gate while it waits.
	for (int Worker = 0; Worker < 8; ++Worker)
	{
		AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask, [Wait = Released] { Wait.wait(); });
	}
}

void FPoolGate::Open()
{
	// A promise can be fulfilled once; a second set_value would throw, so the flag makes repeated
	// calls harmless.
	if (!bOpen)
	{
		bOpen = true;
		Release.set_value();
	}
}

FFrameCounter::FFrameCounter()
{
	Handle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda(
	    [this](float)
	    {
		    ++Count;
		    // Returning true keeps the ticker registered; false would end the count after one
		    // frame.
		    return true;
	    }));
}

FFrameCounter::~FFrameCounter()
{
	// The ticker's lambda holds this, so it has to be removed before the counter goes away.
	FTSTicker::RemoveTicker(Handle);
}
} // namespace VandrelPatcherTest
