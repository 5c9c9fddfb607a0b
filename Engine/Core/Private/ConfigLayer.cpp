/*
 * Turns ini text into layers and back, and folds layers into the merged values that lookups read.
 * ParseLayer splits text into lines, keeps each operator with its key, and passes the part after
 * '=' to ParseValue; WriteLayer reverses this, with QuoteIfNeeded calling ParseValue to learn
 * whether a value survives unquoted. FMerged::Apply carries out the operators in order, so the
 * order of layers and of lines within them decides the result. Section names and keys compare
 * without regard to case, values exactly.
 */
#include "ConfigLayer.h"

#include "StringHelpers.h"

#include <algorithm>

namespace Vandrel::Config
{
using Vandrel::Strings::EqualsIgnoreCase;
using Vandrel::Strings::Trim;

FLayerSection* FLayer::FindSection(std::u16string_view Name)
{
	for (FLayerSection& Section : Sections)
	{
		if (EqualsIgnoreCase(Section.Name, Name))
		{
			return &Section;
		}
	}
	return nullptr;
}

// The reference points into Sections and holds only until another section is added.
FLayerSection& FLayer::FindOrAddSection(std::u16string_view Name)
{
	if (FLayerSection* Found = FindSection(Name))
	{
		return *Found;
	}
	Sections.push_back(FLayerSection{std::u16string(Name), {}});
	return Sections.back();
}

std::u16string ParseValue(std::u16string_view Raw, bool* bOutUnterminatedQuote)
{
	if (bOutUnterminatedQuote)
	{
		*bOutUnterminatedQuote = false;
	}
	const std::u16string_view Text = Trim(Raw);
	if (!Text.empty() && Text.front() == u'"')
	{
		std::u16string Value;
		for (size_t Index = 1; Index < Text.size(); ++Index)
		{
			const char16_t C = Text[Index];
			if (C == u'"')
			{
				return Value;
			}
			if (C == u'\\' && Index + 1 < Text.size())
			{
				const char16_t Next = Text[++Index];
				switch (Next)
				{
				case u'"':
					Value += u'"';
					break;
				case u'\\':
					Value += u'\\';
					break;
				case u'n':
					Value += u'\n';
					break;
				case u't':
					Value += u'\t';
					break;
				case u'r':
					Value += u'\r';
					break;
				// An unknown escape keeps its backslash, so \d stays \d.
				default:
					Value += u'\\';
					Value += Next;
					break;
				}
				continue;
			}
			Value += C;
		}
		// No closing quote: keep the text as written rather than guess.
		if (bOutUnterminatedQuote)
		{
			*bOutUnterminatedQuote = true;
		}
		return std::u16string(Text);
	}
	// Tracks quotes so that a // inside them is not taken for a comment: 4 // four gives 4, while
	// (A="x//y") stays whole.
	bool bInQuotes = false;
	size_t End = Text.size();
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char16_t C = Text[Index];
		if (C == u'"')
		{
			bInQuotes = !bInQuotes;
		}
		else if (bInQuotes && C == u'\\' && Index + 1 < Text.size())
		{
			// Skips the escaped character, so \" does not end the quoted part.
			++Index;
		}
		else if (!bInQuotes && C == u'/' && Index + 1 < Text.size() && Text[Index + 1] == u'/')
		{
			End = Index;
			break;
		}
	}
	return std::u16string(Trim(Text.substr(0, End)));
}

FLayer ParseLayer(std::u16string_view Text, std::vector<FParseProblem>* OutProblems)
{
	FLayer Layer;
	FLayerSection* Current = nullptr;
	int LineNumber = 0;
	auto Problem = [&](const char* Message)
	{
		if (OutProblems)
		{
			OutProblems->push_back(FParseProblem{LineNumber, Message});
		}
	};
	// Left in place, a byte order mark would hide the '[' of a header on the first line.
	if (Text.size() >= 1 && Text.front() == u'\xFEFF')
	{
		Text.remove_prefix(1);
	}
	while (!Text.empty() || LineNumber == 0)
	{
		++LineNumber;
		const size_t End = Text.find(u'\n');
		const std::u16string_view Line = Trim(Text.substr(0, End));
		Text = End == std::u16string_view::npos ? std::u16string_view() : Text.substr(End + 1);

		if (Line.empty() || Line.front() == u';' || Line.substr(0, 2) == u"//")
		{
			continue;
		}
		if (Line.front() == u'[')
		{
			const size_t Close = Line.find(u']');
			if (Close == std::u16string_view::npos || Close == 1)
			{
				Problem("a section header without a closing ']' or without a name; the lines up to the next "
				        "section are skipped");
				// Without this, the lines below the bad header would land in the section before
				// it.
				Current = nullptr;
				continue;
			}
			// A repeated header continues the earlier section of that name, and text after ']' is
			// ignored.
			Current = &Layer.FindOrAddSection(Line.substr(1, Close - 1));
			continue;
		}
		if (!Current)
		{
			Problem("a line before any section header is skipped");
			continue;
		}
		FLine Entry;
		std::u16string_view Body = Line;
		switch (Body.front())
		{
		case u'+':
			Entry.Op = ELineOp::AddUnique;
			break;
		case u'.':
			Entry.Op = ELineOp::Add;
			break;
		case u'-':
			Entry.Op = ELineOp::Remove;
			break;
		case u'!':
			Entry.Op = ELineOp::Clear;
			break;
		default:
			Entry.Op = ELineOp::Set;
			break;
		}
		if (Entry.Op != ELineOp::Set)
		{
			Body.remove_prefix(1);
		}
		const size_t Equals = Body.find(u'=');
		if (Equals == std::u16string_view::npos)
		{
			// Clear needs no value, so !Key alone is accepted.
			if (Entry.Op == ELineOp::Clear && !Trim(Body).empty())
			{
				Entry.Key = std::u16string(Trim(Body));
				Current->Lines.push_back(std::move(Entry));
				continue;
			}
			Problem("a line without '=' is skipped");
			continue;
		}
		Entry.Key = std::u16string(Trim(Body.substr(0, Equals)));
		if (Entry.Key.empty())
		{
			Problem("a line without a key is skipped");
			continue;
		}
		bool bUnterminated = false;
		Entry.Value = ParseValue(Body.substr(Equals + 1), &bUnterminated);
		if (bUnterminated)
		{
			Problem("a quoted value without its closing quote is kept as written");
		}
		Current->Lines.push_back(std::move(Entry));
	}
	return Layer;
}

namespace
{
std::u16string QuoteIfNeeded(const std::u16string& Value)
{
	// Plain text is kept when ParseValue returns it unchanged; a//b would come back as a, so it is
	// quoted. Line breaks need their own test because ParseLayer splits lines before ParseValue
	// sees them.
	if (Value.find_first_of(u"\r\n") == std::u16string::npos && ParseValue(Value) == Value)
	{
		return Value;
	}
	std::u16string Out = u"\"";
	for (char16_t C : Value)
	{
		switch (C)
		{
		case u'"':
			Out += u"\\\"";
			break;
		case u'\\':
			Out += u"\\\\";
			break;
		case u'\n':
			Out += u"\\n";
			break;
		case u'\t':
			Out += u"\\t";
			break;
		case u'\r':
			Out += u"\\r";
			break;
		default:
			Out += C;
			break;
		}
	}
	Out += u'"';
	return Out;
}
} // namespace

std::u16string WriteLayer(const FLayer& Layer)
{
	std::u16string Out;
	for (const FLayerSection& Section : Layer.Sections)
	{
		// Sections without lines are not written, so an empty header is lost on the next save.
		if (Section.Lines.empty())
		{
			continue;
		}
		if (!Out.empty())
		{
			Out += u'\n';
		}
		Out += u'[' + Section.Name + u"]\n";
		for (const FLine& Line : Section.Lines)
		{
			switch (Line.Op)
			{
			case ELineOp::AddUnique:
				Out += u'+';
				break;
			case ELineOp::Add:
				Out += u'.';
				break;
			case ELineOp::Remove:
				Out += u'-';
				break;
			case ELineOp::Clear:
				Out += u'!';
				break;
			default:
				break;
			}
			Out += Line.Key + u'=';
			// Apply ignores the value of a Clear line, so a fixed word stands there.
			Out += Line.Op == ELineOp::Clear ? std::u16string(u"ClearArray") : QuoteIfNeeded(Line.Value);
			Out += u'\n';
		}
	}
	return Out;
}

// Adds to what earlier layers gave, so call it from the lowest layer to the highest. A section
// without lines still creates a merged section.
void FMerged::Apply(const FLayer& Layer)
{
	for (const FLayerSection& LayerSection : Layer.Sections)
	{
		FMergedSection* Section = nullptr;
		for (FMergedSection& Existing : Sections)
		{
			if (EqualsIgnoreCase(Existing.Name, LayerSection.Name))
			{
				Section = &Existing;
				break;
			}
		}
		if (!Section)
		{
			Sections.push_back(FMergedSection{LayerSection.Name, {}});
			Section = &Sections.back();
		}
		std::vector<FEntry>& Entries = Section->Entries;
		for (const FLine& Line : LayerSection.Lines)
		{
			auto SameKey = [&Line](const FEntry& Entry) { return EqualsIgnoreCase(Entry.Key, Line.Key); };
			auto SamePair = [&Line, &SameKey](const FEntry& Entry)
			{ return SameKey(Entry) && Entry.Value == Line.Value; };
			switch (Line.Op)
			{
			case ELineOp::Set:
			{
				auto First = std::find_if(Entries.begin(), Entries.end(), SameKey);
				if (First == Entries.end())
				{
					Entries.push_back(FEntry{Line.Key, Line.Value});
				}
				else
				{
					// Keeps the first entry's place and key spelling and removes the rest: values
					// A, B under one key followed by Key=C leave just C.
					First->Value = Line.Value;
					Entries.erase(std::remove_if(std::next(First), Entries.end(), SameKey), Entries.end());
				}
				break;
			}
			case ELineOp::AddUnique:
				// Compares key and value, so the same value under another key does not count as
				// present.
				if (std::find_if(Entries.begin(), Entries.end(), SamePair) == Entries.end())
				{
					Entries.push_back(FEntry{Line.Key, Line.Value});
				}
				break;
			case ELineOp::Add:
				Entries.push_back(FEntry{Line.Key, Line.Value});
				break;
			case ELineOp::Remove:
				// Removes every copy of the pair, even those that Add put in twice.
				Entries.erase(std::remove_if(Entries.begin(), Entries.end(), SamePair), Entries.end());
				break;
			case ELineOp::Clear:
				Entries.erase(std::remove_if(Entries.begin(), Entries.end(), SameKey), Entries.end());
				break;
			}
		}
	}
}

const FMergedSection* FMerged::FindSection(std::u16string_view Name) const
{
	for (const FMergedSection& Section : Sections)
	{
		if (EqualsIgnoreCase(Section.Name, Name))
		{
			return &Section;
		}
	}
	return nullptr;
}

// The pointer leads into Entries, so it holds only until the merged result changes; copy the
// string to keep it.
const std::u16string* FMerged::FindValue(std::u16string_view SectionName, std::u16string_view Key) const
{
	const FMergedSection* Section = FindSection(SectionName);
	if (!Section)
	{
		return nullptr;
	}
	for (const FEntry& Entry : Section->Entries)
	{
		if (EqualsIgnoreCase(Entry.Key, Key))
		{
			return &Entry.Value;
		}
	}
	return nullptr;
}
} // namespace Vandrel::Config
