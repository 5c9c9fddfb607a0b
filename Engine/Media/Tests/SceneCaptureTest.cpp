// A face view as the creator's stage makes one: a render target made at run
// time, a scene capture attached to the stage that fills it every frame while
// active, and a painter that draws its own picture into the target.

#include "Components/SceneCaptureComponent2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "MediaTestAssets.h"
#include "TextureResource.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
struct FSceneCaptureTest : testing::Test
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	AMediaTestFigure* Stage = World->SpawnActor<AMediaTestFigure>(FVector(100, 0, 0), FRotator(0, 0, 0));

	UTextureRenderTarget2D* MakeTarget(int32 Width, int32 Height)
	{
		UTextureRenderTarget2D* Target =
		    NewObject<UTextureRenderTarget2D>(Stage, FName(TEXT("CreatorFaceViewTarget")));
		Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
		Target->InitAutoFormat(Width, Height);
		Target->UpdateResourceImmediate(true);
		return Target;
	}
	USceneCaptureComponent2D* MakeCapture(UTextureRenderTarget2D* Target)
	{
		USceneCaptureComponent2D* Capture =
		    NewObject<USceneCaptureComponent2D>(Stage, FName(TEXT("FaceView")));
		Capture->AttachToComponent(Stage->Root, FAttachmentTransformRules::KeepRelativeTransform);
		Capture->CaptureSource = SCS_FinalColorLDR;
		Capture->bCaptureEveryFrame = true;
		Capture->bCaptureOnMovement = false;
		Capture->RegisterComponent();
		Capture->TextureTarget = Target;
		Capture->FOVAngle = 20.0f;
		Capture->Activate();
		return Capture;
	}
	// A picture a painter drew: every pixel its own.
	static TArray<FColor> Drawing(int32 Width, int32 Height)
	{
		TArray<FColor> Pixels;
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				Pixels.Add(FColor(static_cast<uint8>(X), static_cast<uint8>(Y), 128, 255));
			}
		}
		return Pixels;
	}
	static bool IsFilledWith(const UTextureRenderTarget2D* Target, const FColor& Color)
	{
		TArray<FColor> Pixels;
		if (!Target->GameThread_GetRenderTargetResource()->ReadPixels(Pixels) || Pixels.IsEmpty())
		{
			return false;
		}
		return !Pixels.ContainsByPredicate([&](const FColor& Pixel) { return !(Pixel == Color); });
	}
};
} // namespace

TEST_F(FSceneCaptureTest, ATargetIsMadeAtItsSizeAndClearedToItsColour)
{
	UTextureRenderTarget2D* Target = MakeTarget(436, 550);
	EXPECT_EQ(Target->GetName(), TEXT("CreatorFaceViewTarget"));
	EXPECT_EQ(Target->GetOuter(), Stage);
	EXPECT_EQ(Target->SizeX, 436);
	EXPECT_EQ(Target->SizeY, 550);
	EXPECT_FLOAT_EQ(Target->GetSurfaceWidth(), 436.0f);
	FTextureRenderTargetResource* Picture = Target->GameThread_GetRenderTargetResource();
	ASSERT_NE(Picture, nullptr);
	EXPECT_EQ(Picture->GetSizeXY(), FIntPoint(436, 550));
	EXPECT_TRUE(IsFilledWith(Target, FColor(0, 0, 0, 255))) << "opaque black";

	// A painter's picture is kept as drawn; one of the wrong size is refused.
	const uint64 Before = Picture->GetRevision();
	EXPECT_FALSE(Picture->WritePixels(Drawing(10, 10)));
	EXPECT_EQ(Picture->GetRevision(), Before);
	ASSERT_TRUE(Picture->WritePixels(Drawing(436, 550)));
	EXPECT_GT(Picture->GetRevision(), Before);
	TArray<FColor> Read;
	ASSERT_TRUE(Picture->ReadPixels(Read));
	EXPECT_EQ(Read, Drawing(436, 550));

	// A new size starts afresh; without a clear, a same-size update keeps the picture.
	Target->UpdateResourceImmediate(false);
	ASSERT_TRUE(Picture->ReadPixels(Read));
	EXPECT_EQ(Read, Drawing(436, 550));
	Target->InitAutoFormat(64, 32);
	EXPECT_EQ(Picture->GetSizeXY(), FIntPoint(64, 32));
	EXPECT_TRUE(IsFilledWith(Target, FColor(0, 0, 0, 255)));

	// The engine's clear colour until one is set; no size, no picture.
	UTextureRenderTarget2D* Plain = NewObject<UTextureRenderTarget2D>(Stage);
	EXPECT_EQ(Plain->GameThread_GetRenderTargetResource(), nullptr);
	Plain->InitAutoFormat(4, 4);
	EXPECT_TRUE(IsFilledWith(Plain, FColor(0, 255, 0, 255)));
}

TEST_F(FSceneCaptureTest, AnActiveCaptureFillsItsTargetEveryFrame)
{
	UTextureRenderTarget2D* Target = MakeTarget(436, 550);
	USceneCaptureComponent2D* Capture = MakeCapture(Target);
	Capture->SetRelativeLocationAndRotation(FVector(30, 40, 150), FRotator(0, 233, 0));
	EXPECT_EQ(Capture->GetName(), TEXT("FaceView"));
	EXPECT_EQ(Capture->GetAttachParent(), Stage->Root);
	EXPECT_EQ(Capture->GetComponentLocation(), FVector(130, 40, 150));
	EXPECT_TRUE(Capture->IsActive());
	FTextureRenderTargetResource* Picture = Target->GameThread_GetRenderTargetResource();

	Target->ClearColor = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
	Driver.StepFrames(1);
	EXPECT_TRUE(IsFilledWith(Target, FColor(255, 0, 0, 255))) << "the capture's plain fill";
	const uint64 AfterOne = Picture->GetRevision();
	Driver.StepFrames(3);
	EXPECT_EQ(Picture->GetRevision(), AfterOne + 3) << "once in every frame";

	// Stopped, it leaves what is drawn; captured by hand, it fills once.
	Capture->Deactivate();
	ASSERT_TRUE(Picture->WritePixels(Drawing(436, 550)));
	Driver.StepFrames(2);
	TArray<FColor> Read;
	Picture->ReadPixels(Read);
	EXPECT_EQ(Read, Drawing(436, 550));
	Capture->CaptureScene();
	EXPECT_TRUE(IsFilledWith(Target, FColor(255, 0, 0, 255)));

	// Active but not every frame: only by hand.
	Capture->bCaptureEveryFrame = false;
	Capture->Activate();
	ASSERT_TRUE(Picture->WritePixels(Drawing(436, 550)));
	Driver.StepFrames(2);
	Picture->ReadPixels(Read);
	EXPECT_EQ(Read, Drawing(436, 550));

	// A new target is filmed from the next frame; none is nothing.
	UTextureRenderTarget2D* Smaller = MakeTarget(100, 50);
	Smaller->ClearColor = FLinearColor(0.0f, 0.0f, 1.0f, 1.0f);
	Capture->TextureTarget = Smaller;
	Capture->bCaptureEveryFrame = true;
	Driver.StepFrames(1);
	EXPECT_TRUE(IsFilledWith(Smaller, FColor(0, 0, 255, 255)));
	Capture->TextureTarget = nullptr;
	Driver.StepFrames(1);
	Capture->CaptureScene();
}

TEST_F(FSceneCaptureTest, AWorldThatDrawsNothingNeverCaptures)
{
	UWorld* Zone = Driver.CreateWorld(NM_DedicatedServer);
	Stage = Zone->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
	UTextureRenderTarget2D* Target = MakeTarget(8, 8);
	MakeCapture(Target);
	Target->ClearColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	Driver.StepFrames(2);
	EXPECT_TRUE(IsFilledWith(Target, FColor(0, 0, 0, 255))) << "still the clear of its making";
}
