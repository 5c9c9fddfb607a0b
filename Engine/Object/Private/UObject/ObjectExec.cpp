// Functions by name and console lines.

#include "Misc/OutputDevice.h"
#include "UObject/Function.h"
#include "UObject/Object.h"

UFunction* UObject::FindFunction(FName FunctionName) const
{
	return ClassPrivate != nullptr ? ClassPrivate->FindFunctionByName(FunctionName) : nullptr;
}

bool UObject::CallFunctionByNameWithArguments(const TCHAR* Command, FOutputDevice& Ar, UObject* Executor,
                                              bool bForceCallWithNonExec)
{
	const FString Line = FString(Command).TrimStartAndEnd();
	FString FunctionName = Line;
	FString Arguments;
	int32 Blank = INDEX_NONE;
	for (int32 Index = 0; Index < Line.Len(); ++Index)
	{
		if (Line[Index] == TEXT(' ') || Line[Index] == TEXT('\t'))
		{
			// Only the first blank splits the line: "SetSpeed 5 fast" gives the function SetSpeed
			// and the arguments "5 fast".
			Blank = Index;
			break;
		}
	}
	if (Blank != INDEX_NONE)
	{
		FunctionName = Line.Left(Blank);
		Arguments = Line.Mid(Blank + 1);
	}
	if (FunctionName.IsEmpty())
	{
		return false;
	}
	// FNAME_Find looks a name up without adding it, so mistyped commands do not fill the name
	// table.
	const UFunction* Function = FindFunction(FName(FunctionName, EFindName::FNAME_Find));
	if (Function == nullptr || (!bForceCallWithNonExec && !Function->HasAnyFunctionFlags(FUNC_Exec)))
	{
		return false;
	}
	FString Error;
	// The result says whether the command was recognised, not whether it worked. Bad arguments are
	// reported to Ar and still return true; an unknown function, or one without FUNC_Exec when the
	// call is not forced, returns false and prints nothing.
	if (!Function->CallWithText(this, Arguments, Error))
	{
		Ar.Logf(TEXT("%s: %s was not run: %s"), *GetName(), *Function->GetName(), *Error);
	}
	return true;
}

bool UObject::ProcessConsoleExec(const TCHAR* Command, FOutputDevice& Ar, UObject* Executor)
{
	return CallFunctionByNameWithArguments(Command, Ar, Executor);
}
