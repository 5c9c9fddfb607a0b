/*
 * Makes a throwaway root certificate and a server certificate signed by it, for the given hosts.
 * The constructor does all the work in order: keys, self-signed root, server certificate, then the
 * PEM texts. A failing step that is checked sets Error and returns before any PEM is written,
 * which is what IsValid looks at. The root's private key is never exported and goes away with the
 * constructor.
 */
#include "FakeCertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

namespace
{
// These deleters let the constructor return early at any step without leaking OpenSSL objects.
struct FKeyDeleter
{
	void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct FCertificateDeleter
{
	void operator()(X509* Certificate) const { X509_free(Certificate); }
};
struct FBioDeleter
{
	void operator()(BIO* Bio) const { BIO_free(Bio); }
};
using FKeyPtr = std::unique_ptr<EVP_PKEY, FKeyDeleter>;
using FCertificatePtr = std::unique_ptr<X509, FCertificateDeleter>;

// Elliptic-curve keys: quick to make even under the sanitizers.
FKeyPtr MakeKey()
{
	return FKeyPtr(EVP_EC_gen("P-256"));
}

// Value is in the text syntax of OpenSSL's configuration files. Identifier values such as "hash"
// are computed from the certificates in the context, so their public keys must be set before this
// is called.
bool AddExtension(X509* Certificate, X509* Issuer, int Nid, const std::string& Value)
{
	X509V3_CTX Context;
	X509V3_set_ctx_nodb(&Context);
	X509V3_set_ctx(&Context, Issuer, Certificate, nullptr, nullptr, 0);
	X509_EXTENSION* Extension = X509V3_EXT_conf_nid(nullptr, &Context, Nid, Value.c_str());
	if (!Extension)
	{
		return false;
	}
	const bool bAdded = X509_add_ext(Certificate, Extension, -1) == 1;
	// X509_add_ext stores a copy, so this one is freed whether or not it was added.
	X509_EXTENSION_free(Extension);
	return bAdded;
}

FCertificatePtr MakeCertificate(EVP_PKEY* SubjectKey, const std::string& CommonName, long Serial)
{
	FCertificatePtr Certificate(X509_new());
	if (!Certificate)
	{
		return nullptr;
	}
	// Versions count from 0, so 2 means X.509 v3, the version that allows extensions.
	X509_set_version(Certificate.get(), 2);
	ASN1_INTEGER_set(X509_get_serialNumber(Certificate.get()), Serial);
	// Valid from an hour ago, so a clock a little behind does not matter.
	X509_gmtime_adj(X509_getm_notBefore(Certificate.get()), -3600);
	// 60 * 60 * 24 * 30 is 2592000 seconds, so it runs out 30 days from now.
	X509_gmtime_adj(X509_getm_notAfter(Certificate.get()), 60L * 60 * 24 * 30);
	// The certificate takes its own reference; the caller still owns SubjectKey.
	X509_set_pubkey(Certificate.get(), SubjectKey);
	// Points into the certificate, so the entries land there directly and Name must not be freed.
	X509_NAME* Name = X509_get_subject_name(Certificate.get());
	X509_NAME_add_entry_by_txt(Name, "O", MBSTRING_ASC,
	                           reinterpret_cast<const unsigned char*>("Vandrel tests"), -1, -1, 0);
	X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC,
	                           reinterpret_cast<const unsigned char*>(CommonName.c_str()), -1, -1, 0);
	// Still without issuer, extensions or signature, which the caller adds in that order.
	return Certificate;
}

std::string ToPem(X509* Certificate)
{
	std::unique_ptr<BIO, FBioDeleter> Bio(BIO_new(BIO_s_mem()));
	PEM_write_bio_X509(Bio.get(), Certificate);
	char* Data = nullptr;
	const long Length = BIO_get_mem_data(Bio.get(), &Data);
	// Data points into the BIO's memory, so the text is copied out before Bio frees it.
	return std::string(Data, static_cast<size_t>(Length));
}

std::string ToPem(EVP_PKEY* Key)
{
	std::unique_ptr<BIO, FBioDeleter> Bio(BIO_new(BIO_s_mem()));
	// With no cipher and no password callback the key is written unencrypted.
	PEM_write_bio_PrivateKey(Bio.get(), Key, nullptr, nullptr, 0, nullptr, nullptr);
	char* Data = nullptr;
	const long Length = BIO_get_mem_data(Bio.get(), &Data);
	return std::string(Data, static_cast<size_t>(Length));
}

std::string SubjectAltNames(const std::vector<std::string>& Hosts)
{
	std::string Names;
	for (const std::string& Host : Hosts)
	{
		in_addr Address{};
		const bool bIsAddress = inet_pton(AF_INET, Host.c_str(), &Address) == 1;
		Names += Names.empty() ? "" : ",";
		Names += (bIsAddress ? "IP:" : "DNS:") + Host;
	}
	return Names;
}
} // namespace

FFakeCertificateAuthority::FFakeCertificateAuthority(const std::vector<std::string>& Hosts)
{
	// Checked first because Hosts.front() below needs an element.
	if (Hosts.empty())
	{
		Error = "a server certificate needs at least one host name";
		return;
	}
	FKeyPtr RootKey = MakeKey();
	FKeyPtr ServerKey = MakeKey();
	if (!RootKey || !ServerKey)
	{
		Error = "OpenSSL could not make a key";
		return;
	}

	FCertificatePtr Root = MakeCertificate(RootKey.get(), "Vandrel test root", 1);
	if (!Root)
	{
		Error = "OpenSSL could not make the root certificate";
		return;
	}
	// Subject and issuer are the same name, which together with signing by its own key makes this
	// a self-signed root.
	X509_set_issuer_name(Root.get(), X509_get_subject_name(Root.get()));
	// The root needs its subject key identifier before the server certificate is made, whose
	// "keyid:always" copies it from there and fails without it.
	const bool bRootExtensions =
	    AddExtension(Root.get(), Root.get(), NID_basic_constraints, "critical,CA:TRUE") &&
	    AddExtension(Root.get(), Root.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
	    AddExtension(Root.get(), Root.get(), NID_subject_key_identifier, "hash");
	// Signing comes last, since the signature covers the names and extensions; a later change
	// would invalidate it.
	if (!bRootExtensions || X509_sign(Root.get(), RootKey.get(), EVP_sha256()) == 0)
	{
		Error = "OpenSSL could not sign the root certificate";
		return;
	}

	// The first host becomes the common name, while all of them go into the alternative names.
	// Serial 2 differs from the root's 1, as serials of one issuer must be unique.
	FCertificatePtr Server = MakeCertificate(ServerKey.get(), Hosts.front(), 2);
	if (!Server)
	{
		Error = "OpenSSL could not make the server certificate";
		return;
	}
	// Must equal the root's subject, by which a verifier finds the issuer.
	X509_set_issuer_name(Server.get(), X509_get_subject_name(Root.get()));
	const bool bServerExtensions =
	    AddExtension(Server.get(), Root.get(), NID_basic_constraints, "critical,CA:FALSE") &&
	    AddExtension(Server.get(), Root.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
	    AddExtension(Server.get(), Root.get(), NID_ext_key_usage, "serverAuth") &&
	    AddExtension(Server.get(), Root.get(), NID_authority_key_identifier, "keyid:always") &&
	    AddExtension(Server.get(), Root.get(), NID_subject_alt_name, SubjectAltNames(Hosts));
	// Signed with the root's key, not the server's own; this is what ties the two together.
	if (!bServerExtensions || X509_sign(Server.get(), RootKey.get(), EVP_sha256()) == 0)
	{
		Error = "OpenSSL could not sign the server certificate";
		return;
	}

	RootPem = ToPem(Root.get());
	ServerCertificatePem = ToPem(Server.get());
	ServerKeyPem = ToPem(ServerKey.get());
}

FFakeCertificateAuthority::~FFakeCertificateAuthority() = default;

bool FFakeCertificateAuthority::IsValid() const
{
	return Error.empty() && !RootPem.empty();
}
