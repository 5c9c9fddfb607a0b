#pragma once

// The facts of a zone every client needs: the region it serves, the content
// version it serves and the ecosystem tick. The zone's game mode writes them;
// a change of content version is announced on both sides, so the interface can
// react in either role.

#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "GameFramework/GameStateBase.h"
#include "UObject/NameTypes.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelContentVersionChanged, int32, NewVersion);

// Game thread only.
class AVandrelGameState : public AGameStateBase
{
	DECLARE_VANDREL_CLASS(AVandrelGameState, AGameStateBase)

public:
	AVandrelGameState();

	FVandrelContentVersionChanged OnContentVersionChanged;

	FName GetRegionId() const { return RegionId; }
	int32 GetContentVersion() const { return ContentVersion; }
	int64 GetEcosystemTick() const { return EcosystemTick; }

	// Without authority the setters do nothing and write nothing.
	void SetRegionId(FName InRegionId);
	// A version equal to the one held changes nothing; a new one is logged and
	// broadcast.
	void SetContentVersion(int32 InContentVersion);
	void SetEcosystemTick(int64 InEcosystemTick);

protected:
	void OnRep_ContentVersion();

private:
	void AnnounceContentVersion();

	FName RegionId;
	int32 ContentVersion = 0;
	int64 EcosystemTick = 0;
};
