#include "SelfUpdate.h"

#include "BuildSettings.h"
#include "InstallLayout.h"
#include "LaunchOptions.h"
#include "LauncherLog.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsHeldFile.h"
#include "os/OsLock.h"
#include "os/OsProcess.h"

#include <mutex>

namespace vdl
{
namespace
{

std::mutex gNameLock;
os::FileLock gUpdatingName;
bool gInheritable = false;

std::u16string Quoted(std::u16string_view text)
{
	return u"\"" + std::u16string(text) + u"\"";
}

} // namespace

HandOff& TheHandOff()
{
	static HandOff handOff;
	return handOff;
}

UpdatingNameResult TakeUpdatingName(std::u16string_view installRoot)
{
	std::lock_guard<std::mutex> guard(gNameLock);
	switch (gUpdatingName.Create(UpdatingLockPath(installRoot)))
	{
	case os::FileLock::Outcome::Created:
		return UpdatingNameResult::Taken;
	case os::FileLock::Outcome::AlreadyHeld:
		return UpdatingNameResult::HeldByOther;
	case os::FileLock::Outcome::Failed:
		break;
	}
	return UpdatingNameResult::NotAvailable;
}

void ReleaseUpdatingName()
{
	std::lock_guard<std::mutex> guard(gNameLock);
	gUpdatingName.Release();
	gInheritable = false;
}

bool HoldsUpdatingName()
{
	std::lock_guard<std::mutex> guard(gNameLock);
	return gUpdatingName.Holds();
}

bool UpdatingNameExists(std::u16string_view installRoot)
{
	return os::FileLock::IsHeld(UpdatingLockPath(installRoot));
}

bool PrepareHandOff(std::u16string_view installer, std::u16string_view sha256, std::u16string_view release,
                    std::u16string_view installRoot)
{
	const std::u16string temp = os::TempFolder();
	const std::u16string own = os::ExecutablePath();
	if (temp.empty() || temp.size() >= 260 || own.empty())
	{
		return false;
	}
	const std::u16string copy = temp + u"VandrelLauncher-update" + std::u16string(kExecutableSuffix);
	// A copy left by an earlier run goes first, and the new one must be ours
	// alone: in a shared temporary folder another user's file could change
	// between this copy and its start.
	os::PathInfo info;
	if (os::QueryPath(copy, info))
	{
		os::DeleteFile(copy);
	}
	if (!os::CopyFile(own, copy) || !os::IsPrivateFile(copy))
	{
		if (os::LastError() == 0)
		{
			os::SetLastError(EPERM);
		}
		Log(u"    could not copy the launcher to %s (error %lu)", copy, os::LastError());
		return false;
	}
	HandOff& h = TheHandOff();
	h.program = copy;
	h.arguments = {u"-apply-update",
	               std::u16string(installer),
	               std::u16string(sha256),
	               std::u16string(release),
	               std::u16string(installRoot),
	               u"-parent=" + FormatText(u"%lu", os::CurrentProcessId())};
	{
		std::lock_guard<std::mutex> guard(gNameLock);
		gInheritable = gUpdatingName.Holds() && gUpdatingName.MakeInheritable();
		if (gInheritable)
		{
			h.arguments.push_back(FormatText(u"-name-handle=%d", gUpdatingName.Descriptor()));
		}
	}
	if (Options().console)
	{
		h.arguments.push_back(u"-console");
	}
	h.folder = temp;
	h.pending = true;
	return true;
}

std::u16string DescribeHandOff()
{
	const HandOff& h = TheHandOff();
	std::u16string text;
	for (size_t i = 0; i < h.arguments.size(); ++i)
	{
		const std::u16string& a = h.arguments[i];
		// The paths are quoted as the command line a person would type.
		const bool path = !a.empty() && a[0] == u'/';
		text += (i ? u" " : u"") + (path ? Quoted(a) : a);
	}
	return h.program + u" " + text;
}

bool StartHandOff()
{
	const HandOff& h = TheHandOff();
	os::StartRequest request;
	request.program = h.program;
	request.arguments = h.arguments;
	request.folder = h.folder;
	// Standard streams go on to the next process when this one has them, so a
	// console run redirected to a file keeps writing there.
	request.handStandardStreams = os::StandardOutputGiven();
	if (request.handStandardStreams)
	{
		std::fflush(stdout);
		std::fflush(stderr);
	}
	{
		std::lock_guard<std::mutex> guard(gNameLock);
		if (Options().applyUpdate)
		{
			gUpdatingName.Release();
		}
		else if (gInheritable && gUpdatingName.Holds())
		{
			request.inherit.push_back(gUpdatingName.Descriptor());
		}
	}
	return os::StartDetached(request);
}

void AdoptUpdatingName(std::u16string_view installRoot, uint64_t inheritedDescriptor)
{
	std::lock_guard<std::mutex> guard(gNameLock);
	const std::u16string path = UpdatingLockPath(installRoot);
	const os::FileLock::Outcome made = gUpdatingName.Create(path);
	if (inheritedDescriptor == 0)
	{
		return;
	}
	// A lock held through the inherited descriptor is not taken a second
	// time: C proves that descriptor is the lock file holding it and keeps its
	// own duplicate of it.
	const int inherited = inheritedDescriptor <= 0x7fffffff ? static_cast<int>(inheritedDescriptor) : -1;
	if (made == os::FileLock::Outcome::AlreadyHeld && gUpdatingName.AdoptInherited(inherited, path) &&
	    os::FileLock::SameObject(inherited, gUpdatingName.Descriptor()))
	{
		os::CloseDescriptor(inherited);
		Log(u"    holding the update-in-progress name; closed the handle %llu "
		    u"inherited with it",
		    inheritedDescriptor);
		return;
	}
	Log(u"    the inherited handle %llu is not known to be the "
	    u"update-in-progress name; left to close with this "
	    u"process",
	    inheritedDescriptor);
}

std::vector<std::u16string> InstallerSwitches(std::u16string_view logPath)
{
	std::vector<std::u16string> switches{u"/VERYSILENT", u"/SUPPRESSMSGBOXES", u"/NORESTART",
	                                     u"/NOCLOSEAPPLICATIONS", u"/SP-"};
	if (!logPath.empty())
	{
		switches.push_back(u"/LOG=" + std::u16string(logPath));
	}
	return switches;
}

} // namespace vdl
