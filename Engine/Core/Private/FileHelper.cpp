/*
 * Loads and saves whole files as bytes, text or lines. Loads go through ReadAll, which gathers the
 * entire file before anything is decoded, and the line loader builds on the string loader. Array
 * and string saves go through WriteReplacing, which swaps in a finished temporary file, while
 * appending writes to the target in place. Failures come back as false, and saving or appending
 * tries to create the parent directories first.
 */
#include "Misc/FileHelper.h"

#include "StringHelpers.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
fs::path ToPath(const TCHAR* Text)
{
	std::u16string Normal(Vandrel::Strings::View(Text));
	for (char16_t& C : Normal)
	{
		if (C == u'\\')
		{
			C = u'/';
		}
	}
	return fs::path(Vandrel::Strings::ToUtf8(Normal));
}

// Appends to Out, so callers pass an empty string; after a false result Out may hold part of the
// file. An empty file succeeds.
bool ReadAll(const fs::path& Path, std::string& Out)
{
	std::error_code Error;
	if (!fs::is_regular_file(Path, Error))
	{
		return false;
	}
	std::FILE* File = std::fopen(Path.c_str(), "rb");
	if (!File)
	{
		return false;
	}
	char Buffer[65536];
	size_t Read = 0;
	while ((Read = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
	{
		Out.append(Buffer, Read);
	}
	// fread returns 0 both at the end and on an error; ferror tells the two apart.
	const bool bOk = !std::ferror(File);
	std::fclose(File);
	return bOk;
}

// The temporary sits beside the target, so the rename stays within one directory and a reader sees
// either the old content or the complete new one.
bool WriteReplacing(const fs::path& Path, const void* Data, size_t Size)
{
	std::error_code Error;
	if (Path.has_parent_path())
	{
		fs::create_directories(Path.parent_path(), Error);
	}
	// The process id and this counter keep temporary names apart between processes and between
	// threads of one process.
	static std::atomic<uint32> Counter{0};
	fs::path Temporary = Path;
	Temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Counter.fetch_add(1));
	std::FILE* File = std::fopen(Temporary.c_str(), "wb");
	if (!File)
	{
		return false;
	}
	const bool bWritten = Size == 0 || std::fwrite(Data, 1, Size, File) == Size;
	// fclose flushes buffered bytes, so a full disk may show up only here; it runs even if the
	// write failed.
	const bool bClosed = std::fclose(File) == 0;
	if (!bWritten || !bClosed)
	{
		fs::remove(Temporary, Error);
		return false;
	}
	Error.clear();
	fs::rename(Temporary, Path, Error);
	if (Error)
	{
		fs::remove(Temporary, Error);
		return false;
	}
	return true;
}

std::string Encode(const FString& String, FFileHelper::EEncodingOptions Options)
{
	if (Options == FFileHelper::EEncodingOptions::ForceAnsi)
	{
		std::string Out;
		for (char16_t C : Vandrel::Strings::View(String))
		{
			// Keeps only the low byte of each unit: U+00E9 becomes E9, but U+0141 becomes 41.
			Out += static_cast<char>(C & 0xFF);
		}
		return Out;
	}
	std::string Out = Vandrel::Strings::ToUtf8(String);
	if (Options == FFileHelper::EEncodingOptions::ForceUTF8)
	{
		Out.insert(0, "\xEF\xBB\xBF");
	}
	return Out;
}
} // namespace

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename)
{
	std::string Bytes;
	if (!ReadAll(ToPath(Filename), Bytes))
	{
		return false;
	}
	Result.Empty();
	Result.Reserve(static_cast<int32>(Bytes.size()));
	for (char C : Bytes)
	{
		Result.Add(static_cast<uint8>(C));
	}
	return true;
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename)
{
	Result = FString();
	std::string Bytes;
	if (!ReadAll(ToPath(Filename), Bytes))
	{
		return false;
	}
	if (Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFF &&
	    static_cast<unsigned char>(Bytes[1]) == 0xFE)
	{
		std::u16string Wide;
		// Starts after the two-byte mark. An odd last byte is dropped: with 7 bytes, pairs start
		// at 2 and 4, and 6 + 1 < 7 fails.
		for (size_t Index = 2; Index + 1 < Bytes.size(); Index += 2)
		{
			Wide += static_cast<char16_t>(static_cast<unsigned char>(Bytes[Index]) |
			                              (static_cast<unsigned char>(Bytes[Index + 1]) << 8));
		}
		Result = Vandrel::Strings::FromView(Wide);
		return true;
	}
	if (Bytes.size() >= 2 && static_cast<unsigned char>(Bytes[0]) == 0xFE &&
	    static_cast<unsigned char>(Bytes[1]) == 0xFF)
	{
		std::u16string Wide;
		for (size_t Index = 2; Index + 1 < Bytes.size(); Index += 2)
		{
			Wide += static_cast<char16_t>((static_cast<unsigned char>(Bytes[Index]) << 8) |
			                              static_cast<unsigned char>(Bytes[Index + 1]));
		}
		Result = Vandrel::Strings::FromView(Wide);
		return true;
	}
	std::string_view View(Bytes);
	if (View.size() >= 3 && View.substr(0, 3) == "\xEF\xBB\xBF")
	{
		View.remove_prefix(3);
	}
	Result = Vandrel::Strings::FromUtf8(View);
	return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	FString Text;
	if (!LoadFileToString(Text, Filename))
	{
		return false;
	}
	// Emptied only after a successful load, so a failure keeps the caller's old lines.
	// "a\r\n\r\nb\n" gives "a", "" and "b": the final newline adds no empty entry.
	Result.Empty();
	std::u16string_view View = Vandrel::Strings::View(Text);
	while (!View.empty())
	{
		const size_t End = View.find(u'\n');
		std::u16string_view Line = View.substr(0, End);
		if (!Line.empty() && Line.back() == u'\r')
		{
			Line.remove_suffix(1);
		}
		Result.Add(Vandrel::Strings::FromView(Line));
		if (End == std::u16string_view::npos)
		{
			break;
		}
		View.remove_prefix(End + 1);
	}
	return true;
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename)
{
	return WriteReplacing(ToPath(Filename), Array.GetData(), static_cast<size_t>(Array.Num()));
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename,
                                   EEncodingOptions EncodingOptions)
{
	const std::string Bytes = Encode(String, EncodingOptions);
	return WriteReplacing(ToPath(Filename), Bytes.data(), Bytes.size());
}

bool FFileHelper::AppendStringToFile(const FString& String, const TCHAR* Filename)
{
	const fs::path Path = ToPath(Filename);
	std::error_code Error;
	if (Path.has_parent_path())
	{
		fs::create_directories(Path.parent_path(), Error);
	}
	std::FILE* File = std::fopen(Path.c_str(), "ab");
	if (!File)
	{
		return false;
	}
	const std::string Bytes = Vandrel::Strings::ToUtf8(String);
	const bool bWritten = Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
	// fclose stands first so that the file is closed even when bWritten is false.
	return std::fclose(File) == 0 && bWritten;
}
