#pragma once

// A folder of its own for one test, removed with everything in it when the
// test ends, and the files a test writes there.

#include "Containers/UnrealString.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class FVandrelScratchFolder
{
public:
	FVandrelScratchFolder()
	{
		const ::testing::TestInfo* Test = ::testing::UnitTest::GetInstance()->current_test_info();
		Root = std::filesystem::temp_directory_path() / ("vandrel-patcher-" + std::to_string(::getpid()) +
		                                                 "-" + Test->test_suite_name() + "-" + Test->name());
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root);
	}
	~FVandrelScratchFolder()
	{
		std::error_code Ignored;
		std::filesystem::remove_all(Root, Ignored);
	}
	FVandrelScratchFolder(const FVandrelScratchFolder&) = delete;
	FVandrelScratchFolder& operator=(const FVandrelScratchFolder&) = delete;

	const std::filesystem::path& Path() const { return Root; }
	std::filesystem::path operator/(const std::string& Relative) const { return Root / Relative; }

	// Writes Bytes to the relative path, making its folders.
	std::filesystem::path Write(const std::string& Relative, const std::string& Bytes) const
	{
		const std::filesystem::path File = Root / Relative;
		std::filesystem::create_directories(File.parent_path());
		std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
		return File;
	}

	static std::string Read(const std::filesystem::path& File)
	{
		std::ifstream Stream(File, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
	}

	static FString ToFString(const std::filesystem::path& File)
	{
		return FString(std::string_view(File.string()));
	}

private:
	std::filesystem::path Root;
};

namespace VandrelPatcherTest
{
// Bytes of a repeating pattern that differs with Seed.
inline std::string PatternBytes(size_t Size, int Seed = 0)
{
	std::string Bytes(Size, '\0');
	for (size_t Index = 0; Index < Size; ++Index)
	{
		Bytes[Index] = static_cast<char>((Index * 31 + 7 + static_cast<size_t>(Seed) * 101) % 251);
	}
	return Bytes;
}

// What the system's sha256sum prints for the file: its 64 hex digits.
inline std::string Sha256sumOf(const std::filesystem::path& File)
{
	const std::string Command = "sha256sum '" + File.string() + "'";
	FILE* Pipe = ::popen(Command.c_str(), "r");
	if (Pipe == nullptr)
	{
		return std::string();
	}
	char Line[256] = {};
	const bool bRead = std::fgets(Line, sizeof(Line), Pipe) != nullptr;
	::pclose(Pipe);
	return bRead ? std::string(Line).substr(0, 64) : std::string();
}

// The digest sha256sum gives for Bytes (written to a file in Folder and removed).
inline std::string Sha256sumOfBytes(const FVandrelScratchFolder& Folder, const std::string& Bytes)
{
	const std::filesystem::path File = Folder.Write(".digest-input", Bytes);
	const std::string Digest = Sha256sumOf(File);
	std::filesystem::remove(File);
	return Digest;
}
} // namespace VandrelPatcherTest
