#pragma once

#include "Containers/UnrealString.h"

// The TLS settings every https request is sent with, read from the engine ini:
//   [/Script/Engine.NetworkSettings] n.VerifyPeer          (default true)
//   [SSL] OverrideCertificateBundlePath                     (default empty)
//   [SSL] DebuggingCertificatePath                          (default empty)
//   [SSL] bValidateRootCertificates                         (default true)
// Peer verification checks the server's chain against the roots and its name
// against the URL's host. An override bundle replaces the system's roots; a
// debugging certificate is trusted in addition to them; switching off either
// verification or root validation accepts any server. The game's transport
// guard reads the same settings through ReadFromConfig and refuses a weakened
// transport in a released client.
struct FHttpTransportSettings
{
	bool bVerifyPeer = true;
	FString OverrideCertificateBundlePath;
	FString DebuggingCertificatePath;
	bool bValidateRootCertificates = true;

	// The settings from GEngineIni; absent keys keep the defaults.
	static FHttpTransportSettings ReadFromConfig();
};
