#include "FakeBucket.h"

#include "TestSupport.h"
#include "os/OsHttp.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vdl::test
{

// Header names are compared without regard to letter case, and the first match wins. A missing
// header gives an empty string, just like a header with an empty value.
std::string RecordedRequest::Header(const std::string& name) const
{
	for (const auto& [key, value] : headers)
	{
		if (strcasecmp(key.c_str(), name.c_str()) == 0)
		{
			return value;
		}
	}
	return std::string();
}

namespace
{

// The test certificate and its key, made once per test process and removed
// with their folder when the process ends.
class TestCertificate
{
public:
	TestCertificate()
	{
		const char* tmp = std::getenv("TMPDIR");
		folder_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/vdl-cert-XXXXXX";
		// mkdtemp writes the real name over the X characters, so folder_ holds the path of the new
		// folder afterwards.
		if (::mkdtemp(folder_.data()) == nullptr)
		{
			throw std::runtime_error("mkdtemp failed");
		}
		const ProcessResult r =
		    RunProgram("/usr/bin/openssl",
		               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder_ + "/key.pem",
		                "-out", folder_ + "/cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
		                "subjectAltName=IP:127.0.0.1"},
		               {});
		if (r.exitCode != 0)
		{
			// A destructor does not run for an object whose constructor throws, so the folder is
			// removed here.
			Remove();
			throw std::runtime_error("openssl could not make the test certificate: " + r.output);
		}
	}
	~TestCertificate() { Remove(); }
	TestCertificate(const TestCertificate&) = delete;
	TestCertificate& operator=(const TestCertificate&) = delete;

	std::string File() const { return folder_ + "/cert.pem"; }

private:
	void Remove()
	{
		// The error_code form does not throw on a failed removal, which matters because the
		// destructor comes through here.
		std::error_code ignored;
		std::filesystem::remove_all(folder_, ignored);
	}
	std::string folder_;
};

} // namespace

std::string FakeBucket::CertificateFile()
{
	// Made at the first call. If that throws, the next call tries again.
	static const TestCertificate certificate;
	return certificate.File();
}

FakeBucket::FakeBucket(Scheme scheme) : scheme_(scheme)
{
	if (scheme == Scheme::Https)
	{
		const std::string cert = CertificateFile();
		// cert.pem has 8 characters, so the cut leaves the folder with its slash.
		const std::string key = cert.substr(0, cert.size() - 8) + "key.pem";
		server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
		os::HttpRequestHandle::TrustTestCertificates(cert);
	}
	else
	{
		server_ = std::make_unique<httplib::Server>();
	}
	// The server library may run this on several threads at once, so the shared members are
	// touched only under lock_.
	auto handler = [this](const httplib::Request& req, httplib::Response& res)
	{
		Script script;
		bool found = false;
		{
			std::unique_lock<std::mutex> lock(lock_);
			RecordedRequest recorded;
			recorded.method = req.method;
			recorded.path = req.path;
			recorded.body = req.body;
			for (const auto& [k, v] : req.headers)
			{
				recorded.headers.emplace(k, v);
			}
			requests_.push_back(std::move(recorded));
			const auto it = scripts_.find(req.path);
			if (it != scripts_.end())
			{
				// A copy, so a later Set for the same path does not change an answer that is under
				// way.
				script = it->second;
				found = true;
			}
			if (found && script.delayMs > 0)
			{
				// The wait gives lock_ up while it sleeps, so other requests, Set and the
				// destructor can go on meanwhile.
				stopping_.wait_for(lock, std::chrono::milliseconds(script.delayMs),
				                   [this] { return stopped_; });
			}
		}
		if (!found)
		{
			res.status = 404;
			return;
		}
		if (script.onRequest)
		{
			// Runs without lock_, so the callback may call Set, Release or Requests; with the lock
			// held they would deadlock.
			script.onRequest();
		}
		res.status = script.status;
		for (const auto& [k, v] : script.headers)
		{
			res.set_header(k, v);
		}
		if (script.endless)
		{
			// The content providers run after this handler has returned, so they share ownership
			// of the bytes they send.
			auto piece = std::make_shared<std::string>(65536, 'x');
			if (script.announcedBytes > 0)
			{
				res.set_content_provider(
				    static_cast<size_t>(script.announcedBytes), "application/octet-stream",
				    [piece](size_t, size_t length, httplib::DataSink& sink)
				    { return sink.write(piece->data(), std::min(length, piece->size())); });
			}
			else
			{
				// The sink is never told that the content is done, so chunks follow until a write
				// fails.
				res.set_chunked_content_provider("application/octet-stream",
				                                 [piece](size_t, httplib::DataSink& sink)
				                                 { return sink.write(piece->data(), piece->size()); });
			}
			return;
		}
		std::string content = script.body;
		if (script.rangeAware && req.has_header("Range"))
		{
			// The server library cuts the body to the range and names it in
			// Content-Range; only a range past the end is refused here.
			const std::string range = req.get_header_value("Range");
			// Skips the 6 characters of bytes= and stops at the dash. For a body of 10 bytes,
			// bytes=9- gets the last byte and bytes=10- gets 416.
			const size_t offset = static_cast<size_t>(std::strtoull(range.c_str() + 6, nullptr, 10));
			if (offset >= content.size())
			{
				res.status = 416;
				return;
			}
			res.status = 206;
		}
		if (script.dropAfter < 0 && script.pieceBytes == 0 && script.holdAfterBytes < 0)
		{
			res.set_content(content, "application/octet-stream");
			return;
		}
		auto shared = std::make_shared<std::string>(std::move(content));
		// A dropAfter beyond the body is cut to its size, and 0 drops the connection before the
		// first body byte.
		const size_t limit = script.dropAfter < 0
		                         ? shared->size()
		                         : std::min(shared->size(), static_cast<size_t>(script.dropAfter));
		const size_t piece = script.pieceBytes == 0 ? shared->size() : script.pieceBytes;
		const int interval = script.pieceIntervalMs;
		const int64_t hold = script.holdAfterBytes;
		const std::string path = req.path;
		// The whole size is announced even when limit is smaller. With 10 bytes, pieces of 4 and
		// dropAfter 6, the calls send 4 bytes, then 2, and the one at offset 6 drops the
		// connection.
		res.set_content_provider(
		    shared->size(), "application/octet-stream",
		    [this, shared, limit, piece, interval, hold, path](size_t offset, size_t, httplib::DataSink& sink)
		    {
			    if (offset >= limit)
			    {
				    return false; // drops the connection
			    }
			    size_t n = std::min(piece, limit - offset);
			    if (hold >= 0 && static_cast<int64_t>(offset) >= hold)
			    {
				    std::unique_lock<std::mutex> lock(lock_);
				    stopping_.wait(lock, [this, &path] { return stopped_ || released_.count(path) > 0; });
				    if (stopped_)
				    {
					    return false;
				    }
			    }
			    else if (hold >= 0)
			    {
				    // Cuts the piece so that it ends at the hold point. With pieces of 4 and a
				    // hold at 6, 4 and then 2 bytes go out, and the call at offset 6 waits.
				    n = std::min(n, static_cast<size_t>(hold) - offset);
			    }
			    sink.write(shared->data() + offset, n);
			    if (interval > 0)
			    {
				    std::unique_lock<std::mutex> lock(lock_);
				    // wait_for gives true once the fake stops, and the negation turns that into
				    // the false that ends the answer.
				    return !stopping_.wait_for(lock, std::chrono::milliseconds(interval),
				                               [this] { return stopped_; });
			    }
			    return true;
		    });
	};
	// The pattern takes in every path, so a request without a script is recorded too before it
	// gets its 404.
	server_->Get(".*", handler);
	server_->Post(".*", handler);
	// Bound before the thread starts, so port_ is known and Url works as soon as the constructor
	// returns.
	port_ = server_->bind_to_any_port("127.0.0.1");
	if (port_ <= 0)
	{
		throw std::runtime_error("the fake bucket could not bind");
	}
	thread_ = std::thread([this] { server_->listen_after_bind(); });
	// A stop before the accept loop runs would be lost, so wait for it.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

// Waiting answers are woken first, because stopping the server and joining its thread would
// otherwise have to wait for them.
FakeBucket::~FakeBucket()
{
	{
		std::lock_guard<std::mutex> lock(lock_);
		stopped_ = true;
	}
	stopping_.notify_all();
	server_->stop();
	thread_.join();
}

void FakeBucket::Set(const std::string& path, Script script)
{
	std::lock_guard<std::mutex> lock(lock_);
	scripts_[path] = std::move(script);
}

void FakeBucket::Release(const std::string& path)
{
	{
		std::lock_guard<std::mutex> lock(lock_);
		// The path stays in the set, so a Release before the request counts too, and later answers
		// for the path are not held.
		released_.insert(path);
	}
	// Answers for different paths wait on the same condition variable, so all are woken and each
	// checks its own path.
	stopping_.notify_all();
}

std::string FakeBucket::Url(const std::string& path) const
{
	return std::string(scheme_ == Scheme::Https ? "https" : "http") +
	       "://127.0.0.1:" + std::to_string(port_) + path;
}

std::u16string FakeBucket::Url16(const std::string& path) const
{
	return U16(Url(path));
}

std::vector<RecordedRequest> FakeBucket::Requests() const
{
	std::lock_guard<std::mutex> lock(lock_);
	return requests_;
}

RawServer::RawServer(std::string answer) : answer_(std::move(answer))
{
	listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// Port 0 lets the system choose a free port, which getsockname then reads back.
	address.sin_port = 0;
	if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
	    ::listen(listener_, 8) != 0)
	{
		throw std::runtime_error("the raw server could not listen");
	}
	socklen_t length = sizeof address;
	::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
	port_ = ntohs(address.sin_port);
	thread_ = std::thread(
	    [this]
	    {
		    for (;;)
		    {
			    const int fd = ::accept(listener_, nullptr, nullptr);
			    if (fd < 0)
			    {
				    return; // the listener was shut down
			    }
			    std::string head;
			    char buffer[4096];
			    // Reads up to the blank line that ends the head; body bytes that came in the same
			    // read are recorded with it.
			    while (head.find("\r\n\r\n") == std::string::npos)
			    {
				    const ssize_t n = ::read(fd, buffer, sizeof buffer);
				    if (n <= 0)
				    {
					    break;
				    }
				    head.append(buffer, static_cast<size_t>(n));
			    }
			    {
				    std::lock_guard<std::mutex> lock(lock_);
				    // Recorded before the answer goes out, so a client that has its answer finds
				    // its request in Requests.
				    requests_.push_back(head);
			    }
			    size_t sent = 0;
			    while (sent < answer_.size())
			    {
				    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
				    // client that hung up into an error here instead of a SIGPIPE that would end
				    // the test process.
				    const ssize_t n = ::send(fd, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
				    if (n <= 0)
				    {
					    break;
				    }
				    sent += static_cast<size_t>(n);
			    }
			    ::shutdown(fd, SHUT_WR);
			    // Reads on until the client closes, because closing a socket with unread data can
			    // reset the connection and lose the end of the answer.
			    while (::read(fd, buffer, sizeof buffer) > 0)
			    {
			    }
			    ::close(fd);
		    }
	    });
}

// The shutdown wakes the thread out of a blocked accept, which close alone does not do on Linux.
// The join then waits for a connection still being served.
RawServer::~RawServer()
{
	::shutdown(listener_, SHUT_RDWR);
	::close(listener_);
	thread_.join();
}

std::u16string RawServer::Url16(const std::string& path) const
{
	return U16("http://127.0.0.1:" + std::to_string(port_) + path);
}

std::vector<std::string> RawServer::Requests() const
{
	std::lock_guard<std::mutex> lock(lock_);
	return requests_;
}

} // namespace vdl::test
