/*
 * Holds one optional process-wide hook that can make an operation fail with a chosen errno. The
 * atomic flag lets calls without a hook skip the lock.
 */
#include "os/OsFaults.h"

#include "os/OsError.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace vdl::os
{
namespace
{
std::mutex gHookLock;
std::shared_ptr<const FaultHook> gHook;
std::atomic<bool> gHookSet{false};
} // namespace

void SetFaultHook(FaultHook hook)
{
	std::lock_guard<std::mutex> lock(gHookLock);
	if (hook)
	{
		gHook = std::make_shared<const FaultHook>(std::move(hook));
		gHookSet.store(true);
	}
	else
	{
		gHook.reset();
		gHookSet.store(false);
	}
}

int AskFaultHook(FaultOp op, std::u16string_view path)
{
	if (!gHookSet.load())
	{
		return 0;
	}
	// The copy keeps the hook alive and lets it run outside the lock, so several threads can be in
	// it at once.
	std::shared_ptr<const FaultHook> hook;
	{
		std::lock_guard<std::mutex> lock(gHookLock);
		hook = gHook;
	}
	if (!hook)
	{
		return 0;
	}
	const int code = (*hook)(op, path);
	if (code != 0)
	{
		SetLastError(static_cast<uint32_t>(code));
	}
	return code;
}

} // namespace vdl::os
