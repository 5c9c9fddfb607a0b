#include "Internationalization/Regex.h"

#include "StringHelpers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The engine's regular expressions: ICU's pattern syntax, matched by a Pike
// virtual machine (a breadth-first simulation of the pattern's automaton with
// capture slots per thread). There is no backtracking: a search costs at most
// the program's size times the text's length, and a matcher's memory the
// program's size, whatever the pattern and the input; no input can make a
// search run long or deep. Leftmost-first semantics (as in ICU and every
// backtracking engine): of the matches that begin leftmost, the one a
// backtracker would try first wins, captures included.
//
// Not built, because no backtracking-free engine can run them or the game's
// patterns do not use them: back references, look-around, atomic groups and
// possessive quantifiers, \G, \X, \N{...}, \p{...} property classes, POSIX
// [:name:] classes and the x, m and s flags. A pattern that uses one does not
// compile (IsValid is false and GetError says which).
//
// Character classes: \s is Unicode White_Space, as in ICU; \d is ASCII digits;
// \w and \b see ASCII and Latin-1 letters, digits and '_'. Case-insensitive
// matching folds ASCII and Latin-1 letters.

namespace
{
using FCodePoint = char32_t;
constexpr FCodePoint MaxCodePoint = 0x10FFFF;

// Program size and nesting beyond which a pattern does not compile.
constexpr size_t MaxInstructions = 20000;
constexpr int32 MaxNesting = 200;
constexpr int32 MaxRepeat = 1000;

// A set of code points as sorted, disjoint, non-adjacent ranges, with a
// bitmap for ASCII.
class FCharSet
{
public:
	void Add(FCodePoint Low, FCodePoint High)
	{
		if (Low <= High)
		{
			Ranges.emplace_back(Low, High);
		}
	}
	void Add(FCodePoint Char) { Add(Char, Char); }
	void AddSet(const FCharSet& Other)
	{
		Ranges.insert(Ranges.end(), Other.Ranges.begin(), Other.Ranges.end());
	}

	// Sorts and merges; call once after adding.
	void Finish()
	{
		std::sort(Ranges.begin(), Ranges.end());
		std::vector<std::pair<FCodePoint, FCodePoint>> Merged;
		for (const auto& Range : Ranges)
		{
			if (!Merged.empty() && Range.first <= Merged.back().second + 1)
			{
				Merged.back().second = std::max(Merged.back().second, Range.second);
			}
			else
			{
				Merged.push_back(Range);
			}
		}
		Ranges = std::move(Merged);
		Ascii[0] = Ascii[1] = 0;
		for (const auto& [Low, High] : Ranges)
		{
			for (FCodePoint Char = Low; Char <= High && Char < 128; ++Char)
			{
				Ascii[Char >> 6] |= uint64_t(1) << (Char & 63);
			}
		}
	}

	FCharSet Complement() const
	{
		FCharSet Out;
		FCodePoint Next = 0;
		for (const auto& [Low, High] : Ranges)
		{
			if (Low > Next)
			{
				Out.Add(Next, Low - 1);
			}
			Next = High + 1;
		}
		if (Next <= MaxCodePoint)
		{
			Out.Add(Next, MaxCodePoint);
		}
		Out.Finish();
		return Out;
	}

	FCharSet Intersect(const FCharSet& Other) const
	{
		FCharSet Out;
		size_t A = 0;
		size_t B = 0;
		while (A < Ranges.size() && B < Other.Ranges.size())
		{
			const FCodePoint Low = std::max(Ranges[A].first, Other.Ranges[B].first);
			const FCodePoint High = std::min(Ranges[A].second, Other.Ranges[B].second);
			Out.Add(Low, High);
			if (Ranges[A].second < Other.Ranges[B].second)
			{
				++A;
			}
			else
			{
				++B;
			}
		}
		Out.Finish();
		return Out;
	}

	bool Contains(FCodePoint Char) const
	{
		if (Char < 128)
		{
			return (Ascii[Char >> 6] >> (Char & 63)) & 1;
		}
		auto It = std::upper_bound(Ranges.begin(), Ranges.end(), Char,
		                           [](FCodePoint Value, const std::pair<FCodePoint, FCodePoint>& Range)
		                           { return Value < Range.first; });
		return It != Ranges.begin() && Char <= std::prev(It)->second;
	}

	bool IsEmpty() const { return Ranges.empty(); }

	// Adds the other case of every letter that folding knows.
	void AddCaseVariants();

	std::vector<std::pair<FCodePoint, FCodePoint>> Ranges;
	uint64_t Ascii[2] = {0, 0};
};

// Simple case pairs: ASCII and Latin-1 letters.
FCodePoint OtherCase(FCodePoint Char)
{
	if (Char >= 'A' && Char <= 'Z')
	{
		return Char + 32;
	}
	if (Char >= 'a' && Char <= 'z')
	{
		return Char - 32;
	}
	if (Char >= 0xC0 && Char <= 0xDE && Char != 0xD7)
	{
		return Char + 32;
	}
	if (Char >= 0xE0 && Char <= 0xFE && Char != 0xF7)
	{
		return Char - 32;
	}
	if (Char == 0xFF)
	{
		return 0x178;
	}
	if (Char == 0x178)
	{
		return 0xFF;
	}
	return Char;
}

void FCharSet::AddCaseVariants()
{
	const std::vector<std::pair<FCodePoint, FCodePoint>> Original = Ranges;
	for (const auto& [Low, High] : Original)
	{
		for (FCodePoint Char = Low; Char <= High && Char <= 0x178; ++Char)
		{
			const FCodePoint Other = OtherCase(Char);
			if (Other != Char)
			{
				Add(Other);
			}
		}
	}
	Finish();
}

FCharSet MakeSet(std::initializer_list<std::pair<FCodePoint, FCodePoint>> Ranges)
{
	FCharSet Set;
	for (const auto& [Low, High] : Ranges)
	{
		Set.Add(Low, High);
	}
	Set.Finish();
	return Set;
}

const FCharSet& SpaceSet()
{
	static const FCharSet Set = MakeSet({{0x09, 0x0D},
	                                     {0x20, 0x20},
	                                     {0x85, 0x85},
	                                     {0xA0, 0xA0},
	                                     {0x1680, 0x1680},
	                                     {0x2000, 0x200A},
	                                     {0x2028, 0x2029},
	                                     {0x202F, 0x202F},
	                                     {0x205F, 0x205F},
	                                     {0x3000, 0x3000}});
	return Set;
}

const FCharSet& DigitSet()
{
	static const FCharSet Set = MakeSet({{'0', '9'}});
	return Set;
}

const FCharSet& WordSet()
{
	static const FCharSet Set = MakeSet({{'0', '9'},
	                                     {'A', 'Z'},
	                                     {'_', '_'},
	                                     {'a', 'z'},
	                                     {0xAA, 0xAA},
	                                     {0xB5, 0xB5},
	                                     {0xBA, 0xBA},
	                                     {0xC0, 0xD6},
	                                     {0xD8, 0xF6},
	                                     {0xF8, 0xFF}});
	return Set;
}

bool IsLineTerminator(FCodePoint Char)
{
	return Char == '\n' || Char == '\r' || Char == 0x0B || Char == 0x0C || Char == 0x85 || Char == 0x2028 ||
	       Char == 0x2029;
}

enum class EOp : uint8
{
	Char,   // one code point
	Set,    // one code point of a set
	Any,    // any code point but a line terminator
	Split,  // go on at X, and with less priority at Y
	Jump,   // go on at X
	Save,   // capture slot X takes the position
	Assert, // a zero-width condition (X: EAssert)
	Match,
};

enum class EAssert : uint8
{
	LineBegin,       // ^
	LineEnd,         // $ and \Z: at the end or before a final line terminator
	TextBegin,       // \A
	TextEnd,         // \z
	WordBoundary,    // \b
	NotWordBoundary, // \B
};

struct FInstruction
{
	EOp Op;
	int32 X = 0;
	int32 Y = 0;
	FCodePoint Char = 0;
};

// The pattern as a tree, before it becomes a program.
struct FNode
{
	enum class EKind : uint8
	{
		Empty,
		Char,
		Set,
		Any,
		Assert,
		Concat,
		Alternate,
		Repeat,
		Group, // capturing when Index > 0
	};
	EKind Kind = EKind::Empty;
	FCodePoint Char = 0;
	int32 SetIndex = -1;
	EAssert Assertion = EAssert::TextBegin;
	int32 Min = 0;
	int32 Max = -1; // -1: no upper bound
	bool bGreedy = true;
	int32 Index = 0;
	std::vector<FNode> Children;
};

struct FCompiledRegex
{
	std::vector<FInstruction> Program;
	std::vector<FCharSet> Sets;
	int32 SlotCount = 2;
	// A text every match begins with (case-sensitive patterns only), and the
	// code points a match can begin with; an empty set means any.
	std::u16string Prefix;
	FCharSet FirstChars;
	bool bCanMatchEmpty = true;
	// A character every match holds at a fixed place in its sequence, and
	// the characters that can come before it in a match: a match that uses
	// the first such character at or after a point begins no earlier than
	// the run of Before characters that ends there.
	bool bHasRequired = false;
	char16_t Required = 0;
	FCharSet Before;
};

class FParser
{
public:
	FParser(std::u16string_view InSource, bool bInCaseInsensitive, FCompiledRegex& InOut)
	    : Source(InSource), bCaseInsensitive(bInCaseInsensitive), Out(InOut)
	{
	}

	bool Parse(FNode& Root, std::string& OutError)
	{
		Root = Alternation(0);
		if (Error.empty() && Position < Source.size())
		{
			Fail(Source[Position] == u')' ? "an unmatched ')'" : "unexpected text");
		}
		OutError = Error.empty() ? std::string() : Error + " at pattern index " + std::to_string(ErrorAt);
		return Error.empty();
	}

	int32 GroupCount() const { return Groups; }

private:
	bool AtEnd() const { return Position >= Source.size(); }
	bool Failed() const { return !Error.empty(); }

	void Fail(const char* Message)
	{
		if (Error.empty())
		{
			Error = Message;
			ErrorAt = Position;
		}
	}

	// The next code point of the pattern (surrogate pairs joined).
	FCodePoint Next()
	{
		FCodePoint Char = Source[Position++];
		if (Char >= 0xD800 && Char <= 0xDBFF && !AtEnd() && Source[Position] >= 0xDC00 &&
		    Source[Position] <= 0xDFFF)
		{
			Char = 0x10000 + ((Char - 0xD800) << 10) + (Source[Position++] - 0xDC00);
		}
		return Char;
	}

	bool Take(char16_t Char)
	{
		if (!AtEnd() && Source[Position] == Char)
		{
			++Position;
			return true;
		}
		return false;
	}

	int32 AddSet(FCharSet Set)
	{
		Set.Finish();
		if (bCaseInsensitive)
		{
			Set.AddCaseVariants();
		}
		Out.Sets.push_back(std::move(Set));
		return static_cast<int32>(Out.Sets.size() - 1);
	}

	FNode CharNode(FCodePoint Char)
	{
		FNode Node;
		if (bCaseInsensitive && OtherCase(Char) != Char)
		{
			FCharSet Set;
			Set.Add(Char);
			Node.Kind = FNode::EKind::Set;
			Node.SetIndex = AddSet(std::move(Set));
			return Node;
		}
		Node.Kind = FNode::EKind::Char;
		Node.Char = Char;
		return Node;
	}

	FNode SetNode(FCharSet Set)
	{
		FNode Node;
		Node.Kind = FNode::EKind::Set;
		Node.SetIndex = AddSet(std::move(Set));
		return Node;
	}

	FNode Alternation(int32 Depth)
	{
		if (Depth > MaxNesting)
		{
			Fail("the pattern nests too deeply");
			return FNode();
		}
		FNode First = Sequence(Depth);
		if (AtEnd() || Source[Position] != u'|')
		{
			return First;
		}
		FNode Node;
		Node.Kind = FNode::EKind::Alternate;
		Node.Children.push_back(std::move(First));
		while (!Failed() && Take(u'|'))
		{
			Node.Children.push_back(Sequence(Depth));
		}
		return Node;
	}

	FNode Sequence(int32 Depth)
	{
		FNode Node;
		Node.Kind = FNode::EKind::Concat;
		while (!Failed() && !AtEnd() && Source[Position] != u'|' && Source[Position] != u')')
		{
			if (Source[Position] == u'\\' && Position + 1 < Source.size() && Source[Position + 1] == u'Q')
			{
				Position += 2;
				while (!AtEnd())
				{
					if (Source[Position] == u'\\' && Position + 1 < Source.size() &&
					    Source[Position + 1] == u'E')
					{
						Position += 2;
						break;
					}
					Node.Children.push_back(CharNode(Next()));
				}
				// A quantifier after the quoted text applies to its last character.
				if (!Node.Children.empty())
				{
					FNode Last = std::move(Node.Children.back());
					Node.Children.pop_back();
					Node.Children.push_back(Quantified(std::move(Last)));
				}
				continue;
			}
			FNode Atom = this->Atom(Depth);
			if (Failed())
			{
				break;
			}
			if (Atom.Kind == FNode::EKind::Empty)
			{
				continue;
			}
			Node.Children.push_back(Quantified(std::move(Atom)));
		}
		return Node;
	}

	bool ReadNumber(int32& Out)
	{
		const size_t First = Position;
		int64 Value = 0;
		while (!AtEnd() && Source[Position] >= u'0' && Source[Position] <= u'9')
		{
			Value = std::min<int64>(Value * 10 + (Source[Position] - u'0'), int64(1) << 40);
			++Position;
		}
		Out = static_cast<int32>(std::min<int64>(Value, INT32_MAX));
		return Position > First;
	}

	FNode Quantified(FNode Atom)
	{
		if (AtEnd())
		{
			return Atom;
		}
		int32 Min = 0;
		int32 Max = -1;
		const char16_t Char = Source[Position];
		if (Char == u'*')
		{
			++Position;
		}
		else if (Char == u'+')
		{
			++Position;
			Min = 1;
		}
		else if (Char == u'?')
		{
			++Position;
			Max = 1;
		}
		else if (Char == u'{')
		{
			++Position;
			if (!ReadNumber(Min))
			{
				Fail("a bad interval");
				return Atom;
			}
			Max = Min;
			if (Take(u','))
			{
				Max = -1;
				if (!AtEnd() && Source[Position] != u'}' && !ReadNumber(Max))
				{
					Fail("a bad interval");
					return Atom;
				}
			}
			if (!Take(u'}'))
			{
				Fail("a bad interval");
				return Atom;
			}
			if (Max >= 0 && Max < Min)
			{
				Fail("an interval whose maximum is below its minimum");
				return Atom;
			}
			if (Min > MaxRepeat || Max > MaxRepeat)
			{
				Fail("an interval too large");
				return Atom;
			}
		}
		else
		{
			return Atom;
		}
		if (Atom.Kind == FNode::EKind::Assert)
		{
			Fail("a quantifier after an assertion");
			return Atom;
		}
		FNode Node;
		Node.Kind = FNode::EKind::Repeat;
		Node.Min = Min;
		Node.Max = Max;
		if (Take(u'?'))
		{
			Node.bGreedy = false;
		}
		else if (!AtEnd() && Source[Position] == u'+')
		{
			Fail("a possessive quantifier, which this engine does not run");
			return Atom;
		}
		if (!AtEnd() && (Source[Position] == u'*' || Source[Position] == u'+' || Source[Position] == u'?' ||
		                 Source[Position] == u'{'))
		{
			Fail("a quantifier after a quantifier");
			return Atom;
		}
		Node.Children.push_back(std::move(Atom));
		return Node;
	}

	FNode Atom(int32 Depth)
	{
		const char16_t Char = Source[Position];
		switch (Char)
		{
		case u'(':
			++Position;
			return Group(Depth);
		case u'[':
		{
			++Position;
			FCharSet Set;
			if (!Class(Set, Depth))
			{
				return FNode();
			}
			return SetNode(std::move(Set));
		}
		case u'.':
		{
			++Position;
			FNode Node;
			Node.Kind = FNode::EKind::Any;
			return Node;
		}
		case u'^':
		case u'$':
		{
			++Position;
			FNode Node;
			Node.Kind = FNode::EKind::Assert;
			Node.Assertion = Char == u'^' ? EAssert::LineBegin : EAssert::LineEnd;
			return Node;
		}
		case u'*':
		case u'+':
		case u'?':
		case u'{':
			Fail("a quantifier with nothing before it");
			return FNode();
		case u'\\':
			++Position;
			return Escape();
		default:
			return CharNode(Next());
		}
	}

	FNode Group(int32 Depth)
	{
		FNode Node;
		Node.Kind = FNode::EKind::Group;
		if (Take(u'?'))
		{
			if (Take(u':'))
			{
				Node.Index = 0;
			}
			else if (Take(u'#'))
			{
				while (!AtEnd() && Source[Position] != u')')
				{
					++Position;
				}
				if (!Take(u')'))
				{
					Fail("a comment that never closed");
				}
				return FNode();
			}
			else if (!AtEnd() && Source[Position] == u'<' && Position + 1 < Source.size() &&
			         Source[Position + 1] != u'=' && Source[Position + 1] != u'!')
			{
				++Position;
				const size_t NameStart = Position;
				while (!AtEnd() && ((Source[Position] >= u'a' && Source[Position] <= u'z') ||
				                    (Source[Position] >= u'A' && Source[Position] <= u'Z') ||
				                    (Source[Position] >= u'0' && Source[Position] <= u'9')))
				{
					++Position;
				}
				if (Position == NameStart || !Take(u'>'))
				{
					Fail("a bad group name");
					return FNode();
				}
				Node.Index = ++Groups;
			}
			else
			{
				Fail("a group kind (look-around, atomic group or flags) this engine does not run");
				return FNode();
			}
		}
		else
		{
			Node.Index = ++Groups;
		}
		Node.Children.push_back(Alternation(Depth + 1));
		if (!Failed() && !Take(u')'))
		{
			Fail("a group that never closed");
		}
		return Node;
	}

	bool HexDigits(size_t Count, FCodePoint& Out)
	{
		Out = 0;
		for (size_t Index = 0; Index < Count; ++Index)
		{
			if (AtEnd() || !HexValue(Source[Position], Out))
			{
				return false;
			}
			++Position;
		}
		return true;
	}

	static bool HexValue(char16_t Char, FCodePoint& InOut)
	{
		uint32_t Digit = 0;
		if (Char >= u'0' && Char <= u'9')
		{
			Digit = Char - u'0';
		}
		else if (Char >= u'a' && Char <= u'f')
		{
			Digit = Char - u'a' + 10;
		}
		else if (Char >= u'A' && Char <= u'F')
		{
			Digit = Char - u'A' + 10;
		}
		else
		{
			return false;
		}
		InOut = InOut * 16 + Digit;
		return InOut <= MaxCodePoint;
	}

	// One escaped code point, or a class escape into OutSet (bIsSet true).
	// The backslash is already read.
	bool EscapedChar(FCodePoint& OutChar, FCharSet& OutSet, bool& bIsSet)
	{
		bIsSet = false;
		if (AtEnd())
		{
			Fail("a pattern that ends in a backslash");
			return false;
		}
		const FCodePoint Char = Next();
		switch (Char)
		{
		case 'd':
		case 'D':
		case 's':
		case 'S':
		case 'w':
		case 'W':
		case 'h':
		case 'H':
		{
			bIsSet = true;
			FCharSet Base;
			if (Char == 'd' || Char == 'D')
			{
				Base = DigitSet();
			}
			else if (Char == 's' || Char == 'S')
			{
				Base = SpaceSet();
			}
			else if (Char == 'w' || Char == 'W')
			{
				Base = WordSet();
			}
			else
			{
				Base = MakeSet({{0x09, 0x09},
				                {0x20, 0x20},
				                {0xA0, 0xA0},
				                {0x1680, 0x1680},
				                {0x2000, 0x200A},
				                {0x202F, 0x202F},
				                {0x205F, 0x205F},
				                {0x3000, 0x3000}});
			}
			OutSet = (Char >= 'a') ? Base : Base.Complement();
			return true;
		}
		case 't':
			OutChar = '\t';
			return true;
		case 'n':
			OutChar = '\n';
			return true;
		case 'r':
			OutChar = '\r';
			return true;
		case 'f':
			OutChar = '\f';
			return true;
		case 'a':
			OutChar = 0x07;
			return true;
		case 'e':
			OutChar = 0x1B;
			return true;
		case 'x':
			if (Take(u'{'))
			{
				OutChar = 0;
				size_t Count = 0;
				while (!AtEnd() && Source[Position] != u'}' && HexValue(Source[Position], OutChar))
				{
					++Position;
					++Count;
				}
				if (Count == 0 || Count > 6 || !Take(u'}'))
				{
					Fail("a bad \\x{...} escape");
					return false;
				}
				return true;
			}
			if (!HexDigits(2, OutChar))
			{
				Fail("a bad \\x escape");
				return false;
			}
			return true;
		case 'u':
			if (!HexDigits(4, OutChar))
			{
				Fail("a bad \\u escape");
				return false;
			}
			return true;
		case 'U':
			if (!HexDigits(8, OutChar))
			{
				Fail("a bad \\U escape");
				return false;
			}
			return true;
		case '0':
		{
			OutChar = 0;
			for (int32 Count = 0;
			     Count < 3 && !AtEnd() && Source[Position] >= u'0' && Source[Position] <= u'7'; ++Count)
			{
				OutChar = OutChar * 8 + (Source[Position++] - u'0');
			}
			return true;
		}
		case 'c':
			if (AtEnd())
			{
				Fail("a bad \\c escape");
				return false;
			}
			OutChar = Next() & 0x1F;
			return true;
		default:
			break;
		}
		if ((Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '1' && Char <= '9'))
		{
			Fail("an escape this engine does not run (back reference, property or unknown letter)");
			return false;
		}
		OutChar = Char;
		return true;
	}

	FNode Escape()
	{
		if (AtEnd())
		{
			Fail("a pattern that ends in a backslash");
			return FNode();
		}
		const char16_t Char = Source[Position];
		const auto AssertNode = [this](EAssert Assertion)
		{
			++Position;
			FNode Node;
			Node.Kind = FNode::EKind::Assert;
			Node.Assertion = Assertion;
			return Node;
		};
		switch (Char)
		{
		case u'b':
			return AssertNode(EAssert::WordBoundary);
		case u'B':
			return AssertNode(EAssert::NotWordBoundary);
		case u'A':
			return AssertNode(EAssert::TextBegin);
		case u'z':
			return AssertNode(EAssert::TextEnd);
		case u'Z':
			return AssertNode(EAssert::LineEnd);
		default:
			break;
		}
		FCodePoint Code = 0;
		FCharSet Set;
		bool bIsSet = false;
		if (!EscapedChar(Code, Set, bIsSet))
		{
			return FNode();
		}
		return bIsSet ? SetNode(std::move(Set)) : CharNode(Code);
	}

	// A bracketed class, the '[' already read: items, ranges, nested classes,
	// '&&' (intersection) and '--' (difference).
	bool Class(FCharSet& Out, int32 Depth)
	{
		if (Depth > MaxNesting)
		{
			Fail("the pattern nests too deeply");
			return false;
		}
		const bool bNegated = Take(u'^');
		FCharSet Current;
		bool bFirst = true;
		for (;;)
		{
			if (AtEnd())
			{
				Fail("a class that never closed");
				return false;
			}
			const char16_t Char = Source[Position];
			if (Char == u']' && !bFirst)
			{
				++Position;
				break;
			}
			bFirst = false;
			if ((Char == u'&' || Char == u'-') && Position + 1 < Source.size() &&
			    Source[Position + 1] == Char)
			{
				Position += 2;
				FCharSet Right;
				if (!ClassOperand(Right, Depth))
				{
					return false;
				}
				Current.Finish();
				Right.Finish();
				Current = Char == u'&' ? Current.Intersect(Right) : Current.Intersect(Right.Complement());
				continue;
			}
			if (Char == u'[')
			{
				if (Position + 1 < Source.size() && Source[Position + 1] == u':')
				{
					Fail("a POSIX class, which this engine does not run");
					return false;
				}
				++Position;
				FCharSet Inner;
				if (!Class(Inner, Depth + 1))
				{
					return false;
				}
				Current.AddSet(Inner);
				continue;
			}
			FCodePoint Low = 0;
			if (!ClassChar(Low, Current))
			{
				if (Failed())
				{
					return false;
				}
				continue;
			}
			if (Position + 1 < Source.size() && Source[Position] == u'-' && Source[Position + 1] != u']' &&
			    Source[Position + 1] != u'-' && Source[Position + 1] != u'[')
			{
				++Position;
				FCodePoint High = 0;
				FCharSet Ignored;
				if (!ClassChar(High, Ignored))
				{
					Fail("a range with a class at its end");
					return false;
				}
				if (High < Low)
				{
					Fail("a range whose end is below its start");
					return false;
				}
				Current.Add(Low, High);
				continue;
			}
			Current.Add(Low);
		}
		Current.Finish();
		Out = bNegated ? Current.Complement() : Current;
		return true;
	}

	// The right side of '&&' or '--': a nested class or one item.
	bool ClassOperand(FCharSet& Out, int32 Depth)
	{
		if (Take(u'['))
		{
			return Class(Out, Depth + 1);
		}
		FCodePoint Char = 0;
		if (ClassChar(Char, Out))
		{
			Out.Add(Char);
		}
		return !Failed();
	}

	// One item of a class: true with a code point, false when it was a class
	// escape (added to Into) or an error.
	bool ClassChar(FCodePoint& OutChar, FCharSet& Into)
	{
		if (Source[Position] != u'\\')
		{
			OutChar = Next();
			return true;
		}
		++Position;
		FCharSet Set;
		bool bIsSet = false;
		if (!EscapedChar(OutChar, Set, bIsSet))
		{
			return false;
		}
		if (bIsSet)
		{
			Into.AddSet(Set);
			return false;
		}
		return true;
	}

	std::u16string_view Source;
	bool bCaseInsensitive;
	FCompiledRegex& Out;
	size_t Position = 0;
	int32 Groups = 0;
	std::string Error;
	size_t ErrorAt = 0;
};

// Turns the tree into the program.
class FCompiler
{
public:
	explicit FCompiler(std::vector<FInstruction>& InProgram) : Program(InProgram) {}

	bool Compile(const FNode& Root)
	{
		Emit({EOp::Save, 0});
		Node(Root);
		Emit({EOp::Save, 1});
		Emit({EOp::Match});
		return !bTooLarge;
	}

private:
	int32 Emit(FInstruction Instruction)
	{
		if (Program.size() >= MaxInstructions)
		{
			bTooLarge = true;
			return static_cast<int32>(Program.size()) - 1;
		}
		Program.push_back(Instruction);
		return static_cast<int32>(Program.size()) - 1;
	}
	int32 Here() const { return static_cast<int32>(Program.size()); }

	void Node(const FNode& Node)
	{
		if (bTooLarge)
		{
			return;
		}
		switch (Node.Kind)
		{
		case FNode::EKind::Empty:
			return;
		case FNode::EKind::Char:
			Emit({EOp::Char, 0, 0, Node.Char});
			return;
		case FNode::EKind::Set:
			Emit({EOp::Set, Node.SetIndex});
			return;
		case FNode::EKind::Any:
			Emit({EOp::Any});
			return;
		case FNode::EKind::Assert:
			Emit({EOp::Assert, static_cast<int32>(Node.Assertion)});
			return;
		case FNode::EKind::Concat:
			for (const FNode& Child : Node.Children)
			{
				this->Node(Child);
			}
			return;
		case FNode::EKind::Group:
			if (Node.Index > 0)
			{
				Emit({EOp::Save, Node.Index * 2});
			}
			this->Node(Node.Children[0]);
			if (Node.Index > 0)
			{
				Emit({EOp::Save, Node.Index * 2 + 1});
			}
			return;
		case FNode::EKind::Alternate:
		{
			std::vector<int32> Jumps;
			for (size_t Index = 0; Index < Node.Children.size(); ++Index)
			{
				if (Index + 1 < Node.Children.size())
				{
					const int32 Split = Emit({EOp::Split});
					Program[Split].X = Here();
					this->Node(Node.Children[Index]);
					Jumps.push_back(Emit({EOp::Jump}));
					Program[Split].Y = Here();
				}
				else
				{
					this->Node(Node.Children[Index]);
				}
			}
			for (const int32 Jump : Jumps)
			{
				Program[Jump].X = Here();
			}
			return;
		}
		case FNode::EKind::Repeat:
			Repeat(Node);
			return;
		}
	}

	// A split that prefers X when greedy.
	void SetSplit(int32 Split, int32 Body, int32 Exit, bool bGreedy)
	{
		Program[Split].X = bGreedy ? Body : Exit;
		Program[Split].Y = bGreedy ? Exit : Body;
	}

	void Repeat(const FNode& Node)
	{
		const FNode& Body = Node.Children[0];
		for (int32 Count = 0; Count < Node.Min && !bTooLarge; ++Count)
		{
			this->Node(Body);
		}
		if (Node.Max < 0)
		{
			// x*: L: split body, exit; body; jump L
			const int32 Split = Emit({EOp::Split});
			const int32 BodyStart = Here();
			this->Node(Body);
			const int32 Jump = Emit({EOp::Jump, Split});
			(void)Jump;
			SetSplit(Split, BodyStart, Here(), Node.bGreedy);
			return;
		}
		// Up to Max - Min optional copies, each one inside the previous.
		std::vector<int32> Splits;
		for (int32 Count = Node.Min; Count < Node.Max && !bTooLarge; ++Count)
		{
			Splits.push_back(Emit({EOp::Split}));
			Program[Splits.back()].X = Here();
			this->Node(Body);
		}
		const int32 Exit = Here();
		for (const int32 Split : Splits)
		{
			SetSplit(Split, Split + 1, Exit, Node.bGreedy);
		}
	}

	std::vector<FInstruction>& Program;
	bool bTooLarge = false;
};

// What the start of every match looks like, for skipping ahead in a search.
void Analyse(FCompiledRegex& Impl, bool bCaseInsensitive)
{
	const std::vector<FInstruction>& Program = Impl.Program;
	if (!bCaseInsensitive)
	{
		int32 Pc = 0;
		while (Pc < static_cast<int32>(Program.size()))
		{
			const FInstruction& Instruction = Program[Pc];
			if (Instruction.Op == EOp::Save)
			{
				++Pc;
			}
			else if (Instruction.Op == EOp::Jump)
			{
				Pc = Instruction.X;
			}
			else if (Instruction.Op == EOp::Char && Instruction.Char < 0xD800)
			{
				Impl.Prefix.push_back(static_cast<char16_t>(Instruction.Char));
				++Pc;
			}
			else
			{
				break;
			}
		}
	}
	// The code points the first consuming instructions take; a reachable
	// Match means the pattern can match the empty text.
	std::vector<bool> Seen(Program.size(), false);
	std::vector<int32> Stack = {0};
	FCharSet First;
	bool bAny = false;
	Impl.bCanMatchEmpty = false;
	while (!Stack.empty())
	{
		const int32 Pc = Stack.back();
		Stack.pop_back();
		if (Pc < 0 || Pc >= static_cast<int32>(Program.size()) || Seen[Pc])
		{
			continue;
		}
		Seen[Pc] = true;
		const FInstruction& Instruction = Program[Pc];
		switch (Instruction.Op)
		{
		case EOp::Char:
			First.Add(Instruction.Char);
			break;
		case EOp::Set:
			First.AddSet(Impl.Sets[Instruction.X]);
			break;
		case EOp::Any:
			bAny = true;
			break;
		case EOp::Split:
			Stack.push_back(Instruction.X);
			Stack.push_back(Instruction.Y);
			break;
		case EOp::Jump:
			Stack.push_back(Instruction.X);
			break;
		case EOp::Save:
		case EOp::Assert:
			Stack.push_back(Pc + 1);
			break;
		case EOp::Match:
			Impl.bCanMatchEmpty = true;
			break;
		}
	}
	First.Finish();
	Impl.FirstChars = bAny || Impl.bCanMatchEmpty ? FCharSet() : First;
}
// Adds every code point Node can consume to Into; false when that is any
// (".", or a set too large to scan back over).
bool AddPossibleChars(const FNode& Node, const std::vector<FCharSet>& Sets, FCharSet& Into)
{
	switch (Node.Kind)
	{
	case FNode::EKind::Char:
		Into.Add(Node.Char);
		return true;
	case FNode::EKind::Set:
		Into.AddSet(Sets[Node.SetIndex]);
		return true;
	case FNode::EKind::Any:
		return false;
	default:
		for (const FNode& Child : Node.Children)
		{
			if (!AddPossibleChars(Child, Sets, Into))
			{
				return false;
			}
		}
		return true;
	}
}

// Walks the sequence that every match follows (the top-level concatenation
// and the groups in it that match exactly once) to its first literal.
// Answers 1 when found, 0 when the sequence ended without one, -1 when a
// part before it can consume anything.
int32 FindRequired(const FNode& Node, FCompiledRegex& Impl)
{
	if (Node.Kind == FNode::EKind::Char)
	{
		if (Node.Char >= 0xD800)
		{
			return -1;
		}
		Impl.Required = static_cast<char16_t>(Node.Char);
		return 1;
	}
	if (Node.Kind == FNode::EKind::Concat || Node.Kind == FNode::EKind::Group)
	{
		for (const FNode& Child : Node.Children)
		{
			const int32 Found = FindRequired(Child, Impl);
			if (Found != 0)
			{
				return Found;
			}
		}
		return 0;
	}
	return AddPossibleChars(Node, Impl.Sets, Impl.Before) ? 0 : -1;
}

void FindRequiredChar(const FNode& Root, FCompiledRegex& Impl)
{
	Impl.bHasRequired = FindRequired(Root, Impl) == 1;
	Impl.Before.Finish();
	// Scanning back works on single units only.
	if (!Impl.Before.Ranges.empty() && Impl.Before.Ranges.back().second >= 0xD800)
	{
		Impl.bHasRequired = false;
	}
}
} // namespace

struct FRegexPattern::FImpl : FCompiledRegex
{
};

FRegexPattern::FRegexPattern(const FString& SourceString, ERegexPatternFlags Flags)
{
	auto Compiled = std::make_shared<FImpl>();
	const bool bCaseInsensitive = Flags == ERegexPatternFlags::CaseInsensitive;
	FParser Parser(Vandrel::Strings::View(SourceString), bCaseInsensitive, *Compiled);
	FNode Root;
	std::string Failure;
	if (!Parser.Parse(Root, Failure))
	{
		Error = Vandrel::Strings::FromUtf8(Failure.c_str());
		return;
	}
	if (!FCompiler(Compiled->Program).Compile(Root))
	{
		Error = TEXT("the pattern is too large");
		return;
	}
	Compiled->SlotCount = (Parser.GroupCount() + 1) * 2;
	Analyse(*Compiled, bCaseInsensitive);
	FindRequiredChar(Root, *Compiled);
	Impl = std::move(Compiled);
}

FRegexPattern::~FRegexPattern() = default;
FRegexPattern::FRegexPattern(const FRegexPattern& Other) = default;
FRegexPattern& FRegexPattern::operator=(const FRegexPattern& Other) = default;

bool FRegexPattern::IsValid() const
{
	return Impl != nullptr;
}

struct FRegexMatcher::FImpl
{
	std::shared_ptr<const FRegexPattern::FImpl> Pattern;
	FString Input;
	// The search region and where the next search starts (UTF-16 indices).
	int32 Begin = 0;
	int32 End = 0;
	int32 Next = 0;
	bool bHasMatch = false;
	bool bExhausted = false;
	std::vector<int32> Match;

	// The machine's state, kept between searches.
	// The threads waiting at one position: the consuming instructions (and
	// Match) in priority order, each with its capture slots. Mark stamps every
	// instruction visited while the list was filled, so that each is taken
	// once per position.
	struct FThreadList
	{
		int32* Pcs = nullptr;
		int32* Slots = nullptr;
		uint32* Mark = nullptr;
		uint32 Stamp = 0;
		int32 Count = 0;

		void Clear(size_t ProgramSize)
		{
			Count = 0;
			if (++Stamp == 0)
			{
				std::fill(Mark, Mark + ProgramSize, 0u);
				Stamp = 1;
			}
		}
	};
	FThreadList Lists[2];
	struct FStackEntry
	{
		int32 Pc;
		int32 Slot; // >= 0: restore this slot to Value instead
		int32 Value;
	};
	// The lists' arrays, the working slots and the closure's stack, made once
	// per matcher.
	std::vector<int32> Storage;
	std::vector<uint32> Marks;
	std::vector<FStackEntry> Stack;
	int32* Working = nullptr;

	bool Search();

private:
	FCodePoint At(int32 Index, int32& OutLength) const
	{
		const std::u16string_view Text = Vandrel::Strings::View(Input);
		const FCodePoint Unit = Text[static_cast<size_t>(Index)];
		if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < End &&
		    Text[static_cast<size_t>(Index) + 1] >= 0xDC00 && Text[static_cast<size_t>(Index) + 1] <= 0xDFFF)
		{
			OutLength = 2;
			return 0x10000 + ((Unit - 0xD800) << 10) + (Text[static_cast<size_t>(Index) + 1] - 0xDC00);
		}
		OutLength = 1;
		return Unit;
	}
	FCodePoint Before(int32 Index) const
	{
		const std::u16string_view Text = Vandrel::Strings::View(Input);
		const FCodePoint Unit = Text[static_cast<size_t>(Index) - 1];
		if (Unit >= 0xDC00 && Unit <= 0xDFFF && Index - 2 >= Begin &&
		    Text[static_cast<size_t>(Index) - 2] >= 0xD800 && Text[static_cast<size_t>(Index) - 2] <= 0xDBFF)
		{
			return 0x10000 + ((Text[static_cast<size_t>(Index) - 2] - 0xD800) << 10) + (Unit - 0xDC00);
		}
		return Unit;
	}
	bool IsWordAt(int32 Index) const
	{
		int32 Length = 0;
		return Index < End && WordSet().Contains(At(Index, Length));
	}
	bool IsWordBefore(int32 Index) const { return Index > Begin && WordSet().Contains(Before(Index)); }
	bool Holds(EAssert Assertion, int32 Position) const;
	void AddThread(FThreadList& List, int32 Pc, int32 Position, int32* Slots);
	// The first index at or after From where a match can begin, or End + 1.
	int32 SkipAhead(int32 From) const;
};

bool FRegexMatcher::FImpl::Holds(EAssert Assertion, int32 Position) const
{
	switch (Assertion)
	{
	case EAssert::LineBegin:
	case EAssert::TextBegin:
		return Position == Begin;
	case EAssert::TextEnd:
		return Position == End;
	case EAssert::LineEnd:
	{
		if (Position == End)
		{
			return true;
		}
		int32 Length = 0;
		const FCodePoint Char = At(Position, Length);
		if (Char == '\r' && Position + 2 == End && At(Position + 1, Length) == '\n')
		{
			return true;
		}
		return Position + Length == End && IsLineTerminator(Char);
	}
	case EAssert::WordBoundary:
		return IsWordBefore(Position) != IsWordAt(Position);
	case EAssert::NotWordBoundary:
		return IsWordBefore(Position) == IsWordAt(Position);
	}
	return false;
}

// Follows every zero-width step from Pc at Position, in priority order, and
// adds the consuming instructions (and Match) reached to List, each with the
// capture slots of the path that reached it first.
void FRegexMatcher::FImpl::AddThread(FThreadList& List, int32 StartPc, int32 Position, int32* Slots)
{
	const FInstruction* const Program = Pattern->Program.data();
	const int32 SlotCount = Pattern->SlotCount;
	FStackEntry* const StackBase = Stack.data();
	int32 Depth = 0;
	int32 Pc = StartPc;
	for (;;)
	{
		for (;;)
		{
			if (List.Mark[Pc] == List.Stamp)
			{
				break;
			}
			List.Mark[Pc] = List.Stamp;
			const FInstruction& Instruction = Program[Pc];
			if (Instruction.Op == EOp::Jump)
			{
				Pc = Instruction.X;
				continue;
			}
			if (Instruction.Op == EOp::Split)
			{
				StackBase[Depth++] = {Instruction.Y, -1, 0};
				Pc = Instruction.X;
				continue;
			}
			if (Instruction.Op == EOp::Save)
			{
				if (Instruction.X < SlotCount)
				{
					// Put back for the alternatives still pending, if any.
					if (Depth > 0)
					{
						StackBase[Depth++] = {0, Instruction.X, Slots[Instruction.X]};
					}
					Slots[Instruction.X] = Position;
				}
				++Pc;
				continue;
			}
			if (Instruction.Op == EOp::Assert)
			{
				if (!Holds(static_cast<EAssert>(Instruction.X), Position))
				{
					break;
				}
				++Pc;
				continue;
			}
			const int32 Index = List.Count++;
			List.Pcs[Index] = Pc;
			std::copy(Slots, Slots + SlotCount, List.Slots + static_cast<ptrdiff_t>(Index) * SlotCount);
			break;
		}
		// The next pending alternative, with the slots as they were when it
		// was left.
		for (;;)
		{
			if (Depth == 0)
			{
				return;
			}
			const FStackEntry Entry = StackBase[--Depth];
			if (Entry.Slot < 0)
			{
				Pc = Entry.Pc;
				break;
			}
			Slots[Entry.Slot] = Entry.Value;
		}
	}
}

int32 FRegexMatcher::FImpl::SkipAhead(int32 From) const
{
	const FCompiledRegex& Compiled = *Pattern;
	if (Compiled.bCanMatchEmpty)
	{
		return From;
	}
	const std::u16string_view Region = Vandrel::Strings::View(Input).substr(0, static_cast<size_t>(End));
	if (!Compiled.Prefix.empty())
	{
		const size_t Found = Region.find(Compiled.Prefix, static_cast<size_t>(From));
		return Found == std::u16string_view::npos ? End + 1 : static_cast<int32>(Found);
	}
	if (Compiled.bHasRequired)
	{
		const size_t Found = Region.find(Compiled.Required, static_cast<size_t>(From));
		if (Found == std::u16string_view::npos)
		{
			return End + 1;
		}
		int32 Start = static_cast<int32>(Found);
		while (Start > From && Compiled.Before.Contains(Region[static_cast<size_t>(Start) - 1]))
		{
			--Start;
		}
		From = Start;
	}
	if (Compiled.FirstChars.IsEmpty())
	{
		return From;
	}
	for (int32 Index = From; Index < End;)
	{
		int32 Length = 0;
		if (Compiled.FirstChars.Contains(At(Index, Length)))
		{
			return Index;
		}
		Index += Length;
	}
	return End + 1;
}

bool FRegexMatcher::FImpl::Search()
{
	const FCompiledRegex& Compiled = *Pattern;
	const std::vector<FInstruction>& Program = Compiled.Program;
	const int32 SlotCount = Compiled.SlotCount;
	const size_t ProgramSize = Program.size();
	if (Storage.empty())
	{
		const size_t ListSize = ProgramSize * (1 + static_cast<size_t>(SlotCount));
		Storage.assign(ListSize * 2 + static_cast<size_t>(SlotCount), 0);
		Marks.assign(ProgramSize * 2, 0u);
		for (size_t List = 0; List < 2; ++List)
		{
			int32* Base = Storage.data() + List * ListSize;
			Lists[List].Pcs = Base;
			Lists[List].Slots = Base + ProgramSize;
			Lists[List].Mark = Marks.data() + List * ProgramSize;
		}
		Working = Storage.data() + ListSize * 2;
		// Each instruction pushes at most one alternative or one restore.
		Stack.resize(ProgramSize + 1);
	}
	FThreadList* Current = &Lists[0];
	FThreadList* Following = &Lists[1];
	Current->Clear(ProgramSize);
	bool bMatched = false;
	Match.assign(static_cast<size_t>(SlotCount), INDEX_NONE);
	int32 Position = Next;
	for (;;)
	{
		if (!bMatched)
		{
			if (Current->Count == 0)
			{
				Position = SkipAhead(Position);
				if (Position > End)
				{
					break;
				}
				// What was visited at an earlier position says nothing here.
				Current->Clear(ProgramSize);
			}
			std::fill(Working, Working + SlotCount, INDEX_NONE);
			AddThread(*Current, 0, Position, Working);
		}
		if (Current->Count == 0)
		{
			// Nothing can start here (an assertion failed): try the next position.
			if (bMatched || Position >= End)
			{
				break;
			}
			int32 Skipped = 0;
			At(Position, Skipped);
			Position += Skipped;
			continue;
		}
		int32 Length = 0;
		const FCodePoint Char = Position < End ? At(Position, Length) : 0;
		Following->Clear(ProgramSize);
		for (int32 Index = 0; Index < Current->Count; ++Index)
		{
			const FInstruction& Instruction = Program[Current->Pcs[Index]];
			int32* Slots = Current->Slots + static_cast<ptrdiff_t>(Index) * SlotCount;
			bool bTakes = false;
			switch (Instruction.Op)
			{
			case EOp::Match:
				std::copy(Slots, Slots + SlotCount, Match.begin());
				bMatched = true;
				// Every thread after this one has less priority: cut them.
				Index = Current->Count;
				continue;
			case EOp::Char:
				bTakes = Position < End && Char == Instruction.Char;
				break;
			case EOp::Set:
				bTakes = Position < End && Compiled.Sets[Instruction.X].Contains(Char);
				break;
			case EOp::Any:
				bTakes = Position < End && !IsLineTerminator(Char);
				break;
			default:
				break;
			}
			if (bTakes)
			{
				std::copy(Slots, Slots + SlotCount, Working);
				AddThread(*Following, Current->Pcs[Index] + 1, Position + Length, Working);
			}
		}
		std::swap(Current, Following);
		if (Position >= End)
		{
			break;
		}
		Position += Length;
	}
	return bMatched;
}

FRegexMatcher::FRegexMatcher(const FRegexPattern& Pattern, const FString& Input)
    : Impl(std::make_unique<FImpl>())
{
	Impl->Pattern = Pattern.Impl;
	Impl->Input = Input;
	Impl->End = Input.Len();
}

FRegexMatcher::~FRegexMatcher() = default;

bool FRegexMatcher::FindNext()
{
	FImpl& State = *Impl;
	State.bHasMatch = false;
	if (!State.Pattern || State.bExhausted || State.Next > State.End)
	{
		return false;
	}
	if (!State.Search())
	{
		State.bExhausted = true;
		return false;
	}
	const int32 MatchBegin = State.Match[0];
	const int32 MatchEnd = State.Match[1];
	// An empty match moves on by one code point, so the search always advances.
	if (MatchEnd > MatchBegin)
	{
		State.Next = MatchEnd;
	}
	else
	{
		const std::u16string_view Text = Vandrel::Strings::View(State.Input);
		const bool bPair = MatchEnd + 1 < State.End && Text[static_cast<size_t>(MatchEnd)] >= 0xD800 &&
		                   Text[static_cast<size_t>(MatchEnd)] <= 0xDBFF &&
		                   Text[static_cast<size_t>(MatchEnd) + 1] >= 0xDC00 &&
		                   Text[static_cast<size_t>(MatchEnd) + 1] <= 0xDFFF;
		State.Next = MatchEnd + (bPair ? 2 : 1);
	}
	State.bHasMatch = true;
	return true;
}

int32 FRegexMatcher::GetMatchBeginning() const
{
	return GetCaptureGroupBeginning(0);
}

int32 FRegexMatcher::GetMatchEnding() const
{
	return GetCaptureGroupEnding(0);
}

int32 FRegexMatcher::GetCaptureGroupBeginning(int32 Index) const
{
	const FImpl& State = *Impl;
	if (!State.bHasMatch || Index < 0 || static_cast<size_t>(Index) * 2 + 1 >= State.Match.size() ||
	    State.Match[static_cast<size_t>(Index) * 2 + 1] == INDEX_NONE)
	{
		return INDEX_NONE;
	}
	return State.Match[static_cast<size_t>(Index) * 2];
}

int32 FRegexMatcher::GetCaptureGroupEnding(int32 Index) const
{
	const FImpl& State = *Impl;
	if (!State.bHasMatch || Index < 0 || static_cast<size_t>(Index) * 2 + 1 >= State.Match.size() ||
	    State.Match[static_cast<size_t>(Index) * 2] == INDEX_NONE)
	{
		return INDEX_NONE;
	}
	return State.Match[static_cast<size_t>(Index) * 2 + 1];
}

FString FRegexMatcher::GetCaptureGroup(int32 Index) const
{
	const int32 Begin = GetCaptureGroupBeginning(Index);
	const int32 End = GetCaptureGroupEnding(Index);
	if (Begin == INDEX_NONE || End == INDEX_NONE)
	{
		return FString();
	}
	return Vandrel::Strings::FromView(
	    Vandrel::Strings::View(Impl->Input)
	        .substr(static_cast<size_t>(Begin), static_cast<size_t>(End - Begin)));
}

void FRegexMatcher::SetLimits(int32 Begin, int32 End)
{
	FImpl& State = *Impl;
	const int32 Length = State.Input.Len();
	State.Begin = std::clamp(Begin, 0, Length);
	State.End = std::clamp(End, State.Begin, Length);
	State.Next = State.Begin;
	State.bHasMatch = false;
	State.bExhausted = false;
}
