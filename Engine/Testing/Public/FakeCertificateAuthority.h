#pragma once

#include <memory>
#include <string>
#include <vector>

// A throw-away certificate authority for HTTPS fakes, made fresh in memory for
// each test: a root and one server certificate signed by it for the host names
// and addresses a test asks for. Nothing is written to disk and nothing is
// trusted by the machine; a test hands RootPem() to the HTTP module's test
// trust so that a fully verified TLS connection to the fake succeeds.
//
// Thread: create and use on one thread; the fake copies what it needs.
class FFakeCertificateAuthority
{
public:
	// Makes the root and a server certificate whose subject alternative names
	// are Hosts (an entry that parses as an IPv4 address becomes an IP name).
	// On failure IsValid() is false and GetError() says why.
	explicit FFakeCertificateAuthority(const std::vector<std::string>& Hosts);
	~FFakeCertificateAuthority();
	FFakeCertificateAuthority(const FFakeCertificateAuthority&) = delete;
	FFakeCertificateAuthority& operator=(const FFakeCertificateAuthority&) = delete;

	bool IsValid() const;
	const std::string& GetError() const { return Error; }

	// The root certificate, PEM text, to be trusted by the client under test.
	const std::string& GetRootPem() const { return RootPem; }
	// The server's certificate and private key, PEM text.
	const std::string& GetServerCertificatePem() const { return ServerCertificatePem; }
	const std::string& GetServerKeyPem() const { return ServerKeyPem; }

private:
	std::string Error;
	std::string RootPem;
	std::string ServerCertificatePem;
	std::string ServerKeyPem;
};
