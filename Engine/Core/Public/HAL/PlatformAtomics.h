#pragma once

#include "CoreTypes.h"

#include <atomic>

// Sequentially consistent operations on plain integers shared between threads.
// Each returns the value the variable held before the operation.
// REQUIRES: the variable is naturally aligned.
struct FPlatformAtomics
{
	template <typename T> static T InterlockedAdd(volatile T* Value, T Amount)
	{
		return std::atomic_ref<T>(*const_cast<T*>(Value)).fetch_add(Amount);
	}
	template <typename T> static T InterlockedIncrement(volatile T* Value)
	{
		return std::atomic_ref<T>(*const_cast<T*>(Value)).fetch_add(1) + 1;
	}
	template <typename T> static T InterlockedDecrement(volatile T* Value)
	{
		return std::atomic_ref<T>(*const_cast<T*>(Value)).fetch_sub(1) - 1;
	}
	template <typename T> static T InterlockedExchange(volatile T* Value, T Exchange)
	{
		return std::atomic_ref<T>(*const_cast<T*>(Value)).exchange(Exchange);
	}
	// Returns the previous value; the exchange happened when it equals Comparand.
	template <typename T> static T InterlockedCompareExchange(volatile T* Dest, T Exchange, T Comparand)
	{
		std::atomic_ref<T>(*const_cast<T*>(Dest)).compare_exchange_strong(Comparand, Exchange);
		return Comparand;
	}
	template <typename T> static T AtomicRead(volatile const T* Src)
	{
		return std::atomic_ref<T>(*const_cast<T*>(Src)).load();
	}
	template <typename T> static void AtomicStore(volatile T* Dest, T Value)
	{
		std::atomic_ref<T>(*const_cast<T*>(Dest)).store(Value);
	}
};
