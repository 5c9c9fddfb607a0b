/*
 * Starts the engine, runs its frames and takes it down again. GuardedMain leads through PreInit,
 * Init, Run and Exit: PreInit opens the configuration and the log that the later steps use, and
 * Init creates the engine, world context and game instance that Exit takes apart. A separate
 * thread waits for SIGINT and SIGTERM and leaves the number in GExitSignal, which the loop looks
 * at between frames together with the engine's own exit request. The static helpers turn the
 * command line and configuration into a URL, a port, log levels and a frame length without needing
 * a FEngineLaunch object.
 */
#include "LaunchEngineLoop.h"

#include "Async/ParallelFor.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "Framework/Application/DesktopWindow.h"
#include "Framework/Application/SlateApplication.h"
#include "GameMapsSettings.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "Logging/LogVerbosity.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Misc/EngineFlavour.h"
#include "Misc/OutputDeviceConsole.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/SViewport.h"

#include <pthread.h>

#include <atomic>
#include <csignal>

DEFINE_LOG_CATEGORY_STATIC(LogInit, Log, All);
DEFINE_LOG_CATEGORY_STATIC(LogExit, Log, All);

namespace
{
// Written by the exit-signal listener's thread, read by the loop.
std::atomic<int> GExitSignal{0};

const TCHAR* NetModeName(ENetMode Mode)
{
	switch (Mode)
	{
	case NM_Standalone:
		return TEXT("standalone");
	case NM_DedicatedServer:
		return TEXT("dedicated server");
	case NM_ListenServer:
		return TEXT("listen server");
	case NM_Client:
		return TEXT("client");
	default:
		return TEXT("unknown");
	}
}

const TCHAR* SignalName(int Signal)
{
	return Signal == SIGTERM ? TEXT("SIGTERM") : Signal == SIGINT ? TEXT("SIGINT") : TEXT("a signal");
}
} // namespace

FEngineLaunch::FEngineLaunch(FLaunchOptions InOptions) : Options(std::move(InOptions)) {}

FEngineLaunch::~FEngineLaunch()
{
	// Covers a caller that returns early, as GuardedMain does when PreInit fails. After an
	// explicit Exit this does nothing.
	Exit();
}

void FEngineLaunch::RequestExitFromSignal(int Signal)
{
	// Zero stands for "no signal yet", and real signal numbers start at 1. A second signal
	// overwrites the first, so the log names the latest one.
	GExitSignal.store(Signal);
}

bool FEngineLaunch::ShouldExit()
{
	// Both sources are needed: a signal is not passed on to the engine until LogShutdownReason
	// runs, after the loop has ended.
	return GExitSignal.load() != 0 || IsEngineExitRequested();
}

FString FEngineLaunch::GetStartupURL(const TCHAR* CommandLine, EProcessFlavour Flavour)
{
	FString URL;
	const TCHAR* Stream = CommandLine != nullptr ? CommandLine : TEXT("");
	FString Token;
	while (FParse::Token(Stream, Token, false))
	{
		// "-log /Game/Maps/Arena?Name=Ulla" skips the switch and yields the second word. Words
		// after the first match are not looked at.
		if (!Token.IsEmpty() && Token[0] != TEXT('-'))
		{
			URL = Token;
			break;
		}
	}
	const bool bHostSwitch = FParse::Param(CommandLine, TEXT("server"));
	// The Contains check keeps "Arena?listen -server" from getting the option twice. Without a map
	// the result is just "?listen", which Init appends to the default map's name. A dedicated
	// server leaves the URL alone.
	if (Flavour == EProcessFlavour::Development && bHostSwitch && !URL.Contains(TEXT("?listen")))
	{
		URL += TEXT("?listen");
	}
	if (Flavour == EProcessFlavour::Client && URL.Contains(TEXT("?listen")))
	{
		UE_LOG(LogInit, Warning, TEXT("the game client never hosts a game; '?listen' is left out of %s"),
		       *URL);
		// Only the option itself goes: "Arena?listen?x=1" becomes "Arena?x=1".
		URL.ReplaceInline(TEXT("?listen"), TEXT(""));
	}
	return URL;
}

bool FEngineLaunch::GetListenPort(const TCHAR* CommandLine, int32& OutPort, FString& Error)
{
	FString Text;
	// The dash is part of the search text, so "-ListenPort=9000" does not count as this switch.
	// OutPort stays untouched when the answer is false.
	if (CommandLine == nullptr || !FParse::Value(CommandLine, TEXT("-Port="), Text))
	{
		return false;
	}
	// Digits only: "-Port=77x7" must not quietly listen on 77.
	bool bDigits = !Text.IsEmpty() && Text.Len() <= 5;
	// At most five characters are added up, so the sum cannot overflow; a value such as 99999 is
	// caught by the range check after the loop.
	int32 Port = 0;
	for (int32 Index = 0; bDigits && Index < Text.Len(); ++Index)
	{
		const TCHAR Char = Text[Index];
		bDigits = Char >= TEXT('0') && Char <= TEXT('9');
		// A character that is no digit is still added in, but bDigits then ends the loop and the
		// sum is thrown away.
		Port = Port * 10 + (Char - TEXT('0'));
	}
	if (!bDigits || Port > 65535)
	{
		Error =
		    FString::Printf(TEXT("-Port=%s is not a port from 0 to 65535 (0 takes any free port)"), *Text);
		// The answer is true with -1 so that the caller can tell a bad value from a missing switch
		// and refuse to start, instead of listening on the default port.
		OutPort = -1;
		return true;
	}
	OutPort = Port;
	return true;
}

void FEngineLaunch::ApplyLogCommands(const TCHAR* CommandLine)
{
	// Every -LogCmds= counts, in order, so a wrapper's own categories and the
	// ones its caller adds both take effect; a category named twice keeps the later.
	static const TCHAR* const Switch = TEXT("-LogCmds=");
	TArray<FString> Entries;
	// Each search starts just past the previous match, so every switch is found in turn. Stristr
	// ignores case, so "-logcmds=" counts as well.
	for (const TCHAR* At = CommandLine != nullptr ? FCString::Stristr(CommandLine, Switch) : nullptr;
	     At != nullptr; At = FCString::Stristr(At + FCString::Strlen(Switch), Switch))
	{
		FString Commands;
		// The false keeps the value from ending at a comma; otherwise "A Verbose, B Error" would
		// deliver its first entry alone.
		if (FParse::Value(At, Switch, Commands, false))
		{
			TArray<FString> Some;
			Commands.ParseIntoArray(Some, TEXT(","), true);
			Entries.Append(Some);
		}
	}
	for (const FString& Entry : Entries)
	{
		TArray<FString> Words;
		// Splitting at commas leaves a space before the second entry, hence the trim. Empty pieces
		// are dropped, so several spaces between the two words do no harm.
		Entry.TrimStartAndEnd().ParseIntoArray(Words, TEXT(" "), true);
		FLogCategoryBase* Category = Words.Num() == 2 ? FLogCategoryBase::Find(FName(*Words[0])) : nullptr;
		const ELogVerbosity::Type Verbosity =
		    Words.Num() == 2 ? ParseLogVerbosityFromString(*Words[1]) : ELogVerbosity::NoLogging;
		// NoLogging doubles as the mark for an entry that was not understood, so one that parses
		// to NoLogging is refused too. A refused entry does not stop those after it.
		if (Category == nullptr || Verbosity == ELogVerbosity::NoLogging)
		{
			UE_LOG(LogInit, Warning,
			       TEXT("-LogCmds: '%s' is not '<category> <verbosity>' of a known category; it is left out"),
			       *Entry.TrimStartAndEnd());
			continue;
		}
		Category->SetVerbosity(Verbosity);
	}
}

double FEngineLaunch::GetFrameSeconds(EProcessFlavour Flavour, bool& bOutFixed)
{
	bOutFixed = false;
	bool bUseFixed = false;
	float Fixed = 0.0f;
	// The order matters: FixedFrameRate is read only once bUseFixedFrameRate has been found and is
	// true.
	if (GConfig->GetBool(TEXT("/Script/Engine.Engine"), TEXT("bUseFixedFrameRate"), bUseFixed, GEngineIni) &&
	    bUseFixed &&
	    GConfig->GetFloat(TEXT("/Script/Engine.Engine"), TEXT("FixedFrameRate"), Fixed, GEngineIni))
	{
		// A fixed rate out of range falls through to the ordinary rate with bOutFixed still false.
		// A server configured with -5 therefore gets 1/30 s and measured frames.
		if (Fixed > 0.0f && Fixed <= 1000.0f)
		{
			bOutFixed = true;
			return 1.0 / Fixed;
		}
		UE_LOG(LogInit, Warning, TEXT("FixedFrameRate %g is not a rate between 0 and 1000; it is not used"),
		       Fixed);
	}
	// The default stands unless a usable rate is configured. Zero does not mean unlimited: it is
	// reported and the default of 30 or 60 is kept.
	float Rate = Flavour == EProcessFlavour::DedicatedServer ? 30.0f : 60.0f;
	float Configured = 0.0f;
	const bool bFound = Flavour == EProcessFlavour::DedicatedServer
	                        ? GConfig->GetFloat(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"),
	                                            TEXT("NetServerMaxTickRate"), Configured, GEngineIni)
	                        : GConfig->GetFloat(TEXT("/Script/Engine.Engine"), TEXT("FrameRateLimit"),
	                                            Configured, GEngineIni);
	if (bFound)
	{
		if (Configured > 0.0f && Configured <= 1000.0f)
		{
			Rate = Configured;
		}
		else
		{
			UE_LOG(LogInit, Warning, TEXT("tick rate %g is not a rate between 0 and 1000; %g is used"),
			       Configured, Rate);
		}
	}
	// Rate is above zero on every path to here, so the division is defined.
	return 1.0 / Rate;
}

bool FEngineLaunch::PreInit(const TCHAR* CommandLine)
{
	SetProcessFlavour(Options.Flavour);
	FCommandLine::Set(CommandLine != nullptr ? CommandLine : TEXT(""));
	FConfigCacheIni::InitializeConfigSystem();

	ConsoleDevice = std::make_unique<FOutputDeviceConsole>();
	FileDevice = std::make_unique<FOutputDeviceFile>(FOutputDeviceFile::DefaultFilename(Options.ProgramName));
	// The log gets plain pointers while the unique_ptrs keep ownership, so Exit must detach both
	// devices before it destroys them.
	GLog->AddOutputDevice(ConsoleDevice.get());
	GLog->AddOutputDevice(FileDevice.get());
	UE_LOG(LogInit, Log, TEXT("%s starting in %s, command line: %s"), *Options.ProgramName,
	       *FPaths::ProjectDir(), FCommandLine::Get());
	// Runs after the devices are attached, so that warnings about bad entries reach the console
	// and the file.
	ApplyLogCommands(FCommandLine::Get());
	if (FParse::Param(FCommandLine::Get(), TEXT("onethread")))
	{
		Vandrel::Async::SetParallelForWorkers(0);
		UE_LOG(LogInit, Log, TEXT("-onethread: parallel work runs on its caller alone"));
	}
	// Needs the configuration loaded above, since it reads GConfig.
	FrameSeconds = GetFrameSeconds(Options.Flavour, bFixedFrames);
	return true;
}

bool FEngineLaunch::Init()
{
	FModuleManager::Get().StartupModules(TArray<FName>());
	FString Started;
	for (const FName& Name : FModuleManager::Get().GetLoadedModuleNames())
	{
		Started += Started.IsEmpty() ? Name.ToString() : TEXT(", ") + Name.ToString();
	}
	UE_LOG(LogInit, Log, TEXT("Modules started: %s"), Started.IsEmpty() ? TEXT("none") : *Started);

	GEngine = NewObject<UEngine>();
	// The engine owns the context; this is a borrowed pointer that Exit clears once the context is
	// destroyed.
	Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
	// Set as soon as there is an engine and not at the end, so that Exit still takes down the
	// context and game instance when a later step returns false.
	bInitialized = true;
	// The network layer lends the engine its travel: joins, and listening for a server's map.
	UE::Net::InstallNetworkTravelHooks();
	// Fills in the URL defaults, so a port from the command line has to be stored after it.
	FURL::StaticInit();
	int32 ListenPort = 0;
	FString PortError;
	if (GetListenPort(FCommandLine::Get(), ListenPort, PortError))
	{
		if (ListenPort < 0)
		{
			UE_LOG(LogInit, Error, TEXT("%s cannot start: %s"), *Options.ProgramName, *PortError);
			return false;
		}
		// Every map this process hosts listens there (a join names its own port).
		FURL::UrlConfig.DefaultPort = ListenPort;
	}

	// The game instance outlives the maps: its class is the project's
	// [/Script/EngineSettings.GameMapsSettings] GameInstanceClass.
	const FSoftClassPath& InstanceClassPath = GetDefault<UGameMapsSettings>()->GameInstanceClass;
	// With no class configured the plain UGameInstance is used. A configured class that cannot be
	// loaded is an error and does not fall back to it.
	UClass* InstanceClass = InstanceClassPath.IsValid() ? InstanceClassPath.TryLoadClass<UGameInstance>()
	                                                    : UGameInstance::StaticClass();
	if (InstanceClass == nullptr)
	{
		UE_LOG(LogInit, Error, TEXT("GameInstanceClass %s is not a game instance class"),
		       *InstanceClassPath.ToString());
		return false;
	}
	GameInstance = NewObject<UGameInstance>(GEngine, InstanceClass);
	Context->OwningGameInstance = GameInstance;
	GameInstance->Init();
	UE_LOG(LogInit, Log, TEXT("Game instance %s started"), *GameInstance->GetClass()->GetName());
	// Whoever plays at this machine; a dedicated server has nobody there.
	if (!IsRunningDedicatedServer())
	{
		FString PlayerError;
		// The false asks for no player controller, as there is no world yet to spawn one in.
		if (GameInstance->CreateLocalPlayer(0, PlayerError, false) == nullptr)
		{
			UE_LOG(LogInit, Error, TEXT("%s has no local player: %s"), *Options.ProgramName, *PlayerError);
			return false;
		}
		// The player sees the game through its viewport: widgets and pictures,
		// and a window where a desktop is there to show one.
		FSlateApplication::Create();
		UE::UI::GetOrCreateViewportWidget(UGameViewportClient::CreateGameViewport(GEngine, GameInstance));
		UE::UI::OpenDesktopWindowIfPossible(Options.ProgramName);
	}

	// In the engine's place: the modules, the engine and its game instance
	// exist, and no map has been opened yet.
	FCoreDelegates::OnPostEngineInit.Broadcast();

	// "?listen" alone becomes the default map's name followed by "?listen", and an empty URL
	// becomes the default map by itself.
	const FString StartupURL = GetStartupURL(FCommandLine::Get(), Options.Flavour);
	const FString URLText = StartupURL.IsEmpty() || StartupURL.StartsWith(TEXT("?"))
	                            ? UEngine::GetDefaultMapName() + StartupURL
	                            : StartupURL;
	FString Error;
	const EBrowseReturnVal::Type Result =
	    GEngine->Browse(*Context, FURL(nullptr, *URLText, TRAVEL_Absolute), Error);
	// Pending is no failure: a join has begun and its world comes later, so World may be null from
	// here on.
	if (Result == EBrowseReturnVal::Failure)
	{
		UE_LOG(LogInit, Error, TEXT("%s could not open %s: %s"), *Options.ProgramName, *URLText, *Error);
		return false;
	}
	const UWorld* World = Context->World();
	const FString Build = Options.DescribeBuild ? Options.DescribeBuild() : FString();
	// A host says where it listens, so that whoever started it with -Port=0 can join.
	const UNetDriver* Driver = World != nullptr ? World->GetNetDriver() : nullptr;
	const FString Listening =
	    Driver != nullptr && Driver->IsServer()
	        ? FString::Printf(TEXT(", listening on UDP port %d"), Driver->GetLocalPort())
	        : FString();
	// World is read for the map name only when nothing is pending. The rate is turned back from
	// the length: 0.05 s prints as 20.
	UE_LOG(LogInit, Display, TEXT("%s ready: %s %s, %s, %g frames a second%s%s%s"), *Options.ProgramName,
	       Result == EBrowseReturnVal::Pending ? TEXT("joining") : TEXT("map"),
	       Result == EBrowseReturnVal::Pending ? *URLText : *World->URL.Map,
	       World != nullptr ? NetModeName(World->GetNetMode()) : TEXT("no world yet"), 1.0 / FrameSeconds,
	       Build.IsEmpty() ? TEXT("") : TEXT(", "), *Build, *Listening);
	return true;
}

void FEngineLaunch::Tick()
{
	if (bFixedFrames)
	{
		// A fixed frame passes the same length however long the last one really took.
		FEngineLoop::Get().Tick(static_cast<float>(FrameSeconds));
	}
	else
	{
		FEngineLoop::Get().TickWithPlatformClock();
	}
	// Collects after the engine's tick has returned, not in the middle of it.
	CollectGarbage();
}

void FEngineLaunch::Run()
{
	while (!ShouldExit())
	{
		const double FrameStart = FPlatformTime::Seconds();
		Tick();
		// At 30 frames a second a frame that took 10 ms leaves about 23 ms to sleep. After an
		// overrun the rest is negative and the next frame starts at once; the lost time is not
		// made up.
		const double Rest = FrameSeconds - (FPlatformTime::Seconds() - FrameStart);
		// Asking again skips the sleep when the frame itself requested the exit.
		if (Rest > 0.0 && !ShouldExit())
		{
			FPlatformProcess::Sleep(static_cast<float>(Rest));
		}
	}
	LogShutdownReason();
}

void FEngineLaunch::LogShutdownReason()
{
	const int Signal = GExitSignal.load();
	if (Signal != 0)
	{
		UE_LOG(LogExit, Log, TEXT("Shutting down: %s received"), SignalName(Signal));
		// A signal ends the loop as a request to exit does, and the tear-down that
		// follows must read as the process's exit, not as a travel.
		RequestEngineExit(SignalName(Signal));
	}
	else
	{
		UE_LOG(LogExit, Log, TEXT("Shutting down: the engine was asked to exit"));
	}
}

void FEngineLaunch::Exit()
{
	// Makes a second call harmless, such as the destructor's. Without a console device PreInit
	// never got as far as the log, and there is nothing to undo.
	if (bExited || ConsoleDevice == nullptr)
	{
		return;
	}
	bExited = true;
	if (bInitialized && GEngine != nullptr)
	{
		// Copies: tearing a context down removes it from the list.
		TArray<FWorldContext*> Contexts;
		for (const std::unique_ptr<FWorldContext>& Each : GEngine->GetWorldContexts())
		{
			Contexts.Add(Each.get());
		}
		for (FWorldContext* Each : Contexts)
		{
			// The name is copied first because the world goes with its context.
			const FString Name = Each->World() != nullptr ? Each->World()->GetName() : FString();
			GEngine->DestroyWorldContext(*Each);
			if (!Name.IsEmpty())
			{
				UE_LOG(LogExit, Log, TEXT("World %s torn down"), *Name);
			}
		}
		Context = nullptr;
		if (GameInstance != nullptr)
		{
			GameInstance->Shutdown();
			GameInstance->ConditionalBeginDestroy();
			GameInstance = nullptr;
			UE_LOG(LogExit, Log, TEXT("Game instance shut down"));
		}
		FSlateApplication::Shutdown();
		// Objects let go above are collected here, before their modules shut down.
		CollectGarbage();
	}
	// Taken before the shut-down and walked backwards for the log: modules started as "A, B" are
	// reported as "B, A".
	TArray<FName> Loaded = FModuleManager::Get().GetLoadedModuleNames();
	FModuleManager::Get().ShutdownModules();
	FString Stopped;
	for (int32 Index = Loaded.Num() - 1; Index >= 0; --Index)
	{
		Stopped += Stopped.IsEmpty() ? Loaded[Index].ToString() : TEXT(", ") + Loaded[Index].ToString();
	}
	UE_LOG(LogExit, Log, TEXT("Modules shut down: %s"), Stopped.IsEmpty() ? TEXT("none") : *Stopped);
	if (GEngine != nullptr)
	{
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
	}
	UE_LOG(LogExit, Log, TEXT("Exiting."));
	GLog->Flush();
	// Detaching comes before the resets; the other way round the log would keep pointers to
	// destroyed devices.
	GLog->RemoveOutputDevice(FileDevice.get());
	GLog->RemoveOutputDevice(ConsoleDevice.get());
	FileDevice.reset();
	ConsoleDevice.reset();
}

FExitSignalListener::FExitSignalListener()
{
	sigemptyset(&Signals);
	sigaddset(&Signals, SIGINT);
	sigaddset(&Signals, SIGTERM);
	// Blocked before the thread is created, so that it inherits the mask: sigwait needs its
	// signals blocked in the thread that waits. Signals must also be filled by then, as Listen
	// reads it.
	pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
	Listener = std::thread([this] { Listen(); });
	pthread_setname_np(Listener.native_handle(), "ExitSignals");
}

FExitSignalListener::~FExitSignalListener()
{
	// Set before the wake-up signal. In the opposite order Listen could take that SIGTERM for a
	// real exit request and wait again, and the join would never return.
	bClosing.store(true);
	pthread_kill(Listener.native_handle(), SIGTERM);
	Listener.join();
}

void FExitSignalListener::Listen()
{
	while (true)
	{
		int Signal = 0;
		// sigwait returns an error number instead of setting errno; after a failure Signal holds
		// nothing usable, so the wait is repeated.
		if (sigwait(&Signals, &Signal) != 0)
		{
			continue;
		}
		if (bClosing.load())
		{
			return;
		}
		FEngineLaunch::RequestExitFromSignal(Signal);
	}
}

int32 GuardedMain(int ArgC, char** ArgV, FLaunchOptions Options)
{
	// Declared first and so destroyed last, after Launch: a signal that arrives during the
	// shut-down is merely recorded and does not kill the process halfway.
	const FExitSignalListener ExitSignals;

	FCommandLine::SetFromArguments(ArgC, ArgV);
	// A copy, because PreInit hands this text back to FCommandLine::Set, which would otherwise be
	// given its own storage.
	const FString CommandLine(FCommandLine::Get());
	FEngineLaunch Launch(std::move(Options));
	if (!Launch.PreInit(*CommandLine))
	{
		return 1;
	}
	if (!Launch.Init())
	{
		// Needed after a failed Init as well, because modules and the engine may already be up.
		Launch.Exit();
		return 1;
	}
	Launch.Run();
	Launch.Exit();
	return 0;
}
