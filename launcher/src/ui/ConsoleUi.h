#pragma once

#include "Ui.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>

namespace vdl
{

// The console front end: prints each change of the shown state as a line on
// standard output (release, headline, detail, patch-notes link; never the
// progress) and never waits for the player.
class ConsoleUi : public Ui
{
public:
	// `isPatchNotesLink` tells a patch-notes page address; only such a link is
	// printed (none without it).
	explicit ConsoleUi(std::function<bool(std::u16string_view)> isPatchNotesLink = nullptr,
	                   std::FILE* out = stdout)
	    : isPatchNotesLink_(std::move(isPatchNotesLink)), out_(out)
	{
	}

	void Show(const UiState& state) override;
	bool KeepGoing() override { return true; }
	void Finish() override {}
	void Run() override {}

private:
	std::function<bool(std::u16string_view)> isPatchNotesLink_;
	std::FILE* out_;
	std::mutex lock_;
	UiState last_;
	bool printedRelease_ = false;
};

} // namespace vdl
