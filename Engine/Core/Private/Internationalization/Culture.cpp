/*
 * Holds a small fixed table of cultures with their number symbols and tracks which one is current.
 * FInternationalization is created on first use and builds its whole table in the constructor of
 * FState. After that only the current culture changes, so only it is guarded by the mutex. Callers
 * receive shared references, which stay valid when another culture becomes current.
 */
#include "Internationalization/Culture.h"

#include "Internationalization/Internationalization.h"

#include <mutex>

FCulture::FCulture(FString InName, TCHAR InDecimalSeparator, TCHAR InGroupingSeparator,
                   bool bInGroupsByDefault)
    : Name(std::move(InName)), DecimalSeparator(InDecimalSeparator), GroupingSeparator(InGroupingSeparator)
{
	DefaultOptions.UseGrouping = bInGroupsByDefault;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(true);
	return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
	return Options;
}

struct FInternationalization::FState
{
	mutable std::mutex Mutex;
	TArray<FCultureRef> Known;
	// Invariant and Known are set up during construction and not changed afterwards, so they are
	// read without the lock.
	FCultureRef Invariant;
	FCultureRef Current;

	// The process starts with "en". The invariant culture has a grouping symbol too, but uses it
	// only when the options ask for grouping.
	FState()
	    : Invariant(MakeShared<const FCulture>(FString(u"en-US-POSIX"), u'.', u',', false)),
	      Current(MakeShared<const FCulture>(FString(u"en"), u'.', u',', true))
	{
		Known.Add(Current);
		Known.Add(MakeShared<const FCulture>(FString(u"en-US"), u'.', u',', true));
		Known.Add(MakeShared<const FCulture>(FString(u"en-GB"), u'.', u',', true));
		Known.Add(MakeShared<const FCulture>(FString(u"de"), u',', u'.', true));
		Known.Add(Invariant);
	}
};

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}

FInternationalization::FInternationalization() : State(new FState()) {}

FCultureRef FInternationalization::GetCurrentCulture() const
{
	std::lock_guard Lock(State->Mutex);
	return State->Current;
}

FCultureRef FInternationalization::GetInvariantCulture() const
{
	return State->Invariant;
}

// Looks for the whole name without falling back to a parent: "de-AT" does not find "de". An empty
// or unknown name gives a null pointer.
FCulturePtr FInternationalization::GetCulture(const FString& Name) const
{
	if (Name.IsEmpty())
	{
		return FCulturePtr();
	}
	for (const FCultureRef& Culture : State->Known)
	{
		if (Culture->GetName() == Name)
		{
			return Culture;
		}
	}
	return FCulturePtr();
}

bool FInternationalization::SetCurrentCulture(const FString& Name)
{
	// An unknown name returns before anything is stored, so the previous culture stays current.
	const FCulturePtr Culture = GetCulture(Name);
	if (!Culture.IsValid())
	{
		return false;
	}
	std::lock_guard Lock(State->Mutex);
	State->Current = Culture.ToSharedRef();
	return true;
}
