#pragma once

// The start-up and shut-down every program of the game goes through, in the
// engine's order:
//
//   PreInit  the process flavour, the command line, the configuration
//            (Config/ under Saved/Config/), the log to the console and to
//            Saved/Logs/<Program>.log
//   Init     the modules (every registered one, in registration order), the
//            engine object (GEngine), its game world context, the network
//            layer's travel hooks, the URL defaults ([URL], -Port=), the game instance
//            ([/Script/EngineSettings.GameMapsSettings] GameInstanceClass) with
//            its local player and (not on a dedicated server) the interface:
//            the game viewport, its widget and, where a display exists and
//            neither -nullrhi nor -unattended is given, a desktop window;
//            FCoreDelegates::OnPostEngineInit, the first map:
//            the command line's "<map>?options" or "<host>:<port>", else the
//            default map; then the ready line "<Program> ready: ...", which for
//            a host ends in ", listening on UDP port <n>"
//   Run      frames at the tick rate until RequestEngineExit or SIGINT/SIGTERM,
//            sleeping away what is left of each frame
//   Exit     the worlds torn down (end play with Quit, world clean-up), the game
//            instance shut down, the modules shut down newest first, the log flushed
//
// The tick rate: [/Script/Engine.Engine] bUseFixedFrameRate with FixedFrameRate
// gives fixed frames of 1/FixedFrameRate; otherwise frames last as long as they
// take, at most the rate's length apart: a dedicated server's
// [/Script/OnlineSubsystemUtils.IpNetDriver] NetServerMaxTickRate (30 when
// absent), a game's [/Script/Engine.Engine] FrameRateLimit (60 when absent).
// Without a display the client programs run headless the same way, drawing
// pictures only when asked (-ScreenshotAt=<seconds>:<path>, "Screenshot").

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/EngineFlavour.h"
#include "Templates/Function.h"

#include <signal.h>

#include <atomic>
#include <memory>
#include <thread>

class FOutputDevice;
class UGameInstance;
struct FWorldContext;

struct FLaunchOptions
{
	// The program's name, as in "VandrelServer": the log file and the ready line.
	FString ProgramName;
	EProcessFlavour Flavour = EProcessFlavour::Development;
	// Words the program adds to its ready line (as "released client").
	TFunction<FString()> DescribeBuild;
};

class FEngineLaunch
{
public:
	explicit FEngineLaunch(FLaunchOptions InOptions);
	~FEngineLaunch();
	FEngineLaunch(const FEngineLaunch&) = delete;
	FEngineLaunch& operator=(const FEngineLaunch&) = delete;

	// Each step answers false when the program cannot go on (the reason is logged).
	bool PreInit(const TCHAR* CommandLine);
	bool Init();
	// Frames until the engine is asked to exit.
	void Run();
	// One frame of FrameSeconds (fixed rate) or of the platform clock's time.
	void Tick();
	void Exit();

	// The URL the first map is opened with, from a command line: its first word
	// that is no switch, with "-server" adding "?listen" for the development
	// program; a game client drops "?listen" (it never hosts). Empty: the default map.
	static FString GetStartupURL(const TCHAR* CommandLine, EProcessFlavour Flavour);
	// "-Port=<n>": the port every map this process hosts listens on (0: any free
	// port; the ready line names the one taken). False without the switch; with
	// a value that is no port, true with OutPort -1 and Error.
	static bool GetListenPort(const TCHAR* CommandLine, int32& OutPort, FString& Error);
	// "-LogCmds=\"LogNet Verbose, LogInit Warning\"": log categories' verbosity for this run;
	// each -LogCmds= on the line applies, in order.
	static void ApplyLogCommands(const TCHAR* CommandLine);
	// The frame length the loop keeps to, and whether frames are of fixed length.
	static double GetFrameSeconds(EProcessFlavour Flavour, bool& bOutFixed);

	// Set by the exit-signal listener (FExitSignalListener); the loop ends after the frame.
	static void RequestExitFromSignal(int Signal);
	static bool ShouldExit();

	FWorldContext* GetWorldContext() const { return Context; }

private:
	void LogShutdownReason();

	FLaunchOptions Options;
	std::unique_ptr<FOutputDevice> ConsoleDevice;
	std::unique_ptr<FOutputDevice> FileDevice;
	FWorldContext* Context = nullptr;
	UGameInstance* GameInstance = nullptr;
	double FrameSeconds = 1.0 / 30.0;
	bool bFixedFrames = false;
	bool bInitialized = false;
	bool bExited = false;
};

// SIGINT and SIGTERM for the whole process, taken by a thread of its own that
// waits for them (sigwait) and passes each to RequestExitFromSignal. No signal
// handler is installed: the process blocks both signals in every thread, so
// that none but the listener can take them. A handler runs on whichever thread
// the kernel hands the signal to, not always the main one (the C library
// blocks every signal in a thread while it starts another), and under
// ThreadSanitizer only once that thread next passes through the sanitizer's
// runtime; a thread parked in a bare futex (a library's, or one the runtime
// is still starting) may never do, and the signal would go unheard.
//
// Made first thing in main, before any thread starts: it blocks the signals in
// the calling thread, and every thread started after (the engine's, SDL's, the
// toolkit's) inherits the mask. They stay blocked after it is gone, so that a
// signal during the rest of the exit neither kills the process nor is heard.
// A program started from this process inherits the mask too unless it is given
// its own (posix_spawnattr_setsigmask).
//
// The listener's thread is named "ExitSignals"; while it waits it is the one
// thread of the process that does not block the two signals.
class FExitSignalListener
{
public:
	FExitSignalListener();
	// Ends the listener: a SIGTERM directed at it alone wakes it.
	~FExitSignalListener();
	FExitSignalListener(const FExitSignalListener&) = delete;
	FExitSignalListener& operator=(const FExitSignalListener&) = delete;

private:
	void Listen();

	sigset_t Signals;
	std::atomic<bool> bClosing{false};
	std::thread Listener;
};

// The whole program: listens for SIGINT/SIGTERM (FExitSignalListener), runs the
// steps above and answers the exit code (0 after a clean stop, 1 when start-up failed).
int32 GuardedMain(int ArgC, char** ArgV, FLaunchOptions Options);
