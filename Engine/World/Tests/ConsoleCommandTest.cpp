#include "Containers/StringConv.h"
#include "FrameworkTestTypes.h"
#include "HAL/IConsoleManager.h"

#include <gtest/gtest.h>

TEST(ConsoleCommand, ExecFunctionsRunWithTheirArgumentsInTheirOrder)
{
	FFrameworkWorld Game;
	auto* PC = Cast<ATestPlayerController>(Game.LogInLocalPlayer());
	ASSERT_NE(PC, nullptr);
	auto* Pawn = Cast<ATestFrameworkPawn>(PC->GetPawn());
	ASSERT_NE(Pawn, nullptr);

	struct FCase
	{
		const TCHAR* Line;
		int32 Level;
		float Speed;
		const TCHAR* Greeting;
	};
	const FCase Cases[] = {
	    {TEXT("SetLevel 7"), 7, 0.0f, TEXT("")},
	    {TEXT("  setlevel   -3  "), -3, 0.0f, TEXT("")},
	    {TEXT("SetSpeed 2.5"), -3, 2.5f, TEXT("")},
	    {TEXT("Greet hello"), -3, 2.5f, TEXT("hello")},
	    // Arguments that do not read leave the function uncalled.
	    {TEXT("SetLevel seven"), -3, 2.5f, TEXT("hello")},
	    // A function that is not an exec function is out of the console's reach.
	    {TEXT("Hidden 4"), -3, 2.5f, TEXT("hello")},
	};
	for (const FCase& Case : Cases)
	{
		PC->ConsoleCommand(Case.Line);
		EXPECT_EQ(PC->Level, Case.Level) << TCHAR_TO_UTF8(Case.Line);
		EXPECT_FLOAT_EQ(PC->Speed, Case.Speed) << TCHAR_TO_UTF8(Case.Line);
		EXPECT_EQ(PC->Greeting, FString(Case.Greeting)) << TCHAR_TO_UTF8(Case.Line);
	}
	EXPECT_TRUE(PC->ConsoleCommand(TEXT("SetLevel seven"), false).Contains(TEXT("SetLevel was not run")));

	// The pawn's exec functions come after the controller's.
	PC->ConsoleCommand(TEXT("PawnLevel 12"));
	EXPECT_EQ(Pawn->LevelSet, 12);

	// Then the console's own commands, with their arguments.
	TArray<FString> Seen;
	IConsoleObject* Command = IConsoleManager::Get().RegisterConsoleCommand(
	    TEXT("framework.test.echo"), TEXT("test"),
	    FConsoleCommandWithArgsDelegate::CreateLambda([&](const TArray<FString>& Args) { Seen = Args; }));
	PC->ConsoleCommand(TEXT("framework.test.echo a 2"));
	IConsoleManager::Get().UnregisterConsoleObject(Command);
	EXPECT_EQ(Seen, TArray<FString>({TEXT("a"), TEXT("2")}));

	EXPECT_TRUE(PC->ConsoleCommand(TEXT("NoSuchCommand 1"), false).Contains(TEXT("Command not recognized")));
	EXPECT_TRUE(PC->ConsoleCommand(TEXT("   "), false).IsEmpty());
}
