/*
 * Sets up the module's process-wide hooks at startup and undoes the choke point, client lock and
 * log ring at shutdown. The log ring is owned here but also registered with GLog, so it has to be
 * unregistered before it is destroyed.
 */
#include "VandrelNetModule.h"

#include "Misc/OutputDeviceRedirector.h"
#include "Modules/ModuleManager.h"
#include "VandrelClientLock.h"
#include "VandrelLogRing.h"
#include "VandrelNetLog.h"
#include "VandrelTransportGuard.h"
#include "VandrelZoneChokePoint.h"

IMPLEMENT_MODULE(FVandrelNetModule, VandrelNet);

namespace
{
constexpr int32 LogRingCapacity = 65536;
}

FVandrelNetModule::FVandrelNetModule() = default;

FVandrelNetModule::~FVandrelNetModule() = default;

void FVandrelNetModule::StartupModule()
{
	VandrelServiceUrl::GuardTransportAtStartup();
	VandrelZoneAddress::BindChokePoint();
	VandrelClientLock::Apply();
	if (GLog == nullptr)
	{
		return;
	}
	if (LogRing)
	{
		// GLog keeps a bare pointer, and the assignment below destroys the old ring, so a repeated
		// startup has to unregister it first.
		GLog->RemoveOutputDevice(LogRing.get());
	}
	LogRing = std::make_unique<FVandrelLogRing>(LogRingCapacity);
	GLog->AddOutputDevice(LogRing.get());
	UE_LOG(
	    LogVandrelNet, Log,
	    TEXT("log ring: keeping the last %d bytes of this session's log for bug reports, redacted at write"),
	    LogRingCapacity);
}

void FVandrelNetModule::ShutdownModule()
{
	VandrelZoneAddress::UnbindChokePoint();
	VandrelClientLock::Release();
	if (LogRing)
	{
		if (GLog != nullptr)
		{
			GLog->RemoveOutputDevice(LogRing.get());
		}
		LogRing.reset();
	}
}

FString FVandrelNetModule::GetLogTail()
{
	const FVandrelNetModule* Module =
	    FModuleManager::GetModulePtr<FVandrelNetModule>(FName(TEXT("VandrelNet")));
	// Gives empty text when the module is not loaded or has no ring, as after a startup without
	// GLog.
	if (Module == nullptr || Module->LogRing == nullptr)
	{
		return FString();
	}
	return Module->LogRing->GetTail();
}
