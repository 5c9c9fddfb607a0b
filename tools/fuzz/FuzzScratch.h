#pragma once

// A folder of the fuzz process's own under the system's temporary folder, for
// targets whose parser reads files (ini layers, asset and map files). It is
// made on first use and removed, with everything in it, when the process ends.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class FFuzzScratch
{
public:
	static const std::filesystem::path& Folder()
	{
		static FFuzzScratch Scratch;
		return Scratch.Path;
	}

	// Writes Size bytes at Relative below the folder, making its folders; false
	// when the file system refuses (a name too long, say).
	static bool Write(const std::filesystem::path& Relative, const uint8_t* Data, size_t Size)
	{
		const std::filesystem::path File = Folder() / Relative;
		std::error_code Error;
		std::filesystem::create_directories(File.parent_path(), Error);
		std::ofstream Out(File, std::ios::binary | std::ios::trunc);
		Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
		Out.close();
		return !Out.fail();
	}

	static void Remove(const std::filesystem::path& Relative)
	{
		std::error_code Error;
		std::filesystem::remove(Folder() / Relative, Error);
	}

private:
	FFuzzScratch()
	{
		std::string Template = (std::filesystem::temp_directory_path() / "vandrel-fuzz-XXXXXX").string();
		if (mkdtemp(Template.data()) == nullptr)
		{
			std::abort();
		}
		Path = Template;
	}
	~FFuzzScratch()
	{
		std::error_code Error;
		std::filesystem::remove_all(Path, Error);
	}

	std::filesystem::path Path;
};
