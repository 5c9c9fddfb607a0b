/*
 * Copies four TLS values from the engine ini over the struct's defaults, one lookup per key.
 */
#include "HttpTransportSettings.h"

#include "Misc/ConfigCacheIni.h"

FHttpTransportSettings FHttpTransportSettings::ReadFromConfig()
{
	FHttpTransportSettings Settings;
	// Without a config cache the defaults stand, and they keep both peer and root verification on.
	if (!GConfig)
	{
		return Settings;
	}
	GConfig->GetBool(TEXT("/Script/Engine.NetworkSettings"), TEXT("n.VerifyPeer"), Settings.bVerifyPeer,
	                 GEngineIni);
	GConfig->GetString(TEXT("SSL"), TEXT("OverrideCertificateBundlePath"),
	                   Settings.OverrideCertificateBundlePath, GEngineIni);
	GConfig->GetString(TEXT("SSL"), TEXT("DebuggingCertificatePath"), Settings.DebuggingCertificatePath,
	                   GEngineIni);
	GConfig->GetBool(TEXT("SSL"), TEXT("bValidateRootCertificates"), Settings.bValidateRootCertificates,
	                 GEngineIni);
	return Settings;
}
