// The second process of the dress report's test: it dresses a figure from the
// fixture content as the test does in its own process and prints what the
// figure wears, each line after "worn: " (log lines may come between).
//
//   EngineMediaDressPeer [--warm-up]
// With --warm-up it first loads other assets and makes other figures, so its
// tables differ from the test's.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/World.h"
#include "MediaDressReport.h"
#include "MediaTestAssets.h"
#include "VandrelTestDriver.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
	const bool bWarmUp = argc > 1 && std::strcmp(argv[1], "--warm-up") == 0;
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), MediaDress::FixtureContentDir());
	int Result = 0;
	{
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld(NM_Client);
		if (bWarmUp)
		{
			MediaDress::WarmUpProcess(*World);
			Driver.StepFrames(7);
		}
		AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
		FString Error;
		if (MediaDress::DressFigure(*Figure, Error))
		{
			Driver.StepFrames(30);
			TArray<FString> Lines;
			MediaDress::DescribeWornBody(*Figure).ParseIntoArrayLines(Lines);
			for (const FString& Line : Lines)
			{
				std::printf("worn: %s\n", TCHAR_TO_UTF8(*Line));
			}
		}
		else
		{
			std::printf("error: %s\n", TCHAR_TO_UTF8(*Error));
			Result = 1;
		}
		std::fflush(stdout);
	}
	return Result;
}
