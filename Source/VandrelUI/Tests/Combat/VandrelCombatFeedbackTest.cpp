// Combat feedback in a standalone game with the shipped configuration and the
// shipped HUD: blows dealt through the engine's damage entry raise the pawns'
// own cues, and the feedback flashes, staggers, lays down, floats numbers the
// HUD paints and plays impacts. The previews' wolves wear the creatures'
// shipped rigged body; the wolves dealt blows by hand wear a test body of two
// material slots, so that every slot is seen to flash and come back.

#include "VandrelCombatFeedback.h"
#include "Audio/AudioDevice.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/DamageType.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Math/Quat.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Sound/SoundAttenuation.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundConcurrency.h"
#include "UnrealClient.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
const TCHAR* const CreatureBody = TEXT("/Game/Test/SKM_Creature.SKM_Creature");

// The 120 health matters to the tests: one blow of 120 kills, while the blows of 8, 12, 9 and 5 in
// the first test add up to 34 and leave the wolf alive.
FVandrelCreatureDefinition Wolf()
{
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	return Definition;
}

// A wolf at Location wearing the test body, alive or already dead as it
// enters play.
AVandrelCreature* SpawnWolf(UWorld* World, const FVector& Location, bool bDead = false)
{
	// Deferred, so that the body, the definition and a dead state are all set before the creature
	// enters play.
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Creature =
	    World->SpawnActor<AVandrelCreature>(Location, FRotator::ZeroRotator, Parameters);
	if (Creature == nullptr)
	{
		return nullptr;
	}
	Creature->GetMesh()->SetSkeletalMeshAsset(LoadObject<USkeletalMesh>(nullptr, CreatureBody));
	Creature->InitialiseFromDefinition(Wolf(), 7);
	if (bDead)
	{
		// Set before spawning finishes, so that the feedback meets a creature that is already dead
		// and not one that dies in front of it. The first must lie down at once, the second must
		// fall.
		Creature->SetState(EVandrelCreatureState::Dead);
	}
	Creature->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Creature;
}

int32 CountLines(const FVandrelHudTestGame& Game, const std::string& Prefix)
{
	int32 Count = 0;
	for (const std::string& Line : Game.UILines())
	{
		Count += Line.rfind(Prefix, 0) == 0 ? 1 : 0;
	}
	return Count;
}

std::string Dump(const FVandrelHudTestGame& Game)
{
	std::string All;
	for (const std::string& Line : Game.UILines())
	{
		All += Line + "\n";
	}
	return All;
}

// Frames of 1/60 s until the feedback clock has gone Seconds past Start.
void RunClockTo(FVandrelHudTestGame& Game, const UVandrelCombatFeedback& Feedback, double Until)
{
	// Until is a time on the feedback's clock, not a length, so callers add their offset to a time
	// they took earlier. The guard ends the loop if the clock stands still; the function then
	// returns without a word and the caller's own checks must tell.
	for (int32 Guard = 0; Feedback.GetClock() < Until && Guard < 10000; ++Guard)
	{
		Game.Frame();
	}
}

// How far over a mesh lies, in degrees about its parent's forward axis:
// +90 on its right, -90 on its left, whatever way it faces at rest (the
// creatures' body rests turned a quarter, yaw -90).
double Roll(const USceneComponent& Mesh)
{
	// The height of the body's up vector along the parent's Y is the sine of the roll, and turning
	// the body about the vertical does not change it for an upright mesh: an up vector of (0, 0.5,
	// 0.87) gives 30 degrees. The clamp keeps rounding just past 1 from turning asin into NaN.
	// Angles beyond 90 fold back, so the result stays within -90 to 90.
	const double Side = std::clamp(Mesh.GetRelativeRotation().Quaternion().GetUpVector().Y, -1.0, 1.0);
	return std::asin(Side) * 180.0 / 3.14159265358979323846;
}
} // namespace

// Takes one wolf through blow after blow and checks each channel in turn: log line, sound,
// material, mesh offset, number and painted pixels. The steps build on each other, since the
// numbers and the sound history of earlier blows are still there for the later counts.
TEST(VandrelCombatFeedback, AWeaponHitFlashesStaggersNumbersAndSoundsThenRestores)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	ASSERT_NE(Game.Pawn, nullptr);
	UVandrelCombatFeedback* Feedback = Game.GameInstance->GetSubsystem<UVandrelCombatFeedback>();
	ASSERT_NE(Feedback, nullptr);
	ASSERT_TRUE(Feedback->IsArmed());
	ASSERT_NE(Feedback->FlashMaterial, nullptr);
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	// With the shipped configuration no value may read as zero and no sound may fail to resolve,
	// so any warning here means the later checks rest on bad settings.
	EXPECT_EQ(Game.CountUILines("Warning: combat feedback:"), 0) << Dump(Game);

	const FVector Here = Game.Pawn->GetActorLocation();
	// Placed 400 cm along +X from the pawn, so that leaning away from the hitter shows as a
	// positive X offset and nothing else.
	AVandrelCreature* Wolf = SpawnWolf(Game.World, Here + FVector(400.0, 0.0, 0.0));
	ASSERT_NE(Wolf, nullptr);
	USkeletalMeshComponent* Mesh = Wolf->GetMesh();
	ASSERT_EQ(VandrelCombatFeedback::FindFeedbackMesh(Wolf), Mesh);
	ASSERT_EQ(Mesh->GetNumMaterials(), 2);
	// The slots' materials and the resting place are kept from before the blow; the later checks
	// compare pointers, so the very same materials must come back.
	UMaterialInterface* Own0 = Mesh->GetMaterial(0);
	UMaterialInterface* Own1 = Mesh->GetMaterial(1);
	const FVector Rest = Mesh->GetRelativeLocation();
	Game.Frame();

	// The local player's weapon blow of 8, through the engine's damage entry.
	const double BlowAt = Feedback->GetClock();
	// Naming the local controller and pawn as the source is what makes this blow count as dealt by
	// the player and so earn a number.
	UGameplayStatics::ApplyDamage(Wolf, 8.0f, Game.Controller, Game.Pawn, UDamageType::StaticClass());
	EXPECT_EQ(Game.CountUILines(("Log: combat feedback: kind=hit on creature " + Str(Wolf->GetName()) +
	                             " 'Mire Wolf' other=" + Str(Game.Pawn->GetName()) +
	                             " amount=8.0 -> flash, stagger, number 8 (dealt), sound weapon")),
	          1)
	    << Dump(Game);
	// A reference to the device's own history, read before any other sound is played, so the one
	// entry must be this blow's.
	const TArray<FActiveSound>& Played = FAudioDevice::Get(Game.World)->GetPlayHistory();
	ASSERT_EQ(Played.Num(), 1);
	// The order of ImpactSounds matters: this test finds the weapon impact at 0, the ability
	// impact at 1 and the taken impact at 2.
	EXPECT_EQ(Played[0].Sound.Get(), Feedback->ImpactSounds[0]);
	EXPECT_EQ(Played[0].Location, Wolf->GetActorLocation());
	EXPECT_EQ(Played[0].Attenuation.Get(), Feedback->ImpactAttenuation);
	EXPECT_EQ(Played[0].Concurrency.Get(), Feedback->ImpactConcurrency);
	EXPECT_FLOAT_EQ(Played[0].VolumeMultiplier, Feedback->ImpactVolume);
	// The attenuation and concurrency objects must carry the configured numbers; comparing with
	// the settings keeps the test valid when those are tuned.
	EXPECT_DOUBLE_EQ(Feedback->ImpactAttenuation->Attenuation.AttenuationShapeExtents.X,
	                 Feedback->ImpactInnerRadiusCentimetres);
	EXPECT_FLOAT_EQ(Feedback->ImpactAttenuation->Attenuation.FalloffDistance,
	                Feedback->ImpactFalloffCentimetres);
	EXPECT_EQ(Feedback->ImpactConcurrency->Concurrency.ResolutionRule,
	          EMaxConcurrentResolutionRule::StopOldest);

	// Every slot wears the flash, and the mesh leans away from the hitter (+X).
	Game.Frame();
	EXPECT_EQ(Mesh->GetMaterial(0), Feedback->FlashMaterial);
	EXPECT_EQ(Mesh->GetMaterial(1), Feedback->FlashMaterial);
	double Furthest = 0.0;
	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		const FVector Offset = Mesh->GetRelativeLocation() - Rest;
		// The push has no sideways part, because hitter and wolf share the same Y.
		EXPECT_NEAR(Offset.Y, 0.0, 1e-6);
		EXPECT_GE(Offset.X, 0.0);
		EXPECT_LE(Offset.X, Feedback->StaggerDistanceCentimetres + 0.01);
		Furthest = std::max(Furthest, Offset.X);
		EXPECT_NEAR(Wolf->GetActorLocation().X, Here.X + 400.0, 1e-6) << "the pawn itself is never pushed";
		// Checked on each frame past the flash's length, while the stagger may still be running:
		// the materials come back on their own time and do not wait for the mesh.
		if (Feedback->GetClock() - BlowAt >= Feedback->FlashSeconds)
		{
			EXPECT_EQ(Mesh->GetMaterial(0), Own0);
			EXPECT_EQ(Mesh->GetMaterial(1), Own1);
		}
		Game.Frame();
	}
	// Frames sample the lean at steps of 1/60 s and may miss its peak, so nine tenths of the
	// distance is enough.
	EXPECT_GT(Furthest, Feedback->StaggerDistanceCentimetres * 0.9);
	// The extra 0.02 s is a little more than one frame of 1/60 s, which leaves time for the frame
	// that puts the mesh back.
	RunClockTo(Game, *Feedback, BlowAt + Feedback->StaggerSeconds + 0.02);
	EXPECT_TRUE(Mesh->GetRelativeLocation().Equals(Rest, 0.01));
	EXPECT_EQ(Mesh->GetMaterial(0), Own0);

	// Two more blows: the numbers take the centre, right and left lanes.
	UGameplayStatics::ApplyDamage(Wolf, 12.0f, Game.Controller, Game.Pawn, UDamageType::StaticClass());
	UGameplayStatics::ApplyDamage(Wolf, 9.0f, Game.Controller, Game.Pawn, UDamageType::StaticClass());
	const TArray<FVandrelDamageNumber>& Numbers = Feedback->GetNumbers();
	// The first number must still be up when these two are born, or the lanes would not be told
	// apart.
	ASSERT_EQ(Numbers.Num(), 3);
	EXPECT_EQ(Str(Numbers[0].Text), "8");
	EXPECT_EQ(Str(Numbers[1].Text), "12");
	EXPECT_EQ(Str(Numbers[2].Text), "9");
	EXPECT_EQ(Numbers[0].Lane, 0);
	EXPECT_EQ(Numbers[1].Lane, 1);
	EXPECT_EQ(Numbers[2].Lane, -1);
	EXPECT_FALSE(Numbers[0].bTaken);
	// The HUD's list of draws follows the numbers when a frame runs, so it is read after one.
	Game.Frame();
	const TArray<FVandrelNumberDraw>& Draws = Hud->GetNumberDraws();
	ASSERT_EQ(Draws.Num(), 3);
	// These two were born with no frame between them and have risen equally. One sits a lane to
	// the right and the other a lane to the left, so they stand two lanes apart.
	EXPECT_NEAR(Draws[1].Point.X - Draws[2].Point.X, 2.0 * Feedback->NumberLaneUnits, 0.5);
	// Screen Y grows downwards, so the smaller value is the higher number.
	EXPECT_LT(Draws[0].Point.Y, Draws[1].Point.Y) << "the oldest number has risen furthest";
	const FColor Bone = Draws[2].Colour.ToFColorSRGB();
	EXPECT_EQ(Bone, FColor(232, 230, 225, 255));

	// The HUD paints each text centred on its point in the dealt ink.
	TArray<FColor> Pixels;
	int32 Width = 0;
	// The callback writes into Pixels and Width by reference, so it has to be removed before they
	// go out of scope.
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
	    [&](int32 InWidth, int32, const TArray<FColor>& Colors)
	    {
		    Width = InWidth;
		    Pixels = Colors;
	    });
	FScreenshotRequest::RequestScreenshot(true);
	Game.Frame();
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	// Width stays 0 unless the callback ran, so this also shows that a picture was taken before
	// its pixels are read.
	ASSERT_GT(Width, 0);
	// Counts pixels close to one colour in a box 33 rows high round Centre. The tolerance of 12
	// for each channel takes in slight blending at the edges of the glyphs. Pixels are stored row
	// by row, hence Y * Width + X, and the box must lie within the picture.
	const auto CountNear = [&](const FVector2D& Centre, double HalfWidth, const FColor& Want)
	{
		int32 Count = 0;
		for (int32 Y = static_cast<int32>(Centre.Y - 16); Y <= static_cast<int32>(Centre.Y + 16); ++Y)
		{
			for (int32 X = static_cast<int32>(Centre.X - HalfWidth);
			     X <= static_cast<int32>(Centre.X + HalfWidth); ++X)
			{
				const FColor Got = Pixels[Y * Width + X];
				Count += std::abs(Got.R - Want.R) <= 12 && std::abs(Got.G - Want.G) <= 12 &&
				                 std::abs(Got.B - Want.B) <= 12
				             ? 1
				             : 0;
			}
		}
		return Count;
	};
	for (const FVandrelNumberDraw& Draw : Hud->GetNumberDraws())
	{
		EXPECT_GT(CountNear(Draw.Point, 14, FColor(232, 230, 225)), 10) << Str(Draw.Text);
		// The box is a little wider than for the fill, since the outline reaches beyond the
		// glyphs.
		EXPECT_GT(CountNear(Draw.Point, 16, FColor(10, 14, 23)), 10)
		    << "the dark outline of " << Str(Draw.Text);
	}
	// A control: 60 units below the first number there is no such colour, so the counts above come
	// from the text and not from the background.
	EXPECT_EQ(CountNear(Hud->GetNumberDraws()[0].Point + FVector2D(0, 60), 14, FColor(232, 230, 225)), 0);

	// A blow the local player takes floats over it in the taken ink.
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
	// The wolf is the causer and there is no controller. The local player gets neither flash nor
	// stagger, and the number takes the other ink because the blow was taken.
	UGameplayStatics::ApplyDamage(Game.Pawn, 5.0f, nullptr, Wolf, UDamageType::StaticClass());
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: kind=hit on local player " +
	                            Str(Game.Pawn->GetName()) + " other=" + Str(Wolf->GetName()) +
	                            " amount=5.0 -> number 5 (taken), sound taken"),
	          1)
	    << Dump(Game);
	EXPECT_EQ(FAudioDevice::Get(Game.World)->GetPlayHistory().Last().Sound.Get(), Feedback->ImpactSounds[2]);
	Game.Frame();
	ASSERT_EQ(Hud->GetNumberDraws().Num(), 4);
	EXPECT_EQ(Str(Hud->GetNumberDraws()[3].Text), "5");
	EXPECT_EQ(Hud->GetNumberDraws()[3].Colour.ToFColorSRGB(), FColor(249, 115, 22, 255));

	// Somebody else's cast: flash, stagger and an ability impact, no number.
	AVandrelCharacter* Other =
	    Game.World->SpawnActor<AVandrelCharacter>(Here + FVector(400.0, 300.0, 0.0), FRotator::ZeroRotator);
	ASSERT_NE(Other, nullptr);
	ASSERT_FALSE(Other->IsLocallyControlled());
	// Set on the struck wolf just for this blow, which makes it count as an ability's hit; emptied
	// right after, so that later blows read as weapon hits again.
	Wolf->DamageAbilityId = TEXT("ab_ember_bolt");
	UGameplayStatics::ApplyDamage(Wolf, 5.0f, nullptr, Other, UDamageType::StaticClass());
	Wolf->DamageAbilityId.Empty();
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: kind=hit on creature " + Str(Wolf->GetName()) +
	                            " 'Mire Wolf' other=" + Str(Other->GetName()) +
	                            " amount=5.0 -> flash, stagger, sound ability"),
	          1)
	    << Dump(Game);
	// Still four: the local player neither dealt nor took this blow.
	EXPECT_EQ(Feedback->GetNumbers().Num(), 4);
	EXPECT_EQ(FAudioDevice::Get(Game.World)->GetPlayHistory().Last().Sound.Get(), Feedback->ImpactSounds[1]);
	Game.Frame();
	EXPECT_EQ(Mesh->GetMaterial(0), Feedback->FlashMaterial);
	// The stagger start has moved on from the first blow, so a new blow begins a new lean.
	EXPECT_GT(Feedback->FindFlashState(Wolf)->StaggerStart, BlowAt);

	// A full group of impacts stops its oldest voice for the newest.
	FAudioDevice::Get(Game.World)->StopAllSounds();
	// The loop runs to the cap inclusive, so it plays one impact more than the group holds, each 1
	// cm further along X to tell them apart. With a cap of 4 the five would stand at 0 to 4, the
	// one at 0 would be stopped, and 1 to 4 would be left.
	for (int32 Impact = 0; Impact <= Feedback->ImpactVoiceCap; ++Impact)
	{
		Feedback->PlayImpact(EVandrelImpactSound::Kill, Here + FVector(Impact, 0.0, 0.0), Wolf);
	}
	// Copied, since this is the state the next checks are about.
	const TArray<FActiveSound> Playing = FAudioDevice::Get(Game.World)->GetActiveSounds();
	ASSERT_EQ(Playing.Num(), Feedback->ImpactVoiceCap);
	EXPECT_EQ(Playing[0].Location, Here + FVector(1.0, 0.0, 0.0));
	EXPECT_EQ(Playing.Last().Location, Here + FVector(Feedback->ImpactVoiceCap, 0.0, 0.0));
	// The log names the one voice stopped, and only once the group was full.
	const std::string Stopped =
	    "Verbose: combat feedback: the impact group was full at " + std::to_string(Feedback->ImpactVoiceCap) +
	    " voice(s), so its oldest, the kill impact at " + Str(Here.ToString()) +
	    " begun 0.00 s before, stopped for the kill impact at " + Str(Wolf->GetName());
	EXPECT_EQ(Game.CountUILines(Stopped), 1) << Dump(Game);
	EXPECT_EQ(CountLines(Game, "Verbose: combat feedback: the impact group was full at "), 1) << Dump(Game);
	// The count reads full twice: once when the last free voice is taken, and again when the next
	// impact replaces the oldest.
	EXPECT_EQ(CountLines(Game, "Verbose: combat feedback: the kill impact plays at " + Str(Wolf->GetName()) +
	                               ", sphere 400 cm, fall-off 2400 cm, " +
	                               std::to_string(Feedback->ImpactVoiceCap) + " of " +
	                               std::to_string(Feedback->ImpactVoiceCap) + " voice(s)"),
	          2)
	    << "the voice that filled the group and the one after it";

	// The numbers go after their lifetime and nothing is left to draw.
	RunClockTo(Game, *Feedback, Feedback->GetClock() + Feedback->NumberLifetimeSeconds + 0.02);
	EXPECT_TRUE(Feedback->GetNumbers().IsEmpty());
	EXPECT_TRUE(Hud->GetNumberDraws().IsEmpty());
}

// Covers both ways a pawn can be down: seen to die, which plays the fall, and met already dead or
// empty, which lies it down at once. Creatures are read from their state and players from their
// health pool, and both must stand again when that changes back.
TEST(VandrelCombatFeedback, TheDeadFallToTheSideOfTheLastBlowAndStandWhenAlive)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	ASSERT_NE(Game.Pawn, nullptr);
	UVandrelCombatFeedback* Feedback = Game.GameInstance->GetSubsystem<UVandrelCombatFeedback>();
	ASSERT_NE(Feedback, nullptr);
	const FVector Here = Game.Pawn->GetActorLocation();

	// The pawn stands at the wolf's +Y: its killing blow pushes toward -Y.
	AVandrelCreature* Killed = SpawnWolf(Game.World, Here + FVector(0.0, -400.0, 0.0));
	// The wolves spawn facing +X, so their right is +Y. This one is pushed toward +Y and falls
	// right, and the one on the pawn's other side falls left.
	AVandrelCreature* Pushed = SpawnWolf(Game.World, Here + FVector(0.0, 400.0, 0.0));
	AVandrelCreature* Corpse = SpawnWolf(Game.World, Here + FVector(400.0, 0.0, 0.0), true);
	ASSERT_TRUE(Killed && Pushed && Corpse);
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: creature " + Str(Corpse->GetName()) +
	                            " 'Mire Wolf' arrived already down (replicated state) -> lying on its side"),
	          1)
	    << Dump(Game);
	Game.Frame();
	// A single frame has run, far less than the 0.60 s of a fall.
	EXPECT_NEAR(Roll(*Corpse->GetMesh()), 90.0, 0.01) << "lying on its right at once";

	const double BlowAt = Feedback->GetClock();
	// Takes the whole pool of 120 in one blow, so the cue that comes is "died" and not "hit"; its
	// line has a flash but no stagger.
	UGameplayStatics::ApplyDamage(Killed, 120.0f, Game.Controller, Game.Pawn, UDamageType::StaticClass());
	UGameplayStatics::ApplyDamage(Pushed, 120.0f, Game.Controller, Game.Pawn, UDamageType::StaticClass());
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: kind=died on creature " + Str(Killed->GetName()) +
	                            " 'Mire Wolf' other=" + Str(Game.Pawn->GetName()) +
	                            " amount=120.0 -> flash, number 120 (dealt), sound kill"),
	          1)
	    << Dump(Game);
	// The fall is begun from the creature's state on a frame, not from the cue, so its line is
	// looked for after one has run.
	Game.Frame();
	EXPECT_EQ(
	    Game.CountUILines("Log: combat feedback: creature " + Str(Killed->GetName()) +
	                      " 'Mire Wolf' is down (replicated state) -> it falls to its left side over 0.60 s"),
	    1)
	    << Dump(Game);
	EXPECT_EQ(Game.CountUILines(
	              "Log: combat feedback: creature " + Str(Pushed->GetName()) +
	              " 'Mire Wolf' is down (replicated state) -> it falls to its right side over 0.60 s"),
	          1);
	RunClockTo(Game, *Feedback, BlowAt + Feedback->DeathFallSeconds * 0.5);
	EXPECT_LT(Roll(*Killed->GetMesh()), -1.0);
	// The fall speeds up as it goes: a quarter of 90 degrees is 22.5 at half time, where a steady
	// turn would already be at 45. The bounds are wide enough for the frame on which the clock
	// passes the half.
	EXPECT_GT(Roll(*Killed->GetMesh()), -45.0) << "half the time is a quarter of the way";
	RunClockTo(Game, *Feedback, BlowAt + Feedback->DeathFallSeconds + 0.02);
	EXPECT_NEAR(Roll(*Killed->GetMesh()), -90.0, 0.01);
	EXPECT_NEAR(Roll(*Pushed->GetMesh()), 90.0, 0.01);
	EXPECT_EQ(Killed->GetActorRotation(), FRotator::ZeroRotator) << "only the mesh turns";

	// A creature that comes back stands at once; one that leaves is forgotten.
	Killed->SetState(EVandrelCreatureState::Alive);
	Game.Frame();
	EXPECT_NEAR(Roll(*Killed->GetMesh()), 0.0, 0.01);
	// Compared as a difference, because the other pawns have records of their own in the same
	// count.
	const int32 Records = Feedback->NumFlashStates();
	Pushed->Destroy();
	Game.Frame();
	EXPECT_EQ(Feedback->NumFlashStates(), Records - 1);

	// The local player: its pool empties, it falls over the fall's length, and
	// stands when the pool returns.
	USkeletalMeshComponent* Body = VandrelCombatFeedback::FindFeedbackMesh(Game.Pawn);
	ASSERT_NE(Body, nullptr) << "the player wears its rigged body";
	// Kept from before the fall; both the lying pose and the return to standing are measured
	// against it.
	const FRotator Standing = Body->GetRelativeRotation();
	Game.Pawn->SetStats({{FName(TEXT("health")), 100.0f}});
	// The feedback has to see the pawn with health once. Emptied before that, it would count as
	// arrived already down and would not fall.
	Game.Frame();
	// Revive with 0.0 leaves the pool empty, which puts the player down without a blow; 1.0
	// further on brings it back up.
	Game.Pawn->Revive(0.0);
	const double DownAt = Feedback->GetClock();
	Game.Frame();
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: player " + Str(Game.Pawn->GetName()) +
	                            " is down (replicated pool) -> falls to its right side over 0.60 s"),
	          1)
	    << Dump(Game);
	// One frame into the fall the body may have turned a little, but it must not have jumped to
	// lying.
	EXPECT_LT(std::fabs(FRotator::NormalizeAxis(Body->GetRelativeRotation().Roll - Standing.Roll)), 45.0);

	// A pawn first seen with an empty pool lies down at once.
	FActorSpawnParameters Deferred;
	// Deferred for the same reason as the dead wolf: the pool must be empty before the pawn enters
	// play.
	Deferred.bDeferConstruction = true;
	AVandrelCharacter* Late = Game.World->SpawnActor<AVandrelCharacter>(Here + FVector(-400.0, 0.0, 0.0),
	                                                                    FRotator::ZeroRotator, Deferred);
	ASSERT_NE(Late, nullptr);
	Late->SetStats({{FName(TEXT("health")), 100.0f}});
	Late->Revive(0.0);
	Late->FinishSpawning(FTransform(FRotator::ZeroRotator, Here + FVector(-400.0, 0.0, 0.0)));
	Game.Frame();
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: player " + Str(Late->GetName()) +
	                            " arrived already down (replicated pool) -> lying on its side"),
	          1)
	    << Dump(Game);
	const FVandrelFlashState* LateFall = Feedback->FindPlayerFall(Late);
	ASSERT_NE(LateFall, nullptr);
	EXPECT_TRUE(LateFall->bFallen);
	// Lying at once is kept as a fall whose start lies far enough back for it to be complete, so
	// the same formula serves for both cases.
	EXPECT_FLOAT_EQ(VandrelCombatFeedback::FallFraction(Feedback->GetClock() - LateFall->FallStart,
	                                                    Feedback->DeathFallSeconds),
	                1.0f);

	RunClockTo(Game, *Feedback, DownAt + Feedback->DeathFallSeconds + 0.02);
	// The lying pose is worked out from the standing one as a complete fall to the right, the side
	// that the log line named.
	const FRotator Lying = VandrelCombatFeedback::FallenRotation(Standing, 1.0f, 1.0f);
	EXPECT_TRUE(Body->GetRelativeRotation().Equals(Lying, 0.01));
	Game.Pawn->Revive(1.0);
	Game.Frame();
	EXPECT_EQ(Game.CountUILines("Log: combat feedback: player " + Str(Game.Pawn->GetName()) +
	                            " is up again (replicated pool) -> stands"),
	          1);
	EXPECT_TRUE(Body->GetRelativeRotation().Equals(Standing, 0.01));
}

// Takes the settings away and starts a second game instance, since the first has already read
// them. It must warn, stay quiet on a blow, and stop listening once shut down; last, a server must
// not get the subsystem at all.
TEST(VandrelCombatFeedback, WithoutItsSectionItWarnsOnceAndShowsNothingAndAServerHasNone)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	ASSERT_NE(Game.Pawn, nullptr);
	const TCHAR* const Section = TEXT("/Script/VandrelUI.VandrelCombatFeedback");
	// Walks the class's own config properties, so a setting added later is removed here too
	// without a change to the loop.
	for (FProperty* Property : UVandrelCombatFeedback::StaticClass()->GetConfigProperties())
	{
		GConfig->RemoveKey(Section, *Property->GetName(), TEXT("Game"));
	}
	// A game instance made now reads the configuration without the section.
	UWorld* World = Game.Driver.CreateWorld(NM_Standalone);
	UGameInstance* Bare = NewObject<UGameInstance>();
	// The world is given before Init, because Init creates the subsystems and they may look for
	// it.
	Bare->SetWorld(World);
	Bare->Init();
	UVandrelCombatFeedback* Feedback = Bare->GetSubsystem<UVandrelCombatFeedback>();
	ASSERT_NE(Feedback, nullptr);
	// All the zero values are named in one warning, in a fixed order, so a new setting that must
	// not be zero changes this text.
	EXPECT_EQ(
	    Game.CountUILines(
	        "Warning: combat feedback: FlashSeconds, StaggerSeconds, StaggerDistanceCentimetres, "
	        "DeathFallSeconds, NumberLifetimeSeconds, NumberRiseUnits, NumberLaneUnits, "
	        "NumberClearanceCentimetres, NumberFontSize, ImpactVolume, ImpactInnerRadiusCentimetres, "
	        "ImpactFalloffCentimetres, ImpactVoiceCap read as zero -- "
	        "[/Script/VandrelUI.VandrelCombatFeedback] in DefaultGame.ini did not arrive, and each of these "
	        "draws or plays nothing until it does"),
	    1)
	    << Dump(Game);
	EXPECT_EQ(CountLines(Game,
	                     "Warning: combat feedback: the weapon impact names '' and it does not resolve to a "
	                     "sound; that hit plays silent"),
	          1);
	EXPECT_EQ(CountLines(Game, "Warning: combat feedback: the kill impact names ''"), 1);
	// The cap itself has read as zero, and the group still lets one voice through.
	EXPECT_EQ(Feedback->ImpactConcurrency->Concurrency.MaxCount, 1) << "no cap counts as one voice";

	// A blow in that game: the record is made, but nothing flashes, moves,
	// floats or sounds.
	AVandrelCreature* Wolf = SpawnWolf(World, FVector(400.0, 0.0, 100.0));
	ASSERT_NE(Wolf, nullptr);
	UMaterialInterface* Own = Wolf->GetMesh()->GetMaterial(0);
	const FVector Rest = Wolf->GetMesh()->GetRelativeLocation();
	AVandrelCharacter* Hitter =
	    World->SpawnActor<AVandrelCharacter>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);
	// The hitter is not the local player, so no number would be due in any case; what the next
	// checks look at are material, place and sound.
	UGameplayStatics::ApplyDamage(Wolf, 8.0f, nullptr, Hitter, UDamageType::StaticClass());
	Game.Frame(3);
	EXPECT_EQ(Wolf->GetMesh()->GetMaterial(0), Own);
	EXPECT_TRUE(Wolf->GetMesh()->GetRelativeLocation().Equals(Rest, 0.01));
	EXPECT_TRUE(FAudioDevice::Get(World)->GetPlayHistory().IsEmpty());
	// Shut down, it hears no more cues and ticks no more (a listener left
	// behind would reach a destroyed object).
	Bare->Shutdown();
	// The wolf and its world outlive the instance, so its cues are still raised; nobody may be
	// left to answer them.
	UGameplayStatics::ApplyDamage(Wolf, 8.0f, nullptr, Hitter, UDamageType::StaticClass());
	Game.Frame(2);
	EXPECT_TRUE(FAudioDevice::Get(World)->GetPlayHistory().IsEmpty());

	// A dedicated server makes none.
	SetProcessFlavour(EProcessFlavour::DedicatedServer);
	// Asked of the class's default object, as the engine does before it makes a subsystem; the
	// instance below then checks the same answer through Init.
	EXPECT_FALSE(UVandrelCombatFeedback::StaticClass()
	                 ->GetDefaultObject<UVandrelCombatFeedback>()
	                 ->ShouldCreateSubsystem(Game.GameInstance));
	UGameInstance* Server = NewObject<UGameInstance>();
	Server->SetWorld(Game.Driver.CreateWorld(NM_DedicatedServer));
	Server->Init();
	EXPECT_EQ(Server->GetSubsystem<UVandrelCombatFeedback>(), nullptr);
	Server->Shutdown();
	// The flavour belongs to the whole process, so it is put back for the tests that follow.
	SetProcessFlavour(EProcessFlavour::Development);
}

namespace
{
// The command line for one test, then put back.
class FCommandLineFor
{
public:
	explicit FCommandLineFor(const TCHAR* Line) : Previous(FCommandLine::Get()) { FCommandLine::Set(Line); }
	// Runs after the game in the test has gone, since the tests declare this object first and
	// locals are destroyed in reverse order.
	~FCommandLineFor() { FCommandLine::Set(*Previous); }

private:
	FString Previous;
};
} // namespace

// Runs the death stage at 30 and at 144 frames a second and expects the same blow times, the same
// settled line and the same picture from both.
TEST(VandrelCombatPreview, DeathLandsItsBlowsOnTheirClockAtAnyFrameRateAndSettlesPausedAndDown)
{
	for (const float Delta : {1.0f / 30.0f, 1.0f / 144.0f})
	{
		SCOPED_TRACE(1.0f / Delta);
		FCommandLineFor Switch(TEXT("-VandrelCombatPreview=Death"));
		FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
		ASSERT_NE(Game.Pawn, nullptr);
		UVandrelCombatFeedback* Feedback = Game.GameInstance->GetSubsystem<UVandrelCombatFeedback>();
		ASSERT_NE(Feedback, nullptr);
		ASSERT_EQ(Str(Feedback->GetPreviewStage()), "Death");
		EXPECT_EQ(Game.CountUILines(
		              "Warning: combat feedback: -VandrelCombatPreview=Death is a capture switch and "
		              "not what a player would see; a mire wolf will stand in front of the camera and "
		              "be hit for real"),
		          1);
		std::vector<double> Blows;
		// The delegate is shared by all cue components, so the handler picks out the preview's
		// wolf itself. It is removed right after the loop, because it holds Blows by reference.
		const FDelegateHandle Listen = UVandrelActionCueComponent::OnCueReceived.AddLambda(
		    [&](AActor* Actor, const FVandrelActionCue& Cue)
		    {
			    // Swings are left out, so what is recorded are the cues of blows that landed, the
			    // killing one included.
			    if (Actor == Feedback->GetPreviewCreature() && Cue.Kind != EVandrelActionCueKind::Swing)
			    {
				    Blows.push_back(Feedback->GetClock() - Feedback->GetPreviewStageStart());
			    }
		    });
		// The guard is generous: 20000 frames are about 139 s even at 144 a second.
		for (int32 Guard = 0; !Feedback->IsPreviewFrozen() && Guard < 20000; ++Guard)
		{
			Game.Driver.StepFrames(1, Delta);
		}
		UVandrelActionCueComponent::OnCueReceived.Remove(Listen);
		ASSERT_TRUE(Feedback->IsPreviewFrozen()) << Dump(Game);
		ASSERT_EQ(Blows.size(), 3u) << Dump(Game);
		// At 30 frames a second 0.4 s is frame 12 exactly, but at 144 it would be frame 57.6. The
		// tight tolerance therefore asks that the clock read the blow's own time when the cue
		// comes, not the end of the frame it fell in.
		EXPECT_NEAR(Blows[0], 0.4, 1e-9);
		EXPECT_NEAR(Blows[1], 0.9, 1e-9);
		EXPECT_NEAR(Blows[2], 1.4, 1e-9);
		// The numbers fit together: the last blow comes at 1.4 s, and 0.65 s later the 0.60 s fall
		// is over. The blows at 0.9 and 1.4 s still have their numbers up, while the one from 0.4
		// s has gone.
		EXPECT_EQ(CountLines(
		              Game, "Log: combat feedback: combat preview settled -- stage=Death at 2.05 s, 2 "
		                    "number(s) up, flashing=no, down=yes (1.00 of the way over); the clock is frozen "
		                    "here for the photograph, and the world is paused, so no timer takes the body"),
		          1)
		    << Dump(Game);
		EXPECT_TRUE(Game.World->IsPaused());
		AVandrelCreature* Wolf = Feedback->GetPreviewCreature();
		ASSERT_NE(Wolf, nullptr);
		EXPECT_TRUE(Wolf->IsDead());
		EXPECT_EQ(Str(Wolf->GetDisplayName()), "Mire Wolf");
		EXPECT_EQ(Wolf->GetCreatureLevel(), 7);
		// It lies in its own rigged body, turned a quarter over about its forward axis.
		const USkeletalMeshComponent* Body = VandrelCombatFeedback::FindFeedbackMesh(Wolf);
		ASSERT_EQ(Body, Wolf->GetMesh());
		EXPECT_EQ(Body->GetSkeletalMeshAsset()->GetPathName(), FString(AVandrelCreature::RiggedBodyPath));
		// The side is left open by taking the absolute value; what counts is the full quarter
		// turn.
		EXPECT_NEAR(std::abs(Roll(*Body)), 90.0, 0.01);
		// The first number has gone; the killing one still stands whole in the picture.
		const FVandrelDamageNumber& Killing = Feedback->GetNumbers().Last();
		EXPECT_EQ(Str(Killing.Text), "100");
		EXPECT_FLOAT_EQ(VandrelCombatFeedback::NumberEnvelope(Feedback->GetClock() - Killing.Born,
		                                                      Feedback->NumberLifetimeSeconds)
		                    .Opacity,
		                1.0f);
		// Frozen: further frames move nothing.
		const double Frozen = Feedback->GetClock();
		Game.Driver.StepFrames(10, Delta);
		EXPECT_DOUBLE_EQ(Feedback->GetClock(), Frozen);
	}
}

// A misspelt stage must not stop the game: it logs one error that lists the stages, and the
// preview then stays off.
TEST(VandrelCombatPreview, AStageNoneHasIsOneErrorAndTheGameRunsOn)
{
	FCommandLineFor Switch(TEXT("-VandrelCombatPreview=fallen"));
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelCombatFeedback* Feedback = Game.GameInstance->GetSubsystem<UVandrelCombatFeedback>();
	ASSERT_NE(Feedback, nullptr);
	EXPECT_EQ(Game.CountUILines(
	              "Error: combat feedback: -VandrelCombatPreview=fallen names no stage. Try standing, "
	              "hit, numbers, death, down or wake."),
	          1)
	    << Dump(Game);
	EXPECT_TRUE(Feedback->GetPreviewStage().IsEmpty());
	const double Before = Feedback->GetClock();
	Game.Frame(400);
	// 400 frames of 1/60 s make about 6.7 s, so passing 6 shows that the clock was not frozen by a
	// preview.
	EXPECT_GT(Feedback->GetClock(), Before + 6.0);
	EXPECT_EQ(Feedback->GetPreviewCreature(), nullptr);
	EXPECT_FALSE(Game.World->IsPaused());
}

// Checks the settled line of four stages as a whole, because it sums up time, numbers, flash and
// fall in one text. The down stage is checked further, since there it is the player who falls and
// the wolf that stays up.
TEST(VandrelCombatPreview, EachStageSettlesWithWhatItsPictureShows)
{
	struct FCase
	{
		const TCHAR* Switch;
		const char* Settled;
		// For the down stage, the first line tells of the wolf, "down=no", and this one of the
		// player, "down=yes" with an empty pool of 120.
		const char* Player; // the biting stage's second line, or null
	};
	const FCase Cases[] = {
	    {TEXT("-VandrelCombatPreview=standing"),
	     "stage=standing at 0.50 s, 0 number(s) up, flashing=no, down=no (0.00 of the way over)", nullptr},
	    {TEXT("-VandrelCombatPreview=hit"),
	     "stage=hit at 0.46 s, 1 number(s) up, flashing=yes, down=no (0.00 of the way over)", nullptr},
	    {TEXT("-VandrelCombatPreview=numbers"),
	     "stage=numbers at 1.47 s, 3 number(s) up, flashing=yes, down=no (0.00 of the way over)", nullptr},
	    {TEXT("-VandrelCombatPreview=down"),
	     "stage=down at 2.30 s, 1 number(s) up, flashing=no, down=no (0.00 of the way over)",
	     "down=yes (1.00 of the way over), pool 0/120"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Str(FString(Case.Switch)));
		FCommandLineFor Switch(Case.Switch);
		FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
		ASSERT_NE(Game.Pawn, nullptr);
		// The HUD is opened before the preview runs, so that the stages are played with it up.
		UVandrelHudWidget* Hud = Game.OpenHud();
		ASSERT_NE(Hud, nullptr);
		UVandrelCombatFeedback* Feedback = Game.GameInstance->GetSubsystem<UVandrelCombatFeedback>();
		ASSERT_NE(Feedback, nullptr);
		for (int32 Guard = 0; !Feedback->IsPreviewFrozen() && Guard < 5000; ++Guard)
		{
			Game.Frame();
		}
		ASSERT_TRUE(Feedback->IsPreviewFrozen()) << Dump(Game);
		EXPECT_EQ(
		    CountLines(Game, std::string("Log: combat feedback: combat preview settled -- ") + Case.Settled +
		                         "; the clock is frozen here for the photograph, and the world is paused, so "
		                         "no timer takes the body"),
		    1)
		    << Dump(Game);
		// The other stages have no bite on the player, so the checks below would find nothing
		// there.
		if (Case.Player == nullptr)
		{
			continue;
		}
		EXPECT_EQ(
		    CountLines(Game, "Log: combat feedback: preview 'down' sized the local pawn " +
		                         Str(Game.Pawn->GetName()) +
		                         " to a stub pool of 120; the wolf will bite it through the engine's damage "
		                         "entry"),
		    1)
		    << Dump(Game);
		EXPECT_EQ(CountLines(Game, "Log: combat feedback: combat preview settled -- player=" +
		                               Str(Game.Pawn->GetName()) + " " + Case.Player),
		          1)
		    << Dump(Game);
		// The bites' numbers stand over the player, taken.
		ASSERT_EQ(Feedback->GetNumbers().Num(), 1);
		// Just the number of the 100 bite is left at 2.30 s; that the bite of 8 landed as well is
		// shown by its log line below.
		EXPECT_EQ(Str(Feedback->GetNumbers()[0].Text), "100");
		EXPECT_TRUE(Feedback->GetNumbers()[0].bTaken);
		EXPECT_EQ(CountLines(Game, "Log: combat feedback: kind=hit on local player " +
		                               Str(Game.Pawn->GetName()) +
		                               " other=" + Str(Feedback->GetPreviewCreature()->GetName()) +
		                               " amount=8.0 -> number 8 (taken), sound taken"),
		          1)
		    << Dump(Game);
	}
}
