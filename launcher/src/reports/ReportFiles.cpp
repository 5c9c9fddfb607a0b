/*
 * Loads a file in pieces of 64 KiB up to a cap, and stores one by filling a neighbouring file that
 * then takes the target's place.
 */
#include "ReportFiles.h"

#include "os/OsFiles.h"

#include <vector>

namespace vdl
{

bool ReadFileCapped(std::u16string_view path, std::string& bytes, size_t cap)
{
	bytes.clear();
	os::File file;
	if (!file.Open(path, os::OpenMode::ReadExisting))
	{
		return false;
	}
	std::vector<char> piece(65536);
	while (bytes.size() < cap)
	{
		size_t got = 0;
		if (!file.Read(piece.data(), piece.size(), got) || got == 0)
		{
			break;
		}
		// The last piece is cut to the room left: with a cap of 100000, a full first piece gives
		// 65536 bytes and the second at most 34464.
		bytes.append(piece.data(), std::min(got, cap - bytes.size()));
	}
	return true;
}

bool WriteFileReplacing(std::u16string_view path, std::string_view bytes)
{
	const std::u16string temporary = std::u16string(path) + u".new";
	os::File file;
	if (!file.Open(temporary, os::OpenMode::WriteCreateAlways))
	{
		return false;
	}
	const bool written = file.WriteAll(bytes.data(), bytes.size()) && file.Flush();
	// Closed before the move, so the file is complete and no longer open when it takes the final
	// name.
	file.Close();
	if (written && os::ReplaceFile(temporary, path))
	{
		return true;
	}
	os::DeleteFile(temporary);
	return false;
}

} // namespace vdl
