#pragma once

#include <cstdint>

// The operating system's error number of the calling thread's last failed OS
// layer call, kept like a Windows last-error value: every function of the OS
// layer that fails sets it, and callers quote it in their failure texts.
namespace vdl::os
{

// The last error set on this thread; 0 when none was set.
uint32_t LastError();

// Sets this thread's last error. The OS layer calls it with errno values.
void SetLastError(uint32_t code);

// The word that names where error numbers come from in failure texts
// ("... failed, Linux error 2").
const char16_t* SystemName();

} // namespace vdl::os
