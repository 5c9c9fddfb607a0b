#pragma once

#include "Misc/OutputDevice.h"

// Collects what is written to it into its own text, for commands that answer
// through an output device. Not attached to GLog. Each Serialize appends the
// text, followed by a line feed when bAutoEmitLineTerminator is set.
class FStringOutputDevice : public FString, public FOutputDevice
{
public:
	FStringOutputDevice() = default;
	explicit FStringOutputDevice(const TCHAR* InitialText) : FString(InitialText) {}

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		static_cast<FString&>(*this) += FString(V ? V : TEXT(""));
		if (bAutoEmitLineTerminator)
		{
			static_cast<FString&>(*this) += FString(TEXT("\n"));
		}
	}

	bool bAutoEmitLineTerminator = false;
};
