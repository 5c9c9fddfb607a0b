/*
 * Turns the command line into one process-wide options record. ParseCommandLine converts the
 * arguments, lets ParseArguments sort them and stores the result, which Options then hands out;
 * before that call Options gives the defaults. Arguments that fit nothing are collected, so that
 * the caller can refuse the run with UnknownArgumentsLine.
 */
#include "LaunchOptions.h"

#include "FormatText.h"
#include "ReleaseTexts.h"
#include "os/OsText.h"

#include <string_view>
#include <vector>

namespace vdl
{
namespace
{
LaunchOptions gOptions;

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
	// substr stops at the end of the text, so a text shorter than the prefix simply compares
	// unequal.
	return text.substr(0, prefix.size()) == prefix;
}

// 1 to 10 digits, read as an unsigned decimal number.
bool ReadDecimal(std::u16string_view text, uint64_t& value)
{
	// Ten digits reach 9999999999 at most, so the 64-bit sum below cannot overflow.
	if (text.empty() || text.size() > 10)
	{
		return false;
	}
	uint64_t v = 0;
	for (const char16_t c : text)
	{
		if (c < u'0' || c > u'9')
		{
			return false;
		}
		v = v * 10 + static_cast<uint64_t>(c - u'0');
	}
	value = v;
	return true;
}
} // namespace

LaunchOptions ParseArguments(std::span<const std::u16string> arguments)
{
	LaunchOptions o;
	for (size_t i = 0; i < arguments.size(); ++i)
	{
		const std::u16string_view a = arguments[i];
		if (a == u"-console")
		{
			o.console = true;
		}
		else if (a == u"-no-self-update")
		{
			o.noSelfUpdate = true;
		}
		else if (StartsWith(a, u"-after-update="))
		{
			const std::u16string_view rest = a.substr(14);
			// Set even when the value is unusable; RunLauncher then leaves out its look at the
			// updating lock.
			o.afterUpdateGiven = true;
			o.afterUpdateResult = IsUsableReleaseName(rest) ? std::u16string(rest) : u"unreadable";
		}
		else if (StartsWith(a, u"-updated-from="))
		{
			const std::u16string_view rest = a.substr(14);
			o.updatedFromRelease = IsUsableReleaseName(rest) ? std::u16string(rest) : std::u16string();
		}
		else if (StartsWith(a, u"-parent="))
		{
			// For example, 4294967296 has ten digits and is read well, but is one above the 32-bit
			// limit, so the id becomes 0.
			uint64_t v = 0;
			// Ten digits can exceed 32 bits; such an id names no process.
			o.parentProcessId = ReadDecimal(a.substr(8), v) && v <= UINT32_MAX ? static_cast<uint32_t>(v) : 0;
		}
		else if (StartsWith(a, u"-name-handle="))
		{
			uint64_t v = 0;
			o.nameHandle = ReadDecimal(a.substr(13), v) ? v : 0;
		}
		else if (a == u"-apply-update")
		{
			o.applyUpdate = true;
			// The four values are taken unseen, even one that looks like a switch. With seven
			// arguments and the switch at index 2, 7 - 2 - 1 is 4: indexes 3 to 6 are taken and
			// the loop goes on at 7.
			if (arguments.size() - i - 1 >= 4)
			{
				for (int k = 0; k < 4; ++k)
				{
					o.applyUpdateValues[k] = arguments[i + 1 + static_cast<size_t>(k)];
				}
				i += 4;
			}
			else
			{
				i = arguments.size();
			}
		}
		else
		{
			o.unknown.emplace_back(a);
		}
	}
	return o;
}

std::u16string UnknownArgumentsLine(const LaunchOptions& options)
{
	std::u16string named;
	for (const std::u16string& a : options.unknown)
	{
		named += (named.empty() ? u"\"" : u", \"") + OneLine(a) + u"\"";
	}
	return FormatText(
	    u"VandrelLauncher does not take %s; it takes -console, -no-self-update, "
	    u"-after-update=<result>, -updated-from=<release>, -parent=<process id>, "
	    u"-name-handle=<descriptor> and -apply-update <installer> <sha256> <release> <install root>",
	    named);
}

void ParseCommandLine(int argc, const char* const* argv)
{
	std::vector<std::u16string> arguments;
	for (int i = 1; i < argc; ++i)
	{
		arguments.push_back(os::FromUtf8Replacing(argv[i]));
	}
	gOptions = ParseArguments(arguments);
}

const LaunchOptions& Options()
{
	return gOptions;
}

} // namespace vdl
