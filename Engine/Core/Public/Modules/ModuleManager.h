#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Modules/ModuleInterface.h"
#include "UObject/NameTypes.h"

#include <memory>
#include <mutex>
#include <vector>

// The registry of modules by name. Modules register at static initialisation
// (IMPLEMENT_MODULE); a module is created and started when first loaded, and
// ShutdownModules stops every loaded module in the reverse order of starting.
// Used on the game thread.
//
// A module in a static library registers only when its object file is linked:
// link game libraries whole into executables.
class FModuleManager
{
public:
	using FInitializeModuleFunction = IModuleInterface* (*)();

	static FModuleManager& Get();

	// Called by IMPLEMENT_MODULE; a second registration of a name is ignored.
	void RegisterModule(const TCHAR* Name, FInitializeModuleFunction Factory,
	                    bool bIsPrimaryGameModule = false);

	// Creates and starts the module if needed; null when no module has the name.
	IModuleInterface* LoadModule(const FName& Name);
	// REQUIRES: the module exists.
	IModuleInterface& LoadModuleChecked(const FName& Name);
	bool IsModuleLoaded(const FName& Name) const;
	// The loaded module, or null.
	IModuleInterface* GetModule(const FName& Name) const;
	// Shuts the module down and destroys it; false when it was not loaded.
	bool UnloadModule(const FName& Name);

	// Loads the named modules in the given order, then every other registered
	// module in registration order. Unknown names are reported and skipped.
	void StartupModules(const TArray<FName>& Order);
	// Every loaded module, newest first.
	void ShutdownModules();

	TArray<FName> GetRegisteredModuleNames() const;
	// The names of the loaded modules in the order they started.
	TArray<FName> GetLoadedModuleNames() const;
	// The module registered with IMPLEMENT_PRIMARY_GAME_MODULE, or None.
	FName GetPrimaryGameModuleName() const;

	template <typename ModuleType> static ModuleType* GetModulePtr(const FName& Name)
	{
		return static_cast<ModuleType*>(Get().GetModule(Name));
	}
	template <typename ModuleType> static ModuleType& GetModuleChecked(const FName& Name)
	{
		return *static_cast<ModuleType*>(Get().GetModule(Name));
	}
	template <typename ModuleType> static ModuleType& LoadModuleChecked(const FName& Name)
	{
		return static_cast<ModuleType&>(Get().LoadModuleChecked(Name));
	}
	template <typename ModuleType> static ModuleType* LoadModulePtr(const FName& Name)
	{
		return static_cast<ModuleType*>(Get().LoadModule(Name));
	}

private:
	struct FRegistration
	{
		FName Name;
		FInitializeModuleFunction Factory;
		bool bPrimary;
	};
	struct FLoaded
	{
		FName Name;
		std::unique_ptr<IModuleInterface> Module;
	};

	const FRegistration* FindRegistration(const FName& Name) const;

	mutable std::recursive_mutex Mutex;
	std::vector<FRegistration> Registrations;
	std::vector<FLoaded> Loaded;
};

// Registers a module at static initialisation.
struct FModuleRegistrant
{
	FModuleRegistrant(const TCHAR* Name, FModuleManager::FInitializeModuleFunction Factory,
	                  bool bPrimary = false)
	{
		FModuleManager::Get().RegisterModule(Name, Factory, bPrimary);
	}
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                        \
	static FModuleRegistrant ModuleName##ModuleRegistrant(                                                   \
	    TEXT(#ModuleName), []() -> IModuleInterface* { return new ModuleImplClass(); })

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                                 \
	static FModuleRegistrant ModuleName##ModuleRegistrant(                                                   \
	    TEXT(#ModuleName), []() -> IModuleInterface* { return new ModuleImplClass(); }, true)
