#include "HttpTestFrame.h"

#include "Containers/Ticker.h"
#include "HttpModule.h"

#include <chrono>

namespace
{
constexpr float FrameSeconds = 0.016f;
}

bool FHttpTestFrame::TickUntil(const TFunction<bool()>& Done, double DeadlineSeconds)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(DeadlineSeconds);
	for (;;)
	{
		FTSTicker::GetCoreTicker().Tick(FrameSeconds);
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

void FHttpTestFrame::TickFrames(int32 Frames)
{
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.01);
		FTSTicker::GetCoreTicker().Tick(FrameSeconds);
	}
}
