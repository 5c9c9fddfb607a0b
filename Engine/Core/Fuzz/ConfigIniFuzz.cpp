// libFuzzer target for the configuration: the input is two ini files, a
// project default and the saved layer over it (split at the first NUL byte),
// in any encoding the reader takes. Both must read without a crash, a hang or
// a leak; a layer read and written must read back as the same lines; and a
// value set, flushed and read again after the files are read afresh must give
// the same merged view, so that saving loses nothing.

#include "ConfigLayer.h"
#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "Logging/LogCategory.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "StringHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using namespace Vandrel::Config;

// The lines of a layer as ParseLayer gives them; sections that hold no line
// are not written, so they are left out.
std::vector<FLayerSection> NonEmptySections(const FLayer& Layer)
{
	std::vector<FLayerSection> Sections;
	for (const FLayerSection& Section : Layer.Sections)
	{
		if (!Section.Lines.empty())
		{
			Sections.push_back(Section);
		}
	}
	return Sections;
}

bool SameLines(const FLayer& A, const FLayer& B)
{
	const std::vector<FLayerSection> Left = NonEmptySections(A);
	const std::vector<FLayerSection> Right = NonEmptySections(B);
	if (Left.size() != Right.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < Left.size(); ++Index)
	{
		if (!Vandrel::Strings::EqualsIgnoreCase(Left[Index].Name, Right[Index].Name) ||
		    Left[Index].Lines.size() != Right[Index].Lines.size())
		{
			return false;
		}
		for (size_t Line = 0; Line < Left[Index].Lines.size(); ++Line)
		{
			const FLine& L = Left[Index].Lines[Line];
			const FLine& R = Right[Index].Lines[Line];
			if (L.Op != R.Op || L.Key != R.Key || (L.Op != ELineOp::Clear && L.Value != R.Value))
			{
				return false;
			}
		}
	}
	return true;
}

// The getters take names as C strings: a section or key with a NUL unit in it
// (a file in an encoding it was not written in) cannot be asked for by name.
bool IsNameable(const FString& Text)
{
	return Vandrel::Strings::View(Text).find(u'\0') == std::u16string_view::npos;
}

// A key code may set: an array line's key may start with what marks an
// operator or a comment ("+-Key=1" adds to "-Key"), which a plain line cannot
// write; keys that code sets are its own names, never those.
bool IsPlainKey(const FString& Key)
{
	const std::u16string_view Text = Vandrel::Strings::View(Key);
	return !Text.empty() && std::u16string_view(u"+.-!;[").find(Text.front()) == std::u16string_view::npos &&
	       Text.substr(0, 2) != u"//";
}

// The merged view of the game ini as its getters give it, sections with keys only.
std::vector<std::pair<FString, TArray<FString>>> MergedView()
{
	std::vector<std::pair<FString, TArray<FString>>> View;
	TArray<FString> Names;
	GConfig->GetSectionNames(GGameIni, Names);
	for (const FString& Name : Names)
	{
		TArray<FString> Lines;
		if (IsNameable(Name))
		{
			GConfig->GetSection(*Name, Lines, GGameIni);
		}
		if (Lines.Num() > 0)
		{
			View.emplace_back(Name, Lines);
		}
	}
	return View;
}

bool SameView(const std::vector<std::pair<FString, TArray<FString>>>& A,
              const std::vector<std::pair<FString, TArray<FString>>>& B)
{
	if (A.size() != B.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < A.size(); ++Index)
	{
		if (A[Index].first != B[Index].first || A[Index].second.Num() != B[Index].second.Num())
		{
			return false;
		}
		for (int32 Line = 0; Line < A[Index].second.Num(); ++Line)
		{
			if (A[Index].second[Line] != B[Index].second[Line])
			{
				return false;
			}
		}
	}
	return true;
}

void ReadEveryKey()
{
	TArray<FString> Names;
	GConfig->GetSectionNames(GGameIni, Names);
	for (const FString& Name : Names)
	{
		TArray<FString> Lines;
		if (!IsNameable(Name))
		{
			continue;
		}
		GConfig->GetSection(*Name, Lines, GGameIni);
		for (const FString& Line : Lines)
		{
			int32 Equals = INDEX_NONE;
			Line.FindChar(TEXT('='), Equals);
			const FString Key = Equals == INDEX_NONE ? Line : Line.Left(Equals);
			if (!IsNameable(Key))
			{
				continue;
			}
			FString Text;
			int32 Int = 0;
			int64 Int64 = 0;
			float Float = 0.0f;
			double Double = 0.0;
			bool bBool = false;
			TArray<FString> Values;
			FUZZ_CHECK(GConfig->GetString(*Name, *Key, Text, GGameIni));
			GConfig->GetInt(*Name, *Key, Int, GGameIni);
			GConfig->GetInt64(*Name, *Key, Int64, GGameIni);
			GConfig->GetFloat(*Name, *Key, Float, GGameIni);
			GConfig->GetDouble(*Name, *Key, Double, GGameIni);
			GConfig->GetBool(*Name, *Key, bBool, GGameIni);
			FUZZ_CHECK(GConfig->GetArray(*Name, *Key, Values, GGameIni) >= 1);
		}
	}
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// A malformed line is a warning per line; nobody reads them here.
	if (FLogCategoryBase* Category = FLogCategoryBase::Find(FName(TEXT("LogConfig"))))
	{
		Category->SetVerbosity(ELogVerbosity::Error);
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
	const size_t Split = Input.find('\0');
	const std::string_view Default = Input.substr(0, Split);
	const std::string_view Saved =
	    Split == std::string_view::npos ? std::string_view() : Input.substr(Split + 1);

	const std::filesystem::path DefaultDir = FFuzzScratch::Folder() / "Config";
	const std::filesystem::path SavedDir = FFuzzScratch::Folder() / "Saved";
	FUZZ_CHECK(FFuzzScratch::Write("Config/DefaultGame.ini", reinterpret_cast<const uint8_t*>(Default.data()),
	                               Default.size()));
	FUZZ_CHECK(
	    FFuzzScratch::Write("Saved/Game.ini", reinterpret_cast<const uint8_t*>(Saved.data()), Saved.size()));

	// Each layer as the file reader decodes it: what it reads, written out and
	// read again, is the same lines.
	for (const char* File : {"Config/DefaultGame.ini", "Saved/Game.ini"})
	{
		FString Text;
		FUZZ_CHECK(FFileHelper::LoadFileToString(
		    Text, *Vandrel::Strings::FromUtf8((FFuzzScratch::Folder() / File).string())));
		const FLayer Layer = ParseLayer(Vandrel::Strings::View(Text));
		FUZZ_CHECK(SameLines(Layer, ParseLayer(WriteLayer(Layer))));
	}

	FConfigCacheIni::InitializeConfigSystem(Vandrel::Strings::FromUtf8(DefaultDir.string()),
	                                        Vandrel::Strings::FromUtf8(SavedDir.string()));
	ReadEveryKey();

	// A value set over the first key of each section, saved and read afresh.
	TArray<FString> Names;
	GConfig->GetSectionNames(GGameIni, Names);
	for (int32 Index = 0; Index < std::min(Names.Num(), 4); ++Index)
	{
		TArray<FString> Lines;
		if (!IsNameable(Names[Index]) || !GConfig->GetSection(*Names[Index], Lines, GGameIni) ||
		    Lines.Num() == 0)
		{
			continue;
		}
		int32 Equals = INDEX_NONE;
		Lines[0].FindChar(TEXT('='), Equals);
		const FString Key = Equals == INDEX_NONE ? Lines[0] : Lines[0].Left(Equals);
		if (!IsNameable(Key) || !IsPlainKey(Key))
		{
			continue;
		}
		const FString Value = Equals == INDEX_NONE ? FString() : Lines[0].RightChop(Equals + 1);
		GConfig->SetString(*Names[Index], *Key, Value + TEXT(" \"saved\"\n//"), GGameIni);
	}
	const auto Before = MergedView();
	GConfig->Flush(false, GGameIni);
	FConfigCacheIni::InitializeConfigSystem(Vandrel::Strings::FromUtf8(DefaultDir.string()),
	                                        Vandrel::Strings::FromUtf8(SavedDir.string()));
	FUZZ_CHECK(SameView(Before, MergedView()));
	return 0;
}
