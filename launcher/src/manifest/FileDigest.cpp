#include "FileDigest.h"

#include "os/OsFiles.h"
#include "os/OsSha256.h"

#include <memory>

namespace vdl
{
namespace
{
constexpr size_t kPiece = 1048576;
}

std::u16string Sha256OfFile(std::u16string_view path)
{
	os::File file;
	if (!file.Open(path, os::OpenMode::ReadExisting))
	{
		return std::u16string();
	}
	os::Sha256 hash;
	if (!hash.ok())
	{
		return std::u16string();
	}
	// One buffer per thread for every file it hashes: a fresh megabyte per
	// file costs a mapping, its zeroing and its page faults, hundreds of times
	// in an update.
	thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[kPiece]);
	for (;;)
	{
		size_t got = 0;
		if (!file.Read(buffer.get(), kPiece, got))
		{
			return std::u16string();
		}
		if (got == 0)
		{
			break;
		}
		if (!hash.Update(buffer.get(), got))
		{
			return std::u16string();
		}
	}
	std::array<uint8_t, 32> digest{};
	if (!hash.Finish(digest))
	{
		return std::u16string();
	}
	static const char16_t kHex[] = u"0123456789abcdef";
	std::u16string text;
	text.reserve(digest.size() * 2);
	for (const uint8_t b : digest)
	{
		text.push_back(kHex[b >> 4]);
		text.push_back(kHex[b & 0x0F]);
	}
	return text;
}

bool IsSha256Hex(std::u16string_view text)
{
	if (text.size() != 64)
	{
		return false;
	}
	for (const char16_t c : text)
	{
		if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
		{
			return false;
		}
	}
	return true;
}

} // namespace vdl
