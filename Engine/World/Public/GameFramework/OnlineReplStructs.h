#pragma once

#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "Records/Record.h"

// A player's identity as the online layer gives it; empty when there is none.
struct FUniqueNetIdRepl
{
	FUniqueNetIdRepl() = default;
	explicit FUniqueNetIdRepl(const FString& InId) : Id(InId) {}

	FString Id;

	bool IsValid() const { return !Id.IsEmpty(); }
	FString ToString() const { return Id; }

	VANDREL_RECORD(FUniqueNetIdRepl, Id);
};

// The answer of an asynchronous pre-login: empty approves, any other text refuses
// with that text.
DECLARE_DELEGATE_OneParam(FOnPreLoginCompleteDelegate, const FString& /* ErrorMessage */);
