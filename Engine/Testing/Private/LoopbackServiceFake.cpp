#include "LoopbackServiceFake.h"

#include "FakeCertificateAuthority.h"

#include <httplib.h>
#include <openssl/pem.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
bool EqualsIgnoringCase(const std::string& A, const std::string& B)
{
	return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
	                                          [](char X, char Y) {
		                                          return std::tolower(static_cast<unsigned char>(X)) ==
		                                                 std::tolower(static_cast<unsigned char>(Y));
	                                          });
}

std::vector<std::string> SplitPath(const std::string& Path)
{
	std::vector<std::string> Segments;
	size_t Start = 0;
	while (Start <= Path.size())
	{
		const size_t Slash = Path.find('/', Start);
		const size_t End = Slash == std::string::npos ? Path.size() : Slash;
		Segments.push_back(Path.substr(Start, End - Start));
		if (Slash == std::string::npos)
		{
			break;
		}
		Start = Slash + 1;
	}
	return Segments;
}

bool Matches(const std::vector<std::string>& Pattern, const std::vector<std::string>& Segments)
{
	if (Pattern.size() != Segments.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < Pattern.size(); ++Index)
	{
		if (Pattern[Index] != "{}" && Pattern[Index] != Segments[Index])
		{
			return false;
		}
	}
	return true;
}

// Headers httplib adds to a received request itself; they were never sent.
bool IsServerAddedHeader(const std::string& Name)
{
	return Name == "REMOTE_ADDR" || Name == "REMOTE_PORT" || Name == "LOCAL_ADDR" || Name == "LOCAL_PORT";
}
} // namespace

std::string FFakeRequest::Header(const std::string& Name) const
{
	for (const auto& [HeaderName, Value] : Headers)
	{
		if (EqualsIgnoringCase(HeaderName, Name))
		{
			return Value;
		}
	}
	return {};
}

bool FFakeRequest::HasHeader(const std::string& Name) const
{
	return std::any_of(Headers.begin(), Headers.end(),
	                   [&](const auto& Header) { return EqualsIgnoringCase(Header.first, Name); });
}

std::string FFakeRequest::QueryParameter(const std::string& Name) const
{
	size_t Start = 0;
	while (Start <= Query.size())
	{
		const size_t Amp = Query.find('&', Start);
		const std::string Pair =
		    Query.substr(Start, Amp == std::string::npos ? std::string::npos : Amp - Start);
		const size_t Equals = Pair.find('=');
		if (Pair.substr(0, Equals) == Name)
		{
			return Equals == std::string::npos ? std::string() : Pair.substr(Equals + 1);
		}
		if (Amp == std::string::npos)
		{
			break;
		}
		Start = Amp + 1;
	}
	return {};
}

struct FLoopbackServiceFake::FShared
{
	mutable std::mutex Mutex;
	// Signalled when a request is recorded and when the fake stops.
	mutable std::condition_variable Changed;
	std::vector<FFakeRequest> Requests;
	bool bStopping = false;

	// Waits Seconds or until the fake stops; answers false when it stopped.
	bool WaitUnlessStopping(double Seconds)
	{
		std::unique_lock Lock(Mutex);
		return !Changed.wait_for(Lock, std::chrono::duration<double>(Seconds), [this] { return bStopping; });
	}
	void WaitUntilStopping()
	{
		std::unique_lock Lock(Mutex);
		Changed.wait(Lock, [this] { return bStopping; });
	}
};

struct FLoopbackService::FImpl
{
	std::unique_ptr<httplib::Server> Server;
	std::thread Thread;
	std::vector<std::unique_ptr<FFakeRoute>> Routes;
};

FFakeRoute& FFakeRoute::Answer(FFakeAnswer NewAnswer)
{
	std::lock_guard Lock(Owner->Shared->Mutex);
	Answers.push_back(std::move(NewAnswer));
	return *this;
}

FFakeRoute& FFakeRoute::Handle(std::function<FFakeAnswer(const FFakeRequest&)> NewHandler)
{
	std::lock_guard Lock(Owner->Shared->Mutex);
	Handler = std::move(NewHandler);
	return *this;
}

FLoopbackService::~FLoopbackService() = default;

std::string FLoopbackService::GetBaseUrl() const
{
	return std::string(bHttps ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port);
}

FFakeRoute& FLoopbackService::On(const std::string& Method, const std::string& PathPattern)
{
	auto Route = std::make_unique<FFakeRoute>();
	Route->Method = Method;
	Route->Segments = SplitPath(PathPattern);
	Route->Owner = Owner;
	std::lock_guard Lock(Owner->Shared->Mutex);
	Impl->Routes.push_back(std::move(Route));
	return *Impl->Routes.back();
}

std::vector<FFakeRequest> FLoopbackService::GetRequests() const
{
	std::vector<FFakeRequest> Mine;
	std::lock_guard Lock(Owner->Shared->Mutex);
	for (const FFakeRequest& Request : Owner->Shared->Requests)
	{
		if (Request.Service == Name)
		{
			Mine.push_back(Request);
		}
	}
	return Mine;
}

FLoopbackServiceFake::FLoopbackServiceFake() : Shared(std::make_shared<FShared>()) {}

FLoopbackServiceFake::~FLoopbackServiceFake()
{
	Stop();
}

FLoopbackService& FLoopbackServiceFake::AddService(const std::string& Name)
{
	return Listen(Name, nullptr);
}

FLoopbackService& FLoopbackServiceFake::AddHttpsService(const std::string& Name,
                                                        const FFakeCertificateAuthority& Authority)
{
	return Listen(Name, &Authority);
}

FLoopbackService* FLoopbackServiceFake::FindService(const std::string& Name) const
{
	for (const auto& Service : Services)
	{
		if (Service->Name == Name)
		{
			return Service.get();
		}
	}
	return nullptr;
}

namespace
{
std::unique_ptr<httplib::Server> MakeHttpsServer(const FFakeCertificateAuthority& Authority,
                                                 std::string& OutError)
{
	if (!Authority.IsValid())
	{
		OutError = "the certificate authority is not usable: " + Authority.GetError();
		return nullptr;
	}
	BIO* CertificateBio = BIO_new_mem_buf(Authority.GetServerCertificatePem().data(),
	                                      static_cast<int>(Authority.GetServerCertificatePem().size()));
	BIO* KeyBio = BIO_new_mem_buf(Authority.GetServerKeyPem().data(),
	                              static_cast<int>(Authority.GetServerKeyPem().size()));
	X509* Certificate = PEM_read_bio_X509(CertificateBio, nullptr, nullptr, nullptr);
	EVP_PKEY* Key = PEM_read_bio_PrivateKey(KeyBio, nullptr, nullptr, nullptr);
	BIO_free(CertificateBio);
	BIO_free(KeyBio);
	std::unique_ptr<httplib::Server> Server;
	if (Certificate && Key)
	{
		// The server context takes its own references.
		Server = std::make_unique<httplib::SSLServer>(Certificate, Key);
	}
	X509_free(Certificate);
	EVP_PKEY_free(Key);
	if (!Server || !Server->is_valid())
	{
		OutError = "OpenSSL refused the fake's certificate or key";
		return nullptr;
	}
	return Server;
}
} // namespace

FLoopbackService& FLoopbackServiceFake::Listen(const std::string& Name,
                                               const FFakeCertificateAuthority* Authority)
{
	auto Service = std::unique_ptr<FLoopbackService>(new FLoopbackService());
	Service->Name = Name;
	Service->Owner = this;
	Service->bHttps = Authority != nullptr;
	Service->Impl = std::make_unique<FLoopbackService::FImpl>();
	FLoopbackService& Result = *Service;
	Services.push_back(std::move(Service));

	std::unique_ptr<httplib::Server> Server =
	    Authority ? MakeHttpsServer(*Authority, Error) : std::make_unique<httplib::Server>();
	if (!Server)
	{
		return Result;
	}
	// Held answers each keep a worker; leave room for a test that holds several.
	Server->new_task_queue = [] { return new httplib::ThreadPool(16); };
	// One request per connection: an idle kept-alive connection would hold a
	// worker, and Stop() would wait out its read timeout.
	Server->set_keep_alive_max_count(1);

	std::shared_ptr<FShared> State = Shared;
	FLoopbackService* ServicePtr = &Result;
	auto Serve = [State, ServicePtr](const httplib::Request& In, httplib::Response& Out)
	{
		FFakeRequest Request;
		Request.Service = ServicePtr->Name;
		Request.Method = In.method;
		const size_t Question = In.target.find('?');
		Request.Path = In.target.substr(0, Question);
		Request.Query = Question == std::string::npos ? std::string() : In.target.substr(Question + 1);
		for (const auto& [HeaderName, Value] : In.headers)
		{
			if (!IsServerAddedHeader(HeaderName))
			{
				Request.Headers.emplace_back(HeaderName, Value);
			}
		}
		Request.Body = In.body;

		FFakeAnswer Answer = FFakeAnswer::Json(404, "{\"detail\":\"not scripted\"}");
		std::function<FFakeAnswer(const FFakeRequest&)> Handler;
		{
			std::lock_guard Lock(State->Mutex);
			State->Requests.push_back(Request);
			const std::vector<std::string> Segments = SplitPath(Request.Path);
			for (const auto& Route : ServicePtr->Impl->Routes)
			{
				if (Route->Method != Request.Method || !Matches(Route->Segments, Segments))
				{
					continue;
				}
				if (Route->Handler)
				{
					Handler = Route->Handler;
				}
				else if (!Route->Answers.empty())
				{
					Answer = Route->Answers[std::min(Route->NextAnswer, Route->Answers.size() - 1)];
					++Route->NextAnswer;
				}
				else
				{
					Answer = FFakeAnswer::Json(500, "{\"detail\":\"route has no answer\"}");
				}
				break;
			}
		}
		State->Changed.notify_all();
		if (Handler)
		{
			Answer = Handler(Request);
		}

		if (Answer.DelaySeconds > 0.0 && !State->WaitUnlessStopping(Answer.DelaySeconds))
		{
			Out.status = 503;
			return;
		}
		Out.status = Answer.Status;
		for (const auto& [HeaderName, Value] : Answer.Headers)
		{
			Out.set_header(HeaderName, Value);
		}
		switch (Answer.Kind)
		{
		case FFakeAnswer::EKind::Respond:
			Out.set_content(Answer.Body, Answer.ContentType.c_str());
			break;
		case FFakeAnswer::EKind::NoAnswer:
			State->WaitUntilStopping();
			Out.status = 503;
			break;
		case FFakeAnswer::EKind::DropConnection:
		{
			// Announce more than is sent, send a part, then fail the provider:
			// the server closes the connection in the middle of the answer.
			const std::string Part = Answer.Body;
			Out.set_content_provider(Part.size() + 64, Answer.ContentType,
			                         [Part](size_t Offset, size_t, httplib::DataSink& Sink)
			                         {
				                         if (Offset == 0 && !Part.empty())
				                         {
					                         Sink.write(Part.data(), Part.size());
					                         return true;
				                         }
				                         return false;
			                         });
			break;
		}
		case FFakeAnswer::EKind::SlowBody:
		{
			const std::string Body = Answer.Body;
			const size_t Chunks = static_cast<size_t>(std::max(1, Answer.SlowBodyChunks));
			const size_t ChunkSize = std::max<size_t>(1, (Body.size() + Chunks - 1) / Chunks);
			const double Pause = Answer.SlowBodySeconds;
			Out.set_chunked_content_provider(
			    Answer.ContentType,
			    [State, Body, ChunkSize, Pause](size_t Offset, httplib::DataSink& Sink)
			    {
				    if (Offset >= Body.size())
				    {
					    Sink.done();
					    return true;
				    }
				    if (Offset > 0 && !State->WaitUnlessStopping(Pause))
				    {
					    return false;
				    }
				    const size_t Length = std::min(ChunkSize, Body.size() - Offset);
				    Sink.write(Body.data() + Offset, Length);
				    return true;
			    });
			break;
		}
		}
	};
	Server->Get(".*", Serve);
	Server->Post(".*", Serve);
	Server->Put(".*", Serve);
	Server->Delete(".*", Serve);
	Server->Patch(".*", Serve);
	Server->Options(".*", Serve);

	const int Port = Server->bind_to_any_port("127.0.0.1");
	if (Port <= 0)
	{
		Error = "the fake for " + Name + " could not listen on 127.0.0.1";
		return Result;
	}
	Result.Port = Port;
	httplib::Server* Raw = Server.get();
	Result.Impl->Server = std::move(Server);
	auto bLoopEnded = std::make_shared<std::atomic<bool>>(false);
	Result.Impl->Thread = std::thread(
	    [Raw, bLoopEnded]
	    {
		    Raw->listen_after_bind();
		    bLoopEnded->store(true);
	    });
	// The socket already listens, but the server's stop() only takes effect
	// once its accept loop runs; wait for that so that an early Stop() cannot
	// be lost (the loop starts within moments of the thread).
	while (!Raw->is_running() && !bLoopEnded->load())
	{
		std::this_thread::yield();
	}
	return Result;
}

std::vector<FFakeRequest> FLoopbackServiceFake::GetRequests() const
{
	std::lock_guard Lock(Shared->Mutex);
	return Shared->Requests;
}

size_t FLoopbackServiceFake::NumRequests() const
{
	std::lock_guard Lock(Shared->Mutex);
	return Shared->Requests.size();
}

bool FLoopbackServiceFake::WaitForRequests(size_t Count, std::chrono::milliseconds Deadline) const
{
	std::unique_lock Lock(Shared->Mutex);
	return Shared->Changed.wait_for(Lock, Deadline, [&] { return Shared->Requests.size() >= Count; });
}

void FLoopbackServiceFake::ClearRequests()
{
	std::lock_guard Lock(Shared->Mutex);
	Shared->Requests.clear();
}

void FLoopbackServiceFake::Stop()
{
	{
		std::lock_guard Lock(Shared->Mutex);
		Shared->bStopping = true;
	}
	Shared->Changed.notify_all();
	for (const auto& Service : Services)
	{
		if (Service->Impl->Server)
		{
			Service->Impl->Server->stop();
		}
		if (Service->Impl->Thread.joinable())
		{
			Service->Impl->Thread.join();
		}
	}
}
