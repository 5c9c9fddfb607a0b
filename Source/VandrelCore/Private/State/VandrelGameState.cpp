/*
 * Holds a zone's region id, content version and ecosystem tick as replicated state that only the
 * authority can set. A new content version is logged and broadcast through AnnounceContentVersion
 * on both sides: from the setter on the authority, and from OnRep_ContentVersion where the value
 * arrives by replication. Region and tick changes are stored without an announcement.
 */
#include "VandrelGameState.h"

#include "UObject/ClassBuilder.h"
#include "VandrelLog.h"

IMPLEMENT_VANDREL_CLASS(AVandrelGameState, VandrelCore)
{
	Class.Replicated(TEXT("RegionId"), &AVandrelGameState::RegionId)
	    .Replicated(TEXT("ContentVersion"), &AVandrelGameState::ContentVersion, COND_None,
	                TEXT("OnRep_ContentVersion"))
	    .Replicated(TEXT("EcosystemTick"), &AVandrelGameState::EcosystemTick)
	    .Function(TEXT("OnRep_ContentVersion"), &AVandrelGameState::OnRep_ContentVersion)
	    .Function(TEXT("GetRegionId"), &AVandrelGameState::GetRegionId)
	    .Function(TEXT("GetContentVersion"), &AVandrelGameState::GetContentVersion)
	    .Function(TEXT("GetEcosystemTick"), &AVandrelGameState::GetEcosystemTick);
}

AVandrelGameState::AVandrelGameState()
{
	// Considered for replication about once a second.
	SetNetUpdateFrequency(1.0f);
}

void AVandrelGameState::SetRegionId(FName InRegionId)
{
	if (GetLocalRole() == ROLE_Authority)
	{
		RegionId = InRegionId;
	}
}

void AVandrelGameState::SetContentVersion(int32 InContentVersion)
{
	// An unchanged version is dropped, so listeners on the authority hear only real changes.
	if (GetLocalRole() != ROLE_Authority || InContentVersion == ContentVersion)
	{
		return;
	}
	ContentVersion = InContentVersion;
	AnnounceContentVersion();
}

void AVandrelGameState::SetEcosystemTick(int64 InEcosystemTick)
{
	if (GetLocalRole() == ROLE_Authority)
	{
		EcosystemTick = InEcosystemTick;
	}
}

void AVandrelGameState::OnRep_ContentVersion()
{
	AnnounceContentVersion();
}

void AVandrelGameState::AnnounceContentVersion()
{
	UE_LOG(LogVandrel, Log, TEXT("zone %s now serving content version %d"), *RegionId.ToString(),
	       ContentVersion);
	OnContentVersionChanged.Broadcast(ContentVersion);
}
