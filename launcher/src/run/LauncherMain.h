#pragma once

// One run of the launcher, from the command line to the exit code: reads the
// options and opens the log, decides the role (normal start, the copy that
// runs an installer, or a start while another update runs), runs the work on
// a worker thread under the front end, then starts what the worker chose,
// waits briefly for the patch notes, reports and answers 0 when the game or
// the hand-off was started or the start was left to another launcher, else 1.
namespace vdl
{

int RunLauncher(int argc, const char* const* argv);

} // namespace vdl
