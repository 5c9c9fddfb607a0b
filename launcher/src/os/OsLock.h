#pragma once

#include <cstdint>
#include <string_view>

// Locks that tell one launcher that another one is working on an
// installation: a write lock on a lock file, held exactly while some process
// keeps a descriptor of the open file that took it, including a descriptor a
// child inherited. They stand in for the named mutexes of a Windows build.
//
// The lock is an open-file-description lock (it belongs to the open file, not
// to the process, so it passes to a child with the descriptor). Taking it
// needs the file open for writing, and the file is readable and writable by
// its owner alone: only those who may write the folder it lies in (the
// installation) can make or hold it, and nobody else can even take a shared
// lock on it that would stand in the way.
namespace vdl::os
{

class FileLock
{
public:
	enum class Outcome
	{
		Created,     // this object now holds the lock
		AlreadyHeld, // some process (this one included) holds it; nothing held here
		Failed,      // the file could not be made or opened; the last error says why
	};

	FileLock() = default;
	~FileLock();
	FileLock(FileLock&& other) noexcept;
	FileLock& operator=(FileLock&& other) noexcept;
	FileLock(const FileLock&) = delete;
	FileLock& operator=(const FileLock&) = delete;

	// Takes the lock of the file at `path`, making the file when it is missing
	// (never through a link at its name). Any lock held before is let go first.
	Outcome Create(std::u16string_view path);

	// Whether a process holds the lock now. Asks without taking it and without
	// making the file, so a launcher that only looks never takes the lock from
	// one about to take it.
	static bool IsHeld(std::u16string_view path);

	// Takes over a descriptor of the lock file that this process inherited:
	// true when `descriptor` is an open file of `path` that holds its lock;
	// this object then holds its own duplicate of it, and `descriptor` itself
	// is left open for the caller to close.
	bool AdoptInherited(int descriptor, std::u16string_view path);

	// Whether two descriptors are of the same file.
	static bool SameObject(int a, int b);

	// Lets children started with this descriptor in their list inherit it.
	bool MakeInheritable();

	bool Holds() const { return fd_ >= 0; }
	int Descriptor() const { return fd_; }

	// Lets the lock go (it ends when no other process holds a descriptor of
	// the same open file).
	void Release();

private:
	int fd_ = -1;
};

// Closes a descriptor this process was given (an inherited lock, say).
void CloseDescriptor(int descriptor);

} // namespace vdl::os
