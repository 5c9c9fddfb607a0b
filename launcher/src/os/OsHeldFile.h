#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A file held open so that what is checked is what is used: its digest is taken
// through the same descriptor a program is then run from (OsProcess.h).
namespace vdl::os
{

class HeldFile
{
public:
	HeldFile() = default;
	~HeldFile();
	HeldFile(const HeldFile&) = delete;
	HeldFile& operator=(const HeldFile&) = delete;

	// Opens an existing file for reading. False with the last error set.
	bool Open(std::u16string_view path);
	void Close();
	int Descriptor() const { return fd_; }

	// Whether nobody but this user can change the file: a regular file owned by
	// this user that neither its group nor others may write. In a shared
	// temporary folder anything else could change between the check and the use.
	bool IsPrivate() const;

	// Lets this user run the file (adds the owner's execute bit). Downloaded
	// files arrive without it.
	bool MakeExecutable() const;

	// The SHA-256 of the whole content as 64 lower-case hexadecimal digits,
	// read from the start whatever the position; empty when it cannot be read.
	std::u16string Sha256Hex() const;

private:
	int fd_ = -1;
};

// The same test for a path, without following a final link: false for a link,
// a folder, another user's file or one others may write.
bool IsPrivateFile(std::u16string_view path);

} // namespace vdl::os
