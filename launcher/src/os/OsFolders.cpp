#include "os/OsFolders.h"

#include "os/OsText.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace vdl::os
{

bool GetEnvironment(const char* name, std::u16string& value)
{
	value.clear();
	const char* raw = std::getenv(name);
	if (raw == nullptr)
	{
		return false;
	}
	value = FromUtf8(raw);
	return true;
}

std::u16string TempFolder()
{
	std::u16string value;
	if (!GetEnvironment("TMPDIR", value) || value.empty() || value[0] != u'/')
	{
		value = u"/tmp";
	}
	if (value.back() != kPathSeparator)
	{
		value.push_back(kPathSeparator);
	}
	return value;
}

std::u16string UserDataBase()
{
	std::u16string value;
	// Relative values are ignored, as the base-directory convention asks.
	if (GetEnvironment("XDG_DATA_HOME", value) && !value.empty() && value[0] == u'/')
	{
		return value;
	}
	if (GetEnvironment("HOME", value) && !value.empty() && value[0] == u'/')
	{
		return JoinPath(value, u".local/share");
	}
	return std::u16string();
}

std::u16string ExecutablePath()
{
	std::vector<char> buffer(260);
	for (;;)
	{
		const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
		if (n < 0)
		{
			return std::u16string();
		}
		if (static_cast<size_t>(n) < buffer.size())
		{
			return FromUtf8(std::string_view(buffer.data(), static_cast<size_t>(n)));
		}
		buffer.resize(buffer.size() * 2);
	}
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name)
{
	std::u16string out(folder);
	if (!out.empty() && out.back() != kPathSeparator)
	{
		out.push_back(kPathSeparator);
	}
	out.append(name);
	return out;
}

} // namespace vdl::os
