#pragma once

#include <string_view>

namespace vdl
{

// After a good manifest route: writes this release to the last-release
// marker and, when this is the first run of a new release here, holds the
// front end about 2 s on "Updated to Patch <release>" with the release's
// highlights (not held in the console).
void ShowLastReleaseNotice();

// Shows the release's highlight line when the patch notes have it, then the
// whole state once more.
void ShowNotesHighlights(std::u16string_view release);

} // namespace vdl
