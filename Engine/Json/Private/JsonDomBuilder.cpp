#include "JsonArena.h"
#include "JsonDocumentString.h"
#include "JsonErrorOffset.h"
#include "JsonUtf8.h"
#include "Serialization/JsonSerializer.h"

#include <simdjson.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

// The reader: simdjson validates the whole document and lays it out as a tape
// (SIMD, without an allocation per value), then one walk over the tape makes
// the engine's DOM in document order, every value and object in the
// document's arena; member names are converted from UTF-8 to UTF-16 once and
// texts keep their UTF-8 bytes in the arena until they are read. The
// walk keeps its own stack, so no document can run the thread's stack out,
// and it enforces the depth limit exactly.

static_assert(TJsonReaderFactory<>::PaddingBytes >= simdjson::SIMDJSON_PADDING,
              "the reader factory leaves the room the parser reads past a text");

namespace
{
using FTapeElement = simdjson::dom::element;
using FTapeType = simdjson::dom::element_type;

class FDomBuilder
{
public:
	FDomBuilder(FJsonArena* InArena, int32 InMaxDepth) : Arena(InArena), MaxDepth(InMaxDepth) {}

	// False when the document nests deeper than the limit.
	bool Build(FTapeElement Root, TSharedPtr<FJsonValue>& OutRoot)
	{
		if (!IsContainer(Root))
		{
			OutRoot = MakeScalar(Root);
			return true;
		}
		if (!Open(Root))
		{
			return false;
		}
		while (Depth > 0)
		{
			FFrame& Frame = Frames[Depth - 1];
			if (Frame.bArray)
			{
				if (Frame.ArrayAt == Frame.ArrayEnd)
				{
					Close(OutRoot);
					continue;
				}
				const FTapeElement Element = *Frame.ArrayAt;
				++Frame.ArrayAt;
				if (IsContainer(Element))
				{
					if (!Open(Element))
					{
						return false;
					}
					continue;
				}
				Frame.Array.Add(MakeScalar(Element));
				continue;
			}
			if (Frame.ObjectAt == Frame.ObjectEnd)
			{
				Close(OutRoot);
				continue;
			}
			const simdjson::dom::key_value_pair Member = *Frame.ObjectAt;
			++Frame.ObjectAt;
			if (IsContainer(Member.value))
			{
				Frame.Key = Member.key;
				if (!Open(Member.value))
				{
					return false;
				}
				continue;
			}
			AddMember(Frame, Member.key, MakeScalar(Member.value));
		}
		return true;
	}

private:
	struct FFrame
	{
		bool bArray = false;
		simdjson::dom::array::iterator ArrayAt;
		simdjson::dom::array::iterator ArrayEnd;
		simdjson::dom::object::iterator ObjectAt;
		simdjson::dom::object::iterator ObjectEnd;
		std::shared_ptr<FJsonObject> Object;
		TArray<TSharedPtr<FJsonValue>> Array;
		// The member name the container being read belongs to.
		std::string_view Key;
		// Where this object's names begin in Names, when it is small enough
		// to check its names there (see AddMember).
		size_t NamesBegin = 0;
		bool bSmall = false;
	};

	// Few members are told apart by comparing their UTF-8 names (ASCII letters
	// folded, as the DOM's names compare); more go through the map's index.
	static constexpr size_t SmallObject = 8;

	static bool SameName(std::string_view A, std::string_view B)
	{
		if (A.size() != B.size())
		{
			return false;
		}
		for (size_t Index = 0; Index < A.size(); ++Index)
		{
			unsigned char X = static_cast<unsigned char>(A[Index]);
			unsigned char Y = static_cast<unsigned char>(B[Index]);
			if (X != Y)
			{
				X = X >= 'A' && X <= 'Z' ? static_cast<unsigned char>(X + 32) : X;
				Y = Y >= 'A' && Y <= 'Z' ? static_cast<unsigned char>(Y + 32) : Y;
				if (X != Y)
				{
					return false;
				}
			}
		}
		return true;
	}

	static bool IsContainer(const FTapeElement& Element)
	{
		const FTapeType Type = Element.type();
		return Type == FTapeType::ARRAY || Type == FTapeType::OBJECT;
	}

	template <typename ValueType, typename... ArgTypes> TSharedPtr<FJsonValue> Make(ArgTypes&&... Args)
	{
		return TSharedPtr<FJsonValue>(std::shared_ptr<FJsonValue>(std::allocate_shared<ValueType>(
		    TJsonArenaAllocator<ValueType>(Arena), std::forward<ArgTypes>(Args)...)));
	}

	TSharedPtr<FJsonValue> MakeScalar(const FTapeElement& Element)
	{
		switch (Element.type())
		{
		case FTapeType::STRING:
			return Make<FJsonValueDocumentString>(Arena->CopyBytes(Element.get_string().value_unsafe()));
		case FTapeType::INT64:
			return Make<FJsonValueNumber>(Element.get_int64().value_unsafe());
		case FTapeType::UINT64:
			// Beyond int64 the number is kept as its nearest double.
			return Make<FJsonValueNumber>(static_cast<double>(Element.get_uint64().value_unsafe()));
		case FTapeType::DOUBLE:
			return Make<FJsonValueNumber>(Element.get_double().value_unsafe());
		case FTapeType::BOOL:
			return Element.get_bool().value_unsafe() ? Shared(True()) : Shared(False());
		default:
			return Shared(Null());
		}
	}

	// Null, true and false cannot change once made, so every document shares
	// one of each, made once and never freed: a pointer to one owns nothing
	// and costs no memory and no count.
	static TSharedPtr<FJsonValue> Shared(FJsonValue& Value)
	{
		return TSharedPtr<FJsonValue>(std::shared_ptr<FJsonValue>(std::shared_ptr<FJsonValue>(), &Value));
	}
	static FJsonValue& Null()
	{
		static FJsonValueNull* const Value = new FJsonValueNull();
		return *Value;
	}
	static FJsonValue& True()
	{
		static FJsonValueBoolean* const Value = new FJsonValueBoolean(true);
		return *Value;
	}
	static FJsonValue& False()
	{
		static FJsonValueBoolean* const Value = new FJsonValueBoolean(false);
		return *Value;
	}

	// A member named again (in any case) replaces the earlier one's name and
	// value in the earlier one's place (the map's Add does that); a name not
	// seen before in the object is appended without a search.
	void AddMember(FFrame& Frame, std::string_view Name, TSharedPtr<FJsonValue>&& Value)
	{
		const FString& Key = MemberName(Name);
		if (Frame.bSmall)
		{
			for (size_t Index = Frame.NamesBegin; Index < Names.size(); ++Index)
			{
				if (SameName(Names[Index], Name))
				{
					Frame.Object->Values.Add(Key, std::move(Value));
					return;
				}
			}
			Names.push_back(Name);
			Frame.Object->Values.EmplaceNew(Key, std::move(Value));
			return;
		}
		Frame.Object->Values.Add(Key, std::move(Value));
	}

	bool Open(const FTapeElement& Element)
	{
		if (static_cast<int32>(Depth) >= MaxDepth)
		{
			return false;
		}
		// Frames are made once per level and reused by every container read
		// at that level.
		if (Depth == Frames.size())
		{
			Frames.emplace_back();
		}
		FFrame& Frame = Frames[Depth++];
		if (Element.type() == FTapeType::ARRAY)
		{
			const simdjson::dom::array Array = Element.get_array().value_unsafe();
			Frame.bArray = true;
			Frame.ArrayAt = Array.begin();
			Frame.ArrayEnd = Array.end();
			Frame.Array.Reserve(static_cast<int32>(Array.size()));
			return true;
		}
		const simdjson::dom::object Object = Element.get_object().value_unsafe();
		Frame.bArray = false;
		Frame.ObjectAt = Object.begin();
		Frame.ObjectEnd = Object.end();
		Frame.Object = std::allocate_shared<FJsonObject>(TJsonArenaAllocator<FJsonObject>(Arena));
		const size_t Size = Object.size();
		Frame.Object->Values.Reserve(static_cast<int32>(Size));
		Frame.bSmall = Size <= SmallObject;
		Frame.NamesBegin = Names.size();
		return true;
	}

	// The innermost container is complete: it becomes a value of its parent.
	void Close(TSharedPtr<FJsonValue>& OutRoot)
	{
		FFrame& Frame = Frames[Depth - 1];
		TSharedPtr<FJsonValue> Value =
		    Frame.bArray ? Make<FJsonValueArray>(std::move(Frame.Array))
		                 : Make<FJsonValueObject>(TSharedPtr<FJsonObject>(std::move(Frame.Object)));
		if (!Frame.bArray)
		{
			Names.resize(Frame.NamesBegin);
		}
		--Depth;
		if (Depth == 0)
		{
			OutRoot = std::move(Value);
			return;
		}
		FFrame& Parent = Frames[Depth - 1];
		if (Parent.bArray)
		{
			Parent.Array.Add(std::move(Value));
		}
		else
		{
			AddMember(Parent, Parent.Key, std::move(Value));
		}
	}

	// Documents name the same few members over and over: each short name is
	// decoded once into a small table that the thread keeps from document to
	// document (at most CachedNames names of MaxCachedName bytes), and copied
	// from there.
	const FString& MemberName(std::string_view Name)
	{
		if (Name.size() > MaxCachedName)
		{
			LongName = JsonUtf8::ToFString(Name);
			return LongName;
		}
		// The table's place comes from the length and the first and last
		// eight bytes; the whole name is compared before an entry is used.
		uint64 Head = 0;
		uint64 Tail = 0;
		if (Name.size() >= sizeof(uint64))
		{
			std::memcpy(&Head, Name.data(), sizeof(uint64));
			std::memcpy(&Tail, Name.data() + Name.size() - sizeof(uint64), sizeof(uint64));
		}
		else
		{
			for (const char Byte : Name)
			{
				Head = (Head << 8) | static_cast<unsigned char>(Byte);
			}
		}
		const uint64 Hash =
		    (Head * 0x9E3779B97F4A7C15ull) ^ (Tail * 0xC2B2AE3D27D4EB4Full) ^ (Name.size() << 3);
		FCachedName& Entry = NameCache[(Hash >> 56) % CachedNames];
		// A name of at most sixteen bytes is all in its head and tail words.
		const bool bSame = Entry.Size == Name.size() && Entry.Head == Head && Entry.Tail == Tail &&
		                   (Name.size() <= 2 * sizeof(uint64) ||
		                    std::memcmp(Entry.Utf8.data(), Name.data(), Name.size()) == 0);
		if (!bSame)
		{
			Entry.Size = Name.size();
			Entry.Head = Head;
			Entry.Tail = Tail;
			Entry.Utf8.assign(Name);
			Entry.Name = JsonUtf8::ToFString(Name);
		}
		return Entry.Name;
	}

	static constexpr size_t MaxCachedName = 48;
	static constexpr size_t CachedNames = 256;
	// An entry is its name's bytes (their length and first and last words
	// too, compared first) and their text; all empty at first, which is the
	// empty name's entry.
	struct FCachedName
	{
		size_t Size = 0;
		uint64 Head = 0;
		uint64 Tail = 0;
		std::string Utf8;
		FString Name;
	};
	static std::vector<FCachedName>& ThreadNameCache()
	{
		thread_local std::vector<FCachedName> Cache(CachedNames);
		return Cache;
	}
	std::vector<FCachedName>& NameCache = ThreadNameCache();
	FString LongName;

	FJsonArena* Arena;
	int32 MaxDepth;
	// The containers being read, outermost first: the first Depth frames.
	std::vector<FFrame> Frames;
	size_t Depth = 0;
	// The names of the small objects being read, innermost last.
	std::vector<std::string_view> Names;
};

// One parser per thread: its buffers, sized by the largest document the
// thread has read, are reused by every read after it, up to a document of
// KeptBytes; the buffers for a larger one are released when it has been read.
constexpr size_t KeptBytes = 16 * 1024 * 1024;

simdjson::dom::parser& ThreadParser()
{
	thread_local simdjson::dom::parser Parser;
	return Parser;
}

struct FReleaseLargeBuffers
{
	simdjson::dom::parser& Parser;
	~FReleaseLargeBuffers()
	{
		if (Parser.capacity() > KeptBytes)
		{
			Parser = simdjson::dom::parser();
		}
	}
};

FString DepthError(int32 MaxDepth)
{
	return FString(
	    std::string_view("the document nests deeper than " + std::to_string(MaxDepth) + " levels"));
}

// Skipped is the byte-order mark's length when the text began with one: the
// byte named is counted from the text's start.
FString ParseError(std::string_view Utf8, size_t Skipped, simdjson::error_code Code)
{
	const std::string Message = simdjson::error_message(Code);
	const size_t Offset = JsonErrorOffset::Find(Utf8);
	if (Offset == std::string_view::npos)
	{
		return FString(std::string_view("invalid JSON: " + Message));
	}
	return FString(
	    std::string_view("invalid JSON at byte " + std::to_string(Offset + Skipped) + ": " + Message));
}

TSharedPtr<FJsonValue> ParseText(const std::string& Utf8, const FJsonReaderLimits& Limits, FString& OutError)
{
	const int32 MaxDepth = Limits.MaxDepth < 1 ? 1 : Limits.MaxDepth;
	try
	{
		simdjson::dom::parser& Parser = ThreadParser();
		const FReleaseLargeBuffers Release{Parser};
		// The walk enforces the limit exactly; the parser only has to stop a
		// document far deeper than it (it counts a little differently).
		const size_t ParserDepth = static_cast<size_t>(MaxDepth) + 2;
		if (Parser.max_depth() != ParserDepth || Parser.capacity() < Utf8.size())
		{
			if (Parser.allocate(std::max(Parser.capacity(), Utf8.size()), ParserDepth) != simdjson::SUCCESS)
			{
				OutError = TEXT("the document is too large to hold in memory");
				return nullptr;
			}
		}
		// A UTF-8 byte-order mark at the start is no part of the document.
		const size_t Skipped = Utf8.size() >= 3 && static_cast<unsigned char>(Utf8[0]) == 0xEF &&
		                               static_cast<unsigned char>(Utf8[1]) == 0xBB &&
		                               static_cast<unsigned char>(Utf8[2]) == 0xBF
		                           ? 3
		                           : 0;
		const std::string_view Text = std::string_view(Utf8).substr(Skipped);
		// The text is read in place when its string has room for the parser's
		// padding after it, and copied once otherwise.
		const bool bPadded = Utf8.capacity() - Utf8.size() >= simdjson::SIMDJSON_PADDING;
		FTapeElement Root;
		simdjson::error_code Code = Parser.parse(Text.data(), Text.size(), !bPadded).get(Root);
		// simdjson refuses integers beyond 64 bits, which JSON allows (and
		// the writer writes, for whole doubles that large): such a document
		// is read again with them as fractions, so that they become doubles.
		std::string Widened;
		if (Code == simdjson::NUMBER_ERROR && JsonErrorOffset::Find(Text) == std::string_view::npos &&
		    JsonErrorOffset::WidenLongIntegers(Text, Widened))
		{
			Code = Parser.parse(Widened.data(), Widened.size(), true).get(Root);
		}
		if (Code == simdjson::DEPTH_ERROR)
		{
			OutError = DepthError(MaxDepth);
			return nullptr;
		}
		if (Code == simdjson::MEMALLOC || Code == simdjson::CAPACITY)
		{
			OutError = TEXT("the document is too large to hold in memory");
			return nullptr;
		}
		if (Code != simdjson::SUCCESS)
		{
			OutError = ParseError(Text, Skipped, Code);
			return nullptr;
		}
		FJsonArena* Arena = FJsonArena::Create(Utf8.size());
		TSharedPtr<FJsonValue> Value;
		bool bBuilt = false;
		try
		{
			bBuilt = FDomBuilder(Arena, MaxDepth).Build(Root, Value);
		}
		catch (...)
		{
			Value.Reset();
			Arena->Finish();
			throw;
		}
		if (!bBuilt)
		{
			Value.Reset();
		}
		Arena->Finish();
		if (!bBuilt)
		{
			OutError = DepthError(MaxDepth);
			return nullptr;
		}
		OutError.Empty();
		return Value;
	}
	catch (const std::bad_alloc&)
	{
		OutError = TEXT("the document is too large to hold in memory");
	}
	return nullptr;
}

TSharedPtr<FJsonValue> Parse(const std::string& Utf8, const FJsonReaderLimits& Limits, FString& OutError)
{
	if (static_cast<int64>(Utf8.size()) > Limits.MaxBytes)
	{
		OutError = FString(std::string_view("the document is " + std::to_string(Utf8.size()) +
		                                    " bytes, more than the " + std::to_string(Limits.MaxBytes) +
		                                    " a reader accepts"));
		return nullptr;
	}
	TSharedPtr<FJsonValue> Value = ParseText(Utf8, Limits, OutError);
	if (!Value.IsValid())
	{
		// No JSON text holds a NUL byte, so the parser refuses every text
		// with one; such a text is refused for its first NUL byte, whatever
		// else is wrong with it.
		const void* Nul = std::memchr(Utf8.data(), 0, Utf8.size());
		if (Nul != nullptr)
		{
			OutError = FString(std::string_view("invalid JSON at byte " +
			                                    std::to_string(static_cast<const char*>(Nul) - Utf8.data()) +
			                                    ": a NUL byte"));
		}
	}
	return Value;
}

void SetError(FString* OutError, const FString& Error)
{
	if (OutError)
	{
		*OutError = Error;
	}
}
} // namespace

bool FJsonSerializer::DeserializeValue(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                       TSharedPtr<FJsonValue>& OutValue, FString* OutError)
{
	FString Error;
	OutValue = Parse(Utf8, Limits, Error);
	SetError(OutError, Error);
	return OutValue.IsValid();
}

bool FJsonSerializer::DeserializeObject(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                        TSharedPtr<FJsonObject>& OutObject, FString* OutError)
{
	OutObject.Reset();
	FString Error;
	const TSharedPtr<FJsonValue> Value = Parse(Utf8, Limits, Error);
	if (Value.IsValid() && Value->Type != EJson::Object)
	{
		Error = FString(TEXT("the document is ")) + LexToString(Value->Type) + TEXT(", not an object");
	}
	else if (Value.IsValid())
	{
		OutObject = Value->AsObject();
	}
	SetError(OutError, Error);
	return OutObject.IsValid();
}

bool FJsonSerializer::DeserializeArray(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                       TArray<TSharedPtr<FJsonValue>>& OutArray, FString* OutError)
{
	OutArray.Empty();
	FString Error;
	const TSharedPtr<FJsonValue> Value = Parse(Utf8, Limits, Error);
	if (Value.IsValid() && Value->Type != EJson::Array)
	{
		Error = FString(TEXT("the document is ")) + LexToString(Value->Type) + TEXT(", not an array");
		SetError(OutError, Error);
		return false;
	}
	SetError(OutError, Error);
	if (!Value.IsValid())
	{
		return false;
	}
	OutArray = Value->AsArray();
	return true;
}
