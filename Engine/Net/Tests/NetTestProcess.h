#pragma once

// A zone in a child process and a client in this one, on 127.0.0.1, for the
// tests that run client and zone as two programs. Both run on real time, so
// every wait is for a condition with a deadline: a line from the child, or a
// state of the client.

#include "NetTestHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace UE::NetTest
{
using FClock = std::chrono::steady_clock;
// Generous: only a broken run gets near it.
constexpr auto Deadline = std::chrono::seconds(20);

// The zone program, its standard input and output on pipes. It prints the lines
// a test waits for and ends when its standard input closes.
class FZoneProcess
{
public:
	FZoneProcess(const char* Executable, const std::vector<std::string>& Arguments)
	{
		int ToChild[2];
		int FromChild[2];
		if (pipe(ToChild) != 0)
		{
			return;
		}
		if (pipe(FromChild) != 0)
		{
			close(ToChild[0]);
			close(ToChild[1]);
			return;
		}
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_adddup2(&Actions, ToChild[0], STDIN_FILENO);
		posix_spawn_file_actions_adddup2(&Actions, FromChild[1], STDOUT_FILENO);
		posix_spawn_file_actions_addclose(&Actions, ToChild[1]);
		posix_spawn_file_actions_addclose(&Actions, FromChild[0]);
		std::vector<std::string> All = {Executable};
		All.insert(All.end(), Arguments.begin(), Arguments.end());
		std::vector<char*> Argv;
		for (std::string& Each : All)
		{
			Argv.push_back(Each.data());
		}
		Argv.push_back(nullptr);
		if (posix_spawn(&Pid, Executable, &Actions, nullptr, Argv.data(), environ) != 0)
		{
			Pid = -1;
		}
		posix_spawn_file_actions_destroy(&Actions);
		close(ToChild[0]);
		close(FromChild[1]);
		Input = ToChild[1];
		Output = FromChild[0];
	}
	FZoneProcess(const FZoneProcess&) = delete;
	FZoneProcess& operator=(const FZoneProcess&) = delete;

	~FZoneProcess() { Stop(); }

	bool IsRunning() const { return Pid > 0; }

	// The next line the zone prints, or empty at the deadline or when the zone ended.
	std::string ReadLine(const std::function<void()>& WhileWaiting)
	{
		const auto End = FClock::now() + Deadline;
		while (FClock::now() < End)
		{
			const size_t NewLine = Buffered.find('\n');
			if (NewLine != std::string::npos)
			{
				std::string Line = Buffered.substr(0, NewLine);
				Buffered.erase(0, NewLine + 1);
				return Line;
			}
			WhileWaiting();
			pollfd Ready{Output, POLLIN, 0};
			if (poll(&Ready, 1, 5) > 0)
			{
				char Chunk[256];
				const ssize_t Read = read(Output, Chunk, sizeof(Chunk));
				if (Read <= 0)
				{
					return std::string();
				}
				Buffered.append(Chunk, static_cast<size_t>(Read));
			}
		}
		return std::string();
	}

	// The port of a zone's "listening <port>" line, 0 when the first line is another.
	int32 ReadPort()
	{
		const std::string Line = ReadLine([] {});
		return Line.rfind("listening ", 0) == 0 ? std::stoi(Line.substr(10)) : 0;
	}

	// Closing its input tells the zone to shut down; then it is waited for.
	void Stop()
	{
		if (Input >= 0)
		{
			close(Input);
			Input = -1;
		}
		if (Pid > 0)
		{
			const auto End = FClock::now() + Deadline;
			int Status = 0;
			while (waitpid(Pid, &Status, WNOHANG) == 0)
			{
				if (FClock::now() > End)
				{
					kill(Pid, SIGKILL);
					waitpid(Pid, &Status, 0);
					break;
				}
				pollfd None{-1, 0, 0};
				poll(&None, 0, 5);
			}
			Pid = -1;
		}
		if (Output >= 0)
		{
			close(Output);
			Output = -1;
		}
	}

private:
	pid_t Pid = -1;
	int Input = -1;
	int Output = -1;
	std::string Buffered;
};

// The client side: an engine with one context on the menu map that joins a
// zone process through the engine's travel.
class FRemoteZoneClient
{
public:
	FRemoteZoneClient()
	{
		StartNetTestEngine();
		GEngine->OnNetworkFailure().AddLambda([this](UWorld*, UNetDriver*, ENetworkFailure::Type Type,
		                                             const FString&) { Failures.push_back(Type); });
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		GEngine->Browse(*Context, FURL(nullptr, TEXT("/Game/Maps/MainMenu"), TRAVEL_Absolute), Error);
	}
	FRemoteZoneClient(const FRemoteZoneClient&) = delete;
	FRemoteZoneClient& operator=(const FRemoteZoneClient&) = delete;
	~FRemoteZoneClient()
	{
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
		FNetworkTravelHooks::Reset();
		FNetworkVersion::InvalidateNetworkChecksum();
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
	}

	UNetDriver* Driver() const
	{
		if (Context->PendingNetGame != nullptr)
		{
			return Context->PendingNetGame->NetDriver;
		}
		return Context->World() != nullptr ? Context->World()->GetNetDriver() : nullptr;
	}
	// One frame of the client, then a wait for its socket (at most a few milliseconds).
	void Frame()
	{
		Frames.StepFrames(1);
		if (UNetDriver* Net = Driver())
		{
			Net->WaitForPackets(5);
		}
	}
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		const auto End = FClock::now() + Deadline;
		while (!Condition())
		{
			if (FClock::now() > End)
			{
				return false;
			}
			Frame();
		}
		return true;
	}
	void Open(int32 Port, const TCHAR* Name)
	{
		FString Error;
		GEngine->Browse(
		    *Context,
		    FURL(nullptr, *FString::Printf(TEXT("127.0.0.1:%d?Name=%s"), Port, Name), TRAVEL_Absolute),
		    Error);
	}
	// The first actor of this class in the joined world, or null while not joined.
	template <typename T> T* FindActor() const
	{
		if (Context->PendingNetGame != nullptr || Context->World() == nullptr)
		{
			return nullptr;
		}
		for (AActor* Actor : Context->World()->GetActors())
		{
			if (T* Found = Cast<T>(Actor))
			{
				return Found;
			}
		}
		return nullptr;
	}

	FVandrelTestDriver Frames;
	FWorldContext* Context = nullptr;
	std::vector<ENetworkFailure::Type> Failures;
};
} // namespace UE::NetTest
