#include "LaunchOptions.h"
#include "LauncherLog.h"

int main(int argc, char** argv)
{
	vdl::ParseCommandLine(argc, argv);
	vdl::OpenLauncherLog();
	vdl::Log(u"exit %d", 0);
	vdl::CloseLauncherLog();
	return 0;
}
