#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/OutputDevice.h"
#include "Templates/Function.h"
#include "Templates/ObjectDelegateBridge.h"

#include <memory>
#include <type_traits>

// The world type is defined by the world module; the console only passes it on.
class UWorld;

enum EConsoleVariableFlags : uint32
{
	ECVF_Default = 0,
	ECVF_Cheat = 0x1,
	// Only code may set it; console input is refused.
	ECVF_ReadOnly = 0x4,
	ECVF_Unregistered = 0x8,
	ECVF_RenderThreadSafe = 0x20,
	ECVF_Scalability = 0x40,
	ECVF_SetByConstructor = 0x00000000,
	ECVF_SetByConsole = 0x0C000000,
	ECVF_SetByCode = 0x0D000000,
};

// A bound callback with the engine's delegate vocabulary, for console commands.
template <typename FuncType> class TConsoleDelegate;
template <typename Ret, typename... Params> class TConsoleDelegate<Ret(Params...)>
{
public:
	TConsoleDelegate() = default;

	template <typename FunctorType> static TConsoleDelegate CreateLambda(FunctorType&& Functor)
	{
		TConsoleDelegate Result;
		Result.Function = std::forward<FunctorType>(Functor);
		return Result;
	}
	static TConsoleDelegate CreateStatic(Ret (*Function)(Params...))
	{
		TConsoleDelegate Result;
		Result.Function = Function;
		return Result;
	}
	// REQUIRES: Object outlives the registration.
	template <typename ClassType>
	static TConsoleDelegate CreateRaw(ClassType* Object, Ret (ClassType::*Method)(Params...))
	{
		return CreateLambda([Object, Method](Params... Args) { return (Object->*Method)(Args...); });
	}
	// Does nothing once the shared object is gone.
	template <typename ClassType>
	static TConsoleDelegate CreateSP(const std::shared_ptr<ClassType>& Object,
	                                 Ret (ClassType::*Method)(Params...))
	{
		std::weak_ptr<ClassType> Weak = Object;
		return CreateLambda(
		    [Weak, Method](Params... Args) -> Ret
		    {
			    if (std::shared_ptr<ClassType> Strong = Weak.lock())
			    {
				    return ((*Strong).*Method)(Args...);
			    }
			    return Ret();
		    });
	}

	// Any delegate value of the same signature (the object model's among them).
	template <typename DelegateType>
	requires(!std::is_same_v<std::decay_t<DelegateType>, TConsoleDelegate> &&
	         CBoundDelegateLike<std::decay_t<DelegateType>, Ret, Params...>)
	    TConsoleDelegate(DelegateType&& Delegate)
	{
		Function = [Bound = std::forward<DelegateType>(Delegate)](Params... Args) -> Ret
		{
			if (Bound.IsBound())
			{
				return Bound.Execute(Args...);
			}
			return Ret();
		};
	}
	// Through the object model's delegates; see Templates/ObjectDelegateBridge.h.
	template <typename UserClass, typename MethodType>
	static TConsoleDelegate CreateUObject(UserClass* Object, MethodType Method)
	{
		using DelegateType = typename TObjectDelegateBridge<UserClass>::template Delegate<Ret(Params...)>;
		return TConsoleDelegate(DelegateType::CreateUObject(Object, Method));
	}
	template <typename UserClass, typename FunctorType>
	static TConsoleDelegate CreateWeakLambda(UserClass* Object, FunctorType&& Functor)
	{
		using DelegateType = typename TObjectDelegateBridge<UserClass>::template Delegate<Ret(Params...)>;
		return TConsoleDelegate(DelegateType::CreateWeakLambda(Object, std::forward<FunctorType>(Functor)));
	}

	bool IsBound() const { return static_cast<bool>(Function); }
	Ret Execute(Params... Args) const { return Function(Args...); }
	// Calls when bound; answers false otherwise.
	bool ExecuteIfBound(Params... Args) const
	{
		if (Function)
		{
			Function(Args...);
			return true;
		}
		return false;
	}

private:
	TFunction<Ret(Params...)> Function;
};

using FConsoleCommandDelegate = TConsoleDelegate<void()>;
using FConsoleCommandWithArgsDelegate = TConsoleDelegate<void(const TArray<FString>&)>;
using FConsoleCommandWithWorldDelegate = TConsoleDelegate<void(UWorld*)>;
using FConsoleCommandWithWorldAndArgsDelegate = TConsoleDelegate<void(const TArray<FString>&, UWorld*)>;
using FConsoleCommandWithOutputDeviceDelegate = TConsoleDelegate<void(FOutputDevice&)>;
using FConsoleCommandWithWorldArgsAndOutputDeviceDelegate =
    TConsoleDelegate<void(const TArray<FString>&, UWorld*, FOutputDevice&)>;

class IConsoleVariable;
class IConsoleCommand;
using FConsoleVariableDelegate = TConsoleDelegate<void(IConsoleVariable*)>;

// A named console command or variable, owned by the console manager.
class IConsoleObject
{
public:
	virtual ~IConsoleObject() = default;
	virtual const TCHAR* GetHelp() const = 0;
	virtual void SetHelp(const TCHAR* Help) = 0;
	virtual uint32 GetFlags() const = 0;
	virtual IConsoleVariable* AsVariable() { return nullptr; }
	virtual IConsoleCommand* AsCommand() { return nullptr; }
};

// A typed value set from text. Reading and setting are safe from any thread.
class IConsoleVariable : public IConsoleObject
{
public:
	// Parses Value for the variable's type (C's atoi/atof; "True"/"Yes"/"On" or a
	// non-zero number for bool) and calls the change callback.
	virtual void Set(const TCHAR* Value, uint32 SetBy = ECVF_SetByCode) = 0;
	void Set(int32 Value, uint32 SetBy = ECVF_SetByCode);
	void Set(float Value, uint32 SetBy = ECVF_SetByCode);
	void Set(bool Value, uint32 SetBy = ECVF_SetByCode);
	void Set(const FString& Value, uint32 SetBy = ECVF_SetByCode) { Set(*Value, SetBy); }

	virtual int32 GetInt() const = 0;
	virtual float GetFloat() const = 0;
	virtual bool GetBool() const = 0;
	virtual FString GetString() const = 0;

	virtual void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) = 0;
	IConsoleVariable* AsVariable() override { return this; }
};

class IConsoleCommand : public IConsoleObject
{
public:
	// Runs the command; false when it has nothing bound.
	virtual bool Execute(const TArray<FString>& Args, UWorld* InWorld, FOutputDevice& OutputDevice) = 0;
	IConsoleCommand* AsCommand() override { return this; }
};

// The registry of console commands and variables, by name (ignoring case).
// Registration and look-up are safe from any thread; commands run on the caller's.
class IConsoleManager
{
public:
	static IConsoleManager& Get();
	virtual ~IConsoleManager() = default;

	// Registering a name that exists returns the existing object (with a warning)
	// when it is a variable of the same kind, and null otherwise.
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue,
	                                                  const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue,
	                                                  const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help,
	                                                  uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue,
	                                                  const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const TCHAR* DefaultValue, const TCHAR* Help,
	                                          uint32 Flags = ECVF_Default)
	{
		return RegisterConsoleVariable(Name, FString(DefaultValue), Help, Flags);
	}
	// A variable that reads and writes the caller's storage.
	// REQUIRES: the storage outlives the registration.
	virtual IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, int32& RefValue,
	                                                     const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, float& RefValue,
	                                                     const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, bool& RefValue, const TCHAR* Help,
	                                                     uint32 Flags = ECVF_Default) = 0;

	// Returns null when the name is taken.
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                                const FConsoleCommandDelegate& Command,
	                                                uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                                const FConsoleCommandWithArgsDelegate& Command,
	                                                uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                                const FConsoleCommandWithWorldDelegate& Command,
	                                                uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                                const FConsoleCommandWithWorldAndArgsDelegate& Command,
	                                                uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                                const FConsoleCommandWithOutputDeviceDelegate& Command,
	                                                uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand*
	RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                       const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& Command,
	                       uint32 Flags = ECVF_Default) = 0;

	// Destroys the object; pointers to it become invalid. Null is ignored.
	virtual void UnregisterConsoleObject(IConsoleObject* Object, bool bKeepState = true) = 0;
	virtual void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState = true) = 0;

	virtual IConsoleObject* FindConsoleObject(const TCHAR* Name) const = 0;
	virtual IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const = 0;
	// The registered names, sorted ignoring case.
	virtual TArray<FString> GetObjectNames() const = 0;

	// Runs one console line: the first blank-separated word names a command or a
	// variable, the rest are the arguments (split on blanks). A command runs with
	// them. A variable without arguments writes "Name = \"Value\"" to Ar; "?"
	// writes its help; otherwise it is set from the rest of the line (refused for
	// read-only variables) and its new value is written. False when nothing has
	// the name (nothing is written then) or the line is empty.
	virtual bool ProcessUserConsoleInput(const TCHAR* Input, FOutputDevice& Ar, UWorld* InWorld) = 0;
};

// Registers a command when constructed (usually at static initialisation) and
// unregisters it when destroyed.
class FAutoConsoleObject
{
public:
	IConsoleObject* AsObject() const { return Target; }
	FAutoConsoleObject(const FAutoConsoleObject&) = delete;
	FAutoConsoleObject& operator=(const FAutoConsoleObject&) = delete;

protected:
	explicit FAutoConsoleObject(IConsoleObject* InTarget) : Target(InTarget) {}
	~FAutoConsoleObject() { IConsoleManager::Get().UnregisterConsoleObject(Target); }

	IConsoleObject* Target;
};

class FAutoConsoleCommand : public FAutoConsoleObject
{
public:
	FAutoConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandDelegate& Command,
	                    uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
	FAutoConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithArgsDelegate& Command,
	                    uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
	FAutoConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                    const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& Command,
	                    uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
};

class FAutoConsoleCommandWithWorld : public FAutoConsoleObject
{
public:
	FAutoConsoleCommandWithWorld(const TCHAR* Name, const TCHAR* Help,
	                             const FConsoleCommandWithWorldDelegate& Command, uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
};

class FAutoConsoleCommandWithWorldAndArgs : public FAutoConsoleObject
{
public:
	FAutoConsoleCommandWithWorldAndArgs(const TCHAR* Name, const TCHAR* Help,
	                                    const FConsoleCommandWithWorldAndArgsDelegate& Command,
	                                    uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
};

class FAutoConsoleCommandWithOutputDevice : public FAutoConsoleObject
{
public:
	FAutoConsoleCommandWithOutputDevice(const TCHAR* Name, const TCHAR* Help,
	                                    const FConsoleCommandWithOutputDeviceDelegate& Command,
	                                    uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
};

class FAutoConsoleVariableRef : public FAutoConsoleObject
{
public:
	template <typename T>
	FAutoConsoleVariableRef(const TCHAR* Name, T& RefValue, const TCHAR* Help, uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariableRef(Name, RefValue, Help, Flags))
	{
	}
	IConsoleVariable* operator->() const { return Target ? Target->AsVariable() : nullptr; }
};

// A typed variable registered at static initialisation: int32, float, bool or FString.
template <typename T> class TAutoConsoleVariable : public FAutoConsoleObject
{
	static_assert(std::is_same_v<T, int32> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
	              std::is_same_v<T, FString>);

public:
	TAutoConsoleVariable(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help,
	                     uint32 Flags = ECVF_Default)
	    : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help, Flags))
	{
	}

	T GetValueOnGameThread() const { return Get(); }
	T GetValueOnAnyThread() const { return Get(); }
	IConsoleVariable* AsVariable() const { return Target ? Target->AsVariable() : nullptr; }
	IConsoleVariable* operator->() const { return AsVariable(); }

private:
	T Get() const
	{
		IConsoleVariable* Variable = AsVariable();
		if constexpr (std::is_same_v<T, int32>)
		{
			return Variable ? Variable->GetInt() : 0;
		}
		else if constexpr (std::is_same_v<T, float>)
		{
			return Variable ? Variable->GetFloat() : 0.0f;
		}
		else if constexpr (std::is_same_v<T, bool>)
		{
			return Variable ? Variable->GetBool() : false;
		}
		else
		{
			return Variable ? Variable->GetString() : FString();
		}
	}
};
