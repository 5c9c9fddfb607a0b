#pragma once

#include "Ui.h"

#include <functional>
#include <memory>
#include <string_view>

// The launcher's window: a small borderless window on the desktop that shows
// the run's state (banner, headline, detail, progress, footer, the patch-notes
// link) and lets the player close it, which stops the run, minimise it, drag
// it and open the release's patch-notes page. Drawn with cairo and pango into
// an SDL window.
namespace vdl
{

// Opens the window, shown at once and centred on the primary screen, 760 x 460
// at 96 DPI and scaled by the desktop's DPI. Null when none can open (no
// display, or SDL can reach none); the line "window: none opens (...)" in the
// log says why, and the run then uses the console.
//
// `isPatchNotesLink` tells a patch-notes page address; only such a link is
// drawn and opened (none without it).
std::unique_ptr<Ui> OpenWindow(std::function<bool(std::u16string_view)> isPatchNotesLink);

} // namespace vdl
