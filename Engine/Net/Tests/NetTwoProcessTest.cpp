// A client here and a zone in a child process (EngineNetTestPeer), on
// 127.0.0.1. Both run on real time, so every wait is for a condition with a
// deadline: a line from the child, or a state of the client.

#include "NetTestHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using FClock = std::chrono::steady_clock;
constexpr auto Deadline = std::chrono::seconds(20);

// The zone process, its standard input and output on pipes.
class FZoneProcess
{
public:
	explicit FZoneProcess(const std::vector<std::string>& Arguments)
	{
		int ToChild[2];
		int FromChild[2];
		if (pipe(ToChild) != 0 || pipe(FromChild) != 0)
		{
			return;
		}
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_adddup2(&Actions, ToChild[0], STDIN_FILENO);
		posix_spawn_file_actions_adddup2(&Actions, FromChild[1], STDOUT_FILENO);
		posix_spawn_file_actions_addclose(&Actions, ToChild[1]);
		posix_spawn_file_actions_addclose(&Actions, FromChild[0]);
		std::vector<std::string> All = {VANDREL_NET_TEST_PEER};
		All.insert(All.end(), Arguments.begin(), Arguments.end());
		std::vector<char*> Argv;
		for (std::string& Each : All)
		{
			Argv.push_back(Each.data());
		}
		Argv.push_back(nullptr);
		if (posix_spawn(&Pid, VANDREL_NET_TEST_PEER, &Actions, nullptr, Argv.data(), environ) != 0)
		{
			Pid = -1;
		}
		posix_spawn_file_actions_destroy(&Actions);
		close(ToChild[0]);
		close(FromChild[1]);
		Input = ToChild[1];
		Output = FromChild[0];
	}

	~FZoneProcess() { Stop(); }

	bool IsRunning() const { return Pid > 0; }

	// The next line the zone prints, or empty at the deadline.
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

// The client side: an engine with one context that joins the child's zone.
class NetTwoProcess : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FURL::UrlConfig.Reset();
		FNetworkTravelHooks::Reset();
		UE::Net::InstallNetworkTravelHooks();
		FNetworkVersion::InvalidateNetworkChecksum();
		GConfig->SetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"),
		                   TEXT("/Game/Maps/MainMenu"), GEngineIni);
		GEngine = NewObject<UEngine>();
		GEngine->OnNetworkFailure().AddLambda([this](UWorld*, UNetDriver*, ENetworkFailure::Type Type,
		                                             const FString&) { Failures.push_back(Type); });
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		GEngine->Browse(*Context, FURL(nullptr, TEXT("/Game/Maps/MainMenu"), TRAVEL_Absolute), Error);
	}
	void TearDown() override
	{
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
		FNetworkTravelHooks::Reset();
		FNetworkVersion::InvalidateNetworkChecksum();
	}

	UNetDriver* ClientDriver() const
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
		if (UNetDriver* Driver = ClientDriver())
		{
			Driver->WaitForPackets(5);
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
	int32 ReadPort(FZoneProcess& Zone)
	{
		const std::string Line = Zone.ReadLine([] {});
		return Line.rfind("listening ", 0) == 0 ? std::stoi(Line.substr(10)) : 0;
	}
	void Open(int32 Port)
	{
		FString Error;
		GEngine->Browse(
		    *Context, FURL(nullptr, *FString::Printf(TEXT("127.0.0.1:%d?Name=Aria"), Port), TRAVEL_Absolute),
		    Error);
	}
	ANetTestActor* ZoneActorCopy() const
	{
		if (Context->PendingNetGame != nullptr || Context->World() == nullptr)
		{
			return nullptr;
		}
		for (AActor* Actor : Context->World()->GetActors())
		{
			if (ANetTestActor* Test = Cast<ANetTestActor>(Actor))
			{
				return Test;
			}
		}
		return nullptr;
	}

	FVandrelTestDriver Frames;
	FWorldContext* Context = nullptr;
	std::vector<ENetworkFailure::Type> Failures;
};
} // namespace

TEST_F(NetTwoProcess, AClientJoinsAZoneProcessReplicatesCallsAndSeesItGo)
{
	FZoneProcess Zone({});
	ASSERT_TRUE(Zone.IsRunning());
	const int32 Port = ReadPort(Zone);
	ASSERT_GT(Port, 0);
	Open(Port);
	EXPECT_EQ(Zone.ReadLine([this] { Frame(); }), "joined Aria");
	ASSERT_TRUE(
	    FramesUntil([this] { return ZoneActorCopy() != nullptr && !ZoneActorCopy()->Label.IsEmpty(); }));
	ANetTestActor* Copy = ZoneActorCopy();
	EXPECT_EQ(Str(Copy->Label), "from the zone process");
	EXPECT_EQ(Copy->GetLocalRole(), ROLE_AutonomousProxy);

	Copy->ServerAct(42);
	EXPECT_EQ(Zone.ReadLine([this] { Frame(); }), "acted 42");

	Zone.Stop();
	ASSERT_TRUE(FramesUntil([this] { return !Failures.empty(); }));
	EXPECT_EQ(Failures[0], ENetworkFailure::ConnectionLost);
	EXPECT_TRUE(FramesUntil([this] { return Context->World()->GetNetMode() == NM_Standalone; }));
	EXPECT_TRUE(Context->LastURL.HasOption(TEXT("closed")));
}

TEST_F(NetTwoProcess, AZoneOfAnotherVersionRefusesTheClient)
{
	FZoneProcess Zone({"--version", "0x56090909"});
	ASSERT_TRUE(Zone.IsRunning());
	const int32 Port = ReadPort(Zone);
	ASSERT_GT(Port, 0);
	Open(Port);
	ASSERT_TRUE(FramesUntil([this] { return !Failures.empty(); }));
	EXPECT_EQ(Failures[0], ENetworkFailure::OutdatedClient);
	EXPECT_TRUE(FramesUntil([this] { return Context->PendingNetGame == nullptr; }));
	EXPECT_EQ(Context->World()->GetNetMode(), NM_Standalone);
}
