#pragma once

// FDelegateHandle names one binding of a multicast delegate, so that exactly
// that binding can be removed later. A default handle names nothing; handles
// are never reused within a run of the process.

#include "CoreTypes.h"

class FDelegateHandle
{
public:
	enum EGenerateNewHandleType
	{
		GenerateNewHandle
	};

	constexpr FDelegateHandle() = default;
	explicit FDelegateHandle(EGenerateNewHandleType);

	bool IsValid() const { return Id != 0; }
	void Reset() { Id = 0; }

	friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.Id == B.Id; }
	friend uint32 GetTypeHash(const FDelegateHandle& Handle)
	{
		return static_cast<uint32>(Handle.Id) ^ static_cast<uint32>(Handle.Id >> 32);
	}

private:
	uint64 Id = 0;
};
