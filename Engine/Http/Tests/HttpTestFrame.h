#pragma once

#include "Containers/Ticker.h"
#include "HttpModule.h"
#include "LoopbackServiceFake.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Drives the frame the way the engine loop does: tick the core ticker, and
// between ticks wait for the HTTP transport thread to report something (the
// fake is another thread on a real socket). Answers whether Done came true
// before the deadline, which is generous because it only bounds a broken run.
inline bool TickUntil(const std::function<bool()>& Done, double DeadlineSeconds = 20.0)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(DeadlineSeconds);
	for (;;)
	{
		FTSTicker::GetCoreTicker().Tick(0.016f);
		if (Done())
		{
			return true;
		}
		if (std::chrono::steady_clock::now() > Deadline)
		{
			return false;
		}
		FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
	}
}

// Ticks a few more frames, giving the transport a moment each, so that a
// second (wrong) completion would have been delivered.
inline void TickSomeFrames(int Frames = 5)
{
	for (int Frame = 0; Frame < Frames; ++Frame)
	{
		FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.01);
		FTSTicker::GetCoreTicker().Tick(0.016f);
	}
}

inline FString ToFString(const std::string& Utf8)
{
	return FString(std::string_view(Utf8));
}

// What one request's completions looked like.
struct FCompletionLog
{
	int Calls = 0;
	bool bConnected = false;
	FHttpResponsePtr Response;
	std::thread::id Thread;

	void Bind(const FHttpRequestRef& Request)
	{
		Request->OnProcessRequestComplete().BindLambda(
		    [this](FHttpRequestPtr, FHttpResponsePtr InResponse, bool bConnectedSuccessfully)
		    {
			    ++Calls;
			    bConnected = bConnectedSuccessfully;
			    Response = InResponse;
			    Thread = std::this_thread::get_id();
		    });
	}
};
