#pragma once

// The neighbouring regions of a zone's region, where a calmed creature may walk
// off to, as ecosystem-service answers a neighbours read.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelRegionEdge
{
	// Lower case.
	FName Region;
	float Permeability = 0.0f;

	VANDREL_RECORD(FVandrelRegionEdge, Region, Permeability);
};

struct FVandrelRegionNeighbours
{
	bool bRead = false;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	TArray<FVandrelRegionEdge> Edges;
	// Why nothing was read; empty when bRead.
	FString Sentence;

	VANDREL_RECORD(FVandrelRegionNeighbours, bRead, HttpStatus, Edges, Sentence);
};
