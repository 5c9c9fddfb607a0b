/*
 * Starts HTTP requests on the transport driver and brings their results back to the game thread.
 * StartRequest holds the request in Active and submits its transfer; Tick, registered with the
 * core ticker, collects finished transfers, finishes the matching requests and then reports
 * progress on the rest. Certificate settings are merged into one cached PEM text whenever they
 * change. ApplyTransport copies that text and the loopback routes into a transfer, so later
 * changes don't reach transfers already set up.
 */
#include "HttpManager.h"

#include "CurlHttpRequest.h"
#include "CurlMultiDriver.h"
#include "HttpLog.h"

#include <curl/curl.h>

#include <fstream>
#include <sstream>

DEFINE_LOG_CATEGORY(LogHttp);

namespace
{
bool ReadTextFile(const std::string& Path, std::string& Out)
{
	std::ifstream File(Path, std::ios::binary);
	if (!File)
	{
		return false;
	}
	std::ostringstream Text;
	Text << File.rdbuf();
	Out = Text.str();
	return true;
}

// The bundle libcurl verifies against when given nothing else.
std::string ReadDefaultRoots()
{
	const curl_version_info_data* Info = curl_version_info(CURLVERSION_NOW);
	std::string Roots;
	if (Info && Info->cainfo && ReadTextFile(Info->cainfo, Roots))
	{
		return Roots;
	}
	ReadTextFile("/etc/ssl/certs/ca-certificates.crt", Roots);
	return Roots;
}
} // namespace

FHttpManager::FHttpManager() : Driver(std::make_unique<FCurlMultiDriver>())
{
	// The ticker holds a raw pointer to this object, which is why the destructor must remove the
	// handle.
	TickHandle =
	    FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FHttpManager::Tick), 0.0f);
}

FHttpManager::~FHttpManager()
{
	FTSTicker::RemoveTicker(TickHandle);
}

void FHttpManager::SetURLRequestFilter(const FURLRequestFilter& Filter)
{
	RequestFilter = Filter;
}

int32 FHttpManager::GetNumRequestsOnTheWire() const
{
	return Active.Num();
}

void FHttpManager::SetTransportSettings(const FHttpTransportSettings& Settings)
{
	TransportSettings = Settings;
	RebuildTrustedRoots();
}

void FHttpManager::AddLoopbackRouteForTests(const FString& Host, int32 Port, int32 LoopbackPort)
{
	// The entry redirects only the connection; libcurl still uses the original host for the Host
	// header and the certificate check.
	LoopbackRoutes.Add(FString::Printf(TEXT("%s:%d:127.0.0.1:%d"), *Host, Port, LoopbackPort));
}

void FHttpManager::AddTrustedRootForTests(const std::string& RootPem)
{
	TestRootsPem += RootPem;
	// Keeps the next certificate's BEGIN line from landing on the end of this one.
	if (!TestRootsPem.empty() && TestRootsPem.back() != '\n')
	{
		TestRootsPem += '\n';
	}
	RebuildTrustedRoots();
}

void FHttpManager::ClearTestTransport()
{
	LoopbackRoutes.Empty();
	TestRootsPem.clear();
	RebuildTrustedRoots();
}

void FHttpManager::RebuildTrustedRoots()
{
	TrustedRootsPem.clear();
	std::string Base;
	bool bReplaced = false;
	if (!TransportSettings.OverrideCertificateBundlePath.IsEmpty())
	{
		if (ReadTextFile(TransportSettings.OverrideCertificateBundlePath.ToUtf8(), Base))
		{
			bReplaced = true;
		}
		else
		{
			UE_LOG(
			    LogHttp, Error,
			    TEXT("http: the certificate bundle %s named by [SSL] OverrideCertificateBundlePath cannot be "
			         "read; the system's roots are used."),
			    *TransportSettings.OverrideCertificateBundlePath);
		}
	}
	std::string Extra = TestRootsPem;
	if (!TransportSettings.DebuggingCertificatePath.IsEmpty())
	{
		std::string Debugging;
		if (ReadTextFile(TransportSettings.DebuggingCertificatePath.ToUtf8(), Debugging))
		{
			Extra += Debugging + "\n";
		}
		else
		{
			UE_LOG(LogHttp, Error,
			       TEXT("http: the certificate %s named by [SSL] DebuggingCertificatePath cannot be read; it "
			            "is not "
			            "trusted."),
			       *TransportSettings.DebuggingCertificatePath);
		}
	}
	if (!bReplaced && Extra.empty())
	{
		// libcurl's own default bundle.
		return;
	}
	if (!bReplaced)
	{
		// PEM text given to libcurl replaces its default bundle instead of adding to it, so the
		// default roots must be put in along with the extra ones.
		Base = ReadDefaultRoots();
	}
	if (!Base.empty() && Base.back() != '\n')
	{
		Base += '\n';
	}
	TrustedRootsPem = Base + Extra;
}

void FHttpManager::ApplyTransport(FCurlTransfer& Transfer) const
{
	Transfer.Setup.bVerifyPeer = TransportSettings.bVerifyPeer && TransportSettings.bValidateRootCertificates;
	Transfer.Setup.TrustedRootsPem = TrustedRootsPem;
	for (const FString& Route : LoopbackRoutes)
	{
		Transfer.Setup.ConnectTo.push_back(Route.ToUtf8());
	}
}

bool FHttpManager::StartRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request,
                                const std::shared_ptr<FCurlTransfer>& Transfer)
{
	// This strong reference keeps the request alive until Tick removes it, even when the caller
	// lets go. CancelTransfer doesn't remove it, so a cancelled request is still counted until its
	// transfer comes back.
	Active.Add(Request);
	Driver->Submit(Transfer);
	return true;
}

void FHttpManager::CancelTransfer(const std::shared_ptr<FCurlTransfer>& Transfer)
{
	if (Transfer)
	{
		Driver->Cancel(Transfer);
	}
}

void FHttpManager::WaitForTransportActivity(double MaxSeconds)
{
	// Rounds down to whole milliseconds: 0.25 becomes 250, while 0.0005 becomes 0 and doesn't
	// wait. Finished transfers still need a Tick to be collected.
	Driver->WaitForActivity(std::chrono::milliseconds(static_cast<int64>(MaxSeconds * 1000.0)));
}

bool FHttpManager::Tick(float DeltaSeconds)
{
	for (const std::shared_ptr<FCurlTransfer>& Finished : Driver->TakeFinished())
	{
		for (int32 Index = 0; Index < Active.Num(); ++Index)
		{
			if (Active[Index]->OwnsTransfer(Finished))
			{
				// Off the list before the completion runs, so that the count a
				// completion reads no longer includes its own request.
				const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> Request = Active[Index];
				// The local Request keeps the object alive after it leaves the array. A completion
				// may start requests and change Active, so Index must not be used once Finish has
				// run.
				Active.RemoveAt(Index);
				Request->Finish(*Finished);
				break;
			}
		}
	}
	// A copy: a progress callback may start or cancel requests.
	const TArray<TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>> Processing = Active;
	for (const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request : Processing)
	{
		// A request cancelled by an earlier callback in this loop is still in the copy and is
		// called as well.
		Request->ReportProgress();
	}
	return true;
}
