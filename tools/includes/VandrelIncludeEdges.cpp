// The include-edge check: every quoted include below Engine/ and Source/ is
// resolved to the header it names, and an include that crosses an edge the
// layers forbid fails the check with the including file and line:
//   - the engine includes nothing of the game (Source/);
//   - the core module includes no header of the modules above it;
//   - the interface module includes no header of the zone's module;
//   - nothing includes a header below another module's Private/, and no
//     header below Public/ includes one below its own module's Private/.
// A module's own tests, benchmarks and fuzz targets sit beside its Public/
// and Private/ and may see both. The core's and the interface's layer edges
// bind their libraries (Public/ and Private/): a test of theirs may start the
// programs or link the zone as a test; the engine's bind all of Engine/.
//   VandrelIncludeEdges <project root> [<stamp file>]
// Exits 0 with the stamp file touched when every include keeps to the edges,
// 1 with one line per crossing otherwise, 2 on a usage or read error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Where a file sits: its module ("Engine/Core", "Source/VandrelUI", ...) and
// the folder below the module (Public, Private, Tests, ...).
struct FPlace
{
	std::string Module;
	std::string Part;
	bool IsEngine() const { return Module.rfind("Engine/", 0) == 0; }
	bool IsGame() const { return Module.rfind("Source/", 0) == 0; }
	bool IsLibrary() const { return Part == "Public" || Part == "Private"; }
};

std::optional<FPlace> PlaceOf(const std::string& Relative)
{
	const size_t First = Relative.find('/');
	if (First == std::string::npos)
	{
		return std::nullopt;
	}
	const size_t Second = Relative.find('/', First + 1);
	if (Second == std::string::npos)
	{
		return std::nullopt;
	}
	const size_t Third = Relative.find('/', Second + 1);
	FPlace Place;
	Place.Module = Relative.substr(0, Second);
	Place.Part = Third == std::string::npos ? std::string() : Relative.substr(Second + 1, Third - Second - 1);
	return Place;
}

// The edge an include from Includer to Included crosses, or nothing when the
// include is allowed.
std::optional<std::string> ForbiddenEdge(const FPlace& Includer, const FPlace& Included)
{
	if (Includer.Module == Included.Module)
	{
		// A public header is compiled by every user of the module, who sees
		// only its Public/ folders.
		if (Includer.Part == "Public" && Included.Part == "Private")
		{
			return "a public header includes a private header of its own module";
		}
		return std::nullopt;
	}
	if (Includer.IsEngine() && Included.IsGame())
	{
		return "the engine includes game code (" + Included.Module + ")";
	}
	if (Includer.Module == "Source/VandrelCore" && Includer.IsLibrary() && Included.IsGame())
	{
		return "the core module includes a module above it (" + Included.Module + ")";
	}
	if (Includer.Module == "Source/VandrelUI" && Includer.IsLibrary() &&
	    Included.Module == "Source/VandrelServer")
	{
		return "the interface module includes the zone's module";
	}
	if (Included.Part == "Private")
	{
		return "includes a private header of " + Included.Module + " (only its own module may)";
	}
	return std::nullopt;
}

// The text between the quotes of a line's #include "...", if it has one.
std::optional<std::string> QuotedInclude(const std::string& Line)
{
	size_t At = Line.find_first_not_of(" \t");
	if (At == std::string::npos || Line[At] != '#')
	{
		return std::nullopt;
	}
	At = Line.find_first_not_of(" \t", At + 1);
	if (At == std::string::npos || Line.compare(At, 7, "include") != 0)
	{
		return std::nullopt;
	}
	At = Line.find_first_not_of(" \t", At + 7);
	if (At == std::string::npos || Line[At] != '"')
	{
		return std::nullopt;
	}
	const size_t End = Line.find('"', At + 1);
	if (End == std::string::npos)
	{
		return std::nullopt;
	}
	return Line.substr(At + 1, End - At - 1);
}

bool IsSource(const fs::path& Path)
{
	const std::string Extension = Path.extension().string();
	return Extension == ".h" || Extension == ".hpp" || Extension == ".cpp" || Extension == ".inl";
}

bool EndsWithPath(const std::string& Path, const std::string& Tail)
{
	return Path.size() > Tail.size() && Path.compare(Path.size() - Tail.size(), Tail.size(), Tail) == 0 &&
	       Path[Path.size() - Tail.size() - 1] == '/';
}
} // namespace

int main(int ArgumentCount, char** Arguments)
{
	if (ArgumentCount < 2 || ArgumentCount > 3)
	{
		std::cerr << "usage: VandrelIncludeEdges <project root> [<stamp file>]\n";
		return 2;
	}
	const fs::path Root = fs::path(Arguments[1]);

	// Every file of the two trees, by its path below the root; headers also by
	// their file name, for resolving bare-name and folder-qualified includes.
	std::vector<std::string> Files;
	std::map<std::string, std::vector<std::string>> HeadersByName;
	for (const char* Tree : {"Engine", "Source"})
	{
		std::error_code Error;
		if (!fs::is_directory(Root / Tree, Error))
		{
			continue;
		}
		for (auto It = fs::recursive_directory_iterator(Root / Tree, Error); !Error && It != fs::end(It);
		     It.increment(Error))
		{
			if (!It->is_regular_file() || !IsSource(It->path()))
			{
				continue;
			}
			const std::string Relative = It->path().lexically_relative(Root).generic_string();
			Files.push_back(Relative);
			HeadersByName[It->path().filename().string()].push_back(Relative);
		}
		if (Error)
		{
			std::cerr << "include-edges: cannot read " << (Root / Tree).string() << ": " << Error.message()
			          << "\n";
			return 2;
		}
	}
	std::sort(Files.begin(), Files.end());

	int Crossings = 0;
	for (const std::string& File : Files)
	{
		const std::optional<FPlace> Includer = PlaceOf(File);
		if (!Includer)
		{
			continue;
		}
		std::ifstream Stream(Root / File);
		if (!Stream)
		{
			std::cerr << "include-edges: cannot read " << File << "\n";
			return 2;
		}
		std::string Line;
		for (int Number = 1; std::getline(Stream, Line); ++Number)
		{
			const std::optional<std::string> Include = QuotedInclude(Line);
			if (!Include)
			{
				continue;
			}
			// A path beside the including file is what the compiler tries first.
			const fs::path Beside = (fs::path(File).parent_path() / *Include).lexically_normal();
			std::vector<std::string> Candidates;
			std::error_code Error;
			if (fs::is_regular_file(Root / Beside, Error))
			{
				Candidates.push_back(Beside.generic_string());
			}
			else
			{
				const auto Named = HeadersByName.find(fs::path(*Include).filename().string());
				if (Named != HeadersByName.end())
				{
					for (const std::string& Header : Named->second)
					{
						if (EndsWithPath(Header, *Include))
						{
							Candidates.push_back(Header);
						}
					}
				}
			}
			// A header no tree holds (a library's, a generated one) crosses no edge;
			// where two headers answer to the name, one the edges allow is enough.
			std::optional<std::string> Edge;
			for (const std::string& Candidate : Candidates)
			{
				const std::optional<FPlace> Included = PlaceOf(Candidate);
				std::optional<std::string> CandidateEdge =
				    Included ? ForbiddenEdge(*Includer, *Included) : std::nullopt;
				if (!CandidateEdge)
				{
					Edge.reset();
					break;
				}
				if (!Edge)
				{
					Edge = *CandidateEdge + ": " + Candidate;
				}
			}
			if (Edge)
			{
				std::cout << File << ":" << Number << ": #include \"" << *Include << "\" " << *Edge << "\n";
				++Crossings;
			}
		}
	}
	if (Crossings > 0)
	{
		std::cout << "include-edges: " << Crossings << " include(s) cross a forbidden edge\n";
		return 1;
	}
	if (ArgumentCount == 3)
	{
		std::ofstream Stamp(Arguments[2], std::ios::trunc);
		Stamp << "every include keeps to the edges\n";
		if (!Stamp)
		{
			std::cerr << "include-edges: cannot write " << Arguments[2] << "\n";
			return 2;
		}
	}
	return 0;
}
