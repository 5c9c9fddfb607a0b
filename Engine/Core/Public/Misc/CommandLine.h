#pragma once

#include "Containers/UnrealString.h"

// The process's command line as one text: the arguments after the program name,
// separated by blanks. Switches are "-Name" or "-Key=Value" tokens; see FParse.
struct FCommandLine
{
	// The current text. The pointer stays valid until the next Set or Append.
	static const TCHAR* Get();
	// The text before any Append.
	static const TCHAR* GetOriginal();
	static void Set(const TCHAR* NewCommandLine);
	// Adds text at the end as it is (callers start it with a blank).
	static void Append(const TCHAR* AppendString);
	// Builds the text from main's arguments, skipping the program name. An argument
	// with a blank is quoted: "-Key=a b" becomes -Key="a b", "a b" becomes "a b".
	static void SetFromArguments(int ArgC, const char* const* ArgV);
};
