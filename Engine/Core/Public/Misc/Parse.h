#pragma once

#include "Containers/UnrealString.h"

// Reading switches and values out of command lines and command texts. Every
// match ignores ASCII case.
struct FParse
{
	// True when Stream holds the switch "-Param" (or "/Param") as a whole token:
	// at the start or after a blank, and followed by a blank or the end. So
	// "-Fast" is not found in "-Faster" or "-Fast=1".
	static bool Param(const TCHAR* Stream, const TCHAR* Param);

	// Finds Match (for example "Zone=" or "-Zone=") where it starts a word: at the
	// start, or after a character that is not a letter, digit, '_' or '.'. So
	// "zone=" is not found inside "-VandrelZone=". The first such place counts.
	// The value is what follows: a double-quoted value is taken without its quotes
	// (no escapes) up to the closing quote; otherwise it ends at a blank, and with
	// bShouldStopOnSeparator also at ',' or ')'. An empty value is found and empty.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value,
	                  bool bShouldStopOnSeparator = true);
	// The number after Match as C's atoi/atof reads it; false when Match is missing,
	// or when the number reads 0 and the text does not start with a digit.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
	// "1", "True", "Yes", "On" give true and "0", "False", "No", "Off" false; any
	// other value (or none) returns false and leaves OnOff alone.
	static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);

	// Reads the next blank-separated token and moves Str past it. A token that
	// starts with a double quote runs to the closing quote and is returned without
	// its quotes; with UseEscape, \" inside it is a quote. Other tokens run to the
	// next blank outside double quotes, keeping any quotes. Empty quoted tokens are
	// skipped. False at the end of the text.
	static bool Token(const TCHAR*& Str, FString& Arg, bool UseEscape);
	// When Stream starts (after blanks) with the word Match, followed by a blank or
	// the end, moves Stream past it and the blanks after it and returns true.
	static bool Command(const TCHAR** Stream, const TCHAR* Match);
	// Reads up to the next line end (LF, or CR LF), moving Stream past it.
	// False at the end of the text.
	static bool Line(const TCHAR** Stream, FString& Result);
};
