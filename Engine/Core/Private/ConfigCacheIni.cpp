/*
 * Answers typed reads and writes of ini settings from memory. Each FBranch pairs a default file
 * with a saved file, and Merged is the result of applying the default layer and then the saved
 * one. Typed getters go through GetString and convert its text; typed setters format text for
 * SetValue. Writes change only the saved layer, rebuild Merged and mark the branch dirty, and
 * Flush puts dirty layers on disk. The public methods that touch branches hold Mutex, while
 * FindBranch relies on its caller to hold it.
 */
#include "Misc/ConfigCacheIni.h"

#include "ConfigLayer.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "StringHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogConfig, Log, All);

FConfigCacheIniHandle GConfig;
FString GEngineIni;
FString GGameIni;
FString GInputIni;
FString GGameUserSettingsIni;

namespace Vandrel::Config
{
// The layers are the source and Merged is derived from them, so a change to either layer needs a
// Recompute before the next read.
struct FBranch
{
	// "Engine", "Game", ...; empty for a file of its own.
	std::u16string Kind;
	std::u16string DefaultPath;
	std::u16string SavedPath;
	FLayer DefaultLayer;
	FLayer SavedLayer;
	FMerged Merged;
	// True while SavedLayer holds changes that have not reached SavedPath.
	bool bDirty = false;

	// Starts from an empty result because Apply adds to what is there. The saved layer comes
	// second so that its operators act on the defaults: with +Map=A in the default file, -Map=A in
	// the saved one leaves Map without A.
	void Recompute()
	{
		Merged = FMerged();
		Merged.Apply(DefaultLayer);
		Merged.Apply(SavedLayer);
	}
};

namespace
{
// An empty path or an unreadable file gives an empty layer, so a missing file is no error.
// Malformed lines are logged with path and line number, and the rest of the file still counts.
FLayer LoadLayer(const std::u16string& Path)
{
	FString Text;
	const FString PathText = Vandrel::Strings::FromView(Path);
	if (Path.empty() || !FFileHelper::LoadFileToString(Text, *PathText))
	{
		return FLayer();
	}
	std::vector<FParseProblem> Problems;
	FLayer Layer = ParseLayer(Vandrel::Strings::View(Text), &Problems);
	for (const FParseProblem& Problem : Problems)
	{
		UE_LOG(LogConfig, Warning, TEXT("%s(%d): %s"), *PathText, Problem.LineNumber,
		       *Vandrel::Strings::FromUtf8(Problem.Message));
	}
	return Layer;
}

// Same order as Names in Reset, which pairs the two by index.
const char16_t* const Kinds[] = {u"Engine", u"Game", u"Input", u"GameUserSettings"};

// Reads the leading decimal digits and ignores what follows: "12abc" gives 12 and "abc" gives 0.
// Values beyond 64 bits stop at the int64 limits.
int64 ParseInteger(const std::u16string& Value)
{
	const std::string Text = Vandrel::Strings::ToUtf8(Value);
	return std::strtoll(Text.c_str(), nullptr, 10);
}

double ParseReal(const std::u16string& Value)
{
	return Vandrel::Strings::ParseReal(std::u16string_view(Value));
}

std::u16string Ascii(const char* Text, size_t Length)
{
	return std::u16string(Text, Text + Length);
}
} // namespace
} // namespace Vandrel::Config

using namespace Vandrel::Config;

struct FConfigCacheIni::FImpl
{
	// Held by pointer, so an FBranch keeps its address when the vector grows.
	std::vector<std::unique_ptr<FBranch>> Branches;
};

FConfigCacheIni::FConfigCacheIni() : Impl(std::make_unique<FImpl>()) {}
FConfigCacheIni::~FConfigCacheIni() = default;

// The first call builds the cache and loads the project's files; the static's initialisation makes
// this happen once even with several threads.
FConfigCacheIni* FConfigCacheIniHandle::Get()
{
	// Never destroyed, so that objects destroyed at exit may still read it.
	static FConfigCacheIni* Instance = []
	{
		FConfigCacheIni* Cache = new FConfigCacheIni();
		Cache->Reset(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
		return Cache;
	}();
	return Instance;
}

void FConfigCacheIni::InitializeConfigSystem()
{
	InitializeConfigSystem(FPaths::ProjectConfigDir(), FPaths::GeneratedConfigDir());
}

void FConfigCacheIni::InitializeConfigSystem(const FString& DefaultConfigDir, const FString& SavedConfigDir)
{
	FConfigCacheIniHandle::Get()->Reset(DefaultConfigDir, SavedConfigDir);
}

// Drops every branch, including changes not yet flushed and files opened by name, and loads the
// four standard pairs. For "Engine" these are DefaultEngine.ini in the default directory and
// Engine.ini in the saved one.
void FConfigCacheIni::Reset(const FString& DefaultConfigDir, const FString& SavedConfigDir)
{
	std::lock_guard Lock(Mutex);
	Impl->Branches.clear();
	FString* Names[] = {&GEngineIni, &GGameIni, &GInputIni, &GGameUserSettingsIni};
	for (int Index = 0; Index < 4; ++Index)
	{
		auto Branch = std::make_unique<FBranch>();
		Branch->Kind = Kinds[Index];
		const FString KindText = Vandrel::Strings::FromView(Branch->Kind);
		Branch->DefaultPath = Vandrel::Strings::View(
		    FPaths::Combine(DefaultConfigDir, FString(TEXT("Default")) + KindText + TEXT(".ini")));
		// This path also goes into the matching ini global, so passing GEngineIni as Filename
		// finds this branch.
		Branch->SavedPath = Vandrel::Strings::View(FPaths::Combine(SavedConfigDir, KindText + TEXT(".ini")));
		Branch->DefaultLayer = LoadLayer(Branch->DefaultPath);
		Branch->SavedLayer = LoadLayer(Branch->SavedPath);
		Branch->Recompute();
		*Names[Index] = Vandrel::Strings::FromView(Branch->SavedPath);
		Impl->Branches.push_back(std::move(Branch));
	}
}

// Accepts a saved path, compared exactly, or a kind such as "engine" in any case. An unknown name
// is loaded as a branch of its own: when reading, only if the file exists; when writing, even if
// it does not. An empty name gives null.
FBranch* FConfigCacheIni::FindBranch(const FString& Filename, bool bCreate)
{
	const std::u16string_view Name = Vandrel::Strings::View(Filename);
	if (Name.empty())
	{
		return nullptr;
	}
	for (const std::unique_ptr<FBranch>& Branch : Impl->Branches)
	{
		if (Branch->SavedPath == Name ||
		    (!Branch->Kind.empty() && Vandrel::Strings::EqualsIgnoreCase(Branch->Kind, Name)))
		{
			return Branch.get();
		}
	}
	if (!bCreate && !FPaths::FileExists(Filename))
	{
		return nullptr;
	}
	// DefaultPath stays empty, so such a branch has no default layer and Merged reflects the saved
	// file alone.
	auto Branch = std::make_unique<FBranch>();
	Branch->SavedPath = Name;
	Branch->SavedLayer = LoadLayer(Branch->SavedPath);
	Branch->Recompute();
	Impl->Branches.push_back(std::move(Branch));
	return Impl->Branches.back().get();
}

// Gives the first value when the key has several, and leaves Value alone when it returns false, as
// the typed getters built on it do.
bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value,
                                const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Branch = FindBranch(Filename, false);
	const std::u16string* Found =
	    Branch ? Branch->Merged.FindValue(Vandrel::Strings::View(Section), Vandrel::Strings::View(Key))
	           : nullptr;
	if (!Found)
	{
		return false;
	}
	Value = Vandrel::Strings::FromView(*Found);
	return true;
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename)
{
	int64 Wide = 0;
	if (!GetInt64(Section, Key, Wide, Filename))
	{
		return false;
	}
	// Clamped rather than cut to 32 bits: 3000000000 reads as 2147483647.
	Value = static_cast<int32>(std::clamp<int64>(Wide, INT32_MIN, INT32_MAX));
	return true;
}

bool FConfigCacheIni::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	Value = ParseInteger(std::u16string(Vandrel::Strings::View(Text)));
	return true;
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename)
{
	double Wide = 0.0;
	if (!GetDouble(Section, Key, Wide, Filename))
	{
		return false;
	}
	Value = static_cast<float>(Wide);
	return true;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value,
                                const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	Value = ParseReal(std::u16string(Vandrel::Strings::View(Text)));
	return true;
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	// Quoted values can carry blanks at their ends, which would defeat the word comparison.
	const std::u16string_view View = Vandrel::Strings::Trim(Vandrel::Strings::View(Text));
	using Vandrel::Strings::EqualsIgnoreCase;
	if (EqualsIgnoreCase(View, u"True") || EqualsIgnoreCase(View, u"Yes") || EqualsIgnoreCase(View, u"On"))
	{
		Value = true;
	}
	else if (EqualsIgnoreCase(View, u"False") || EqualsIgnoreCase(View, u"No") ||
	         EqualsIgnoreCase(View, u"Off"))
	{
		Value = false;
	}
	else
	{
		// Any other text counts as a number, so "2" is true and "maybe", read as 0, is false.
		Value = ParseInteger(std::u16string(View)) != 0;
	}
	return true;
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Out,
                                const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	// Emptied before the lookup, so a missing section or key leaves no old values in Out.
	Out.Empty();
	FBranch* Branch = FindBranch(Filename, false);
	const FMergedSection* Found =
	    Branch ? Branch->Merged.FindSection(Vandrel::Strings::View(Section)) : nullptr;
	if (!Found)
	{
		return 0;
	}
	for (const FEntry& Entry : Found->Entries)
	{
		if (Vandrel::Strings::EqualsIgnoreCase(Entry.Key, Vandrel::Strings::View(Key)))
		{
			Out.Add(Vandrel::Strings::FromView(Entry.Value));
		}
	}
	return Out.Num();
}

bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	Result.Empty();
	FBranch* Branch = FindBranch(Filename, false);
	const FMergedSection* Found =
	    Branch ? Branch->Merged.FindSection(Vandrel::Strings::View(Section)) : nullptr;
	if (!Found)
	{
		return false;
	}
	for (const FEntry& Entry : Found->Entries)
	{
		Result.Add(Vandrel::Strings::FromView(Entry.Key + u'=' + Entry.Value));
	}
	return true;
}

bool FConfigCacheIni::DoesSectionExist(const TCHAR* Section, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Branch = FindBranch(Filename, false);
	return Branch && Branch->Merged.FindSection(Vandrel::Strings::View(Section));
}

bool FConfigCacheIni::GetSectionNames(const FString& Filename, TArray<FString>& Out)
{
	std::lock_guard Lock(Mutex);
	Out.Empty();
	FBranch* Branch = FindBranch(Filename, false);
	if (!Branch)
	{
		return false;
	}
	for (const FMergedSection& Section : Branch->Merged.Sections)
	{
		Out.Add(Vandrel::Strings::FromView(Section.Name));
	}
	return true;
}

void FConfigCacheIni::SetValue(const TCHAR* Section, const TCHAR* Key, const std::u16string& Value,
                               const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Branch = FindBranch(Filename, true);
	if (!Branch)
	{
		UE_LOG(LogConfig, Warning, TEXT("a value for [%s] %s was not stored: no configuration file is named"),
		       Section, Key);
		return;
	}
	FLayerSection& Saved = Branch->SavedLayer.FindOrAddSection(Vandrel::Strings::View(Section));
	const std::u16string_view KeyView = Vandrel::Strings::View(Key);
	// Earlier lines for the key go first, among them a Clear left by RemoveKey or SetArray, so
	// repeated writes do not pile up in the file. The one Set line then overrides the defaults,
	// reducing an array to a single value.
	std::erase_if(Saved.Lines, [KeyView](const FLine& Line)
	              { return Vandrel::Strings::EqualsIgnoreCase(Line.Key, KeyView); });
	Saved.Lines.push_back(FLine{ELineOp::Set, std::u16string(KeyView), Value});
	Branch->Recompute();
	Branch->bDirty = true;
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value,
                                const FString& Filename)
{
	SetValue(Section, Key, std::u16string(Vandrel::Strings::View(Value)), Filename);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename)
{
	char Buffer[32];
	// to_chars writes no terminator, so the length comes from Result.ptr.
	const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	SetValue(Section, Key, Ascii(Buffer, static_cast<size_t>(Result.ptr - Buffer)), Filename);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename)
{
	char Buffer[64];
	// to_chars gives the shortest text that reads back as the same float, 0.1 for 0.1f, whatever
	// the locale.
	const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	SetValue(Section, Key, Ascii(Buffer, static_cast<size_t>(Result.ptr - Buffer)), Filename);
}

void FConfigCacheIni::SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename)
{
	char Buffer[64];
	const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	SetValue(Section, Key, Ascii(Buffer, static_cast<size_t>(Result.ptr - Buffer)), Filename);
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename)
{
	SetValue(Section, Key, Value ? u"True" : u"False", Filename);
}

void FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values,
                               const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Branch = FindBranch(Filename, true);
	if (!Branch)
	{
		return;
	}
	FLayerSection& Saved = Branch->SavedLayer.FindOrAddSection(Vandrel::Strings::View(Section));
	const std::u16string KeyText(Vandrel::Strings::View(Key));
	std::erase_if(Saved.Lines, [&KeyText](const FLine& Line)
	              { return Vandrel::Strings::EqualsIgnoreCase(Line.Key, KeyText); });
	// Clears the defaults' values so that the array is exactly Values; with empty Values this line
	// alone remains and hides the defaults.
	Saved.Lines.push_back(FLine{ELineOp::Clear, KeyText, u""});
	std::vector<std::u16string> Written;
	for (const FString& Value : Values)
	{
		std::u16string Text(Vandrel::Strings::View(Value));
		const bool bRepeat = std::find(Written.begin(), Written.end(), Text) != Written.end();
		// AddUnique would drop a repeat, so later copies use Add: A, B, A is stored as +A, +B, .A
		// and merges back to A, B, A.
		Saved.Lines.push_back(FLine{bRepeat ? ELineOp::Add : ELineOp::AddUnique, KeyText, Text});
		Written.push_back(std::move(Text));
	}
	Branch->Recompute();
	Branch->bDirty = true;
}

bool FConfigCacheIni::RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Branch = FindBranch(Filename, false);
	// Looks in Merged, as the value may come from the default file alone.
	if (!Branch || !Branch->Merged.FindValue(Vandrel::Strings::View(Section), Vandrel::Strings::View(Key)))
	{
		return false;
	}
	FLayerSection& Saved = Branch->SavedLayer.FindOrAddSection(Vandrel::Strings::View(Section));
	const std::u16string KeyText(Vandrel::Strings::View(Key));
	std::erase_if(Saved.Lines, [&KeyText](const FLine& Line)
	              { return Vandrel::Strings::EqualsIgnoreCase(Line.Key, KeyText); });
	// Erasing saved lines cannot remove a default value; the Clear line does, and keeps doing so
	// after the file is written and loaded again.
	Saved.Lines.push_back(FLine{ELineOp::Clear, KeyText, u""});
	Branch->Recompute();
	Branch->bDirty = true;
	return true;
}

// Writes dirty branches, all of them for an empty Filename or else just the named one.
// bRemoveFromCache does not drop the branch: it reloads both its files, picking up edits made on
// disk.
void FConfigCacheIni::Flush(bool bRemoveFromCache, const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Only = Filename.IsEmpty() ? nullptr : FindBranch(Filename, false);
	if (!Filename.IsEmpty() && !Only)
	{
		return;
	}
	for (const std::unique_ptr<FBranch>& Branch : Impl->Branches)
	{
		if (Only && Branch.get() != Only)
		{
			continue;
		}
		const FString Path = Vandrel::Strings::FromView(Branch->SavedPath);
		if (Branch->bDirty)
		{
			if (FFileHelper::SaveStringToFile(Vandrel::Strings::FromView(WriteLayer(Branch->SavedLayer)),
			                                  *Path))
			{
				Branch->bDirty = false;
			}
			else
			{
				UE_LOG(LogConfig, Error,
				       TEXT("the configuration file %s could not be written; its changes stay in memory"),
				       *Path);
			}
		}
		// A branch whose write failed is still dirty; reloading it would lose the changes.
		if (bRemoveFromCache && !Branch->bDirty)
		{
			Branch->DefaultLayer = LoadLayer(Branch->DefaultPath);
			Branch->SavedLayer = LoadLayer(Branch->SavedPath);
			Branch->Recompute();
		}
	}
}

FString FConfigCacheIni::GetSavedFilename(const FString& Filename)
{
	std::lock_guard Lock(Mutex);
	FBranch* Branch = FindBranch(Filename, false);
	return Branch ? Vandrel::Strings::FromView(Branch->SavedPath) : FString();
}
