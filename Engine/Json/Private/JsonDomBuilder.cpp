#include "JsonArena.h"
#include "JsonDocumentString.h"
#include "JsonErrorOffset.h"
#include "JsonObjectMembersAccess.h"
#include "JsonReadPaths.h"
#include "JsonUtf8.h"
#include "Serialization/JsonSerializer.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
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

	// The same DOM straight from the text's structural index (simdjson's
	// on-demand walk), without the tape: the values are parsed as they are
	// reached. False when the text is refused or nests too deep, or holds
	// what this walk leaves to the tape's (a number beyond 64 bits): the
	// caller then reads it the tape's way, which names the fault.
	bool BuildOnDemand(simdjson::ondemand::document& Text, TSharedPtr<FJsonValue>& OutRoot)
	{
		namespace OD = simdjson::ondemand;
		OD::json_type RootType;
		if (Text.type().get(RootType) != simdjson::SUCCESS ||
		    (RootType != OD::json_type::array && RootType != OD::json_type::object))
		{
			return false;
		}
		// The root is opened as the document's, which checks that it closes
		// at the text's end.
		if (!(RootType == OD::json_type::array ? OpenArray(Text.get_array()) : OpenObject(Text.get_object())))
		{
			return false;
		}
		while (Depth > 0)
		{
			FWalkFrame& Frame = Walk[Depth - 1];
			if (Frame.bStarted)
			{
				if (Frame.bArray)
				{
					++Frame.ArrayAt;
				}
				else
				{
					++Frame.ObjectAt;
				}
			}
			Frame.bStarted = true;
			OD::value Value;
			std::string_view Key;
			if (Frame.bArray)
			{
				if (!(Frame.ArrayAt != Frame.ArrayEnd))
				{
					CloseOnDemand(OutRoot);
					continue;
				}
				if ((*Frame.ArrayAt).get(Value) != simdjson::SUCCESS)
				{
					return false;
				}
			}
			else
			{
				if (!(Frame.ObjectAt != Frame.ObjectEnd))
				{
					CloseOnDemand(OutRoot);
					continue;
				}
				OD::field Field;
				if ((*Frame.ObjectAt).get(Field) != simdjson::SUCCESS ||
				    Field.unescaped_key().get(Key) != simdjson::SUCCESS)
				{
					return false;
				}
				Value = Field.value();
			}
			OD::json_type Type;
			if (Value.type().get(Type) != simdjson::SUCCESS)
			{
				return false;
			}
			if (Type == OD::json_type::array || Type == OD::json_type::object)
			{
				Frame.Key = Key;
				if (!(Type == OD::json_type::array ? OpenArray(Value.get_array())
				                                   : OpenObject(Value.get_object())))
				{
					return false;
				}
				continue;
			}
			TSharedPtr<FJsonValue> Scalar;
			if (!MakeScalar(Value, Type, Scalar))
			{
				return false;
			}
			if (Frame.bArray)
			{
				Elements.push_back(std::move(Scalar));
			}
			else
			{
				Members.push_back(FScratchMember{Key, std::move(Scalar)});
			}
		}
		// Nothing may follow the root: the walk must have used up the text.
		const char* Location = nullptr;
		return Text.is_alive() && Text.current_location().get(Location) == simdjson::OUT_OF_BOUNDS;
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

	// Member names are short: compared in line, without a call.
	static bool SameBytes(std::string_view A, std::string_view B)
	{
		if (A.size() != B.size())
		{
			return false;
		}
		for (size_t Index = 0; Index < A.size(); ++Index)
		{
			if (A[Index] != B[Index])
			{
				return false;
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

	// The containers being read on demand: their iterators and where their
	// elements or members begin in Elements or Members.
	struct FWalkFrame
	{
		bool bArray = false;
		bool bStarted = false;
		simdjson::ondemand::array_iterator ArrayAt;
		simdjson::ondemand::array_iterator ArrayEnd;
		simdjson::ondemand::object_iterator ObjectAt;
		simdjson::ondemand::object_iterator ObjectEnd;
		size_t Begin = 0;
		// The member name the container being read belongs to.
		std::string_view Key;
	};
	struct FScratchMember
	{
		std::string_view Name;
		TSharedPtr<FJsonValue> Value;
	};

	FWalkFrame* Push()
	{
		if (static_cast<int32>(Depth) >= MaxDepth)
		{
			return nullptr;
		}
		if (Depth == Walk.size())
		{
			Walk.emplace_back();
		}
		FWalkFrame& Frame = Walk[Depth++];
		Frame.bStarted = false;
		return &Frame;
	}

	// Opens an array or object read on demand in a frame of its own: its
	// iterators kept in the frame's At and End, its entries to begin where
	// Elements or Members end now.
	template <typename FContainer, auto At, auto End> bool Open(simdjson::simdjson_result<FContainer> Result)
	{
		constexpr bool bArray = std::is_same_v<FContainer, simdjson::ondemand::array>;
		FContainer Container;
		FWalkFrame* Frame = std::move(Result).get(Container) == simdjson::SUCCESS ? Push() : nullptr;
		if (!Frame)
		{
			return false;
		}
		Frame->bArray = bArray;
		Frame->Begin = bArray ? Elements.size() : Members.size();
		return Container.begin().get(Frame->*At) == simdjson::SUCCESS &&
		       Container.end().get(Frame->*End) == simdjson::SUCCESS;
	}

	bool OpenArray(simdjson::simdjson_result<simdjson::ondemand::array> Result)
	{
		return Open<simdjson::ondemand::array, &FWalkFrame::ArrayAt, &FWalkFrame::ArrayEnd>(
		    std::move(Result));
	}

	bool OpenObject(simdjson::simdjson_result<simdjson::ondemand::object> Result)
	{
		return Open<simdjson::ondemand::object, &FWalkFrame::ObjectAt, &FWalkFrame::ObjectEnd>(
		    std::move(Result));
	}

	bool MakeScalar(simdjson::ondemand::value& Value, simdjson::ondemand::json_type Type,
	                TSharedPtr<FJsonValue>& OutValue)
	{
		namespace OD = simdjson::ondemand;
		switch (Type)
		{
		case OD::json_type::string:
		{
			std::string_view Text;
			if (Value.get_string().get(Text) != simdjson::SUCCESS)
			{
				return false;
			}
			OutValue = Make<FJsonValueDocumentString>(Arena->CopyBytes(Text));
			return true;
		}
		case OD::json_type::number:
		{
			// Told by its kind, then read by the matching getter (the
			// library's one-call number read loses a mantissa of more than
			// nineteen digits).
			OD::number_type Kind;
			if (Value.get_number_type().get(Kind) != simdjson::SUCCESS)
			{
				return false;
			}
			switch (Kind)
			{
			case OD::number_type::signed_integer:
			{
				int64_t Integer = 0;
				if (Value.get_int64().get(Integer) != simdjson::SUCCESS)
				{
					return false;
				}
				OutValue = Make<FJsonValueNumber>(static_cast<int64>(Integer));
				return true;
			}
			case OD::number_type::unsigned_integer:
			{
				uint64_t Integer = 0;
				if (Value.get_uint64().get(Integer) != simdjson::SUCCESS)
				{
					return false;
				}
				// Beyond int64 the number is kept as its nearest double.
				OutValue = Make<FJsonValueNumber>(static_cast<double>(Integer));
				return true;
			}
			case OD::number_type::floating_point_number:
			{
				// The library's walk reads a long number (more digits than
				// a 64-bit mantissa holds) wrongly: it checks such a number's
				// form, and the standard library reads its value.
				const std::string_view Token = Value.raw_json_token();
				double Double = 0.0;
				if (Value.get_double().get(Double) != simdjson::SUCCESS)
				{
					return false;
				}
				if (Token.size() > ShortNumber)
				{
					const std::from_chars_result Read =
					    std::from_chars(Token.data(), Token.data() + Token.size(), Double);
					if (Read.ec != std::errc())
					{
						return false;
					}
				}
				OutValue = Make<FJsonValueNumber>(Double);
				return true;
			}
			default:
				return false;
			}
		}
		case OD::json_type::boolean:
		{
			bool bValue = false;
			if (Value.get_bool().get(bValue) != simdjson::SUCCESS)
			{
				return false;
			}
			OutValue = bValue ? Shared(True()) : Shared(False());
			return true;
		}
		case OD::json_type::null:
		{
			bool bNull = false;
			if (Value.is_null().get(bNull) != simdjson::SUCCESS || !bNull)
			{
				return false;
			}
			OutValue = Shared(Null());
			return true;
		}
		default:
			return false;
		}
	}

	// At most this many characters, a number's digits fit a 64-bit mantissa.
	static constexpr size_t ShortNumber = 19;

	// The innermost container is complete: it is made from its elements or
	// members and becomes a value of its parent.
	void CloseOnDemand(TSharedPtr<FJsonValue>& OutRoot)
	{
		FWalkFrame& Frame = Walk[Depth - 1];
		TSharedPtr<FJsonValue> Value;
		if (Frame.bArray)
		{
			TArray<TSharedPtr<FJsonValue>> Array;
			Array.Reserve(static_cast<int32>(Elements.size() - Frame.Begin));
			for (size_t Index = Frame.Begin; Index < Elements.size(); ++Index)
			{
				Array.Add(std::move(Elements[Index]));
			}
			Elements.resize(Frame.Begin);
			Value = Make<FJsonValueArray>(std::move(Array));
		}
		else
		{
			std::shared_ptr<FJsonObject> Object =
			    std::allocate_shared<FJsonObject>(TJsonArenaAllocator<FJsonObject>(Arena));
			const size_t Size = Members.size() - Frame.Begin;
			FJsonObjectMembers& Into = Object->Values;
			FJsonObjectMembersAccess::StartInDocument(Into, Arena, static_cast<int32>(Size));
			const bool bSmall = Size <= SmallObject;
			// A small object's distinct names so far, by their place in Members.
			size_t Kept[SmallObject];
			int32 NumKept = 0;
			for (size_t Index = Frame.Begin; Index < Members.size(); ++Index)
			{
				FScratchMember& Member = Members[Index];
				const FString* Name = ShapedName(Depth - 1, Index - Frame.Begin, Member.Name);
				int32 Position = INDEX_NONE;
				if (bSmall)
				{
					for (int32 Earlier = 0; Earlier < NumKept; ++Earlier)
					{
						if (SameName(Members[Kept[Earlier]].Name, Member.Name))
						{
							Position = Earlier;
							break;
						}
					}
					if (Position == INDEX_NONE)
					{
						Kept[NumKept++] = Index;
					}
				}
				else
				{
					Position = FJsonObjectMembersAccess::FindPosition(Into, *Name);
				}
				if (Position == INDEX_NONE)
				{
					FJsonObjectMembersAccess::AppendNew(Into, Name, std::move(Member.Value));
				}
				else
				{
					FJsonObjectMembersAccess::Replace(Into, Position, Name, std::move(Member.Value));
				}
			}
			Members.resize(Frame.Begin);
			Value = Make<FJsonValueObject>(TSharedPtr<FJsonObject>(std::move(Object)));
		}
		--Depth;
		if (Depth == 0)
		{
			OutRoot = std::move(Value);
			return;
		}
		FWalkFrame& Parent = Walk[Depth - 1];
		if (Parent.bArray)
		{
			Elements.push_back(std::move(Value));
		}
		else
		{
			Members.push_back(FScratchMember{Parent.Key, std::move(Value)});
		}
	}

	// A member named again (in any case) replaces the earlier one's name and
	// value in the earlier one's place; a name not seen before in the object
	// is appended without a search.
	void AddMember(FFrame& Frame, std::string_view Name, TSharedPtr<FJsonValue>&& Value)
	{
		const FString* Key = MemberName(Name);
		FJsonObjectMembers& Members = Frame.Object->Values;
		if (Frame.bSmall)
		{
			for (size_t Index = Frame.NamesBegin; Index < Names.size(); ++Index)
			{
				if (SameName(Names[Index], Name))
				{
					FJsonObjectMembersAccess::Replace(Members, static_cast<int32>(Index - Frame.NamesBegin),
					                                  Key, std::move(Value));
					return;
				}
			}
			Names.push_back(Name);
			FJsonObjectMembersAccess::AppendNew(Members, Key, std::move(Value));
			return;
		}
		const int32 Position = FJsonObjectMembersAccess::FindPosition(Members, *Key);
		if (Position != INDEX_NONE)
		{
			FJsonObjectMembersAccess::Replace(Members, Position, Key, std::move(Value));
			return;
		}
		FJsonObjectMembersAccess::AppendNew(Members, Key, std::move(Value));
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
		FJsonObjectMembersAccess::StartInDocument(Frame.Object->Values, Arena, static_cast<int32>(Size));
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

	// The objects at one level of a document mostly name the same members in
	// the same order (the rows of a table): the name a member had at the same
	// level and place last time is tried first, with one comparison.
	const FString* ShapedName(size_t Level, size_t Position, std::string_view Name)
	{
		if (Position >= ShapedMembers)
		{
			return MemberName(Name);
		}
		if (Level >= Shapes.size())
		{
			Shapes.resize(Level + 1);
		}
		FShapedName& Shaped = Shapes[Level][Position];
		if (Shaped.Name != nullptr && SameBytes(Shaped.Utf8, Name))
		{
			return Shaped.Name;
		}
		Shaped.Name = MemberName(Name);
		Shaped.Utf8.assign(Name);
		return Shaped.Name;
	}

	static constexpr size_t ShapedMembers = 16;
	struct FShapedName
	{
		std::string Utf8;
		const FString* Name = nullptr;
	};
	std::vector<std::array<FShapedName, ShapedMembers>> Shapes;

	// Documents name the same few members over and over: each short name is
	// decoded once into a small table that the thread keeps from document to
	// document (at most CachedNames names of MaxCachedName bytes), and each
	// document holds one copy of each name, made from there the first time the
	// document uses it and shared by all its members of that name.
	const FString* MemberName(std::string_view Name)
	{
		if (Name.size() > MaxCachedName)
		{
			return Arena->InternName(JsonUtf8::ToFString(Name));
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
			Entry.Document = 0;
		}
		if (Entry.Document != Document)
		{
			Entry.Document = Document;
			Entry.Interned = Arena->InternName(FString(Entry.Name));
		}
		return Entry.Interned;
	}

	static constexpr size_t MaxCachedName = 48;
	static constexpr size_t CachedNames = 256;
	// An entry is its name's bytes (their length and first and last words
	// too, compared first) and their text, and the copy of the text in the
	// document it was last used in; all empty at first, which is the empty
	// name's entry.
	struct FCachedName
	{
		size_t Size = 0;
		uint64 Head = 0;
		uint64 Tail = 0;
		std::string Utf8;
		FString Name;
		// The document (see Document) Interned belongs to; 0 for none.
		uint64 Document = 0;
		const FString* Interned = nullptr;
	};
	static std::vector<FCachedName>& ThreadNameCache()
	{
		thread_local std::vector<FCachedName> Cache(CachedNames);
		return Cache;
	}
	// Tells the documents a thread reads apart, for the name table.
	static uint64 NextDocument()
	{
		thread_local uint64 Documents = 0;
		return ++Documents;
	}
	std::vector<FCachedName>& NameCache = ThreadNameCache();
	const uint64 Document = NextDocument();

	FJsonArena* Arena;
	int32 MaxDepth;
	// The containers being read, outermost first: the first Depth frames.
	std::vector<FFrame> Frames;
	size_t Depth = 0;
	// The names of the small objects being read, innermost last.
	std::vector<std::string_view> Names;
	// The on-demand walk's containers, and the elements and members of those
	// being read, innermost last.
	std::vector<FWalkFrame> Walk;
	std::vector<TSharedPtr<FJsonValue>> Elements;
	std::vector<FScratchMember> Members;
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

simdjson::ondemand::parser& ThreadOnDemandParser()
{
	thread_local simdjson::ondemand::parser Parser;
	return Parser;
}

template <typename ParserType> struct FReleaseLargeBuffers
{
	ParserType& Parser;
	~FReleaseLargeBuffers()
	{
		if (Parser.capacity() > KeptBytes)
		{
			Parser = ParserType();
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

} // namespace

TSharedPtr<FJsonValue> JsonReadPaths::Tape(const std::string& Utf8, const FJsonReaderLimits& Limits,
                                           FString& OutError)
{
	const int32 MaxDepth = Limits.MaxDepth < 1 ? 1 : Limits.MaxDepth;
	try
	{
		simdjson::dom::parser& Parser = ThreadParser();
		const FReleaseLargeBuffers<simdjson::dom::parser> Release{Parser};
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

TSharedPtr<FJsonValue> JsonReadPaths::OnDemand(const std::string& Utf8, int32 MaxDepth)
{
	simdjson::ondemand::parser& Parser = ThreadOnDemandParser();
	const FReleaseLargeBuffers<simdjson::ondemand::parser> Release{Parser};
	const size_t ParserDepth = static_cast<size_t>(MaxDepth) + 2;
	if (Parser.max_depth() != ParserDepth || Parser.capacity() < Utf8.size())
	{
		if (Parser.allocate(std::max(Parser.capacity(), Utf8.size()), ParserDepth) != simdjson::SUCCESS)
		{
			return nullptr;
		}
	}
	const size_t Skipped = Utf8.size() >= 3 && static_cast<unsigned char>(Utf8[0]) == 0xEF &&
	                               static_cast<unsigned char>(Utf8[1]) == 0xBB &&
	                               static_cast<unsigned char>(Utf8[2]) == 0xBF
	                           ? 3
	                           : 0;
	// The walk reads up to the parser's padding past the text: a text
	// without that room after it is copied once.
	std::string Padded;
	std::string_view Text = std::string_view(Utf8).substr(Skipped);
	size_t Room = Utf8.capacity() - Skipped;
	if (Utf8.capacity() - Utf8.size() < simdjson::SIMDJSON_PADDING)
	{
		Padded.reserve(Text.size() + simdjson::SIMDJSON_PADDING);
		Padded.assign(Text);
		Text = Padded;
		Room = Padded.capacity();
	}
	simdjson::ondemand::document Document;
	if (Parser.iterate(Text.data(), Text.size(), Room).get(Document) != simdjson::SUCCESS)
	{
		return nullptr;
	}
	FJsonArena* Arena = FJsonArena::Create(Utf8.size());
	TSharedPtr<FJsonValue> Value;
	bool bBuilt = false;
	try
	{
		FDomBuilder Builder(Arena, MaxDepth);
		bBuilt = Builder.BuildOnDemand(Document, Value);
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
	return Value;
}

namespace
{
// A document is read on demand, and only one that walk leaves is read the
// tape's way, which then decides and names the fault.
TSharedPtr<FJsonValue> ParseText(const std::string& Utf8, const FJsonReaderLimits& Limits, FString& OutError)
{
	const int32 MaxDepth = Limits.MaxDepth < 1 ? 1 : Limits.MaxDepth;
	try
	{
		TSharedPtr<FJsonValue> Value = JsonReadPaths::OnDemand(Utf8, MaxDepth);
		if (Value.IsValid())
		{
			OutError.Empty();
			return Value;
		}
	}
	catch (const std::bad_alloc&)
	{
		OutError = TEXT("the document is too large to hold in memory");
		return nullptr;
	}
	return JsonReadPaths::Tape(Utf8, Limits, OutError);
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
