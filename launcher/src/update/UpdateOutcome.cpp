/*
 * Holds the run's single outcome record and times it from MarkUpdateRunStart to SetOutcome.
 */
#include "UpdateOutcome.h"

#include "os/OsClock.h"

namespace vdl
{
namespace
{
UpdateOutcome gOutcome;
int64_t gStartMs = -1;
} // namespace

UpdateOutcome& TheUpdateOutcome()
{
	return gOutcome;
}

void MarkUpdateRunStart()
{
	gStartMs = os::SteadyMilliseconds();
}

void SetOutcome(std::u16string_view result, std::u16string_view reason)
{
	// Four fields change here; those the run filled in earlier, such as the releases and the HTTP
	// status, stay as they are.
	gOutcome.result.assign(result);
	gOutcome.reason.assign(reason);
	gOutcome.milliseconds = gStartMs < 0 ? 0 : static_cast<uint64_t>(os::SteadyMilliseconds() - gStartMs);
	gOutcome.at = static_cast<uint64_t>(os::FileTimeNow());
}

void ResetUpdateOutcomeForTests()
{
	gOutcome = UpdateOutcome();
	gStartMs = -1;
}

} // namespace vdl
