/*
 * Keeps one short text in a file, one byte to a character. The reader trims off the line end the
 * writer adds, so an ASCII text of up to 63 characters without outer blanks comes back as written.
 * The writer fills a second file and renames it over the first, so a reader finds the earlier text
 * or the new one.
 */
#include "LastReleaseMarker.h"

#include "ReleaseTexts.h"
#include "os/OsError.h"
#include "os/OsFiles.h"

namespace vdl
{

std::u16string ReadMarkerText(std::u16string_view path)
{
	os::File file;
	if (!file.Open(path, os::OpenMode::ReadExisting))
	{
		return std::u16string();
	}
	unsigned char bytes[63];
	size_t got = 0;
	const bool read = file.Read(bytes, sizeof bytes, got);
	file.Close();
	if (!read)
	{
		return std::u16string();
	}
	std::u16string text;
	for (size_t i = 0; i < got; ++i)
	{
		text.push_back(static_cast<char16_t>(bytes[i]));
	}
	return TrimBlanks(text);
}

bool WriteMarkerText(std::u16string_view path, std::u16string_view text)
{
	std::string bytes;
	for (const char16_t c : text)
	{
		bytes.push_back(static_cast<char>(c & 0x7F));
	}
	bytes += "\r\n";
	const std::u16string staging = std::u16string(path) + u".new";
	os::File file;
	if (!file.Open(staging, os::OpenMode::WriteCreateAlways))
	{
		return false;
	}
	size_t written = 0;
	// A short write counts as a failure, so a cut-off text never replaces the marker.
	bool ok = file.Write(bytes.data(), bytes.size(), written) && written == bytes.size();
	file.Close();
	ok = ok && os::ReplaceFile(staging, path);
	if (!ok)
	{
		// The caller quotes the failed step's error, not the clean-up's.
		const uint32_t error = os::LastError();
		os::DeleteFile(staging);
		os::SetLastError(error);
	}
	return ok;
}

} // namespace vdl
