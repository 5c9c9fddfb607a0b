#pragma once

// Reading the local back-end's test answers without a JSON library of the
// test's own: the zone tests of one process and of whole programs share it.

#include <string>
#include <vector>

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
