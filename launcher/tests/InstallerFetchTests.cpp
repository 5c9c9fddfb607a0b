/*
 * Runs FetchInstaller against a bucket served over HTTPS and judges each call by the returned
 * path, the reason text, the UI state, the update outcome and the files left on disk. The fixture
 * points TMPDIR at an empty scratch folder, so both the installed file and any leftover can be
 * read straight from there. A test builds a small JSON pointer, hands it to Fetch, then looks at
 * how many requests reached /setup, which tells a download from a reuse or an early refusal.
 */
#include "FakeBucket.h"
#include "TestSupport.h"

#include "InstallerFetch.h"
#include "JsonValue.h"
#include "UiState.h"
#include "UpdateOutcome.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

// The installer route's download over TLS from a fake bucket, into a scratch
// temporary folder.
class InstallerFetchTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The folder has to exist before the first fetch, and the tests that expect it empty could
		// not ask that of a missing folder.
		fs::create_directories(Temp());
		::setenv("TMPDIR", Temp().c_str(), 1);
		// Both states are process-wide and would otherwise carry a headline, detail or HTTP status
		// over from an earlier test.
		ResetUiStateForTests();
		ResetUpdateOutcomeForTests();
		bucket_.Set("/setup", {200, {}, kInstaller});
		// A fatal failure in SetUp makes gtest skip the test body, so no test fetches through a
		// session that did not open.
		ASSERT_TRUE(session_.Open());
	}
	// setenv acts on the whole process; clearing the variable keeps later tests from using this
	// test's folder.
	void TearDown() override { ::unsetenv("TMPDIR"); }

	std::string Temp() const { return scratch_.Join("tmp"); }

	// Pastes the arguments in without escaping, so they must hold no quote or backslash. An empty
	// argument still writes its key with an empty string, which is how the refusal cases offer no
	// installer or no digest.
	std::shared_ptr<JsonValue> Pointer(const std::string& installer, const std::string& sha256)
	{
		std::shared_ptr<JsonValue> pointer;
		std::u16string failure;
		const std::string text =
		    "{\"installer\":\"" + installer + "\",\"installer_sha256\":\"" + sha256 + "\"}";
		EXPECT_TRUE(ParseJson(text, pointer, failure)) << test::U8(failure);
		return pointer;
	}

	// Passes no progress callback, so a fetch made through here cannot be cancelled; the
	// cancellation test calls FetchInstaller itself.
	std::u16string Fetch(const std::shared_ptr<JsonValue>& pointer, const std::string& release,
	                     std::u16string& reason)
	{
		return FetchInstaller(session_, *pointer, test::U16(release), nullptr, reason);
	}

	// Counts over all that the bucket has recorded, so the number only grows within a test and a
	// reuse shows as an unchanged count.
	size_t InstallerRequests() const
	{
		size_t n = 0;
		for (const test::RecordedRequest& r : bucket_.Requests())
		{
			n += r.path == "/setup" ? 1 : 0;
		}
		return n;
	}

	static inline const std::string kInstaller = std::string(100000, 'i');
	const std::string digest_ = Sha256Of(kInstaller);

	// Works in a folder of its own because it runs as the initializer of digest_, and scratch_,
	// declared further down, is not constructed yet at that point.
	static std::string Sha256Of(const std::string& bytes)
	{
		test::ScratchFolder s;
		test::WriteBytes(s.Join("f"), bytes);
		return test::Sha256Sum(s.Join("f"));
	}

	test::ScratchFolder scratch_;
	test::FakeBucket bucket_{test::FakeBucket::Scheme::Https};
	// Declared after bucket_, so it is destroyed first and the client side is gone before the
	// server side.
	HttpSession session_;
};

TEST_F(InstallerFetchTest, AVerifiedDownloadIsPutInPlace)
{
	std::u16string reason;
	const std::u16string path = Fetch(Pointer(bucket_.Url("/setup"), digest_), "0.1.26", reason);
	EXPECT_EQ(test::U8(path), Temp() + "/Vandrel-Setup-0.1.26");
	EXPECT_TRUE(reason.empty());
	EXPECT_EQ(test::ReadBytes(Temp() + "/Vandrel-Setup-0.1.26"), kInstaller);
	EXPECT_FALSE(test::Exists(Temp() + "/Vandrel-Setup-0.1.26.part"));
	// A numbered release gets the "Patch" headline; a name such as "spring-rc", further down, gets
	// the general one.
	EXPECT_EQ(CurrentUiState().headline, u"Downloading Patch 0.1.26");
	EXPECT_EQ(InstallerRequests(), 1u);

	// A matching copy is reused without a request.
	EXPECT_EQ(Fetch(Pointer(bucket_.Url("/setup"), digest_), "0.1.26", reason), path);
	EXPECT_EQ(InstallerRequests(), 1u);

	// A copy that no longer matches is replaced only by a download that does.
	test::WriteBytes(Temp() + "/Vandrel-Setup-spring-rc", "old");
	// Without this reset the headline checked below could be one left by the fetch of 0.1.26.
	ResetUiStateForTests();
	EXPECT_FALSE(Fetch(Pointer(bucket_.Url("/setup"), digest_), "spring-rc", reason).empty());
	EXPECT_EQ(CurrentUiState().headline, u"Downloading the new installer");
	EXPECT_EQ(test::ReadBytes(Temp() + "/Vandrel-Setup-spring-rc"), kInstaller);
}

// Every refusal before a download makes no request and leaves nothing behind.
TEST_F(InstallerFetchTest, RefusalsComeBeforeAnyDownload)
{
	struct Case
	{
		std::string installer;
		std::string sha256;
		std::string release;
		const char16_t* reason;
		// Empty for installer_not_offered: that refusal gives a reason but shows no detail.
		const char16_t* detail;
	};
	const std::string https = bucket_.Url("/setup");
	// Drops the five characters of "https" and puts "http" in front, so the scheme is the only
	// thing that differs from the accepted address.
	const std::string http = "http" + https.substr(5);
	const Case cases[] = {
	    {https, "", "0.1.26", u"installer_not_offered", u""},
	    {"", digest_, "0.1.26", u"installer_not_offered", u""},
	    {https, digest_, "", u"installer_release_name",
	     u"the update service named a release this will not use as a file name"},
	    {https, digest_, "a_b", u"installer_release_name",
	     u"the update service named a release this will not use as a file name"},
	    {https, digest_, "0..1", u"installer_release_name",
	     u"the update service named a release this will not use as a file name"},
	    {https, digest_, "../x", u"installer_release_name",
	     u"the update service named a release this will not use as a file name"},
	    {https, digest_, std::string(33, '1'), u"installer_release_name",
	     u"the update service named a release this will not use as a file name"},
	    {http, digest_, "0.1.26", u"installer_insecure",
	     u"the update service offered an installer over an address this will not "
	     u"use"},
	    {"HTTPS://" + https.substr(8), digest_, "0.1.26", u"installer_insecure",
	     u"the update service offered an installer over an address this will not "
	     u"use"},
	    {"https:/", digest_, "0.1.26", u"installer_insecure",
	     u"the update service offered an installer over an address this will not "
	     u"use"},
	};
	for (const Case& c : cases)
	{
		// Several rows expect the same detail, so without a reset a row could pass on the text its
		// predecessor left.
		ResetUiStateForTests();
		std::u16string reason;
		EXPECT_TRUE(Fetch(Pointer(c.installer, c.sha256), c.release, reason).empty()) << c.release;
		EXPECT_EQ(reason, c.reason) << c.installer << " " << c.release;
		EXPECT_EQ(CurrentUiState().detail, c.detail) << c.installer << " " << c.release;
	}
	EXPECT_EQ(InstallerRequests(), 0u);
	EXPECT_TRUE(fs::is_empty(Temp()));
}

TEST_F(InstallerFetchTest, AMismatchOrAFailedDownloadLeavesNoPartFile)
{
	// The digest is compared with regard to case, so the right digest in capitals gives a mismatch
	// without changing the served bytes.
	std::string upper = digest_;
	for (char& c : upper)
	{
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	}
	std::u16string reason;
	EXPECT_TRUE(Fetch(Pointer(bucket_.Url("/setup"), upper), "0.1.26", reason).empty());
	EXPECT_EQ(reason, u"installer_digest");
	EXPECT_EQ(CurrentUiState().detail, u"the installer that arrived did not match what the release promised");
	// Unlike the refusals above, a mismatch shows only after the bytes have arrived, hence one
	// request.
	EXPECT_EQ(InstallerRequests(), 1u);
	EXPECT_TRUE(fs::is_empty(Temp()));

	test::Script dropped{200, {}, kInstaller};
	dropped.dropAfter = 1000;
	bucket_.Set("/setup", dropped);
	EXPECT_TRUE(Fetch(Pointer(bucket_.Url("/setup"), digest_), "0.1.26", reason).empty());
	EXPECT_EQ(reason, u"installer_download");
	// The status had arrived before the connection dropped at 1000 of 100000 bytes, so the outcome
	// holds 200 for a failed download. Success cannot be read from the status alone.
	EXPECT_EQ(TheUpdateOutcome().httpStatus, 200);
	EXPECT_FALSE(CurrentUiState().detail.empty());
	EXPECT_TRUE(fs::is_empty(Temp()));

	bucket_.Set("/setup", {404, {}, "gone"});
	EXPECT_TRUE(Fetch(Pointer(bucket_.Url("/setup"), digest_), "0.1.26", reason).empty());
	EXPECT_EQ(reason, u"installer_download");
	EXPECT_EQ(TheUpdateOutcome().httpStatus, 404);
	EXPECT_TRUE(fs::is_empty(Temp()));
}

TEST_F(InstallerFetchTest, ACancelledDownloadIsADownloadFailure)
{
	std::u16string reason;
	// A progress callback that returns false stops the transfer; it is reported as a failed
	// download with "cancelled" as the detail.
	const std::u16string path = FetchInstaller(
	    session_, *Pointer(bucket_.Url("/setup"), digest_), u"0.1.26", [](int64_t, int64_t) { return false; },
	    reason);
	EXPECT_TRUE(path.empty());
	EXPECT_EQ(reason, u"installer_download");
	EXPECT_EQ(CurrentUiState().detail, u"cancelled");
	EXPECT_TRUE(fs::is_empty(Temp()));
}

// Another user's file in a shared temporary folder is never reused or written
// through.
TEST_F(InstallerFetchTest, AFileOthersMayChangeIsNotReused)
{
	// The content matches the digest, so the write permission added next is the only ground for
	// not reusing the file.
	test::WriteBytes(Temp() + "/Vandrel-Setup-0.1.26", kInstaller);
	fs::permissions(Temp() + "/Vandrel-Setup-0.1.26", fs::perms::others_write, fs::perm_options::add);
	std::u16string reason;
	EXPECT_FALSE(Fetch(Pointer(bucket_.Url("/setup"), digest_), "0.1.26", reason).empty());
	EXPECT_EQ(InstallerRequests(), 1u);
	// Rewriting the old file in place would have kept its mode, so the missing permission shows
	// that a new file took its name.
	EXPECT_EQ(fs::status(Temp() + "/Vandrel-Setup-0.1.26").permissions() & fs::perms::others_write,
	          fs::perms::none);
}

} // namespace
} // namespace vdl
