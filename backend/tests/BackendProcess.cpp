/*
 * Runs the back-end program as a child process and talks to it, through httplib or over a bare TCP
 * socket. Start spawns the program with its output sent to a file, polls that file for the ready
 * line and takes the port from it; the request helpers go through Call, which needs that port, so
 * Start comes first. Stop and WaitForExit reap the child and clear the pid, and the destructor
 * kills a child still running. A raw connection collects bytes in Received and cuts answers out of
 * it; the slow clients feed a set of such connections from one thread.
 */
#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace VandrelBackendTests
{
namespace
{
// A file that cannot be opened reads as empty text, so the polling in Start just tries again.
std::string ReadFile(const fs::path& Path)
{
	std::ifstream Stream(Path);
	std::stringstream Text;
	Text << Stream.rdbuf();
	return Text.str();
}

// Cuts the end only: a line break left after a token would land inside the Authorization header.
std::string Trimmed(std::string Text)
{
	while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' '))
	{
		Text.pop_back();
	}
	return Text;
}
} // namespace

FScratch::FScratch()
{
	// The pid keeps parallel test processes apart and the counter keeps folders within one process
	// apart: process 4242 gets -4242-0, then -4242-1.
	static std::atomic<int> Counter{0};
	Folder = fs::temp_directory_path() /
	         ("vandrel-backend-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
	fs::remove_all(Folder);
	fs::create_directories(Folder);
}

FScratch::~FScratch()
{
	// The error_code overload does not throw on a filesystem error; an exception leaving a
	// destructor would end the whole test run.
	std::error_code Ignored;
	fs::remove_all(Folder, Ignored);
}

std::string FReply::Header(const std::string& Name) const
{
	const auto Found = Headers.find(Name);
	return Found == Headers.end() ? std::string() : Found->second;
}

std::string FReply::Reason() const
{
	// Each level is checked before it is indexed, since a const lookup of a missing member is
	// undefined. A validation answer, whose detail is an array, gives the empty string.
	if (Json.is_object() && Json.contains("detail") && Json["detail"].is_object() &&
	    Json["detail"].contains("reason") && Json["detail"]["reason"].is_string())
	{
		return Json["detail"]["reason"].get<std::string>();
	}
	return std::string();
}

std::vector<std::string> FReply::Keys() const
{
	std::vector<std::string> Out;
	if (Json.is_object())
	{
		for (auto It = Json.begin(); It != Json.end(); ++It)
		{
			Out.push_back(It.key());
		}
	}
	return Out;
}

FBackendProcess::FBackendProcess(fs::path InFolder, std::vector<std::string> InExtra, bool bInTestMode)
    : Folder(std::move(InFolder)), Extra(std::move(InExtra)), bTestMode(bInTestMode)
{
}

FBackendProcess::~FBackendProcess()
{
	// The guard matters: kill with -1 would signal every process this user may signal. SIGKILL
	// cannot be caught, so the blocking wait ends and leaves no zombie.
	if (Pid > 0)
	{
		kill(Pid, SIGKILL);
		waitpid(Pid, nullptr, 0);
	}
}

std::string FBackendProcess::Output() const
{
	return ReadFile(Folder / "backend.out");
}

bool FBackendProcess::Start()
{
	std::vector<std::string> Words{
	    VANDREL_LOCAL_BACKEND_EXE, "--db",     DatabasePath().string(), "--seed", "7", "--clock",
	    "2026-09-26T08:00:00Z",    "--tokens", TokenFolder().string()};
	if (bTestMode)
	{
		Words.push_back("--test-mode");
	}
	Words.insert(Words.end(), Extra.begin(), Extra.end());
	// Argv points into the strings of Words, so Words must not change from here until the spawn.
	std::vector<char*> Argv;
	for (std::string& Word : Words)
	{
		Argv.push_back(Word.data());
	}
	Argv.push_back(nullptr);
	const std::string OutputPath = (Folder / "backend.out").string();
	// Each start writes its own output, so a ready line of an earlier run cannot answer for this one.
	fs::remove(OutputPath);
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, 1, OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	// Must follow the open above: it copies descriptor 1 as it is then, so errors land in the same
	// file.
	posix_spawn_file_actions_adddup2(&Actions, 1, 2);
	const int Error = posix_spawn(&Pid, Words[0].c_str(), &Actions, nullptr, Argv.data(), environ);
	posix_spawn_file_actions_destroy(&Actions);
	// posix_spawn returns its error instead of setting errno. Pid is reset because its value is
	// unspecified after a failure and the destructor acts on it.
	if (Error != 0)
	{
		Pid = -1;
		return false;
	}
	const std::string Mark = "VandrelLocalBackend ready: ";
	const auto End = std::chrono::steady_clock::now() + Deadline;
	while (std::chrono::steady_clock::now() < End)
	{
		const std::string Text = Output();
		const size_t At = Text.find(Mark);
		if (At != std::string::npos && Text.find('\n', At) != std::string::npos)
		{
			const size_t Colon = Text.find("127.0.0.1:", At);
			Port = Colon == std::string::npos ? 0 : std::atoi(Text.c_str() + Colon + 10);
			return Port > 0;
		}
		int Status = 0;
		// The child ended before it was ready. It is reaped here, so Pid is cleared lest a later
		// kill hit an unrelated process that got the same number.
		if (waitpid(Pid, &Status, WNOHANG) == Pid)
		{
			Pid = -1;
			StartExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	// On a timeout Pid is kept, so the destructor still kills the child.
	return false;
}

int FBackendProcess::WaitForExit()
{
	if (Pid <= 0)
	{
		return -1;
	}
	const auto End = std::chrono::steady_clock::now() + Deadline;
	int Status = 0;
	while (std::chrono::steady_clock::now() < End)
	{
		// The result -1 covers a death by signal as well as the deadline; only the deadline leaves
		// Pid set.
		if (waitpid(Pid, &Status, WNOHANG) == Pid)
		{
			Pid = -1;
			return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return -1;
}

int FBackendProcess::Stop()
{
	if (Pid <= 0)
	{
		return -1;
	}
	kill(Pid, SIGTERM);
	return WaitForExit();
}

std::string FBackendProcess::ServiceToken(const std::string& Service) const
{
	return Trimmed(ReadFile(TokenFolder() / (Service + "-service.token")));
}

FReply FBackendProcess::Call(const std::string& Method, const std::string& Path, const std::string& Body,
                             const FHeaders& Headers, std::chrono::milliseconds Timeout) const
{
	httplib::Client Client("127.0.0.1", Port);
	Client.set_read_timeout(Timeout);
	Client.set_connection_timeout(std::chrono::seconds(10));
	httplib::Headers Sent;
	for (const auto& [Name, Value] : Headers)
	{
		Sent.emplace(Name, Value);
	}
	// Any method other than these three names goes out as a POST, and a GET drops Body.
	httplib::Result Result = Method == "GET"      ? Client.Get(Path, Sent)
	                         : Method == "DELETE" ? Client.Delete(Path, Sent, Body, "application/json")
	                         : Method == "PUT"    ? Client.Put(Path, Sent, Body, "application/json")
	                                              : Client.Post(Path, Sent, Body, "application/json");
	FReply Reply;
	// With no answer the reply keeps its defaults, so Status is 0 and matches no expected code.
	if (!Result)
	{
		return Reply;
	}
	Reply.bAnswered = true;
	Reply.Status = Result->status;
	Reply.Body = Result->body;
	Reply.Headers = Result->headers;
	// The false turns parse errors into a discarded value instead of an exception; an empty or
	// non-JSON body then ends up as null.
	Reply.Json = FJson::parse(Reply.Body, nullptr, false);
	if (Reply.Json.is_discarded())
	{
		Reply.Json = FJson();
	}
	return Reply;
}

FReply FBackendProcess::Zone(const std::string& Method, const std::string& Service, const std::string& Path,
                             const FJson& Body, const std::string& Key) const
{
	// Service picks both the token file and the route: "character" with "/zone/admissions" calls
	// /api/character/zone/admissions.
	FHeaders Headers{{"Accept", "application/json"}, {"Authorization", "Bearer " + ServiceToken(Service)}};
	if (!Key.empty())
	{
		Headers.emplace_back("Idempotency-Key", Key);
	}
	return Call(Method, "/api/" + Service + Path, Body.is_null() ? std::string() : Body.dump(), Headers);
}

std::string FBackendProcess::SignIn(const std::string& Email, const std::string& Password) const
{
	const FReply Reply = Post("/api/auth/player/login", FJson{{"email", Email}, {"password", Password}});
	EXPECT_EQ(Reply.Status, 200) << Reply.Body;
	return Reply.Json.is_object() && Reply.Json.contains("access_token")
	           ? "Bearer " + Reply.Json["access_token"].get<std::string>()
	           : std::string();
}

void FBackendProcess::MoveClock(double Seconds) const
{
	const FReply Reply = Post("/test/clock", FJson{{"advance_seconds", Seconds}});
	EXPECT_EQ(Reply.Status, 200) << Reply.Body;
}

void FBackendProcess::SetFault(const FJson& Fault) const
{
	const FReply Reply = Post("/test/faults", Fault);
	EXPECT_EQ(Reply.Status, 201) << Reply.Body;
}

FRawConnection::FRawConnection(int Port, const std::string& From)
{
	Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in Local{};
	Local.sin_family = AF_INET;
	inet_pton(AF_INET, From.c_str(), &Local.sin_addr);
	sockaddr_in Peer{};
	Peer.sin_family = AF_INET;
	Peer.sin_port = htons(static_cast<uint16_t>(Port));
	inet_pton(AF_INET, "127.0.0.1", &Peer.sin_addr);
	// Binding first fixes the source address, with port 0 leaving the port to the kernel. Any
	// failure ends with Fd at -1, which IsConnected and Send check.
	if (Fd >= 0 && (bind(Fd, reinterpret_cast<sockaddr*>(&Local), sizeof(Local)) != 0 ||
	                connect(Fd, reinterpret_cast<sockaddr*>(&Peer), sizeof(Peer)) != 0))
	{
		close(Fd);
		Fd = -1;
	}
}

FRawConnection::~FRawConnection()
{
	if (Fd >= 0)
	{
		close(Fd);
	}
}

bool FRawConnection::Send(const std::string& Bytes) const
{
	size_t Sent = 0;
	while (Fd >= 0 && Sent < Bytes.size())
	{
		// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
		// into an error instead of a SIGPIPE that would end the tests.
		const ssize_t Put = send(Fd, Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
		if (Put <= 0)
		{
			return false;
		}
		Sent += static_cast<size_t>(Put);
	}
	return Fd >= 0;
}

bool FRawConnection::ReadMore(std::chrono::steady_clock::time_point Until)
{
	if (Fd < 0 || bClosed)
	{
		return false;
	}
	const auto Left =
	    std::chrono::duration_cast<std::chrono::milliseconds>(Until - std::chrono::steady_clock::now());
	pollfd Poll{Fd, POLLIN, 0};
	// Running out of time also returns true, as the connection has not ended; callers check the
	// clock themselves.
	if (Left.count() <= 0 || poll(&Poll, 1, static_cast<int>(Left.count())) <= 0)
	{
		return true;
	}
	char Buffer[16384];
	const ssize_t Got = recv(Fd, Buffer, sizeof(Buffer), 0);
	if (Got <= 0)
	{
		bClosed = true;
		return false;
	}
	Received.append(Buffer, static_cast<size_t>(Got));
	return true;
}

FReply FRawConnection::ReadAnswer(std::chrono::milliseconds Within)
{
	const auto Until = std::chrono::steady_clock::now() + Within;
	FReply Reply;
	while (std::chrono::steady_clock::now() < Until)
	{
		const size_t HeadEnd = Received.find("\r\n\r\n");
		if (HeadEnd != std::string::npos)
		{
			httplib::Headers Headers;
			size_t Line = Received.find("\r\n") + 2;
			// The last field's line break starts at HeadEnd, so Line stops at HeadEnd + 2. For
			// "HTTP/1.1 200 OK", "A: b" and a blank line, Line goes from 17 to 23 with HeadEnd at
			// 21.
			while (Line < HeadEnd + 2)
			{
				const size_t End = Received.find("\r\n", Line);
				const std::string Field = Received.substr(Line, End - Line);
				// Both positions are capped at the field's size, because substr throws beyond it;
				// a field without a colon gets an empty value.
				const size_t Colon = std::min(Field.find(':'), Field.size());
				const size_t Value = std::min(Field.find_first_not_of(' ', Colon + 1), Field.size());
				Headers.emplace(Field.substr(0, Colon), Field.substr(Value));
				Line = End + 2;
			}
			const auto Length = Headers.find("Content-Length");
			const size_t BodyBytes = Length == Headers.end() ? 0 : std::stoul(Length->second);
			// If the body is still short, nothing is consumed and the head is parsed again after
			// the next read.
			if (Received.size() >= HeadEnd + 4 + BodyBytes)
			{
				Reply.bAnswered = true;
				Reply.Status = std::atoi(Received.c_str() + Received.find(' ') + 1);
				Reply.Headers = std::move(Headers);
				Reply.Body = Received.substr(HeadEnd + 4, BodyBytes);
				Reply.Json = FJson::parse(Reply.Body, nullptr, false);
				// Only this answer is removed; bytes of a following one stay for the next call.
				Received.erase(0, HeadEnd + 4 + BodyBytes);
				return Reply;
			}
		}
		if (!ReadMore(Until))
		{
			break;
		}
	}
	return Reply;
}

bool FRawConnection::WaitClosed(std::chrono::milliseconds Within)
{
	const auto Until = std::chrono::steady_clock::now() + Within;
	while (!bClosed && std::chrono::steady_clock::now() < Until)
	{
		ReadMore(Until);
	}
	return bClosed;
}

bool FRawConnection::IsQuietAndOpen()
{
	char Byte = 0;
	// Peeking leaves a waiting byte for ReadAnswer. A byte, or 0 for a closed connection, both
	// count as not quiet.
	const ssize_t Got = recv(Fd, &Byte, 1, MSG_DONTWAIT | MSG_PEEK);
	return Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

FSlowClients::FSlowClients(int Port, size_t Count, std::chrono::milliseconds InPace) : Pace(InPace)
{
	for (size_t Index = 0; Index < Count; ++Index)
	{
		Clients.push_back(std::make_unique<FRawConnection>(Port));
		Clients.back()->Send("GET /api/character/health HTTP/1.1\r\n");
	}
	// Started only after Clients is filled, as the thread walks that vector without a copy.
	Dripper = std::thread(
	    [this]
	    {
		    std::unique_lock Lock(Mutex);
		    // wait_for gives false when Pace runs out, which sends one more line, and true once
		    // bStop is set. The mutex is free while it waits.
		    for (int Line = 0; !Stopping.wait_for(Lock, Pace, [this] { return bStop; }); ++Line)
		    {
			    for (const std::unique_ptr<FRawConnection>& Client : Clients)
			    {
				    Client->Send("X-Drip-" + std::to_string(Line) + ": still coming\r\n");
			    }
		    }
	    });
}

FSlowClients::~FSlowClients()
{
	Finish();
}

void FSlowClients::Finish()
{
	{
		// Setting the flag under the mutex keeps the wake-up from being missed. The lock is
		// released before the join, since the thread needs it to wake up and leave.
		std::lock_guard Lock(Mutex);
		bStop = true;
	}
	Stopping.notify_all();
	// Not joinable after the first call, so a test may call Finish and the destructor may repeat
	// it.
	if (Dripper.joinable())
	{
		Dripper.join();
	}
}

std::string NewKey()
{
	static std::mt19937_64 Stream{std::random_device{}()};
	const uint64_t High = Stream();
	const uint64_t Low = Stream();
	char Text[40];
	// 8+4+4+4+12 digits and four hyphens make 36 characters, 37 with the terminator, within the 40
	// of Text.
	std::snprintf(Text, sizeof(Text), "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(High >> 32),
	              static_cast<unsigned>((High >> 16) & 0xffff), static_cast<unsigned>(High & 0xffff),
	              static_cast<unsigned>(Low >> 48), static_cast<unsigned long long>(Low & 0xffffffffffffULL));
	return Text;
}
} // namespace VandrelBackendTests
