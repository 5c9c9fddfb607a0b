#include "Containers/Ticker.h"

#include "Async/Async.h"
#include "Misc/OutputDeviceRedirector.h"

#include <algorithm>

struct FTSTicker::FElement
{
	std::atomic<FTSTicker*> Owner{nullptr};
	FTickerDelegate Delegate;
	double FireTime = 0.0;
	double Delay = 0.0;
	bool bRemoved = false;
	bool bRunning = false;
};

FTSTicker::FTSTicker() = default;

FTSTicker::~FTSTicker()
{
	std::lock_guard Lock(Mutex);
	for (const std::shared_ptr<FElement>& Element : Elements)
	{
		Element->bRemoved = true;
		Element->Owner = nullptr;
	}
	Elements.clear();
}

FTSTicker& FTSTicker::GetCoreTicker()
{
	// Never destroyed: background threads and static objects may still remove
	// their tickers while the process exits.
	static FTSTicker* Core = []
	{
		FTSTicker* Ticker = new FTSTicker();
		Ticker->bIsCoreTicker = true;
		return Ticker;
	}();
	return *Core;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& Delegate, float Delay)
{
	auto Element = std::make_shared<FElement>();
	Element->Owner = this;
	Element->Delegate = Delegate;
	Element->Delay = Delay > 0.0f ? Delay : 0.0;
	std::lock_guard Lock(Mutex);
	Element->FireTime = CurrentTime + Element->Delay;
	Elements.push_back(Element);
	return FDelegateHandle(Element);
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const TCHAR* /*Name*/, float Delay,
                                                TFunction<bool(float)> Function)
{
	return AddTicker(FTickerDelegate::CreateLambda(std::move(Function)), Delay);
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
	std::shared_ptr<FElement> Element = Handle.Element.lock();
	if (!Element)
	{
		return;
	}
	FTSTicker* Owner = Element->Owner.load();
	if (Owner)
	{
		Owner->Remove(Element);
	}
}

void FTSTicker::Remove(const std::shared_ptr<FElement>& Element)
{
	std::lock_guard Lock(Mutex);
	if (Element->bRemoved)
	{
		return;
	}
	Element->bRemoved = true;
	// A running entry is dropped from the list after its call; its delegate is
	// kept alive until then.
	if (!Element->bRunning)
	{
		Elements.erase(std::remove(Elements.begin(), Elements.end(), Element), Elements.end());
	}
}

void FTSTicker::Tick(float DeltaTime)
{
	if (bIsCoreTicker)
	{
		FGameThreadTaskQueue::Get().RunPending();
		GLog->FlushThreadedLogs();
	}

	// The due entries go into a list this thread keeps from frame to frame, so
	// that a frame allocates nothing for it; a Tick from inside a callback finds
	// it taken and makes its own.
	thread_local std::vector<std::shared_ptr<FElement>> DueScratch;
	std::vector<std::shared_ptr<FElement>> Due;
	Due.swap(DueScratch);
	{
		std::lock_guard Lock(Mutex);
		CurrentTime += DeltaTime > 0.0f ? DeltaTime : 0.0f;
		for (const std::shared_ptr<FElement>& Element : Elements)
		{
			if (!Element->bRemoved && !Element->bRunning && Element->FireTime <= CurrentTime)
			{
				Due.push_back(Element);
			}
		}
	}

	for (const std::shared_ptr<FElement>& Element : Due)
	{
		{
			std::lock_guard Lock(Mutex);
			if (Element->bRemoved || Element->bRunning)
			{
				continue;
			}
			Element->bRunning = true;
		}
		const bool bKeep = Element->Delegate.Execute(DeltaTime);
		std::lock_guard Lock(Mutex);
		Element->bRunning = false;
		if (!bKeep)
		{
			Element->bRemoved = true;
		}
		if (Element->bRemoved)
		{
			Elements.erase(std::remove(Elements.begin(), Elements.end(), Element), Elements.end());
		}
		else
		{
			Element->FireTime = CurrentTime + Element->Delay;
		}
	}
	// Back for the next frame, empty (an entry removed must not live on in it).
	Due.clear();
	DueScratch.swap(Due);
}

int32 FTSTicker::Num() const
{
	std::lock_guard Lock(Mutex);
	return static_cast<int32>(Elements.size());
}
