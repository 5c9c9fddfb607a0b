/*
 * Keeps one error number per thread, so threads cannot overwrite each other's failures.
 */
#include "os/OsError.h"

namespace vdl::os
{
namespace
{
thread_local uint32_t tLastError = 0;
}

uint32_t LastError()
{
	return tLastError;
}

void SetLastError(uint32_t code)
{
	tLastError = code;
}

const char16_t* SystemName()
{
	return u"Linux";
}

} // namespace vdl::os
