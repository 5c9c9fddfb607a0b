// Functions called by name: console lines and remote calls.

#include "ObjectTestClasses.h"

#include "Misc/StringOutputDevice.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

// Calls registered functions by name, here from a console line whose text is split and parsed into
// arguments, further down from an archive holding serialized ones. A true result from the console
// calls means that the line belonged to the object, even when a bad argument kept the function
// from running. UTestThing and UTestRemote record the calls that got through.
TEST(ExecFunction, AConsoleLineCallsTheExecFunctionWithItsArguments)
{
	UTestThing* Thing = NewObject<UTestThing>();
	FStringOutputDevice Out;
	EXPECT_TRUE(Thing->CallFunctionByNameWithArguments(TEXT("SetInvertLook 1"), Out, nullptr));
	EXPECT_TRUE(Thing->bInvertLookPitch);
	// Spaces around the words are ignored and so is the case of the function name.
	EXPECT_TRUE(Thing->ProcessConsoleExec(TEXT("  setinvertlook   0 "), Out, nullptr));
	EXPECT_FALSE(Thing->bInvertLookPitch);
	// Quoted text is one argument; missing arguments take their defaults.
	EXPECT_TRUE(
	    Thing->CallFunctionByNameWithArguments(TEXT("RenameRegion dezazar \"old maps\""), Out, nullptr));
	EXPECT_TRUE(Thing->CallFunctionByNameWithArguments(TEXT("RenameRegion Marsh"), Out, nullptr));
	EXPECT_EQ(Thing->Calls,
	          TArray<FString>({TEXT("RenameRegion dezazar (old maps)"), TEXT("RenameRegion Marsh ()")}));
	// Calls that succeed write no message of their own.
	EXPECT_TRUE(Out.IsEmpty());
	Thing->ConditionalBeginDestroy();
}

TEST(ExecFunction, LinesThatAreNotTheObjectsExecFunctionsAreLeftForOthers)
{
	UTestThing* Thing = NewObject<UTestThing>();
	FStringOutputDevice Out;
	// NotExec is registered but not as a console function, so it is passed over just like an
	// unknown name.
	EXPECT_FALSE(Thing->CallFunctionByNameWithArguments(TEXT("NotExec 3"), Out, nullptr));
	EXPECT_FALSE(Thing->CallFunctionByNameWithArguments(TEXT("NoSuchCommand 3"), Out, nullptr));
	EXPECT_FALSE(Thing->CallFunctionByNameWithArguments(TEXT(""), Out, nullptr));
	EXPECT_TRUE(Thing->Calls.IsEmpty());
	// Forced, any registered function can be called.
	EXPECT_TRUE(Thing->CallFunctionByNameWithArguments(TEXT("NotExec 3"), Out, nullptr, true));
	EXPECT_EQ(Thing->Calls, TArray<FString>({TEXT("NotExec 3")}));

	// A bad argument: the line was ours, the function is not run, and the reason is written.
	Thing->bInvertLookPitch = true;
	EXPECT_TRUE(Thing->CallFunctionByNameWithArguments(TEXT("SetInvertLook maybe"), Out, nullptr));
	// Set to true beforehand, so a bad word read as false would show here.
	EXPECT_TRUE(Thing->bInvertLookPitch);
	EXPECT_TRUE(Out.Contains(TEXT("SetInvertLook was not run: argument 1 ('maybe') is not a valid value")));
	Thing->ConditionalBeginDestroy();
}

TEST(RemoteFunction, DeclarationsCarryTheirKindAndArgumentsTravelThroughAnArchive)
{
	const UFunction* Server = UTestRemote::StaticClass()->FindFunctionByName(TEXT("ServerRequestGather"));
	const UFunction* Client = UTestRemote::StaticClass()->FindFunctionByName(TEXT("ClientGatherAnswered"));
	ASSERT_NE(Server, nullptr);
	ASSERT_NE(Client, nullptr);
	EXPECT_TRUE(Server->HasAllFunctionFlags(FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_NetValidate));
	EXPECT_TRUE(Client->HasAllFunctionFlags(FUNC_Net | FUNC_NetClient | FUNC_NetReliable));
	EXPECT_FALSE(Client->HasAnyFunctionFlags(FUNC_NetValidate));
	EXPECT_EQ(Server->NumParms(), 2);

	UTestRemote* Remote = NewObject<UTestRemote>();
	struct FCase
	{
		FName Node;
		int32 Quantity;
		bool bAccepted;
	};
	// The cases mark out what validation accepts: a node other than None and a quantity from 1 to
	// 9999. Both ends are tested, 0 and 10000 just outside and 9999 just inside.
	const FCase Cases[] = {
	    {TEXT("Ore_3"), 2, true},   {TEXT("Ore_3"), 0, false},    {NAME_None, 1, false},
	    {TEXT("Herb"), 9999, true}, {TEXT("Herb"), 10000, false},
	};
	for (const FCase& Case : Cases)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		// The archive holds the bare arguments, so they have to be written in the order in which
		// the function takes them.
		ASSERT_TRUE(UFunction::WriteArguments(Writer, Case.Node, Case.Quantity));
		FMemoryReader Reader(Bytes);
		// One Remote serves all cases, so each case compares the growth of the list and not its
		// length.
		const int32 Before = Remote->Received.Num();
		EXPECT_EQ(Server->CallFromArchive(Remote, Reader), Case.bAccepted)
		    << Case.Node.ToString().ToUtf8() << " x" << Case.Quantity;
		EXPECT_EQ(Remote->Received.Num() - Before, Case.bAccepted ? 1 : 0);
	}
	EXPECT_EQ(Remote->Received, TArray<FString>({TEXT("gather Ore_3 x2"), TEXT("gather Herb x9999")}));

	// Arguments cut short never reach the function.
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	UFunction::WriteArguments(Writer, FName(TEXT("Ore")), 5);
	// Losing the last byte leaves the node name whole and the quantity incomplete; the call is
	// refused as a whole.
	Bytes.SetNum(Bytes.Num() - 1);
	FMemoryReader Short(Bytes);
	EXPECT_FALSE(Server->CallFromArchive(Remote, Short));
	EXPECT_EQ(Remote->Received.Num(), 2);
	Remote->ConditionalBeginDestroy();
}
