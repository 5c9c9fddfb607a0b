#pragma once

#include "CoreTypes.h"

#include <mutex>

// A recursive mutex, as the engine's critical section may be re-entered by the
// thread that holds it.
class FCriticalSection
{
public:
	FCriticalSection() = default;
	// The engine's constructor takes a spin count; it has no meaning here.
	explicit FCriticalSection(uint32 /*SpinCount*/) {}
	FCriticalSection(const FCriticalSection&) = delete;
	FCriticalSection& operator=(const FCriticalSection&) = delete;

	void Lock() { Mutex.lock(); }
	bool TryLock() { return Mutex.try_lock(); }
	void Unlock() { Mutex.unlock(); }

private:
	std::recursive_mutex Mutex;
};
