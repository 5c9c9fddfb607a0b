#pragma once

#include "Containers/UnrealString.h"

#include <memory>

enum class ERegexPatternFlags
{
	None = 0,
	CaseInsensitive = 1,
};

// A compiled regular expression in ICU's syntax: literals and escapes, classes
// ([a-z], [^...], nested classes, && and --, \s \d \w and their negations),
// ".", "^", "$", \b, \A, \z, \Z, alternation, groups ((...), (?:...),
// (?<name>...)), and greedy or lazy quantifiers (* + ? {n} {n,} {n,m}).
//
// Matching never backtracks: one search costs at most the pattern's size times
// the text's length, so no pattern and no input can make it run long, deep or
// out of stack (see Regex.cpp for what is left out for that reason: back
// references, look-around, atomic and possessive forms). A pattern that does
// not compile matches nothing; IsValid tells, GetError says why.
class FRegexPattern
{
public:
	explicit FRegexPattern(const FString& SourceString, ERegexPatternFlags Flags = ERegexPatternFlags::None);
	~FRegexPattern();
	FRegexPattern(const FRegexPattern& Other);
	FRegexPattern& operator=(const FRegexPattern& Other);

	bool IsValid() const;
	// Why the pattern did not compile, or "".
	const FString& GetError() const { return Error; }

private:
	friend class FRegexMatcher;
	struct FImpl;
	std::shared_ptr<const FImpl> Impl;
	FString Error;
};

// Finds successive matches of a pattern in a text. Positions are UTF-16 unit
// indices into the input; -1 (INDEX_NONE) when there is no current match or the
// group did not take part.
class FRegexMatcher
{
public:
	FRegexMatcher(const FRegexPattern& Pattern, const FString& Input);
	~FRegexMatcher();
	FRegexMatcher(const FRegexMatcher&) = delete;
	FRegexMatcher& operator=(const FRegexMatcher&) = delete;

	// Moves to the next match after the current one; false when there is none.
	bool FindNext();
	int32 GetMatchBeginning() const;
	int32 GetMatchEnding() const;
	// Group 0 is the whole match; "" for a group that did not take part.
	FString GetCaptureGroup(int32 Index) const;
	int32 GetCaptureGroupBeginning(int32 Index) const;
	int32 GetCaptureGroupEnding(int32 Index) const;
	// Searches only [Begin, End) of the input from now on, starting again at Begin.
	void SetLimits(int32 Begin, int32 End);

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
};
