#pragma once

// The network version this build joins with, and the check the engine asks
// whenever it compares the two ends of a connection. A client and a zone meet
// only when both carry the same release of the game. Game thread only; the
// cache and the refusal store are plain data without locks.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

namespace VandrelCore
{
// The key of the engine configuration that names this build's release.
inline constexpr const TCHAR* ProjectSettingsSection = TEXT("/Script/EngineSettings.GeneralProjectSettings");
inline constexpr const TCHAR* ProjectVersionKey = TEXT("ProjectVersion");

// ProjectVersion as the engine configuration holds it; empty when there is no
// configuration or no such key.
FString ReadConfiguredRelease();

// The version for the configured release text: 0x56000000 | a<<16 | b<<8 | c,
// logged with the build identity. A stamp that parses and differs from the
// configuration is warned about; the configuration decides. A text that does
// not parse, or a number above 255, falls back to EngineChecksum (asked only
// then) with an Error line.
uint32 NetworkVersionFromRelease(const FString& ConfiguredRelease, const TCHAR* BuildStamp,
                                 TFunctionRef<uint32()> EngineChecksum);

// The version computed from the configured release, with the build stamp
// compiled into the program and, for a configuration without a usable
// release, the engine's own checksum (asked with the override not allowed).
// Logs as NetworkVersionFromRelease does.
uint32 ReadProjectVersion();

// This build's network version: ReadProjectVersion on the first call, the
// module's cached number afterwards, so its lines are written once per module
// lifetime. The engine's local-version override is bound to it.
uint32 GetLocalNetworkVersion();

// Forgets the cached number, so that the next query reads the configuration
// (and logs) afresh. The module's shut-down calls it.
void ForgetLocalNetworkVersion();

// This end's version and the other end's, in that order. Compatible when both
// name the same release, or neither names one and the numbers are equal;
// otherwise the refusal sentence is stored and logged and the answer is false.
// The log line ("refusing a connection: <sentence>", an Error) is written for
// the first refusal; those in the second of the core ticker after it are
// counted and written as one line when it ends ("<n> more connections refused
// in the last second: <latest sentence>"), and so on while they keep coming.
bool CheckNetworkCompatibility(uint32 LocalVersion, uint32 RemoteVersion);

// Stores the sentence as the last refusal, replacing any earlier one.
void RememberNetworkRefusal(const FString& Sentence);

// The last refusal, moved out: a second take returns empty text.
FString TakeNetworkRefusal();
} // namespace VandrelCore
