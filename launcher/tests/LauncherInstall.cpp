/*
 * Lays out a throwaway installation on disk, starts the launcher's test build in it with an
 * environment of its own, and reads back what the run left: the log and the stub game's record.
 * The constructor makes the folders and copies in both executables. Run is Start followed by a
 * wait, and the environment is put together at each start, so extra entries and trusted
 * certificates must be set beforehand. GameStarted weighs the log against the stub's record, and
 * the destructor calls it before the scratch folder goes.
 */
#include "LauncherInstall.h"

#include "FakeBucket.h"
#include "InstalledRecord.h"
#include "WaitUntil.h"

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vdl::test
{

LauncherInstall::LauncherInstall(std::string bucketUrl) : bucketUrl_(std::move(bucketUrl))
{
	namespace fs = std::filesystem;
	// Creates the install root on the way, which the two copies below need as their destination.
	fs::create_directories(Root() + "/Vandrel/Content/Paks");
	fs::create_directories(scratch_.Join("data"));
	fs::create_directories(scratch_.Join("tmp"));
	fs::copy_file(VANDREL_LAUNCHER_TEST_EXE, Root() + "/VandrelLauncher");
	fs::copy_file(VANDREL_LAUNCHER_STUB_EXE, Game());
}

void LauncherInstall::RecordContent(const std::vector<std::string>& names, const std::string& version) const
{
	ReleaseManifest rows;
	for (const std::string& name : names)
	{
		// Size and hash come from the same read, so a row cannot mix two states of the file.
		const std::string bytes = ReadBytes(Content(name));
		rows.push_back({U16(name), static_cast<int64_t>(bytes.size()), U16(HexSha256(bytes))});
	}
	if (!WriteInstalledRecord(U16(Root() + "/Vandrel/Vandrel-Client.json"), U16(version), rows))
	{
		throw std::runtime_error("the installed record could not be written");
	}
}

void LauncherInstall::OpenToOtherUsers() const
{
	namespace fs = std::filesystem;
	// The scratch folder itself needs the bits too: without search permission on a parent, nothing
	// below it can be reached.
	fs::permissions(scratch_.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
	for (const auto& e : fs::recursive_directory_iterator(Root()))
	{
		// is_directory() follows links, and so does setting permissions, so a link to a folder is
		// skipped to leave its target alone.
		if (e.is_directory() && !e.is_symlink())
		{
			fs::permissions(e.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
		}
	}
	// The iterator yields what lies under the root but not the root itself.
	fs::permissions(Root(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
}

void LauncherInstall::RemoveGame() const
{
	std::filesystem::remove(Game());
}

void LauncherInstall::MakeGameUnrunnable() const
{
	::chmod(Game().c_str(), 0644);
}

std::vector<std::string> LauncherInstall::Environment() const
{
	// The data entry is the parent of the "Vandrel" folder that Data() names.
	std::vector<std::string> environment{"XDG_DATA_HOME=" + scratch_.Join("data"),
	                                     "HOME=/nonexistent",
	                                     "TMPDIR=" + scratch_.Join("tmp"),
	                                     "VANDREL_TEST_RELEASE_BUCKET=" + bucketUrl_,
	                                     "VANDREL_TEST_WEBSITE=" + bucketUrl_,
	                                     "VANDREL_TEST_SERVICE_HOST=" + bucketUrl_,
	                                     "VANDREL_STUB_RECORD=" + StubRecord(),
	                                     "VANDREL_TEST_TRUSTED_CERTIFICATE=" +
	                                         (trusted_.empty() ? FakeBucket::CertificateFile() : trusted_),
	                                     "PATH=/usr/bin:/bin",
	                                     "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"};
	environment.insert(environment.end(), extraEnvironment_.begin(), extraEnvironment_.end());
	return environment;
}

ProcessResult LauncherInstall::Run(const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds deadline) const
{
	return Start(arguments)->Wait(deadline);
}

std::unique_ptr<RunningProgram> LauncherInstall::Start(const std::vector<std::string>& arguments) const
{
	return std::make_unique<RunningProgram>(Root() + "/VandrelLauncher", arguments, Environment());
}

std::string LauncherInstall::Log() const
{
	const std::string log = ReadBytes(Data("launcher.log"));
	// An empty or missing log has no mark to drop, and substr(3) would throw on fewer than three
	// bytes.
	return log.size() >= 3 ? log.substr(3) : log;
}

void LauncherInstall::ForgetRuns() const
{
	std::error_code ignored;
	std::filesystem::remove(Data("launcher.log"), ignored);
	std::filesystem::remove(StubRecord(), ignored);
}

LauncherInstall::~LauncherInstall()
{
	// A game handed off runs on without the launcher; its record is waited
	// for, or it would come into the folder while it is being removed. One
	// that cannot run leaves none.
	if (::access(Game().c_str(), X_OK) == 0)
	{
		// Called for its wait of up to 20 seconds; the answer does not matter here.
		GameStarted();
	}
}

bool LauncherInstall::GameStarted() const
{
	// A run that never got as far as starting the game says so in its log;
	// one that did starts it without waiting, so the stub's record may lag.
	if (Log().find("  handing off to " + Game() + "\r\n") == std::string::npos &&
	    ReadBytes(StubRecord()).empty())
	{
		return false;
	}
	// A hand-off in the log is not enough: if no record appears in time, the answer is false.
	return WaitUntil([this] { return !ReadBytes(StubRecord()).empty(); }, std::chrono::seconds(20));
}

} // namespace vdl::test
