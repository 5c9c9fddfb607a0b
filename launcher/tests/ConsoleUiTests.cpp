/*
 * Drives a ConsoleUi through a series of UiState values, lets it print into a temporary file and
 * compares the whole text. Each test ends the console's scope before Printed reads the file back.
 */
#include "ConsoleUi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vdl
{
namespace
{

std::string Printed(std::FILE* f)
{
	// A stream that was just written has to be flushed or repositioned before it may be read.
	std::fflush(f);
	std::rewind(f);
	std::string out;
	char buffer[4096];
	size_t n = 0;
	while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
	{
		out.append(buffer, n);
	}
	return out;
}

TEST(ConsoleUi, PrintsEachChangeOnceAndNeverTheProgress)
{
	std::FILE* out = std::tmpfile();
	ASSERT_NE(out, nullptr);
	{
		ConsoleUi console([](std::u16string_view link) { return link.substr(0, 8) == u"https://"; }, out);
		UiState s;
		s.release = u"0.1.25";
		console.Show(s);
		s.headline = u"Checking for updates";
		s.detail = u"/opt/vandrel";
		console.Show(s);
		s.progress = 0.5;
		console.Show(s); // nothing changed that prints
		s.detail = u"Part 1 of 2, a.pak  \u2014  0.5 of 1.0 MB";
		console.Show(s);
		s.patchNotesLink = u"javascript:alert(1)";
		console.Show(s);
		s.patchNotesLink = u"https://www.vandrel.example/patch-notes/0.1.25";
		console.Show(s);
		s.headline = u"Up to date";
		// An empty detail adds no line, and the link, still set, is not printed again.
		s.detail = u"";
		console.Show(s);
		EXPECT_TRUE(console.KeepGoing());
	}
	EXPECT_EQ(Printed(out), "Vandrel Launcher 0.1.25\n"
	                        "  Checking for updates\n"
	                        "    /opt/vandrel\n"
	                        "    Part 1 of 2, a.pak  \xE2\x80\x94  0.5 of 1.0 MB\n"
	                        "    Patch notes: https://www.vandrel.example/patch-notes/0.1.25\n"
	                        "  Up to date\n");
	std::fclose(out);
}

TEST(ConsoleUi, AFailedStateHidesTheLink)
{
	std::FILE* out = std::tmpfile();
	ASSERT_NE(out, nullptr);
	{
		// Every link passes here, so only the failed flag can keep it out.
		ConsoleUi console([](std::u16string_view) { return true; }, out);
		UiState s;
		s.headline = u"FAILED";
		s.failed = true;
		s.patchNotesLink = u"https://www.vandrel.example/patch-notes/0.1.25";
		console.Show(s);
	}
	EXPECT_EQ(Printed(out), "  FAILED\n");
	std::fclose(out);
}

} // namespace
} // namespace vdl
