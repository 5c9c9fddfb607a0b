#include "LauncherMain.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
	const int code = vdl::RunLauncher(argc, argv);
	// A patch-notes fetch that was let go may still run; ending here without
	// static destructors keeps it from touching torn-down state.
	std::fflush(nullptr);
	std::_Exit(code);
}
