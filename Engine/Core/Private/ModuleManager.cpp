/*
 * Keeps a registry of module factories and a list of running modules, and drives start-up and
 * shutdown. LoadModule looks a name up in Registrations, builds the module and starts it; the
 * unloading paths take it out of Loaded before calling ShutdownModule. Loaded ends up in the order
 * in which start-ups finished, so shutting down from the back ends a module before the ones it
 * loaded. Mutex guards both lists and must be recursive, since LoadModule calls GetModule while
 * holding it.
 */
#include "Modules/ModuleManager.h"

#include "Logging/LogMacros.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogModuleManager, Log, All);

FModuleManager& FModuleManager::Get()
{
	// Never destroyed; ShutdownModules is the orderly end.
	static FModuleManager* Instance = new FModuleManager();
	return *Instance;
}

void FModuleManager::RegisterModule(const TCHAR* Name, FInitializeModuleFunction Factory,
                                    bool bIsPrimaryGameModule)
{
	std::lock_guard Lock(Mutex);
	const FName ModuleName(Name);
	// The first registration of a name wins; later ones are ignored.
	if (FindRegistration(ModuleName))
	{
		return;
	}
	Registrations.push_back(FRegistration{ModuleName, Factory, bIsPrimaryGameModule});
}

// Takes no lock itself: both callers already hold Mutex.
const FModuleManager::FRegistration* FModuleManager::FindRegistration(const FName& Name) const
{
	for (const FRegistration& Registration : Registrations)
	{
		if (Registration.Name == Name)
		{
			return &Registration;
		}
	}
	return nullptr;
}

// Returns null for an unregistered name. Mutex stays held through StartupModule, so another thread
// asking for the module waits until it has started.
IModuleInterface* FModuleManager::LoadModule(const FName& Name)
{
	std::lock_guard Lock(Mutex);
	if (IModuleInterface* Existing = GetModule(Name))
	{
		return Existing;
	}
	const FRegistration* Registration = FindRegistration(Name);
	if (!Registration)
	{
		return nullptr;
	}
	std::unique_ptr<IModuleInterface> Module(Registration->Factory());
	IModuleInterface* Result = Module.get();
	// Listed while it starts (so loading it again from its start-up finds it), and
	// moved behind the modules it loaded meanwhile, which must outlive it.
	Loaded.push_back(FLoaded{Registration->Name, std::move(Module)});
	Result->StartupModule();
	// Searched for afresh by pointer, because StartupModule may have changed Loaded. If A loads B
	// while starting, the list goes from [A] to [A, B] and ends as [B, A].
	auto It = std::find_if(Loaded.begin(), Loaded.end(),
	                       [Result](const FLoaded& Entry) { return Entry.Module.get() == Result; });
	if (It != Loaded.end())
	{
		FLoaded Entry = std::move(*It);
		Loaded.erase(It);
		Loaded.push_back(std::move(Entry));
	}
	return Result;
}

IModuleInterface& FModuleManager::LoadModuleChecked(const FName& Name)
{
	IModuleInterface* Module = LoadModule(Name);
	if (!Module)
	{
		// The dereference below relies on this Fatal line not returning.
		UE_LOG(LogModuleManager, Fatal, TEXT("the module %s is not part of this program"), *Name.ToString());
	}
	return *Module;
}

bool FModuleManager::IsModuleLoaded(const FName& Name) const
{
	return GetModule(Name) != nullptr;
}

// Also finds a module whose StartupModule is still running.
IModuleInterface* FModuleManager::GetModule(const FName& Name) const
{
	std::lock_guard Lock(Mutex);
	for (const FLoaded& Entry : Loaded)
	{
		if (Entry.Name == Name)
		{
			return Entry.Module.get();
		}
	}
	return nullptr;
}

bool FModuleManager::UnloadModule(const FName& Name)
{
	std::unique_ptr<IModuleInterface> Module;
	{
		std::lock_guard Lock(Mutex);
		auto It = std::find_if(Loaded.begin(), Loaded.end(),
		                       [&Name](const FLoaded& Entry) { return Entry.Name == Name; });
		if (It == Loaded.end())
		{
			return false;
		}
		Module = std::move(It->Module);
		Loaded.erase(It);
	}
	// Called after the lock above is released and the entry is gone, so lookups no longer find the
	// module while it shuts down. The object is destroyed on return.
	Module->ShutdownModule();
	return true;
}

void FModuleManager::StartupModules(const TArray<FName>& Order)
{
	for (const FName& Name : Order)
	{
		if (!LoadModule(Name))
		{
			UE_LOG(LogModuleManager, Warning,
			       TEXT("the module %s was asked for but is not part of this program"), *Name.ToString());
		}
	}
	// Names are copied first because loading a module may register more, which would disturb a
	// loop over Registrations. Those already loaded from Order come back from LoadModule at once.
	std::vector<FName> Rest;
	{
		std::lock_guard Lock(Mutex);
		for (const FRegistration& Registration : Registrations)
		{
			Rest.push_back(Registration.Name);
		}
	}
	for (const FName& Name : Rest)
	{
		LoadModule(Name);
	}
}

void FModuleManager::ShutdownModules()
{
	// The back of the list is read anew in each round, so a module loaded during another's
	// shutdown is shut down too.
	for (;;)
	{
		std::unique_ptr<IModuleInterface> Module;
		{
			std::lock_guard Lock(Mutex);
			if (Loaded.empty())
			{
				return;
			}
			Module = std::move(Loaded.back().Module);
			Loaded.pop_back();
		}
		Module->ShutdownModule();
	}
}

TArray<FName> FModuleManager::GetRegisteredModuleNames() const
{
	std::lock_guard Lock(Mutex);
	TArray<FName> Names;
	for (const FRegistration& Registration : Registrations)
	{
		Names.Add(Registration.Name);
	}
	return Names;
}

TArray<FName> FModuleManager::GetLoadedModuleNames() const
{
	std::lock_guard Lock(Mutex);
	TArray<FName> Names;
	for (const FLoaded& Entry : Loaded)
	{
		Names.Add(Entry.Name);
	}
	return Names;
}

// The first one registered as primary is taken; NAME_None means there is none.
FName FModuleManager::GetPrimaryGameModuleName() const
{
	std::lock_guard Lock(Mutex);
	for (const FRegistration& Registration : Registrations)
	{
		if (Registration.bPrimary)
		{
			return Registration.Name;
		}
	}
	return NAME_None;
}
