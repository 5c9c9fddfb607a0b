#include "LauncherLog.h"

#include "BuildSettings.h"
#include "DataFolder.h"
#include "InstallRoot.h"
#include "ReleaseBucket.h"
#include "os/OsClock.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsText.h"

#include <mutex>

namespace vdl
{
namespace
{
constexpr int64_t kRotateAtBytes = 524288;

// The lock keeps a line from meeting a close on another thread; the append
// mode keeps lines whole between processes.
std::mutex gLogLock;
os::File gLogFile;
std::u16string gLogPath;
} // namespace

void OpenLauncherLog()
{
	const std::u16string folder = DataFolder();
	if (folder.empty())
	{
		return;
	}
	// A fresh account may not have its data base yet (~/.local/share).
	os::MakeFolderPath(folder);
	const std::u16string path = os::JoinPath(folder, u"launcher.log");
	os::PathInfo info;
	if (os::QueryPath(path, info) && !info.isFolder && info.size >= kRotateAtBytes)
	{
		// A failed move leaves the run appending to the old file.
		os::ReplaceFile(path, path + u".1");
	}
	{
		std::lock_guard<std::mutex> lock(gLogLock);
		os::File file;
		bool created = false;
		if (!file.Open(path, os::OpenMode::AppendOpenAlways, &created))
		{
			return;
		}
		if (created)
		{
			static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
			size_t written = 0;
			file.Write(kBom, sizeof kBom, written);
		}
		gLogFile = std::move(file);
		gLogPath = path;
	}
	const std::u16string root = InstallRoot();
	if (root.empty())
	{
		Log(u"---- Vandrel Launcher %s", kLauncherRelease);
	}
	else
	{
		Log(u"---- Vandrel Launcher %s in %s", kLauncherRelease, root);
	}
	Log(u"     update service %s%s", ReleaseBucketAddress(), u"");
}

void CloseLauncherLog()
{
	std::lock_guard<std::mutex> lock(gLogLock);
	gLogFile.Close();
	gLogPath.clear();
}

std::u16string LauncherLogPath()
{
	std::lock_guard<std::mutex> lock(gLogLock);
	return gLogPath;
}

void LogText(std::u16string_view message)
{
	const os::CalendarTime t = os::LocalNow();
	std::u16string line =
	    FormatText(u"%04u-%02u-%02u %02u:%02u:%02u  ", t.year, t.month, t.day, t.hour, t.minute, t.second);
	line.append(OneLine(message));
	line.append(u"\r\n");
	// A name that is not UTF-8 (a file the content check found) is shown
	// with U+FFFD for its bytes rather than losing the line.
	const std::string bytes = os::ToUtf8ForDisplay(line);
	std::lock_guard<std::mutex> lock(gLogLock);
	if (!gLogFile.IsOpen())
	{
		return;
	}
	size_t written = 0;
	gLogFile.Write(bytes.data(), bytes.size(), written);
}

} // namespace vdl
