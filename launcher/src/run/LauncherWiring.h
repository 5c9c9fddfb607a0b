#pragma once

namespace vdl
{

// Fills the service table (LauncherServices.h) with this build's modules:
// the patch notes, the installer route with its hand-off, the apply-update
// role and the report. Called once at the start of a run.
void WireLauncherServices();

} // namespace vdl
