#pragma once

#include "TestSupport.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// An installation in a scratch folder for runs of the real launcher (its test
// build): the launcher copied into the install root, the stub program as the
// game, a content folder, and a data and a temporary folder of its own. The
// release bucket, website and report host all point at `bucketUrl`.
namespace vdl::test
{

class LauncherInstall
{
public:
	explicit LauncherInstall(std::string bucketUrl);
	~LauncherInstall();
	LauncherInstall(const LauncherInstall&) = delete;
	LauncherInstall& operator=(const LauncherInstall&) = delete;

	std::string Root() const { return scratch_.Join("root"); }
	std::string Game() const { return Root() + "/Vandrel.x86_64"; }
	std::string Content(const std::string& name) const { return Root() + "/Vandrel/Content/Paks/" + name; }
	std::string Data(const std::string& name) const { return scratch_.Join("data/Vandrel/" + name); }
	std::string StubRecord() const { return scratch_.Join("stub-record"); }
	std::string Temp() const { return scratch_.Join("tmp"); }

	// Further "NAME=value" entries for the runs' environment.
	void SetExtraEnvironment(std::vector<std::string> entries) { extraEnvironment_ = std::move(entries); }

	// The certificates the runs trust, in place of the fake bucket's own.
	void TrustCertificates(std::string pemFile) { trusted_ = std::move(pemFile); }

	// Writes the installed record a whole run would have left for these
	// content files as they are now.
	void RecordContent(const std::vector<std::string>& names, const std::string& version = "2026.03.1") const;

	// Lets every user reach and read the installation, as an installation in
	// a shared place would be (a scratch folder is its owner's alone).
	void OpenToOtherUsers() const;

	// Removes the game executable, or makes it a file that cannot run.
	void RemoveGame() const;
	void MakeGameUnrunnable() const;

	// Runs the installed launcher with these arguments to its end; one still
	// running at the deadline is killed.
	ProcessResult Run(const std::vector<std::string>& arguments,
	                  std::chrono::milliseconds deadline = std::chrono::hours(1)) const;

	// Starts the installed launcher and leaves it running.
	std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& arguments) const;

	// The log of the runs so far (without its byte-order mark).
	std::string Log() const;

	// Whether the game stub recorded a start.
	bool GameStarted() const;

	// Forgets the runs so far (the log and the stub's record), so the next
	// GameStarted answers for the runs after this.
	void ForgetRuns() const;

private:
	ScratchFolder scratch_;
	std::string bucketUrl_;
	std::vector<std::string> Environment() const;

	std::vector<std::string> extraEnvironment_;
	std::string trusted_;
};

} // namespace vdl::test
