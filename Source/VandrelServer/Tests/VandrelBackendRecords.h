#pragma once

// Reading the local back-end's test answers without a JSON library of the
// test's own, and what it is started on: the zone tests of one process and of
// whole programs share it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// The text after "Name":" in Body, up to the next quote; empty when none.
inline std::string JsonString(const std::string& Body, const std::string& Name)
{
	const std::string Mark = "\"" + Name + "\":\"";
	const size_t At = Body.find(Mark);
	if (At == std::string::npos)
	{
		return std::string();
	}
	const size_t Start = At + Mark.size();
	return Body.substr(Start, Body.find('"', Start) - Start);
}

// The number after "Name": in Body, from Offset on; Fallback when none.
inline long long JsonNumber(const std::string& Body, const std::string& Name, size_t Offset = 0,
                            long long Fallback = -1)
{
	const std::string Mark = "\"" + Name + "\":";
	const size_t At = Body.find(Mark, Offset);
	return At == std::string::npos ? Fallback : std::atoll(Body.c_str() + At + Mark.size());
}

// The back-end's seed text with each (before, after) edit of Edits made to it
// (where a character stands, say); an edit whose text is not there fails the test.
inline std::string EditedSeed(std::string Seed, const std::vector<std::pair<std::string, std::string>>& Edits)
{
	for (const auto& [Before, After] : Edits)
	{
		const size_t At = Seed.find(Before);
		EXPECT_NE(At, std::string::npos) << Before;
		if (At != std::string::npos)
		{
			Seed.replace(At, Before.size(), After);
		}
	}
	return Seed;
}

// A service token file's text without its line end.
inline std::string TokenText(std::string Text)
{
	while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
	{
		Text.pop_back();
	}
	return Text;
}

// The objects of the "records" array of a /test/records/{kind} answer, each as its text.
inline std::vector<std::string> RecordTexts(const std::string& Body)
{
	std::vector<std::string> Texts;
	const size_t Open = Body.find("\"records\":[");
	int Depth = 0;
	bool bInString = false;
	size_t Start = 0;
	for (size_t At = Open == std::string::npos ? Body.size() : Open + 11; At < Body.size(); ++At)
	{
		const char Each = Body[At];
		if (bInString)
		{
			At += Each == '\\' ? 1 : 0;
			bInString = Each != '"';
			continue;
		}
		bInString = Each == '"';
		if (Each == '{' && Depth++ == 0)
		{
			Start = At;
		}
		else if (Each == '}' && --Depth == 0)
		{
			Texts.push_back(Body.substr(Start, At + 1 - Start));
		}
		else if (Each == ']' && Depth == 0)
		{
			break;
		}
	}
	return Texts;
}
