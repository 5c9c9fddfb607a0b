/*
 * Computes SHA-1 digests through OpenSSL's EVP interface and prints them as hexadecimal text. An
 * FSHA1 is ready once constructed, takes bytes through Update, and needs Final before GetHash,
 * which until then copies out twenty zero bytes. The static HashBuffer forms run that whole
 * sequence for one block of memory, and Reset readies the same object for another message.
 */
#include "Misc/SecureHash.h"

#include "StringHelpers.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace
{
// OpenSSL starts on first use, on whatever thread that is: when it is a pool
// thread, the state that thread made while starting is lost as the thread ends
// at exit. Start it with the program, on the main thread, configuration and all.
const bool bCryptoStarted = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;

FString Hex(const uint8* Bytes, int Count, const char* Digits)
{
	std::string Text;
	for (int Index = 0; Index < Count; ++Index)
	{
		// The high half of each byte goes first, so 0x3A prints as "3A".
		Text += Digits[Bytes[Index] >> 4];
		Text += Digits[Bytes[Index] & 0xF];
	}
	return Vandrel::Strings::FromAscii(Text.c_str());
}
} // namespace

FString FSHAHash::ToString() const
{
	return Hex(Hash, 20, "0123456789ABCDEF");
}

FString FSHAHash::ToLowerString() const
{
	return Hex(Hash, 20, "0123456789abcdef");
}

bool FSHAHash::operator==(const FSHAHash& Other) const
{
	return std::memcmp(Hash, Other.Hash, sizeof(Hash)) == 0;
}

struct FSHA1::FState
{
	EVP_MD_CTX* Context = nullptr;
	uint8 Digest[20] = {};
	bool bFinal = false;
};

FSHA1::FSHA1() : State(std::make_unique<FState>())
{
	Reset();
}

FSHA1::~FSHA1()
{
	EVP_MD_CTX_free(State->Context);
}

void FSHA1::Reset()
{
	if (!State->Context)
	{
		State->Context = EVP_MD_CTX_new();
	}
	// Starting the kept context again drops whatever a half-fed message left in it.
	EVP_DigestInit_ex(State->Context, EVP_sha1(), nullptr);
	State->bFinal = false;
	std::memset(State->Digest, 0, sizeof(State->Digest));
}

void FSHA1::Update(const uint8* Data, uint64 Count)
{
	// Bytes that arrive after Final are ignored until Reset, so the stored digest stays as it is.
	if (!State->bFinal && Count > 0)
	{
		EVP_DigestUpdate(State->Context, Data, static_cast<size_t>(Count));
	}
}

void FSHA1::UpdateWithString(const TCHAR* Data, uint32 Count)
{
	// Count is in UTF-16 units, but the digest covers the UTF-8 form of the text.
	const std::string Bytes = Vandrel::Strings::ToUtf8(std::u16string_view(Data, Count));
	Update(reinterpret_cast<const uint8*>(Bytes.data()), Bytes.size());
}

void FSHA1::Final()
{
	if (State->bFinal)
	{
		return;
	}
	unsigned int Length = 0;
	EVP_DigestFinal_ex(State->Context, State->Digest, &Length);
	State->bFinal = true;
}

void FSHA1::GetHash(uint8* OutHash) const
{
	std::memcpy(OutHash, State->Digest, sizeof(State->Digest));
}

FSHAHash FSHA1::GetHash() const
{
	FSHAHash Result;
	GetHash(Result.Hash);
	return Result;
}

void FSHA1::HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash)
{
	FSHA1 Hasher;
	Hasher.Update(static_cast<const uint8*>(Data), DataSize);
	Hasher.Final();
	Hasher.GetHash(OutHash);
}

FSHAHash FSHA1::HashBuffer(const void* Data, uint64 DataSize)
{
	FSHAHash Result;
	HashBuffer(Data, DataSize, Result.Hash);
	return Result;
}
