#pragma once

#include <fcntl.h>
#include <string>
#include <string_view>

// Writes that cannot leave a folder. Once a folder is confined, every
// operation of this layer that makes, writes, renames, deletes or removes
// something at a path below it (or flushes such a folder) reaches that path
// from a descriptor of the folder held since it was confined, one component
// at a time, opening each with O_NOFOLLOW. A link anywhere on the way, even
// one swapped in after the folder was confined, fails the operation (ELOOP;
// ENOTDIR where a component is no folder) instead of leading out of it.
//
// Reading still follows links: what a link leads to may be read, never
// changed. The confined folder itself is trusted as the caller names it.
namespace vdl::os
{

// Confines writes below `folder` (an absolute path; links on the way to it
// are followed when it is opened); an empty text ends the confinement. False,
// with the last error and no confinement, when the folder cannot be opened.
// Not for use while another thread is inside this layer.
bool ConfineWritesBelow(std::u16string_view folder);

// The confined folder as it was named; empty when there is none.
std::u16string ConfinedFolder();

// Where an operation on a path takes place: a folder's descriptor and the
// path's last component, for the *at() system calls. Paths outside the
// confined folder (and the folder itself) are used as they are, from the
// working folder. For the layer's own operations.
class WritePlace
{
public:
	WritePlace() = default;
	~WritePlace();
	WritePlace(const WritePlace&) = delete;
	WritePlace& operator=(const WritePlace&) = delete;

	// False with the last error set: EINVAL for a text that names no file
	// (empty, a NUL, not valid UTF-16, or below the confined folder an empty,
	// "." or ".." component), else the error of the component on the way that
	// could not be opened.
	bool Resolve(std::u16string_view path);

	int Folder() const { return folder_; }
	const char* Name() const { return name_.c_str(); }
	bool Confined() const { return owned_ || confined_; }

	// Flushes the folder the name lies in (its renames and new names).
	bool SyncFolder() const;

private:
	void Reset();
	int folder_ = AT_FDCWD;
	bool owned_ = false;
	bool confined_ = false;
	std::string name_;
};

} // namespace vdl::os
