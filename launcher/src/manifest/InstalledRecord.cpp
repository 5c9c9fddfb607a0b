/*
 * Writes the installed record and reads it back. WriteInstalledRecord has InstalledRecordText
 * build the full text first, so a value that cannot be encoded fails before the disk is touched.
 * The readers share ReadRecord, which turns a failed open, read or parse into null, so callers
 * cannot tell a missing record from a damaged one. ReadInstalledChunkNames rests on
 * ReadInstalledChunks and inherits its rules.
 */
#include "InstalledRecord.h"

#include "JsonValue.h"
#include "ReleaseTexts.h"
#include "os/OsError.h"
#include "os/OsFiles.h"
#include "os/OsText.h"

#include <cstdio>

namespace vdl
{
namespace
{

// A JSON string literal. ASCII passes unchanged; other characters are written
// as UTF-8, so a non-ASCII file name is recorded as itself and not as another
// name that the content check would then treat as foreign.
bool Quoted(std::u16string_view value, std::string& out)
{
	// Converted before anything is appended, so a failure adds nothing to `out`.
	std::string utf8;
	if (!os::Utf16ToUtf8(value, utf8))
	{
		return false;
	}
	out.push_back('"');
	for (const char c : utf8)
	{
		switch (c)
		{
		case '"':
			out += "\\\"";
			break;
		case '\\':
			out += "\\\\";
			break;
		case '\b':
			out += "\\b";
			break;
		case '\f':
			out += "\\f";
			break;
		case '\n':
			out += "\\n";
			break;
		case '\r':
			out += "\\r";
			break;
		case '\t':
			out += "\\t";
			break;
		default:
			// The cast matters where char is signed: bytes of 0x80 and up, found in every
			// non-ASCII character, would be negative and pass for control characters.
			if (static_cast<unsigned char>(c) < 0x20)
			{
				char escape[8];
				std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
				out += escape;
			}
			else
			{
				out.push_back(c);
			}
		}
	}
	out.push_back('"');
	return true;
}

bool ReadWholeFile(std::u16string_view path, std::string& bytes)
{
	os::File file;
	if (!file.Open(path, os::OpenMode::ReadExisting))
	{
		return false;
	}
	char piece[8192];
	for (;;)
	{
		size_t got = 0;
		if (!file.Read(piece, sizeof piece, got))
		{
			return false;
		}
		// A successful read of zero bytes is the end of the file, so an empty file gives true with
		// nothing appended.
		if (got == 0)
		{
			return true;
		}
		bytes.append(piece, got);
	}
}

std::shared_ptr<JsonValue> ReadRecord(std::u16string_view path)
{
	std::string bytes;
	if (!ReadWholeFile(path, bytes))
	{
		return nullptr;
	}
	std::shared_ptr<JsonValue> document;
	std::u16string failure;
	if (!ParseJson(bytes, document, failure))
	{
		return nullptr;
	}
	return document;
}

} // namespace

bool InstalledRecordText(std::u16string_view version, const ReleaseManifest& rows, std::string& text)
{
	text = "{\n  \"version\": ";
	if (!Quoted(version, text))
	{
		return false;
	}
	text += ",\n  \"chunks\": [\n";
	for (size_t i = 0; i < rows.size(); ++i)
	{
		text += "    {\"name\": ";
		if (!Quoted(rows[i].name, text))
		{
			return false;
		}
		text += ", \"bytes\": " + std::to_string(rows[i].bytes) + ", \"sha256\": ";
		if (!Quoted(rows[i].sha256, text))
		{
			return false;
		}
		// JSON allows no comma after the last row.
		text += i + 1 < rows.size() ? "},\n" : "}\n";
	}
	text += "  ]\n}\n";
	return true;
}

bool WriteInstalledRecord(std::u16string_view path, std::u16string_view version, const ReleaseManifest& rows)
{
	std::string text;
	if (!InstalledRecordText(version, rows, text))
	{
		// No system call has failed at this point, so an error is set for callers that look at
		// LastError.
		os::SetLastError(EINVAL);
		return false;
	}
	// Lying beside the record keeps the staging file on the same file system, which a rename
	// needs.
	const std::u16string staging = std::u16string(path) + u".new";
	os::File file;
	if (!file.Open(staging, os::OpenMode::WriteCreateAlways))
	{
		return false;
	}
	size_t written = 0;
	// A short write counts as a failure, so a cut-off text never replaces the record.
	const bool wrote = file.Write(text.data(), text.size(), written) && written == text.size();
	const bool flushed = wrote && file.Flush();
	// Closed on success and failure alike, before the file is renamed or deleted.
	file.Close();
	if (flushed && os::ReplaceFile(staging, path))
	{
		return true;
	}
	// Saved first because deleting the staging file may overwrite the error that the caller should
	// see.
	const uint32_t error = os::LastError();
	os::DeleteFile(staging);
	os::SetLastError(error);
	return false;
}

std::u16string ReadInstalledVersion(std::u16string_view path)
{
	const std::shared_ptr<JsonValue> record = ReadRecord(path);
	if (!record)
	{
		return std::u16string();
	}
	// A root that is not an object gives an empty text here, so it ends as "no version" too.
	std::u16string version = record->GetString(u"version");
	return IsUsableReleaseName(version) ? version : std::u16string();
}

bool ReadInstalledChunks(std::u16string_view path, ReleaseManifest& rows)
{
	const std::shared_ptr<JsonValue> record = ReadRecord(path);
	if (!record)
	{
		return false;
	}
	// Read into a local so that the caller's rows stay untouched on failure.
	ReleaseManifest read;
	std::u16string failure;
	if (!ReadReleaseManifest(*record, read, failure) || read.empty())
	{
		return false;
	}
	rows = std::move(read);
	return true;
}

bool ReadInstalledChunkNames(std::u16string_view path, std::vector<std::u16string>& names)
{
	ReleaseManifest rows;
	if (!ReadInstalledChunks(path, rows))
	{
		return false;
	}
	// Cleared only after a successful read, so on failure the caller keeps its old names.
	names.clear();
	for (auto& row : rows)
	{
		names.push_back(std::move(row.name));
	}
	return true;
}

} // namespace vdl
