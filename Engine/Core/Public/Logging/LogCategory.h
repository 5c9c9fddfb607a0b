#pragma once

#include "CoreTypes.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

#include <atomic>

// A named log category with a run-time verbosity. Categories are objects with
// static storage, declared with DECLARE_LOG_CATEGORY_EXTERN and defined with
// DEFINE_LOG_CATEGORY (or DEFINE_LOG_CATEGORY_STATIC for one file); each
// registers itself by name when constructed so that console commands and tests
// can find it.
class FLogCategoryBase
{
public:
	FLogCategoryBase(const TCHAR* InCategoryName, ELogVerbosity::Type InDefaultVerbosity,
	                 ELogVerbosity::Type InCompileTimeVerbosity);
	~FLogCategoryBase();
	FLogCategoryBase(const FLogCategoryBase&) = delete;
	FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

	// True when a line of this verbosity would not be written. Safe from any thread.
	bool IsSuppressed(ELogVerbosity::Type VerbosityLevel) const
	{
		return (VerbosityLevel & ELogVerbosity::VerbosityMask) > Verbosity.load(std::memory_order_relaxed);
	}

	const FName& GetCategoryName() const { return CategoryName; }
	const TCHAR* GetCategoryText() const { return CategoryText; }
	ELogVerbosity::Type GetVerbosity() const { return Verbosity.load(std::memory_order_relaxed); }
	ELogVerbosity::Type GetDefaultVerbosity() const { return DefaultVerbosity; }
	ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }

	// Clamped to the compile-time verbosity. Safe from any thread.
	void SetVerbosity(ELogVerbosity::Type NewVerbosity);
	void ResetToDefault() { SetVerbosity(DefaultVerbosity); }

	// The category registered under Name (ignoring case), or null.
	static FLogCategoryBase* Find(const FName& Name);

private:
	std::atomic<ELogVerbosity::Type> Verbosity;
	ELogVerbosity::Type DefaultVerbosity;
	ELogVerbosity::Type CompileTimeVerbosity;
	const TCHAR* CategoryText;
	FName CategoryName;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
class FLogCategory : public FLogCategoryBase
{
public:
	static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;
	explicit FLogCategory(const TCHAR* InCategoryName)
	    : FLogCategoryBase(InCategoryName, InDefaultVerbosity, InCompileTimeVerbosity)
	{
	}
};

#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                    \
	extern struct FLogCategory##CategoryName                                                                 \
	    : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity>          \
	{                                                                                                        \
		FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                  \
	} CategoryName

#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                     \
	static struct FLogCategory##CategoryName                                                                 \
	    : public FLogCategory<ELogVerbosity::DefaultVerbosity, ELogVerbosity::CompileTimeVerbosity>          \
	{                                                                                                        \
		FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                  \
	} CategoryName
