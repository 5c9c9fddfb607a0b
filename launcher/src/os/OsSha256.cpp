/*
 * Hashes through one OpenSSL digest context that the constructor makes, Update feeds and a
 * successful Finish frees; a null context makes both calls fail.
 */
#include "os/OsSha256.h"

#include <openssl/evp.h>

namespace vdl::os
{

Sha256::Sha256()
{
	EVP_MD_CTX* ctx = EVP_MD_CTX_new();
	if (ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1)
	{
		EVP_MD_CTX_free(ctx);
		ctx = nullptr;
	}
	context_ = ctx;
}

Sha256::~Sha256()
{
	// Null after a failed start or a finished hash, which the free call ignores.
	EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
}

bool Sha256::Update(const void* data, size_t size)
{
	return context_ != nullptr && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), data, size) == 1;
}

bool Sha256::Finish(std::array<uint8_t, 32>& digest)
{
	unsigned int length = 0;
	if (context_ == nullptr ||
	    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest.data(), &length) != 1 ||
	    length != digest.size())
	{
		return false;
	}
	EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
	// Keeps the destructor from freeing the context a second time.
	context_ = nullptr;
	return true;
}

} // namespace vdl::os
