/*
 * Checks the order in which a thread drives its runnable, and that a failed Init ends it early.
 * The fake runnable logs its calls under a mutex, because the test reads the log while the worker
 * may still be adding to it. Two atomic flags steer the run: one tells the test that Run has
 * begun, the other lets Run return.
 */
#include "HAL/RunnableThread.h"
#include "HAL/Runnable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Runs until stopped, recording the order of its calls.
class FRecordingRunnable : public FRunnable
{
public:
	explicit FRecordingRunnable(bool bInInitSucceeds) : bInitSucceeds(bInInitSucceeds) {}

	bool Init() override
	{
		Record("Init");
		return bInitSucceeds;
	}
	uint32 Run() override
	{
		Record("Run");
		// Set after the log entry, so whoever wakes on this flag also finds "Run" recorded.
		bRunning.store(true);
		bRunning.notify_all();
		while (!bStop.load())
		{
			bStop.wait(false);
		}
		return 0;
	}
	void Stop() override
	{
		Record("Stop");
		// The store must precede the notify, or Run could wake, still see false and sleep again.
		bStop.store(true);
		bStop.notify_all();
	}
	void Exit() override { Record("Exit"); }

	std::vector<std::string> Calls()
	{
		std::lock_guard Lock(Mutex);
		return Events;
	}

	std::atomic<bool> bRunning{false};

private:
	void Record(const char* Call)
	{
		std::lock_guard Lock(Mutex);
		Events.push_back(Call);
	}
	bool bInitSucceeds;
	std::atomic<bool> bStop{false};
	std::mutex Mutex;
	std::vector<std::string> Events;
};
} // namespace

TEST(RunnableThread, CallsInitRunStopExitInOrder)
{
	FRecordingRunnable Runnable(true);
	std::unique_ptr<FRunnableThread> Thread(
	    FRunnableThread::Create(&Runnable, TEXT("VandrelBeacon"), 0, TPri_BelowNormal));
	ASSERT_NE(Thread, nullptr);
	EXPECT_NE(Thread->GetThreadID(), 0u);
	ASSERT_FALSE(Runnable.Calls().empty()) << "Create returns once Init has run";
	EXPECT_EQ(Runnable.Calls().front(), "Init");
	// Without this wait, Kill could come first and "Stop" be logged before "Run".
	Runnable.bRunning.wait(false);
	EXPECT_FALSE(Thread->IsFinished());
	Thread->Kill(true);
	EXPECT_TRUE(Thread->IsFinished());
	EXPECT_EQ(Runnable.Calls(), (std::vector<std::string>{"Init", "Run", "Stop", "Exit"}));
}

TEST(RunnableThread, AFailedInitSkipsRunAndExit)
{
	FRecordingRunnable Runnable(false);
	std::unique_ptr<FRunnableThread> Thread(FRunnableThread::Create(&Runnable, TEXT("NoRun")));
	ASSERT_NE(Thread, nullptr);
	Thread->WaitForCompletion();
	EXPECT_TRUE(Thread->IsFinished());
	EXPECT_EQ(Runnable.Calls(), (std::vector<std::string>{"Init"}));
	EXPECT_EQ(FRunnableThread::Create(nullptr, TEXT("none")), nullptr);
}
