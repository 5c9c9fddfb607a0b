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

// How a travel URL relates to the current one.
enum ETravelType : uint8
{
	// A new URL: nothing of the current one is kept.
	TRAVEL_Absolute,
	// Keeps the current host, port and options the new text does not give.
	TRAVEL_Partial,
	// Like partial; the new text is read relative to the current URL.
	TRAVEL_Relative,
	TRAVEL_MAX,
};

namespace EBrowseReturnVal
{
enum Type : uint8
{
	// The map is loaded.
	Success,
	// Nothing changed; the error text says why.
	Failure,
	// A join has started and completes in later frames.
	Pending,
};
} // namespace EBrowseReturnVal
