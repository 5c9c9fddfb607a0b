// The HTTPS flavour: the program serves the certificate of the service host
// that a test authority signed, and a client reaches it the way a pinned game
// client does, by the host's name on port 443 routed to the loopback port,
// trusting that authority only.

#include "BackendProcess.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace VandrelBackendTests
{
namespace
{
// The certificate, the URL and the route to the loopback port all take the name from here. They
// have to agree, or verification or routing fails.
const char* const Host = "services.vandrel.example";

// Runs three commands joined by &&, so the first failure ends the work and returns false: a
// self-signed authority, a key and request for the server, and the server certificate signed by
// that authority. The host name goes into subjectAltName, which clients check. Folder must exist
// already, since each command starts by changing into it. ca.pem, server.pem and server.key are
// what the tests use afterwards.
bool MakeAuthority(const fs::path& Folder)
{
	const std::string In = "cd '" + Folder.string() + "' && ";
	// Each command overwrites the log, so after a failure it holds the output of the command that
	// failed.
	const std::string Quiet = " > openssl.log 2>&1";
	return std::system((In +
	                    "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
	                    "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Vandrel test authority'" +
	                    Quiet)
	                       .c_str()) == 0 &&
	       std::system(
	           (In +
	            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key "
	            "-out server.csr -subj '/CN=" +
	            Host + "'" + Quiet)
	               .c_str()) == 0 &&
	       std::system((In + "printf 'subjectAltName=DNS:" + Host +
	                    "\\n' > san.cnf && openssl x509 -req -in server.csr "
	                    "-CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile san.cnf" +
	                    Quiet)
	                       .c_str()) == 0;
}

// libcurl may deliver a body in several pieces, hence the append. Returning any other number than
// the bytes received would make it abort the transfer.
size_t Collect(char* Data, size_t Size, size_t Count, void* Out)
{
	static_cast<std::string*>(Out)->append(Data, Size * Count);
	return Size * Count;
}

// GET https://<host><path> routed to 127.0.0.1:Port; the status, or -1 and the error.
long Fetch(int Port, const std::string& Path, const std::string& TrustedRoot, std::string& Body,
           std::string& Error)
{
	CURL* Curl = curl_easy_init();
	const std::string Url = std::string("https://") + Host + Path;
	const std::string Route = std::string(Host) + ":443:127.0.0.1:" + std::to_string(Port);
	curl_slist* ConnectTo = curl_slist_append(nullptr, Route.c_str());
	curl_easy_setopt(Curl, CURLOPT_URL, Url.c_str());
	curl_easy_setopt(Curl, CURLOPT_CONNECT_TO, ConnectTo);
	curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, 1L);
	curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, 2L);
	// An empty root leaves libcurl's default authorities in force, which do not include the one
	// made for the test.
	if (!TrustedRoot.empty())
	{
		curl_easy_setopt(Curl, CURLOPT_CAINFO, TrustedRoot.c_str());
	}
	curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, Collect);
	curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &Body);
	curl_easy_setopt(Curl, CURLOPT_TIMEOUT, 30L);
	// Remains -1 unless the transfer completes. An HTTP error status is still a completed transfer
	// and is returned as it is.
	long Status = -1;
	const CURLcode Result = curl_easy_perform(Curl);
	if (Result == CURLE_OK)
	{
		curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &Status);
	}
	else
	{
		Error = curl_easy_strerror(Result);
	}
	// The handle refers to this list during the transfer, so it is freed only afterwards.
	curl_slist_free_all(ConnectTo);
	curl_easy_cleanup(Curl);
	return Status;
}
} // namespace

TEST(Tls, ThePinnedHostIsServedWithTheTestAuthoritysCertificate)
{
	FScratch Scratch;
	const fs::path Keys = Scratch.Path() / "keys";
	fs::create_directories(Keys);
	ASSERT_TRUE(MakeAuthority(Keys)) << "openssl could not make the test authority";
	const fs::path Run = Scratch.Path() / "run";
	fs::create_directories(Run);
	FBackendProcess Backend(
	    Run, {"--tls-cert", (Keys / "server.pem").string(), "--tls-key", (Keys / "server.key").string()});
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	EXPECT_NE(Backend.Output().find("ready: https://127.0.0.1:"), std::string::npos);

	std::string Body, Error;
	EXPECT_EQ(
	    Fetch(Backend.GetPort(), "/api/content/content/version", (Keys / "ca.pem").string(), Body, Error),
	    200)
	    << Error;
	EXPECT_EQ(Body, R"({"version":7,"ecosystem_tick":0})");

	// Without the test authority the handshake fails before a byte of the request is sent.
	Body.clear();
	EXPECT_EQ(Fetch(Backend.GetPort(), "/api/content/content/version", "", Body, Error), -1);
	EXPECT_TRUE(Body.empty());
	// The port answers TLS and nothing else, so the ordinary helper must come back without an
	// answer.
	EXPECT_FALSE(Backend.Get("/api/content/content/version").bAnswered)
	    << "plain HTTP gets nothing from the HTTPS port";
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(Tls, ACertificateThatDoesNotLoadStopsTheStart)
{
	FScratch Scratch;
	// The temporary stream is closed at the end of this statement, so the file is complete before
	// the process reads it.
	std::ofstream(Scratch.Path() / "broken.pem") << "not a certificate\n";
	FBackendProcess Backend(Scratch.Path(), {"--tls-cert", (Scratch.Path() / "broken.pem").string(),
	                                         "--tls-key", (Scratch.Path() / "broken.pem").string()});
	// Here a failed start is the expected result: exit code 1, and a message that says the file
	// does not load.
	EXPECT_FALSE(Backend.Start());
	EXPECT_EQ(Backend.GetStartExitCode(), 1);
	EXPECT_NE(Backend.Output().find("does not load"), std::string::npos) << Backend.Output();
}
} // namespace VandrelBackendTests
