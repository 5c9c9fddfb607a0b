#include "InstallerFetch.h"

#include "BuildSettings.h"
#include "FileDigest.h"
#include "InstallLayout.h"
#include "JsonValue.h"
#include "ReleaseTexts.h"
#include "UiState.h"
#include "UpdateOutcome.h"
#include "os/OsFiles.h"
#include "os/OsFolders.h"
#include "os/OsHeldFile.h"

namespace vdl
{

int64_t InstallerByteLimit()
{
#ifdef VANDREL_LAUNCHER_TESTING
	std::u16string text;
	if (os::GetEnvironment("VANDREL_TEST_INSTALLER_BYTE_LIMIT", text) && !text.empty() && text.size() < 19 &&
	    text.find_first_not_of(u"0123456789") == std::u16string::npos)
	{
		int64_t limit = 0;
		for (const char16_t c : text)
		{
			limit = limit * 10 + (c - u'0');
		}
		return limit;
	}
#endif
	return kInstallerByteLimit;
}

std::u16string InstallerPath(std::u16string_view release)
{
	const std::u16string temp = os::TempFolder();
	if (temp.empty() || temp.size() >= 260)
	{
		return std::u16string();
	}
	return temp + u"Vandrel-Setup-" + std::u16string(release) + std::u16string(kExecutableSuffix);
}

std::u16string FetchInstaller(const HttpSession& session, const JsonValue& pointer,
                              std::u16string_view release, const ProgressCallback& progress,
                              std::u16string& reason)
{
	reason.clear();
	const std::u16string address = pointer.GetString(u"installer");
	const std::u16string digest = pointer.GetString(u"installer_sha256");
	if (address.empty() || digest.empty())
	{
		reason = u"installer_not_offered";
		return std::u16string();
	}
	if (!IsUsableReleaseName(release))
	{
		ShowDetail(u"the update service named a release this will not use as a file name");
		reason = u"installer_release_name";
		return std::u16string();
	}
	if (address.size() < 8 || address.compare(0, 8, u"https://") != 0)
	{
		ShowDetail(u"the update service offered an installer over an address this "
		           u"will not use");
		reason = u"installer_insecure";
		return std::u16string();
	}
	const std::u16string installer = InstallerPath(release);
	if (installer.empty())
	{
		reason = u"installer_temp";
		return std::u16string();
	}
	const std::u16string download = installer + u".part";

	os::PathInfo info;
	// A copy is reused only when it is ours alone: in a shared temporary folder
	// another user's file could change after it was checked.
	if (os::QueryPath(installer, info) && os::IsPrivateFile(installer) && Sha256OfFile(installer) == digest)
	{
		return installer;
	}
	// Nor is a download continued into, or written through, anything but our own
	// file.
	if (os::QueryPath(download, info) && !os::IsPrivateFile(download) && !os::DeleteFile(download))
	{
		reason = u"installer_temp";
		return std::u16string();
	}

	if (IsReleaseText(release))
	{
		ShowHeadline(u"Downloading Patch %s", release);
	}
	else
	{
		ShowHeadline(u"Downloading the new installer");
	}
	// Bounded like a chunk, though by a setting: an answer that announces or
	// runs on past it fails, and the temporary folder never fills up.
	const HttpResult got = HttpGetToFile(session, address, download, progress, InstallerByteLimit());
	if (!got.ok)
	{
		ShowDetail(u"%s", got.error);
		os::DeleteFile(download);
		TheUpdateOutcome().httpStatus = got.status;
		reason = u"installer_download";
		return std::u16string();
	}
	if (Sha256OfFile(download) != digest)
	{
		ShowDetail(u"the installer that arrived did not match what the release promised");
		os::DeleteFile(download);
		reason = u"installer_digest";
		return std::u16string();
	}
	os::DeleteFile(installer);
	if (!os::MoveFile(download, installer))
	{
		os::DeleteFile(download);
		reason = u"installer_temp";
		return std::u16string();
	}
	return installer;
}

} // namespace vdl
