#pragma once

#include "HttpClient.h"

#include <cstdint>

#include <string>
#include <string_view>

// Obtaining the release's installer when the channel is on another release:
// refuse what will not be used, reuse a verified copy in the temporary folder,
// else download it over HTTPS, check its SHA-256 against the channel pointer
// and put it in place. Running it is the hand-off's business (SelfUpdate.h).
namespace vdl
{

struct JsonValue;

// The installer's path, or empty with `reason` set to the failure word
// (installer_not_offered, installer_release_name, installer_insecure,
// installer_temp, installer_download or installer_digest). A failed download
// also sets the outcome's http_status. Nothing is left at the download path
// after a failure.
std::u16string FetchInstaller(const HttpSession& session, const JsonValue& pointer,
                              std::u16string_view release, const ProgressCallback& progress,
                              std::u16string& reason);

// The most the installer download may bring (kInstallerByteLimit; a test
// build takes VANDREL_TEST_INSTALLER_BYTE_LIMIT instead when it is set).
int64_t InstallerByteLimit();

// Where the installer of a release lies in the temporary folder; empty when the
// temporary folder is unusable.
std::u16string InstallerPath(std::u16string_view release);

} // namespace vdl
