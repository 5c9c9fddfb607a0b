// The replay of a fuzz target's corpus, linked instead of libFuzzer's main in
// the ordinary and sanitizer builds: every file under the folders (or the
// files) given is fed once to the target, in name order, so that an input that
// once crashed it keeps being tried. A crash, a sanitizer report or an abort
// fails the run; so does a corpus with no input, which would prove nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
// A target may prepare its process once, as under libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* ArgC, char*** ArgV);

int main(int ArgC, char** ArgV)
{
	namespace fs = std::filesystem;
	std::vector<fs::path> Inputs;
	for (int Index = 1; Index < ArgC; ++Index)
	{
		const fs::path Path(ArgV[Index]);
		std::error_code Error;
		if (fs::is_directory(Path, Error))
		{
			for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Path, Error))
			{
				if (Entry.is_regular_file())
				{
					Inputs.push_back(Entry.path());
				}
			}
		}
		else if (fs::is_regular_file(Path, Error))
		{
			Inputs.push_back(Path);
		}
		else
		{
			std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", ArgV[Index]);
			return 2;
		}
	}
	std::sort(Inputs.begin(), Inputs.end());
	if (Inputs.empty())
	{
		std::fprintf(stderr, "replay: no input to replay\n");
		return 2;
	}
	if (LLVMFuzzerInitialize != nullptr)
	{
		LLVMFuzzerInitialize(&ArgC, &ArgV);
	}
	for (const fs::path& Input : Inputs)
	{
		std::ifstream File(Input, std::ios::binary);
		const std::vector<char> Bytes((std::istreambuf_iterator<char>(File)),
		                              std::istreambuf_iterator<char>());
		if (!File.eof() && File.fail())
		{
			std::fprintf(stderr, "replay: cannot read %s\n", Input.c_str());
			return 2;
		}
		// A copy of exactly the input's size, so that a read past its end is seen
		// by the address sanitizer as it would be under the fuzzer.
		std::vector<uint8_t> Data(Bytes.begin(), Bytes.end());
		static uint8_t NoByte = 0;
		LLVMFuzzerTestOneInput(Data.empty() ? &NoByte : Data.data(), Data.size());
	}
	std::printf("replay: %zu inputs, no failure\n", Inputs.size());
	return 0;
}
