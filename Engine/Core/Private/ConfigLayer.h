#pragma once

// One ini file as written: its sections and their lines in order, with the
// array operators kept, and the merged view that layers of such files give.
//
// The text format:
//   [Section]            a section header; names are compared ignoring case
//   Key=Value            sets Key, replacing every earlier value of Key
//   +Key=Value           adds Value to the array Key unless it is there already
//   .Key=Value           adds Value even when it is there already
//   -Key=Value           removes Value from the array Key
//   !Key=...             removes every value of Key
//   ; text   // text     a comment, when the line starts with it
// A value in double quotes is un-quoted, with \" \\ \n \t \r escapes; text after
// its closing quote is ignored. An unquoted value ends at the first "//" outside
// double quotes (so https://host must be quoted). Struct text such as
// (A=1,B="x") is kept as written. Blanks around keys and values are dropped.

#include <string>
#include <string_view>
#include <vector>

namespace Vandrel::Config
{
enum class ELineOp : unsigned char
{
	Set,
	AddUnique,
	Add,
	Remove,
	Clear,
};

struct FLine
{
	ELineOp Op = ELineOp::Set;
	std::u16string Key;
	std::u16string Value;
};

struct FLayerSection
{
	std::u16string Name;
	std::vector<FLine> Lines;
};

// A file's content as lines with operators.
struct FLayer
{
	std::vector<FLayerSection> Sections;

	FLayerSection* FindSection(std::u16string_view Name);
	FLayerSection& FindOrAddSection(std::u16string_view Name);
};

// A problem found while reading: the line number (from 1) and a sentence.
struct FParseProblem
{
	int LineNumber = 0;
	std::string Message;
};

// Reads ini text; malformed lines are skipped and reported.
FLayer ParseLayer(std::u16string_view Text, std::vector<FParseProblem>* OutProblems = nullptr);
// The value part of a line (after '='), as the reader understands it.
std::u16string ParseValue(std::u16string_view Raw, bool* bOutUnterminatedQuote = nullptr);
// Writes a layer so that ParseLayer gives it back: values are quoted when needed.
std::u16string WriteLayer(const FLayer& Layer);

struct FEntry
{
	std::u16string Key;
	std::u16string Value;
};

struct FMergedSection
{
	std::u16string Name;
	std::vector<FEntry> Entries;
};

// The result of applying layers in order.
struct FMerged
{
	std::vector<FMergedSection> Sections;

	void Apply(const FLayer& Layer);
	const FMergedSection* FindSection(std::u16string_view Name) const;
	// The first value of Key, or null.
	const std::u16string* FindValue(std::u16string_view Section, std::u16string_view Key) const;
};
} // namespace Vandrel::Config
