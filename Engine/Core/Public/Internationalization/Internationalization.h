#pragma once

// FInternationalization: the current culture and the known cultures. The
// current culture starts as "en"; tests may switch it. Thread-safe.

#include "Internationalization/Culture.h"

class FInternationalization
{
public:
	static FInternationalization& Get();

	FCultureRef GetCurrentCulture() const;
	FCultureRef GetInvariantCulture() const;
	// A known culture by name (any case), or null.
	FCulturePtr GetCulture(const FString& Name) const;
	// False, and nothing changed, for an unknown name.
	bool SetCurrentCulture(const FString& Name);

private:
	FInternationalization();
	struct FState;
	FState* State;
};
