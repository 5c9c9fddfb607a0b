#pragma once

#include <cstdint>
#include <string>

// The outcome of a run, for its report: one process-wide record written only
// by the worker thread and read after the worker has ended.
namespace vdl
{

struct UpdateOutcome
{
	std::u16string result; // empty while no outcome was set
	std::u16string reason; // empty for "updated" and "up_to_date"
	std::u16string fromRelease;
	std::u16string fromVersion;
	std::u16string toRelease;
	std::u16string toVersion;
	int64_t bytes = 0;
	int64_t files = 0;
	uint64_t milliseconds = 0; // from the run's start to the outcome
	int32_t httpStatus = -1;   // -1 until a request failed; 0 for no answer
	std::u16string installer;  // the installer's result after an installer run
	int64_t foreignFiles = 0;
	uint64_t at = 0; // file time when the outcome was set
};

UpdateOutcome& TheUpdateOutcome();

// Notes the start of the update run (for the outcome's milliseconds).
void MarkUpdateRunStart();

// Sets the result and reason (empty for none), the milliseconds since the
// run's start (0 without one) and the time.
void SetOutcome(std::u16string_view result, std::u16string_view reason);

void ResetUpdateOutcomeForTests();

} // namespace vdl
