#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files and folders. Paths are UTF-16 texts with "/" separators; they become
// UTF-8 at the system call. Every function that fails sets the thread's last
// error (OsError.h) and, for the operations listed in OsFaults.h, asks the
// fault hook first. Below a confined folder (OsConfinement.h) every write,
// rename, deletion and new folder is reached without following a link.
namespace vdl::os
{

struct PathInfo
{
	bool isFolder = false;
	bool isLink = false; // a symbolic link, not followed
	int64_t size = 0;    // bytes of a file (of the link itself for a link)
	int64_t names = 0;   // hard links to it, this one included
};

// Describes the path without following a final link. False when it does not
// exist or cannot be queried.
bool QueryPath(std::u16string_view path, PathInfo& info);

// No write follows a link at the final name. An existing file whose content is
// kept must be a regular file with no other name (EMLINK otherwise).
enum class OpenMode
{
	ReadExisting,      // read; the file must exist
	WriteCreateAlways, // write; always a new file, replacing what had the name
	WriteOpenAlways,   // write; created when missing, content kept, position 0
	AppendOpenAlways,  // every write goes to the end; created when missing
};

// An open file, closed when the owner ends. Move-only.
class File
{
public:
	File() = default;
	~File();
	File(File&& other) noexcept;
	File& operator=(File&& other) noexcept;
	File(const File&) = delete;
	File& operator=(const File&) = delete;

	// Opens the path. `created`, when given, tells whether the open made a new
	// file (always false for reading). Refuses folders.
	bool Open(std::u16string_view path, OpenMode mode, bool* created = nullptr);
	bool IsOpen() const { return fd_ >= 0; }

	// Reads up to `capacity` bytes; `got` is 0 at the end of the file.
	bool Read(void* buffer, size_t capacity, size_t& got);

	// One write call; `written` may be short of `size` on success.
	bool Write(const void* data, size_t size, size_t& written);

	// Writes everything or fails.
	bool WriteAll(const void* data, size_t size);

	// Pushes the file's content to the disk.
	bool Flush();

	// Sets the position to `offset` from the start.
	bool Seek(int64_t offset);

	// Gives this file the permission bits of the other.
	bool CopyModeFrom(const File& other);

	void Close();

private:
	int fd_ = -1;
	std::u16string path_; // kept for the fault hook
};

enum class Durability
{
	Now,   // the folder is flushed before the call returns
	Later, // the caller flushes the folder once after a batch (SyncFolder)
};

// Renames `from` onto `to`, replacing `to` in one step, and makes the rename
// durable (the folder is flushed) now or, for a batch, when the caller says.
// The old `to` stays whole on failure.
bool ReplaceFile(std::u16string_view from, std::u16string_view to, Durability durability = Durability::Now);

// Flushes a folder's entries (the renames into it) to the disk.
bool SyncFolder(std::u16string_view folder);

// Renames `from` to `to`; fails when `to` exists or lies on another file system.
bool MoveFile(std::u16string_view from, std::u16string_view to);

// Deletes a file, or a link without touching its target. Refuses folders.
bool DeleteFile(std::u16string_view path);

// Creates one folder level. False when it could not be created; the last
// error is EEXIST when something already has that name.
bool MakeFolder(std::u16string_view path);

// Creates the folder and every missing folder above it. True when the folder
// exists afterwards.
bool MakeFolderPath(std::u16string_view path);

// Removes an empty folder.
bool RemoveFolder(std::u16string_view path);

// Removes a link itself, whatever it points to; the target is never touched.
// Refuses anything that is not a link.
bool RemoveLink(std::u16string_view path);

// Copies a regular file's content and permission bits to `to` (created anew or truncated).
bool CopyFile(std::u16string_view from, std::u16string_view to);

// The folder part of a path ("" when it has none).
std::u16string ParentOf(std::u16string_view path);

} // namespace vdl::os
