#pragma once

#include "CoreTypes.h"

// How a world takes part in a network game. A standalone world and a listen
// server both host a local player; a dedicated server has none; a client
// follows a server.
enum ENetMode : uint8
{
	NM_Standalone,
	NM_DedicatedServer,
	NM_ListenServer,
	NM_Client,
	NM_MAX,
};

// Groups of one frame's ticks, run in this order. Prerequisites order ticks
// within a group.
enum ETickingGroup : uint8
{
	TG_PrePhysics,
	TG_DuringPhysics,
	TG_PostPhysics,
	TG_PostUpdateWork,
	TG_MAX,
};

// What kind of tick a world runs; a paused world runs a pause tick.
enum ELevelTick : uint8
{
	LEVELTICK_TimeOnly,
	LEVELTICK_ViewportsOnly,
	LEVELTICK_All,
	LEVELTICK_PauseTick,
};
