/*
 * Turns successive states into console lines by comparing each with the one before. A lock covers
 * the comparison, the printing and the stored copy, so calls from several threads do not mix their
 * lines.
 */
#include "ConsoleUi.h"

#include "FormatText.h"
#include "os/OsText.h"

namespace vdl
{
namespace
{
void Print(std::FILE* out, const std::u16string& text)
{
	const std::string bytes = os::ToUtf8ForDisplay(text);
	std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fflush(out);
}
} // namespace

void ConsoleUi::Show(const UiState& state)
{
	std::lock_guard<std::mutex> lock(lock_);
	if (!state.release.empty() && (!printedRelease_ || state.release != last_.release))
	{
		Print(out_, FormatText(u"Vandrel Launcher %s\n", state.release));
		printedRelease_ = true;
	}
	if (state.headline != last_.headline)
	{
		Print(out_, FormatText(u"  %s\n", OneLine(state.headline)));
	}
	if (!state.detail.empty() && state.detail != last_.detail)
	{
		Print(out_, FormatText(u"    %s\n", OneLine(state.detail)));
	}
	if (state.patchNotesLink != last_.patchNotesLink && !state.patchNotesLink.empty() && !state.failed &&
	    isPatchNotesLink_ && isPatchNotesLink_(state.patchNotesLink))
	{
		Print(out_, FormatText(u"    Patch notes: %s\n", state.patchNotesLink));
	}
	// Stored even when nothing was printed, so a detail that is cleared and then set again to the
	// same text prints again.
	last_ = state;
}

} // namespace vdl
