/*
 * Keeps a mutex-guarded, process-wide list of log categories and hands messages to the output
 * redirector. A category enters the list when constructed and leaves it when destroyed, so Find
 * sees only registered objects.
 */
#include "Logging/LogCategory.h"

#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceRedirector.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
struct FCategoryRegistry
{
	std::mutex Mutex;
	std::vector<FLogCategoryBase*> Categories;
};

FCategoryRegistry& Registry()
{
	// Never destroyed: categories with static storage unregister during exit.
	static FCategoryRegistry* Instance = new FCategoryRegistry();
	return *Instance;
}
} // namespace

FLogCategoryBase::FLogCategoryBase(const TCHAR* InCategoryName, ELogVerbosity::Type InDefaultVerbosity,
                                   ELogVerbosity::Type InCompileTimeVerbosity)
    : Verbosity(ELogVerbosity::NoLogging), DefaultVerbosity(InDefaultVerbosity),
      CompileTimeVerbosity(InCompileTimeVerbosity), CategoryText(InCategoryName), CategoryName(InCategoryName)
{
	// Sends the default through the same mask and limit as later changes, before Find can see the
	// category.
	SetVerbosity(InDefaultVerbosity);
	FCategoryRegistry& Reg = Registry();
	std::lock_guard Lock(Reg.Mutex);
	Reg.Categories.push_back(this);
}

FLogCategoryBase::~FLogCategoryBase()
{
	FCategoryRegistry& Reg = Registry();
	std::lock_guard Lock(Reg.Mutex);
	Reg.Categories.erase(std::remove(Reg.Categories.begin(), Reg.Categories.end(), this),
	                     Reg.Categories.end());
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
	ELogVerbosity::Type Level = static_cast<ELogVerbosity::Type>(NewVerbosity & ELogVerbosity::VerbosityMask);
	// The compile-time level is a ceiling: with a limit of Log, a request for Verbose stores Log.
	if (Level > CompileTimeVerbosity)
	{
		Level = CompileTimeVerbosity;
	}
	// Relaxed order is enough for the level itself but publishes no other data to readers.
	Verbosity.store(Level, std::memory_order_relaxed);
}

// With duplicate names the earliest registered category wins. The lock ends on return, so the
// pointer is valid only while that category lives.
FLogCategoryBase* FLogCategoryBase::Find(const FName& Name)
{
	FCategoryRegistry& Reg = Registry();
	std::lock_guard Lock(Reg.Mutex);
	for (FLogCategoryBase* Category : Reg.Categories)
	{
		if (Category->GetCategoryName() == Name)
		{
			return Category;
		}
	}
	return nullptr;
}

// The category's own verbosity is not consulted here; each message that arrives is passed on.
void Vandrel::Log::Write(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity,
                         const FString& Message)
{
	FOutputDeviceRedirector* Log = FOutputDeviceRedirector::Get();
	Log->Serialize(*Message, Verbosity, Category.GetCategoryName(), -1.0);
	if ((Verbosity & ELogVerbosity::VerbosityMask) == ELogVerbosity::Fatal)
	{
		// std::abort runs no destructors or exit handlers, so pending output has to be flushed
		// first.
		Log->Flush();
		std::abort();
	}
}
