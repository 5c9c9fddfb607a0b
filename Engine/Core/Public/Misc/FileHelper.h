#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"

// Whole-file reads and writes.
struct FFileHelper
{
	enum class EEncodingOptions
	{
		// Written as UTF-8 without a byte-order mark.
		AutoDetect,
		ForceUTF8,
		ForceUTF8WithoutBOM,
		// Each UTF-16 unit truncated to a byte; for files known to be ASCII.
		ForceAnsi,
	};

	// False when the file is missing or unreadable; Result then keeps its content.
	static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename);
	// Text in UTF-8 (a byte-order mark is skipped) or UTF-16 with a byte-order mark.
	// Malformed UTF-8 becomes U+FFFD. False when the file is missing or unreadable;
	// Result is then left empty.
	static bool LoadFileToString(FString& Result, const TCHAR* Filename);
	// The lines of a text file, without their CR LF or LF ends.
	static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);

	// Writes through a temporary file beside the target and renames it over the
	// target, so a reader sees the old or the new file whole. Creates the folders.
	static bool SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename);
	static bool SaveStringToFile(const FString& String, const TCHAR* Filename,
	                             EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect);
	// Appends, creating the file when needed.
	static bool AppendStringToFile(const FString& String, const TCHAR* Filename);
};
