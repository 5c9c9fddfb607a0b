#pragma once

// The end of a test's body run in a process of its own (EXPECT_EXIT with the
// threadsafe style): the child's failures, which its own output never shows,
// are written to its error stream for the parent to print, and it ends with 0
// only when nothing failed. It ends at once, without the process's exit
// handlers: what the test made must already be gone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace VandrelOwnProcessTest
{
[[noreturn]] inline void EndWithTheResult()
{
	const testing::TestInfo* Test = testing::UnitTest::GetInstance()->current_test_info();
	const testing::TestResult* Result = Test != nullptr ? Test->result() : nullptr;
	bool bFailed = Result == nullptr;
	for (int Part = 0; Result != nullptr && Part < Result->total_part_count(); ++Part)
	{
		const testing::TestPartResult& Each = Result->GetTestPartResult(Part);
		if (Each.failed())
		{
			bFailed = true;
			std::fprintf(stderr, "%s:%d: %s\n", Each.file_name() != nullptr ? Each.file_name() : "?",
			             Each.line_number(), Each.message());
		}
	}
	std::fflush(stdout);
	std::fflush(stderr);
	std::_Exit(bFailed ? 1 : 0);
}
} // namespace VandrelOwnProcessTest
