/*
 * Exercises the console: commands and variables registered by name, typed text run against them,
 * and handlers that take part only while they exist. Input goes through ProcessUserConsoleInput,
 * whose result says whether the name was recognised, while replies land in a string device that
 * the tests compare. The manager is one object for the whole process, so cases unregister what
 * they add or put changed values back.
 */
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"
#include "Misc/Parse.h"
#include "Misc/SelfRegisteringExec.h"
#include "Misc/StringOutputDevice.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Log is the starting verbosity; All as the compiled limit leaves room for a test to raise it to
// Verbose at run time.
DEFINE_LOG_CATEGORY_STATIC(LogConsoleTest, Log, All);

// Declared ahead of the command so that it is constructed before the handler that fills it can be
// registered.
TArray<FString> GStaticArgs;
int32 GStaticCalls = 0;
// Registers itself before main runs, so the tests can find it by name without any set-up. The
// handler copies its arguments out for the test to inspect.
FAutoConsoleCommand GStaticCommand(TEXT("core.test.static"), TEXT("registered at static initialisation"),
                                   FConsoleCommandWithArgsDelegate::CreateLambda(
                                       [](const TArray<FString>& Args)
                                       {
	                                       GStaticArgs = Args;
	                                       ++GStaticCalls;
                                       }));
TAutoConsoleVariable<int32> GStaticVariable(TEXT("core.test.int"), 3, TEXT("an int"));
} // namespace

TEST(ConsoleManager, StaticRegistrationsExistAndRunFromText)
{
	FStringOutputDevice Ar;
	// Lookup ignores case.
	EXPECT_NE(IConsoleManager::Get().FindConsoleObject(TEXT("CORE.TEST.STATIC")), nullptr);
	// Runs of blanks separate arguments without creating empty ones, so exactly two arrive.
	EXPECT_TRUE(
	    IConsoleManager::Get().ProcessUserConsoleInput(TEXT("  core.test.static  a   b "), Ar, nullptr));
	EXPECT_EQ(GStaticCalls, 1);
	ASSERT_EQ(GStaticArgs.Num(), 2);
	EXPECT_EQ(Utf8(GStaticArgs[0]), "a");
	EXPECT_EQ(Utf8(GStaticArgs[1]), "b");
	// An unknown name and a blank line both return false and print nothing, which leaves the
	// caller free to report them.
	EXPECT_FALSE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("core.test.nothing"), Ar, nullptr));
	EXPECT_FALSE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("   "), Ar, nullptr));
	EXPECT_TRUE(Ar.IsEmpty());
}

TEST(ConsoleManager, VariablesAreSetAndPrintedFromText)
{
	FStringOutputDevice Ar;
	EXPECT_EQ(GStaticVariable.GetValueOnGameThread(), 3);
	// A name alone prints the value; a name followed by text sets it first and then prints the new
	// one.
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("core.test.int"), Ar, nullptr));
	EXPECT_EQ(Utf8(Ar), "core.test.int = \"3\"");
	Ar.Empty();
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("core.test.int 12"), Ar, nullptr));
	EXPECT_EQ(Utf8(Ar), "core.test.int = \"12\"");
	EXPECT_EQ(GStaticVariable.GetValueOnAnyThread(), 12);
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("core.test.int"))->GetFloat(), 12.0f);
	// The variable outlives this test, whose first check expects 3, so the value is put back.
	GStaticVariable->Set(3);
}

TEST(ConsoleManager, TypedVariablesConvertBetweenKinds)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	IConsoleVariable* Float = Manager.RegisterConsoleVariable(TEXT("core.test.float"), 0.5f, TEXT("a float"));
	IConsoleVariable* Bool = Manager.RegisterConsoleVariable(TEXT("core.test.bool"), false, TEXT("a bool"));
	IConsoleVariable* Text =
	    Manager.RegisterConsoleVariable(TEXT("core.test.string"), TEXT("hello"), TEXT("a string"));
	ASSERT_TRUE(Float && Bool && Text);
	EXPECT_EQ(Utf8(Float->GetString()), "0.5");
	// Words and digits both convert: yes becomes true, which reads as 1 through GetInt.
	Bool->Set(TEXT("yes"));
	EXPECT_TRUE(Bool->GetBool());
	EXPECT_EQ(Bool->GetInt(), 1);
	Bool->Set(TEXT("0"));
	EXPECT_FALSE(Bool->GetBool());
	EXPECT_EQ(Utf8(Text->GetString()), "hello");
	int32 Changes = 0;
	Text->SetOnChangedCallback(
	    FConsoleVariableDelegate::CreateLambda([&Changes](IConsoleVariable*) { ++Changes; }));
	FStringOutputDevice Ar;
	// Everything after the name is one value, inner blank included, and a single input triggers
	// the callback once.
	EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("core.test.string two words"), Ar, nullptr));
	EXPECT_EQ(Utf8(Text->GetString()), "two words");
	EXPECT_EQ(Changes, 1);

	EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("core.test.float"), 2.0f, TEXT("again")), Float)
	    << "a second registration of the same kind gives the first";
	// The second registration's 2.0 is ignored; the existing variable keeps its value.
	EXPECT_EQ(Float->GetFloat(), 0.5f);
	// The literal 2 is an int, so this asks for another type under a taken name and gets null.
	EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("core.test.float"), 2, TEXT("other kind")), nullptr);
	// Frees the names, and removes Text, whose callback refers to the local Changes, before that
	// goes out of scope.
	for (IConsoleVariable* Variable : {Float, Bool, Text})
	{
		Manager.UnregisterConsoleObject(Variable);
	}
	EXPECT_EQ(Manager.FindConsoleVariable(TEXT("core.test.float")), nullptr);
}

TEST(ConsoleManager, ReadOnlyVariablesRefuseConsoleInput)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	IConsoleVariable* Fixed =
	    Manager.RegisterConsoleVariable(TEXT("core.test.fixed"), 1, TEXT("fixed"), ECVF_ReadOnly);
	FStringOutputDevice Ar;
	// True means the name was recognised, not that the value changed; the check below shows it was
	// refused.
	EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("core.test.fixed 5"), Ar, nullptr));
	EXPECT_EQ(Fixed->GetInt(), 1);
	Manager.UnregisterConsoleObject(TEXT("core.test.fixed"));
}

TEST(ConsoleManager, CommandsReceiveTheWorldAndCanBeRegisteredOnce)
{
	IConsoleManager& Manager = IConsoleManager::Get();
	UWorld* Seen = nullptr;
	// A made-up address that is only passed along and compared, never dereferenced, so no real
	// world is needed.
	UWorld* const World = reinterpret_cast<UWorld*>(0x1000);
	IConsoleCommand* Command = Manager.RegisterConsoleCommand(
	    TEXT("core.test.world"), TEXT("help"),
	    FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([&Seen](const TArray<FString>&, UWorld* InWorld)
	                                                          { Seen = InWorld; }));
	ASSERT_NE(Command, nullptr);
	// Differs from the first name only in case, so it counts as taken and gives null.
	EXPECT_EQ(Manager.RegisterConsoleCommand(TEXT("core.test.WORLD"), TEXT("again"),
	                                         FConsoleCommandDelegate::CreateLambda([] {})),
	          nullptr);
	FStringOutputDevice Ar;
	EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("core.test.world"), Ar, World));
	EXPECT_EQ(Seen, World);

	IConsoleCommand* Output =
	    Manager.RegisterConsoleCommand(TEXT("core.test.output"), TEXT("help"),
	                                   FConsoleCommandWithOutputDeviceDelegate::CreateLambda(
	                                       [](FOutputDevice& Out) { Out.Log(TEXT("answered")); }));
	// The handler writes to the device passed in with the input. The world command printed
	// nothing, so Ar holds this answer alone.
	EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("core.test.output"), Ar, nullptr));
	EXPECT_EQ(Utf8(Ar), "answered");
	// The handler captured the local Seen by reference, so the command must go before the test
	// returns.
	Manager.UnregisterConsoleObject(Command);
	Manager.UnregisterConsoleObject(Output);
}

TEST(ConsoleManager, LogCommandShowsAndSetsVerbosity)
{
	FStringOutputDevice Ar;
	// Sets the level and replies with the category and its new verbosity.
	EXPECT_TRUE(
	    IConsoleManager::Get().ProcessUserConsoleInput(TEXT("log LogConsoleTest verbose"), Ar, nullptr));
	EXPECT_EQ(LogConsoleTest.GetVerbosity(), ELogVerbosity::Verbose);
	EXPECT_EQ(Utf8(Ar), "LogConsoleTest Verbose");
	Ar.Empty();
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("Log LogConsoleTest loud"), Ar, nullptr));
	EXPECT_EQ(LogConsoleTest.GetVerbosity(), ELogVerbosity::Verbose) << "an unknown word changes nothing";
	// The category is shared by the whole file, so its starting level is restored.
	LogConsoleTest.ResetToDefault();
}

TEST(ConsoleManager, EngineVariablesTheGameReadsExist)
{
	IConsoleVariable* LodBias = IConsoleManager::Get().FindConsoleVariable(TEXT("r.SkeletalMeshLODBias"));
	ASSERT_NE(LodBias, nullptr);
	EXPECT_EQ(LodBias->GetInt(), 0);
	IConsoleVariable* Screenshot = IConsoleManager::Get().FindConsoleVariable(TEXT("r.ScreenshotDelegate"));
	ASSERT_NE(Screenshot, nullptr);
	EXPECT_EQ(Screenshot->GetInt(), 1);
	// Registering with the same int type hands back the engine's own variable, so the pointers
	// match.
	EXPECT_EQ(IConsoleManager::Get().RegisterConsoleVariable(TEXT("r.ScreenshotDelegate"), 1, TEXT("again")),
	          Screenshot);
}

TEST(SelfRegisteringExec, HandlersTakeCommandsWhileTheyLive)
{
	// Answers one two-word command. FParse::Command moves Cmd past a word it matches, so the
	// second call looks at the word after it; returning false marks the text as not handled.
	class FBridge : public FSelfRegisteringExec
	{
	public:
		bool Exec(UWorld*, const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			if (FParse::Command(&Cmd, TEXT("TCPMESSAGING")) && FParse::Command(&Cmd, TEXT("STATUS")))
			{
				Ar.Log(TEXT("bridge up"));
				return true;
			}
			return false;
		}
	};
	FStringOutputDevice Ar;
	EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("TCPMESSAGING STATUS"), Ar))
	    << "no bridge yet";
	{
		// Building the object is enough to register it, and the end of this block removes it
		// again, which the check after the block relies on.
		FBridge Bridge;
		EXPECT_TRUE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("tcpmessaging status"), Ar));
		EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("TCPMESSAGING SHUTDOWN"), Ar));
	}
	EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("TCPMESSAGING STATUS"), Ar));
	// Of the four calls only one was handled, so its line is the only output.
	EXPECT_EQ(Utf8(Ar), "bridge up");
}
