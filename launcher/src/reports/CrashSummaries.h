#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Summaries of the game's crashes, read from the crash reporter's folders
// (<root>/Vandrel/Saved/Crashes/UECC-*) for the launcher's report. Only three
// values of each folder's context file are read; nothing is uploaded.
namespace vdl
{

struct CrashSummary
{
	std::u16string crashType;     // one of the known crash words, else "Unknown"
	std::u16string callstackHash; // 40 of 0-9 and A-F, or empty
	std::u16string release;       // a release-like text, or empty
	uint64_t at = 0;              // the folder's creation time (file time), never after the scan
};

// The crash folders created after `since` and at most 7 days before `now`,
// newest first. `newest` (set to `since` by the caller) is raised to the
// largest creation time seen above `since`, old folders included, so a folder
// is never looked at twice. Creation times are the file system's birth times,
// or modification times where it keeps none.
std::vector<CrashSummary> ListCrashSummaries(std::u16string_view installRoot, uint64_t since, uint64_t now,
                                             uint64_t& newest);

// The three values a crash folder's context file gives, each kept only when
// it is what it should be (the crash type one of the known words, else
// "Unknown"; the hash 40 of 0-9 and A-F; the release release-like); `at` is
// left 0.
CrashSummary SummarizeCrashContext(std::string_view bytes);

// The bytes between the first "<name>" and the first "</name>" after it, each
// byte one character; empty when either tag is missing or more than 64 bytes
// lie between them.
std::u16string ReadXmlElement(std::string_view bytes, std::string_view name);

// A release-like text: 1 to 32 of 0-9, a-z, A-Z, and from the second
// character on also "-" and ".".
bool IsReleaseLikeText(std::u16string_view text);

} // namespace vdl
