/*
 * Produces the 32-bit version that two network peers compare before they talk. By default it is a
 * CRC of the protocol identity text and the comparison is plain equality, but one bound delegate
 * can replace the number and another the comparison. Computed numbers are kept in file-level
 * variables until InvalidateNetworkChecksum clears their flags.
 */
#include "Misc/NetworkVersion.h"

#include "Misc/Crc.h"

FGetLocalNetworkVersionOverride FNetworkVersion::GetLocalNetworkVersionOverride;
FIsNetworkCompatibleOverride FNetworkVersion::IsNetworkCompatibleOverride;

namespace
{
// The wire protocol's own revision: raise it when a message changes shape.
constexpr const char EngineProtocolIdentity[] = "Vandrel engine net protocol 2";

// Separate flags mark the numbers as filled, because zero is a possible checksum and cannot stand
// for "not computed".
bool GHasCachedOverride = false;
uint32 GCachedOverride = 0;
bool GHasCachedEngine = false;
uint32 GCachedEngine = 0;
} // namespace

uint32 FNetworkVersion::GetEngineNetworkProtocolChecksum()
{
	// The - 1 leaves the terminating null out of the checksum.
	return FCrc::MemCrc32(EngineProtocolIdentity, sizeof(EngineProtocolIdentity) - 1);
}

uint32 FNetworkVersion::GetLocalNetworkVersion(bool bAllowOverrideDelegate)
{
	// The override has its own cache, so a caller passing false still gets the engine's number. A
	// delegate bound in place of another goes unasked until the cache is invalidated.
	if (bAllowOverrideDelegate && GetLocalNetworkVersionOverride.IsBound())
	{
		if (!GHasCachedOverride)
		{
			GCachedOverride = GetLocalNetworkVersionOverride.Execute();
			GHasCachedOverride = true;
		}
		return GCachedOverride;
	}
	if (!GHasCachedEngine)
	{
		GCachedEngine = GetEngineNetworkProtocolChecksum();
		GHasCachedEngine = true;
	}
	return GCachedEngine;
}

bool FNetworkVersion::IsNetworkCompatible(uint32 LocalNetworkVersion, uint32 RemoteNetworkVersion)
{
	if (IsNetworkCompatibleOverride.IsBound())
	{
		return IsNetworkCompatibleOverride.Execute(LocalNetworkVersion, RemoteNetworkVersion);
	}
	return LocalNetworkVersion == RemoteNetworkVersion;
}

void FNetworkVersion::InvalidateNetworkChecksum()
{
	GHasCachedOverride = false;
	GHasCachedEngine = false;
}
