#include "UObject/NameTypes.h"

#include "Containers/StringConv.h"
#include "Misc/AssertionMacros.h"
#include "Misc/Char.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace
{
// Hashing and equality of base texts with ASCII case folded, usable on
// string views so that a lookup needs no copy of the text.
struct FFoldedHash
{
	using is_transparent = void;
	SIZE_T operator()(std::u16string_view Text) const
	{
		uint64 Hash = 14695981039346656037ull;
		for (TCHAR Unit : Text)
		{
			Hash = (Hash ^ FChar::ToLower(Unit)) * 1099511628211ull;
		}
		return static_cast<SIZE_T>(Hash);
	}
};
struct FFoldedEqual
{
	using is_transparent = void;
	bool operator()(std::u16string_view A, std::u16string_view B) const
	{
		if (A.size() != B.size())
		{
			return false;
		}
		for (SIZE_T Index = 0; Index < A.size(); ++Index)
		{
			if (FChar::ToLower(A[Index]) != FChar::ToLower(B[Index]))
			{
				return false;
			}
		}
		return true;
	}
};

// Exact hashing and equality, on string views as well.
struct FExactHash
{
	using is_transparent = void;
	SIZE_T operator()(std::u16string_view Text) const { return std::hash<std::u16string_view>()(Text); }
};
struct FExactEqual
{
	using is_transparent = void;
	bool operator()(std::u16string_view A, std::u16string_view B) const { return A == B; }
};

// The interned bases. Entry 0 is "None". A base is known by the index of the
// first spelling met (its comparison index, shared by every spelling), and each
// spelling has an entry of its own (its display index), so a name prints as it
// was written whatever was interned before it. Entries never move or go away,
// so a reference handed out stays good afterwards, and printing a name takes
// no lock: the entries live in fixed blocks that are published before any
// index into them is handed out (names are printed on several threads at once).
class FNameTable
{
public:
	struct FIndices
	{
		uint32 Comparison = 0;
		uint32 Display = 0;
	};

	FNameTable()
	{
		AppendEntry(u"None");
		ByFolded.emplace(u"None", 0u);
		BySpelling.emplace(u"None", FIndices{});
	}

	// Never destroyed, so names stay printable in static destructors.
	static FNameTable& Get()
	{
		static FNameTable* Table = new FNameTable();
		return *Table;
	}

	// The indices of Base, adding it when allowed; false when it is not found.
	// Looking up (not adding) a known base in a spelling not met yet finds the
	// base and prints its first spelling.
	bool FindOrAdd(std::u16string_view Base, bool bAdd, FIndices& Out)
	{
		{
			std::shared_lock Lock(Mutex);
			const auto Spelt = BySpelling.find(Base);
			if (Spelt != BySpelling.end())
			{
				Out = Spelt->second;
				return true;
			}
			if (!bAdd)
			{
				const auto Found = ByFolded.find(Base);
				if (Found == ByFolded.end())
				{
					return false;
				}
				Out = FIndices{Found->second, Found->second};
				return true;
			}
		}
		std::unique_lock Lock(Mutex);
		const auto Spelt = BySpelling.find(Base);
		if (Spelt != BySpelling.end())
		{
			Out = Spelt->second;
			return true;
		}
		const uint32 Next = NumEntries.load(std::memory_order_relaxed);
		const auto Where = ByFolded.emplace(std::u16string(Base), Next).first;
		// None keeps its one spelling, as the engine prints it.
		Out = FIndices{Where->second, Where->second == 0 ? 0u : Next};
		if (Out.Display == Next)
		{
			AppendEntry(Base);
		}
		BySpelling.emplace(std::u16string(Base), Out);
		return true;
	}

	// REQUIRES: Index came from FindOrAdd (so its block is published).
	const FString& Display(uint32 Index) const
	{
		return Blocks[Index >> BlockBits].load(std::memory_order_acquire)[Index & (BlockSize - 1)];
	}

	int32 Count() const { return static_cast<int32>(NumEntries.load(std::memory_order_acquire)); }

private:
	static constexpr uint32 BlockBits = 14;
	static constexpr uint32 BlockSize = 1u << BlockBits;
	// 2^28 spellings: far more than a process's memory holds with their maps.
	static constexpr uint32 MaxBlocks = 1u << 14;

	// Under the unique lock (or in the constructor).
	void AppendEntry(std::u16string_view Text)
	{
		const uint32 Next = NumEntries.load(std::memory_order_relaxed);
		const uint32 Block = Next >> BlockBits;
		checkf(Block < MaxBlocks, TEXT("The name table is full"));
		FString* Entries = Blocks[Block].load(std::memory_order_relaxed);
		if (Entries == nullptr)
		{
			Entries = new FString[BlockSize];
			Blocks[Block].store(Entries, std::memory_order_release);
		}
		Entries[Next & (BlockSize - 1)] = FString(Text);
		NumEntries.store(Next + 1, std::memory_order_release);
	}

	std::shared_mutex Mutex;
	std::unique_ptr<std::atomic<FString*>[]> Blocks { new std::atomic<FString*>[ MaxBlocks ]() };
	std::atomic<uint32> NumEntries{0};
	// A base by any spelling, to the entry of the first spelling met.
	std::unordered_map<std::u16string, uint32, FFoldedHash, FFoldedEqual> ByFolded;
	// Each spelling met, exactly.
	std::unordered_map<std::u16string, FIndices, FExactHash, FExactEqual> BySpelling;
};

// Splits "Base_123" into its base and internal number (123 + 1).
void SplitNumber(std::u16string_view Text, std::u16string_view& OutBase, int32& OutNumber)
{
	OutBase = Text;
	OutNumber = 0;
	SIZE_T Digits = 0;
	while (Digits < Text.size() && FChar::IsDigit(Text[Text.size() - 1 - Digits]))
	{
		++Digits;
	}
	if (Digits == 0 || Digits > 10 || Digits + 1 >= Text.size() || Text[Text.size() - 1 - Digits] != u'_')
	{
		return;
	}
	const std::u16string_view DigitText = Text.substr(Text.size() - Digits);
	if (Digits > 1 && DigitText[0] == u'0')
	{
		return;
	}
	int64 Value = 0;
	for (TCHAR Unit : DigitText)
	{
		Value = Value * 10 + (Unit - u'0');
	}
	if (Value >= MAX_int32)
	{
		return;
	}
	OutBase = Text.substr(0, Text.size() - Digits - 1);
	OutNumber = static_cast<int32>(Value) + 1;
}
} // namespace

FName::FName(const TCHAR* Text, EFindName FindType)
{
	Init(Text ? std::u16string_view(Text) : std::u16string_view(), FindType, true, 0);
}

FName::FName(const char* Utf8Text, EFindName FindType)
{
	const FString Text(Utf8Text);
	Init(Text.View(), FindType, true, 0);
}

FName::FName(const FString& Text, EFindName FindType)
{
	Init(Text.View(), FindType, true, 0);
}

FName::FName(std::u16string_view Text, EFindName FindType)
{
	Init(Text, FindType, true, 0);
}

FName::FName(const TCHAR* BaseText, int32 InNumber)
{
	Init(BaseText ? std::u16string_view(BaseText) : std::u16string_view(), EFindName::FNAME_Add, false,
	     InNumber);
}

void FName::Init(std::u16string_view Text, EFindName FindType, bool bSplitNumber, int32 ExplicitNumber)
{
	Index = 0;
	DisplayIndex = 0;
	Number = 0;
	if (Text.empty())
	{
		return;
	}
	std::u16string_view Base = Text;
	int32 Parsed = ExplicitNumber;
	if (bSplitNumber)
	{
		SplitNumber(Text, Base, Parsed);
	}
	FNameTable::FIndices Found;
	if (!FNameTable::Get().FindOrAdd(Base, FindType == EFindName::FNAME_Add, Found))
	{
		return;
	}
	Index = Found.Comparison;
	DisplayIndex = Found.Display;
	Number = Parsed;
}

int32 FName::GetNameEntryCount()
{
	return FNameTable::Get().Count();
}

FString FName::ToString() const
{
	FString Result;
	AppendString(Result);
	return Result;
}

void FName::AppendString(FString& Out) const
{
	TCHAR Digits[MaxSuffixLength];
	const int32 NumDigits = GetSuffixDigits(Digits);
	const std::u16string_view Base = GetPlainNameView();
	std::u16string& Text = Out.GetStd();
	Text.append(Base);
	if (NumDigits > 0)
	{
		Text.push_back(u'_');
		Text.append(Digits, static_cast<SIZE_T>(NumDigits));
	}
}

int32 FName::GetSuffixDigits(TCHAR* Out) const
{
	if (Number == 0)
	{
		return 0;
	}
	// The internal number is the suffix plus one; a number set below zero
	// prints with its sign.
	const int64 Suffix = static_cast<int64>(Number) - 1;
	uint64 Value = static_cast<uint64>(Suffix < 0 ? -Suffix : Suffix);
	TCHAR Reversed[MaxSuffixLength];
	int32 Count = 0;
	do
	{
		Reversed[Count++] = static_cast<TCHAR>(u'0' + Value % 10u);
		Value /= 10u;
	} while (Value > 0);
	if (Suffix < 0)
	{
		Reversed[Count++] = u'-';
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Out[Index] = Reversed[Count - 1 - Index];
	}
	return Count;
}

FString FName::GetPlainNameString() const
{
	return FNameTable::Get().Display(DisplayIndex);
}

std::u16string_view FName::GetPlainNameView() const
{
	return FNameTable::Get().Display(DisplayIndex).View();
}

int32 FName::GetStringLength() const
{
	TCHAR Digits[MaxSuffixLength];
	const int32 NumDigits = GetSuffixDigits(Digits);
	return static_cast<int32>(GetPlainNameView().size()) + (NumDigits > 0 ? 1 + NumDigits : 0);
}

bool FName::operator==(const TCHAR* Text) const
{
	return *this == FName(Text, EFindName::FNAME_Find) &&
	       (Text == nullptr || *Text == 0 || !IsNone() ||
	        FString(Text).Equals(u"None", ESearchCase::IgnoreCase));
}

int32 FName::Compare(const FName& Other) const
{
	if (Index != Other.Index)
	{
		const int32 TextOrder =
		    GetPlainNameString().Compare(Other.GetPlainNameString(), ESearchCase::IgnoreCase);
		if (TextOrder != 0)
		{
			return TextOrder;
		}
	}
	return Number < Other.Number ? -1 : (Number > Other.Number ? 1 : 0);
}

FString LexToString(const FName& Name)
{
	return Name.ToString();
}
