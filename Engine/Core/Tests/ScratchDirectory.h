#pragma once

#include "Containers/UnrealString.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes.
class FScratchDirectory
{
public:
	FScratchDirectory()
	{
		std::random_device Random;
		Path = std::filesystem::temp_directory_path() /
		       ("vandrel-core-" + std::to_string(Random()) + "-" + std::to_string(Random()));
		std::filesystem::create_directories(Path);
	}
	~FScratchDirectory()
	{
		std::error_code Error;
		std::filesystem::remove_all(Path, Error);
	}
	FScratchDirectory(const FScratchDirectory&) = delete;
	FScratchDirectory& operator=(const FScratchDirectory&) = delete;

	// The folder, or a path inside it, as engine text with '/' separators.
	FString Text(const std::string& Relative = "") const
	{
		return FString((Relative.empty() ? Path : Path / Relative).generic_string().c_str());
	}
	std::filesystem::path At(const std::string& Relative) const { return Path / Relative; }

	void Write(const std::string& Relative, const std::string& Bytes) const
	{
		std::filesystem::create_directories(At(Relative).parent_path());
		std::ofstream(At(Relative), std::ios::binary) << Bytes;
	}
	std::string Read(const std::string& Relative) const
	{
		std::ifstream Stream(At(Relative), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
	}

private:
	std::filesystem::path Path;
};
