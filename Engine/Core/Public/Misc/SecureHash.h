#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <memory>

// A SHA-1 digest.
struct FSHAHash
{
	uint8 Hash[20] = {};

	// 40 upper-case hexadecimal digits, as the engine writes digests.
	FString ToString() const;
	// 40 lower-case hexadecimal digits.
	FString ToLowerString() const;
	bool operator==(const FSHAHash& Other) const;
};

// SHA-1 (FIPS 180-4), through OpenSSL. Feed bytes with Update, then Final once.
class FSHA1
{
public:
	FSHA1();
	~FSHA1();
	FSHA1(const FSHA1&) = delete;
	FSHA1& operator=(const FSHA1&) = delete;

	void Update(const uint8* Data, uint64 Count);
	// Hashes the text as UTF-8.
	void UpdateWithString(const TCHAR* Data, uint32 Count);
	void Final();
	// REQUIRES: Final was called. Writes 20 bytes.
	void GetHash(uint8* OutHash) const;
	FSHAHash GetHash() const;
	void Reset();

	static void HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash);
	static FSHAHash HashBuffer(const void* Data, uint64 DataSize);

private:
	struct FState;
	std::unique_ptr<FState> State;
};
