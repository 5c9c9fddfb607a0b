#pragma once

#include <string>
#include <string_view>

// The rules for texts that name releases.
namespace vdl
{

// A release text: three parts separated by full stops, each one to five
// digits ("0.1.25", "00000.0.0"). Nothing else, not even a blank.
bool IsReleaseText(std::u16string_view text);

// A release name safe to use inside a file name or on a command line: 1 to 32
// characters of 0-9, a-z, A-Z, "-" and ".", without "..".
bool IsUsableReleaseName(std::u16string_view text);

// Compares two releases read as groups of digits separated by single dots,
// a missing group counting as 0: -1 when `a` is lower, 1 when higher, 0 when
// equal ("0.1.25" and "0.1.25.0" are), 2 when either text is unreadable
// (empty, another character, a dot at an end or two in a row, a group above
// 100000 before its next digit).
int CompareReleases(std::u16string_view a, std::u16string_view b);

// The text without leading and trailing blanks (space, tab, CR, LF).
std::u16string TrimBlanks(std::u16string_view text);

// Whether the player is told that the game was updated: this launcher's
// release must be a release text; then either it came back from an installer
// that answered "0" after starting from another, non-empty release, or the
// marker names another, non-empty release. Comparisons are exact.
bool ShouldShowUpdatedNotice(std::u16string_view thisRelease, bool afterInstaller,
                             std::u16string_view installerResult, std::u16string_view updatedFrom,
                             std::u16string_view markerRelease);

} // namespace vdl
