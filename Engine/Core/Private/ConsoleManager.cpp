/*
 * Keeps a registry of named console variables and commands and runs lines typed into the console.
 * FConsoleManager owns the objects in a map that ignores case; the Register overloads feed
 * AddVariable and AddCommand, which hand out raw pointers that stay good until the object is
 * unregistered. ProcessUserConsoleInput splits a line into name and rest, then executes the
 * command, or shows or sets the variable. Set takes text, converts it to the variable's kind and
 * then calls the change callback. The manager's Mutex guards the map, and each variable's own
 * Mutex its value.
 */
#include "HAL/IConsoleManager.h"

#include "Logging/LogMacros.h"
#include "StringHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogConsoleManager, Log, All);

namespace
{
using Vandrel::Strings::EqualsIgnoreCase;

// Text other than these words is read as a number: "2" is true, "0.0" is false.
bool ParseBool(std::u16string_view Text)
{
	Text = Vandrel::Strings::Trim(Text);
	if (EqualsIgnoreCase(Text, u"True") || EqualsIgnoreCase(Text, u"Yes") || EqualsIgnoreCase(Text, u"On"))
	{
		return true;
	}
	return Vandrel::Strings::ParseReal(Text) != 0.0;
}

// Value is a double because that holds each int32 and each float exactly. Narrowing back to float
// before formatting gives the short text: 0.1f prints as 0.1, not as the double's
// 0.10000000149011612.
std::u16string FormatNumber(double Value, bool bInteger)
{
	char Buffer[64];
	const auto Result = bInteger ? std::to_chars(Buffer, Buffer + sizeof(Buffer), static_cast<int64>(Value))
	                             : std::to_chars(Buffer, Buffer + sizeof(Buffer), static_cast<float>(Value));
	return std::u16string(Buffer, Result.ptr);
}

// How a variable stores its value. It is fixed at registration, and AddVariable compares it when a
// name is registered again.
enum class EKind
{
	Int,
	Float,
	Bool,
	String,
};

// A variable either holds its value itself or works on one owned by the registering code, through
// IntRef, FloatRef or BoolRef. The Read and Write helpers hide the difference and expect Mutex to
// be held.
class FConsoleVariable final : public IConsoleVariable
{
public:
	FConsoleVariable(EKind InKind, const TCHAR* InHelp, uint32 InFlags)
	    : Kind(InKind), Help(Vandrel::Strings::View(InHelp)), Flags(InFlags)
	{
	}

	const TCHAR* GetHelp() const override { return Help.c_str(); }
	void SetHelp(const TCHAR* InHelp) override { Help = Vandrel::Strings::View(InHelp); }
	uint32 GetFlags() const override { return Flags; }

	// The overloads for numbers and bools end up here too, so conversion and notification live in
	// one place. ECVF_ReadOnly is not checked here; ProcessUserConsoleInput does that for typed
	// lines.
	void Set(const TCHAR* Value, uint32 /*SetBy*/) override
	{
		const std::u16string_view Text = Vandrel::Strings::View(Value);
		{
			// Released before the callback runs: Mutex is not recursive, and a callback that calls
			// GetInt or GetString on this variable would otherwise deadlock.
			std::lock_guard Lock(Mutex);
			switch (Kind)
			{
			case EKind::Int:
				WriteInt(
				    static_cast<int32>(std::strtol(Vandrel::Strings::ToUtf8(Text).c_str(), nullptr, 10)));
				break;
			case EKind::Float:
				WriteFloat(static_cast<float>(Vandrel::Strings::ParseReal(Text)));
				break;
			case EKind::Bool:
				WriteBool(ParseBool(Text));
				break;
			case EKind::String:
				StringValue = Text;
				break;
			}
		}
		// Runs after every Set, even when the new value equals the old one.
		if (OnChanged.IsBound())
		{
			OnChanged.Execute(this);
		}
	}

	int32 GetInt() const override
	{
		std::lock_guard Lock(Mutex);
		switch (Kind)
		{
		case EKind::Int:
			return ReadInt();
		case EKind::Float:
			// Truncates toward zero, so 2.9 reads as 2.
			return static_cast<int32>(ReadFloat());
		case EKind::Bool:
			return ReadBool() ? 1 : 0;
		default:
			// A string is converted on each read; "12abc" gives 12 and text without leading digits
			// gives 0.
			return static_cast<int32>(
			    std::strtol(Vandrel::Strings::ToUtf8(StringValue).c_str(), nullptr, 10));
		}
	}

	float GetFloat() const override
	{
		std::lock_guard Lock(Mutex);
		switch (Kind)
		{
		case EKind::Int:
			return static_cast<float>(ReadInt());
		case EKind::Float:
			return ReadFloat();
		case EKind::Bool:
			return ReadBool() ? 1.0f : 0.0f;
		default:
			return static_cast<float>(Vandrel::Strings::ParseReal(StringValue));
		}
	}

	bool GetBool() const override
	{
		std::lock_guard Lock(Mutex);
		switch (Kind)
		{
		case EKind::Int:
			return ReadInt() != 0;
		case EKind::Float:
			return ReadFloat() != 0.0f;
		case EKind::Bool:
			return ReadBool();
		default:
			return ParseBool(StringValue);
		}
	}

	FString GetString() const override
	{
		std::lock_guard Lock(Mutex);
		switch (Kind)
		{
		case EKind::Int:
			return Vandrel::Strings::FromView(FormatNumber(ReadInt(), true));
		case EKind::Float:
			return Vandrel::Strings::FromView(FormatNumber(ReadFloat(), false));
		case EKind::Bool:
			return FString(ReadBool() ? TEXT("true") : TEXT("false"));
		default:
			return Vandrel::Strings::FromView(StringValue);
		}
	}

	void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) override { OnChanged = Callback; }

	EKind Kind;
	std::u16string Help;
	uint32 Flags;
	int32 IntValue = 0;
	float FloatValue = 0.0f;
	bool BoolValue = false;
	std::u16string StringValue;
	// When set, this replaces IntValue for reads and writes alike, so the referenced variable must
	// outlive this object.
	int32* IntRef = nullptr;
	float* FloatRef = nullptr;
	bool* BoolRef = nullptr;
	FConsoleVariableDelegate OnChanged;
	mutable std::mutex Mutex;

private:
	int32 ReadInt() const { return IntRef ? *IntRef : IntValue; }
	float ReadFloat() const { return FloatRef ? *FloatRef : FloatValue; }
	bool ReadBool() const { return BoolRef ? *BoolRef : BoolValue; }
	void WriteInt(int32 V) { (IntRef ? *IntRef : IntValue) = V; }
	void WriteFloat(float V) { (FloatRef ? *FloatRef : FloatValue) = V; }
	void WriteBool(bool V) { (BoolRef ? *BoolRef : BoolValue) = V; }
};

using FAnyCommand =
    std::variant<FConsoleCommandDelegate, FConsoleCommandWithArgsDelegate, FConsoleCommandWithWorldDelegate,
                 FConsoleCommandWithWorldAndArgsDelegate, FConsoleCommandWithOutputDeviceDelegate,
                 FConsoleCommandWithWorldArgsAndOutputDeviceDelegate>;

// Holds one of the six delegate shapes and passes each just the arguments it takes.
class FConsoleCommand final : public IConsoleCommand
{
public:
	FConsoleCommand(FAnyCommand InCommand, const TCHAR* InHelp, uint32 InFlags)
	    : Command(std::move(InCommand)), Help(Vandrel::Strings::View(InHelp)), Flags(InFlags)
	{
	}

	const TCHAR* GetHelp() const override { return Help.c_str(); }
	void SetHelp(const TCHAR* InHelp) override { Help = Vandrel::Strings::View(InHelp); }
	uint32 GetFlags() const override { return Flags; }

	bool Execute(const TArray<FString>& Args, UWorld* InWorld, FOutputDevice& OutputDevice) override
	{
		// One overload for each type in FAnyCommand; std::visit does not compile if one is
		// missing, so a new delegate type needs its own.
		struct FVisitor
		{
			const TArray<FString>& Args;
			UWorld* World;
			FOutputDevice& Ar;
			bool operator()(const FConsoleCommandDelegate& D) const { return D.ExecuteIfBound(); }
			bool operator()(const FConsoleCommandWithArgsDelegate& D) const { return D.ExecuteIfBound(Args); }
			bool operator()(const FConsoleCommandWithWorldDelegate& D) const
			{
				return D.ExecuteIfBound(World);
			}
			bool operator()(const FConsoleCommandWithWorldAndArgsDelegate& D) const
			{
				return D.ExecuteIfBound(Args, World);
			}
			bool operator()(const FConsoleCommandWithOutputDeviceDelegate& D) const
			{
				return D.ExecuteIfBound(Ar);
			}
			bool operator()(const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& D) const
			{
				return D.ExecuteIfBound(Args, World, Ar);
			}
		};
		return std::visit(FVisitor{Args, InWorld, OutputDevice}, Command);
	}

private:
	FAnyCommand Command;
	std::u16string Help;
	uint32 Flags;
};

// Orders names for the map with case folded by ToLowerAscii, so r.Foo and R.FOO are one entry and
// the spelling registered first is kept.
struct FLessIgnoreCase
{
	bool operator()(const std::u16string& A, const std::u16string& B) const
	{
		return std::lexicographical_compare(
		    A.begin(), A.end(), B.begin(), B.end(),
		    [](char16_t X, char16_t Y)
		    { return Vandrel::Strings::ToLowerAscii(X) < Vandrel::Strings::ToLowerAscii(Y); });
	}
};

// With one argument it reports the category's verbosity; with two it sets the verbosity first and
// then reports it.
void LogCommand(const TArray<FString>& Args, UWorld*, FOutputDevice& Ar)
{
	if (Args.Num() < 1)
	{
		Ar.Log(TEXT("Log <Category> [<Verbosity>]"));
		return;
	}
	FLogCategoryBase* Category = FLogCategoryBase::Find(FName(*Args[0]));
	if (!Category)
	{
		Ar.Log(ELogVerbosity::Warning, FString::Printf(TEXT("there is no log category %s"), *Args[0]));
		return;
	}
	if (Args.Num() >= 2)
	{
		const ELogVerbosity::Type Verbosity = ParseLogVerbosityFromString(*Args[1]);
		// A parse result of NoLogging is accepted only if the text asks for it by name. Otherwise
		// the text is reported as no verbosity, and the category keeps its setting.
		if (Verbosity == ELogVerbosity::NoLogging &&
		    !EqualsIgnoreCase(Vandrel::Strings::View(Args[1]), u"NoLogging") &&
		    !EqualsIgnoreCase(Vandrel::Strings::View(Args[1]), u"Off"))
		{
			Ar.Log(ELogVerbosity::Warning, FString::Printf(TEXT("%s is not a verbosity"), *Args[1]));
			return;
		}
		Category->SetVerbosity(Verbosity);
	}
	Ar.Log(FString::Printf(TEXT("%s %s"), Category->GetCategoryText(), ToString(Category->GetVerbosity())));
}

class FConsoleManager final : public IConsoleManager
{
public:
	// Registers through the same methods as other code, so these names are taken before the first
	// caller gets the manager.
	FConsoleManager()
	{
		// "Log <Category> [<Verbosity>]": shows or sets a log category's verbosity.
		RegisterConsoleCommand(
		    TEXT("Log"), TEXT("Log <Category> [<Verbosity>]: shows or sets a log category's verbosity"),
		    FConsoleCommandWithWorldArgsAndOutputDeviceDelegate::CreateStatic(&LogCommand), ECVF_Default);
		// Engine variables the game reads as they are on the engine.
		RegisterConsoleVariable(TEXT("r.SkeletalMeshLODBias"), 0, TEXT("LOD bias for skeletal meshes"),
		                        ECVF_Scalability);
		RegisterConsoleVariable(TEXT("r.ScreenshotDelegate"), 1,
		                        TEXT("1: screenshots are handed to the screenshot delegate"), ECVF_Default);
	}

	// The overloads differ in the kind and in what the Init lambda fills in. The lambda may
	// capture by reference because AddVariable runs it before returning.
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help,
	                                          uint32 Flags) override
	{
		return AddVariable(Name, EKind::Int, Help, Flags,
		                   [&](FConsoleVariable& V) { V.IntValue = DefaultValue; });
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help,
	                                          uint32 Flags) override
	{
		return AddVariable(Name, EKind::Float, Help, Flags,
		                   [&](FConsoleVariable& V) { V.FloatValue = DefaultValue; });
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help,
	                                          uint32 Flags) override
	{
		return AddVariable(Name, EKind::Bool, Help, Flags,
		                   [&](FConsoleVariable& V) { V.BoolValue = DefaultValue; });
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue,
	                                          const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable(Name, EKind::String, Help, Flags,
		                   [&](FConsoleVariable& V)
		                   { V.StringValue = Vandrel::Strings::View(DefaultValue); });
	}
	// The referenced value keeps what it holds and serves as the initial value; the registration
	// writes nothing to it.
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, int32& RefValue, const TCHAR* Help,
	                                             uint32 Flags) override
	{
		return AddVariable(Name, EKind::Int, Help, Flags, [&](FConsoleVariable& V) { V.IntRef = &RefValue; });
	}
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, float& RefValue, const TCHAR* Help,
	                                             uint32 Flags) override
	{
		return AddVariable(Name, EKind::Float, Help, Flags,
		                   [&](FConsoleVariable& V) { V.FloatRef = &RefValue; });
	}
	IConsoleVariable* RegisterConsoleVariableRef(const TCHAR* Name, bool& RefValue, const TCHAR* Help,
	                                             uint32 Flags) override
	{
		return AddVariable(Name, EKind::Bool, Help, Flags,
		                   [&](FConsoleVariable& V) { V.BoolRef = &RefValue; });
	}

	// Each overload wraps its delegate in FAnyCommand, whose active type later tells Execute which
	// arguments to pass.
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                        const FConsoleCommandDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, FAnyCommand(Command), Help, Flags);
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                        const FConsoleCommandWithArgsDelegate& Command,
	                                        uint32 Flags) override
	{
		return AddCommand(Name, FAnyCommand(Command), Help, Flags);
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                        const FConsoleCommandWithWorldDelegate& Command,
	                                        uint32 Flags) override
	{
		return AddCommand(Name, FAnyCommand(Command), Help, Flags);
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                        const FConsoleCommandWithWorldAndArgsDelegate& Command,
	                                        uint32 Flags) override
	{
		return AddCommand(Name, FAnyCommand(Command), Help, Flags);
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                                        const FConsoleCommandWithOutputDeviceDelegate& Command,
	                                        uint32 Flags) override
	{
		return AddCommand(Name, FAnyCommand(Command), Help, Flags);
	}
	IConsoleCommand*
	RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
	                       const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& Command,
	                       uint32 Flags) override
	{
		return AddCommand(Name, FAnyCommand(Command), Help, Flags);
	}

	// Searches by address, as the map is keyed by name, and does nothing for null or an object
	// that is not registered. Pointers to the object held elsewhere dangle after this.
	void UnregisterConsoleObject(IConsoleObject* Object, bool /*bKeepState*/) override
	{
		if (!Object)
		{
			return;
		}
		// Declared outside the locked block, so the object and its delegates are destroyed after
		// Mutex is released.
		std::unique_ptr<IConsoleObject> Removed;
		{
			std::lock_guard Lock(Mutex);
			for (auto It = Objects.begin(); It != Objects.end(); ++It)
			{
				if (It->second.get() == Object)
				{
					Removed = std::move(It->second);
					Objects.erase(It);
					break;
				}
			}
		}
	}

	void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState) override
	{
		UnregisterConsoleObject(FindConsoleObject(Name), bKeepState);
	}

	// The lock covers the search alone; the returned pointer is good until the object is
	// unregistered.
	IConsoleObject* FindConsoleObject(const TCHAR* Name) const override
	{
		std::lock_guard Lock(Mutex);
		const auto It = Objects.find(std::u16string(Vandrel::Strings::View(Name)));
		return It == Objects.end() ? nullptr : It->second.get();
	}

	IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const override
	{
		IConsoleObject* Object = FindConsoleObject(Name);
		return Object ? Object->AsVariable() : nullptr;
	}

	// Names come in the map's order, sorted without regard to case.
	TArray<FString> GetObjectNames() const override
	{
		std::lock_guard Lock(Mutex);
		TArray<FString> Names;
		for (const auto& Entry : Objects)
		{
			Names.Add(Vandrel::Strings::FromView(Entry.first));
		}
		return Names;
	}

	// Returns true once the name is known, even when the change is refused or the command's
	// Execute returns false; false means an empty line or an unknown name.
	bool ProcessUserConsoleInput(const TCHAR* Input, FOutputDevice& Ar, UWorld* InWorld) override
	{
		const std::u16string_view Line = Vandrel::Strings::Trim(Vandrel::Strings::View(Input));
		if (Line.empty())
		{
			return false;
		}
		size_t NameEnd = 0;
		while (NameEnd < Line.size() && !Vandrel::Strings::IsBlank(Line[NameEnd]))
		{
			++NameEnd;
		}
		const std::u16string Name(Line.substr(0, NameEnd));
		// For "r.ScreenshotDelegate 0" the name is r.ScreenshotDelegate and Rest is "0"; Set
		// stores it and the reply is r.ScreenshotDelegate = "0".
		const std::u16string_view Rest = Vandrel::Strings::Trim(Line.substr(NameEnd));
		IConsoleObject* Object = FindConsoleObject(Name.c_str());
		if (!Object)
		{
			return false;
		}
		if (IConsoleCommand* Command = Object->AsCommand())
		{
			// Arguments are split at blanks alone; quotes have no meaning, so "a b" becomes two
			// arguments with the quote marks kept.
			TArray<FString> Args;
			size_t At = 0;
			while (At < Rest.size())
			{
				while (At < Rest.size() && Vandrel::Strings::IsBlank(Rest[At]))
				{
					++At;
				}
				const size_t Start = At;
				while (At < Rest.size() && !Vandrel::Strings::IsBlank(Rest[At]))
				{
					++At;
				}
				if (At > Start)
				{
					Args.Add(Vandrel::Strings::FromView(Rest.substr(Start, At - Start)));
				}
			}
			// The manager's Mutex is not held here, so other threads can use the registry while
			// the command runs.
			Command->Execute(Args, InWorld, Ar);
			return true;
		}
		IConsoleVariable* Variable = Object->AsVariable();
		const FString NameText = Vandrel::Strings::FromView(Name);
		if (Rest == u"?")
		{
			Ar.Log(FString::Printf(TEXT("HELP for '%s':\n%s"), *NameText, Variable->GetHelp()));
			return true;
		}
		if (!Rest.empty())
		{
			if (Variable->GetFlags() & ECVF_ReadOnly)
			{
				Ar.Log(ELogVerbosity::Warning,
				       FString::Printf(TEXT("Error: Unable to edit console variable %s, it is read only"),
				                       *NameText));
				return true;
			}
			// Rest is a view into the input and need not end in a terminator, so it is copied for
			// c_str. All of it is the value, inner blanks included.
			const std::u16string Value(Rest);
			Variable->Set(Value.c_str(), ECVF_SetByConsole);
		}
		// Read back from the variable, so the reply shows the converted value: 2.9 given to an int
		// variable shows as 2.
		Ar.Log(FString::Printf(TEXT("%s = \"%s\""), *NameText, *Variable->GetString()));
		return true;
	}

private:
	template <typename InitType>
	IConsoleVariable* AddVariable(const TCHAR* Name, EKind Kind, const TCHAR* Help, uint32 Flags,
	                              InitType&& Init)
	{
		std::lock_guard Lock(Mutex);
		const std::u16string Key(Vandrel::Strings::View(Name));
		const auto It = Objects.find(Key);
		if (It != Objects.end())
		{
			// Modules that share an engine variable may each register it; they share one.
			FConsoleVariable* Existing = dynamic_cast<FConsoleVariable*>(It->second.get());
			// The first registration wins: its default, help and flags stay, and Init is not run
			// for the later one.
			if (Existing && Existing->Kind == Kind)
			{
				return Existing;
			}
			UE_LOG(LogConsoleManager, Warning,
			       TEXT("%s is already registered as another kind of console object; this variable is not"),
			       Name);
			return nullptr;
		}
		auto Variable = std::make_unique<FConsoleVariable>(Kind, Help, Flags);
		Init(*Variable);
		IConsoleVariable* Result = Variable.get();
		Objects.emplace(Key, std::move(Variable));
		return Result;
	}

	IConsoleCommand* AddCommand(const TCHAR* Name, FAnyCommand Command, const TCHAR* Help, uint32 Flags)
	{
		std::lock_guard Lock(Mutex);
		const std::u16string Key(Vandrel::Strings::View(Name));
		// Unlike variables, commands are not shared: a name that is taken, by a command or a
		// variable, is refused with null.
		if (Key.empty() || Objects.count(Key))
		{
			UE_LOG(LogConsoleManager, Warning,
			       TEXT("the console command %s is already registered; this one is not"), Name);
			return nullptr;
		}
		auto Object = std::make_unique<FConsoleCommand>(std::move(Command), Help, Flags);
		IConsoleCommand* Result = Object.get();
		Objects.emplace(Key, std::move(Object));
		return Result;
	}

	mutable std::recursive_mutex Mutex;
	std::map<std::u16string, std::unique_ptr<IConsoleObject>, FLessIgnoreCase> Objects;
};
} // namespace

IConsoleManager& IConsoleManager::Get()
{
	// Never destroyed: automatic registrations unregister during exit.
	static FConsoleManager* Instance = new FConsoleManager();
	return *Instance;
}

// The text form goes to the virtual Set, so an int can be given to any kind: 5 makes a bool
// variable true.
void IConsoleVariable::Set(int32 Value, uint32 SetBy)
{
	const std::u16string Text = FormatNumber(Value, true);
	Set(Text.c_str(), SetBy);
}

void IConsoleVariable::Set(float Value, uint32 SetBy)
{
	const std::u16string Text = FormatNumber(Value, false);
	Set(Text.c_str(), SetBy);
}

void IConsoleVariable::Set(bool Value, uint32 SetBy)
{
	// Digits rather than words, because an int variable parses with strtol, which reads "true" as
	// 0.
	Set(Value ? TEXT("1") : TEXT("0"), SetBy);
}
