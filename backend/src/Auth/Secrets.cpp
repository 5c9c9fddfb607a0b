/*
 * Makes random tokens and turns tokens and passwords into the forms the database keeps. Tokens are
 * random enough for one plain SHA-256, which also lets them be looked up by digest; passwords get
 * a salted, iterated PBKDF2 and must be checked against the account's own row. A failing random
 * source ends the process.
 */
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace VandrelBackend
{
namespace Secrets
{
namespace
{
// Used for new hashes only. The count is written into each stored text and CheckPassword reads it
// from there, so changing it leaves existing passwords working.
constexpr int PasswordIterations = 20000;

std::string Hex(const unsigned char* Bytes, size_t Length)
{
	static const char Digits[] = "0123456789abcdef";
	std::string Text;
	Text.reserve(Length * 2);
	for (size_t Index = 0; Index < Length; ++Index)
	{
		Text += Digits[Bytes[Index] >> 4];
		Text += Digits[Bytes[Index] & 15];
	}
	return Text;
}

// Text of odd length gives no bytes, which CheckPassword treats as an unusable salt.
std::vector<unsigned char> FromHex(const std::string& Text)
{
	std::vector<unsigned char> Bytes;
	if (Text.size() % 2 != 0)
	{
		return Bytes;
	}
	for (size_t Index = 0; Index + 1 < Text.size(); Index += 2)
	{
		Bytes.push_back(static_cast<unsigned char>(std::strtoul(Text.substr(Index, 2).c_str(), nullptr, 16)));
	}
	return Bytes;
}

std::string Derive(const std::string& Password, const std::vector<unsigned char>& Salt, int Iterations)
{
	unsigned char Out[32];
	if (PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()), Salt.data(),
	                      static_cast<int>(Salt.size()), Iterations, EVP_sha256(), sizeof(Out), Out) != 1)
	{
		return std::string();
	}
	return Hex(Out, sizeof(Out));
}
} // namespace

std::string NewToken()
{
	unsigned char Bytes[32];
	if (RAND_bytes(Bytes, sizeof(Bytes)) != 1)
	{
		// Without a random source no secret can be made; a process that cannot
		// make one must not hand out guessable ones.
		std::fprintf(stderr, "VandrelLocalBackend: the random source failed; stopping\n");
		std::abort();
	}
	static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
	std::string Text;
	unsigned Buffer = 0;
	int Bits = 0;
	for (unsigned char Byte : Bytes)
	{
		// Bits counts the bits not yet written out. Older bits shift off the top of Buffer
		// harmlessly, since the mask keeps six.
		Buffer = (Buffer << 8) | Byte;
		Bits += 8;
		while (Bits >= 6)
		{
			Bits -= 6;
			Text += Alphabet[(Buffer >> Bits) & 63];
		}
	}
	// 256 bits make 42 characters of six bits with 4 left over; those are padded with zeros into
	// the 43rd.
	if (Bits > 0)
	{
		Text += Alphabet[(Buffer << (6 - Bits)) & 63];
	}
	return Text;
}

std::string Digest(const std::string& Text)
{
	unsigned char Out[SHA256_DIGEST_LENGTH];
	SHA256(reinterpret_cast<const unsigned char*>(Text.data()), Text.size(), Out);
	return Hex(Out, sizeof(Out));
}

std::string HashPassword(const std::string& Password)
{
	// A fresh salt for each call gives two accounts with the same password different stored texts.
	std::vector<unsigned char> Salt(16);
	if (RAND_bytes(Salt.data(), static_cast<int>(Salt.size())) != 1)
	{
		std::fprintf(stderr, "VandrelLocalBackend: the random source failed; stopping\n");
		std::abort();
	}
	return "pbkdf2-sha256$" + std::to_string(PasswordIterations) + "$" + Hex(Salt.data(), Salt.size()) + "$" +
	       Derive(Password, Salt, PasswordIterations);
}

bool CheckPassword(const std::string& Password, const std::string& Stored)
{
	const std::string Prefix = "pbkdf2-sha256$";
	if (Stored.rfind(Prefix, 0) != 0)
	{
		return false;
	}
	const size_t First = Stored.find('$', Prefix.size());
	const size_t Second = First == std::string::npos ? std::string::npos : Stored.find('$', First + 1);
	if (Second == std::string::npos)
	{
		return false;
	}
	// Text that isn't a number becomes 0 and is refused below.
	const int Iterations = std::atoi(Stored.substr(Prefix.size(), First - Prefix.size()).c_str());
	const std::vector<unsigned char> Salt = FromHex(Stored.substr(First + 1, Second - First - 1));
	if (Iterations <= 0 || Salt.empty())
	{
		return false;
	}
	return SameText(Derive(Password, Salt, Iterations), Stored.substr(Second + 1));
}

bool SameText(const std::string& A, const std::string& B)
{
	// CRYPTO_memcmp reads the same length from both sides, so the sizes must be compared first.
	return A.size() == B.size() && CRYPTO_memcmp(A.data(), B.data(), A.size()) == 0;
}
} // namespace Secrets
} // namespace VandrelBackend
