/*
 * Plays sounds and spawns particle effects through the gameplay statics and the Niagara library,
 * then steps the driver's time and checks what is still playing, finished, pooled or destroyed.
 * The fixture supplies a client world, a figure to attach to and a one-second sound. Sound tests
 * read the audio device's active sounds and play history; effect tests watch component state,
 * finish counters and weak pointers. Times add up across the steps of a test, so the order of
 * steps matters.
 */
#include "Audio/AudioDevice.h"
#include "Engine/DataAsset.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "MediaTestAssets.h"
#include "Niagara/NiagaraFunctionLibrary.h"
#include "Niagara/NiagaraSystem.h"
#include "Sound/SoundAttenuation.h"
#include "Sound/SoundConcurrency.h"
#include "Sound/SoundWave.h"
#include "UObject/SoftObjectPath.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

namespace
{
struct FSoundAndEffectsTest : testing::Test
{
	// Members initialise in declaration order: the world needs the driver and the figure needs the
	// world, so keep this order.
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	AMediaTestFigure* Figure = World->SpawnActor<AMediaTestFigure>(FVector(10, 20, 30), FRotator(0, 0, 0));
	USoundWave* Thud = MakeAsset<USoundWave>(TEXT("/Game/Test/S_Thud"));

	FSoundAndEffectsTest() { Thud->Duration = 1.0f; }

	FAudioDevice& Audio() const { return *FAudioDevice::Get(World); }
};
} // namespace

TEST_F(FSoundAndEffectsTest, APlayedSoundIsKeptWithItsParametersForItsDuration)
{
	USoundAttenuation* Falloff = NewObject<USoundAttenuation>();
	Falloff->Attenuation.AttenuationShapeExtents = FVector(200, 0, 0);
	Falloff->Attenuation.FalloffDistance = 1500.0f;
	UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(1, 2, 3), FRotator::ZeroRotator, 0.8f, 1.0f,
	                                      0.0f, Falloff, nullptr, nullptr, nullptr);
	TArray<FActiveSound> Playing = Audio().GetActiveSounds();
	ASSERT_EQ(Playing.Num(), 1);
	EXPECT_EQ(Playing[0].Sound.Get(), Thud);
	EXPECT_EQ(Playing[0].Location, FVector(1, 2, 3));
	EXPECT_FLOAT_EQ(Playing[0].VolumeMultiplier, 0.8f);
	EXPECT_EQ(Playing[0].Attenuation.Get(), Falloff);

	// Twice the pitch is half the time; a start time skips into the sound.
	UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(0, 0, 0), FRotator::ZeroRotator, 1.0f, 2.0f);
	UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(0, 0, 0), FRotator::ZeroRotator, 1.0f, 1.0f,
	                                      0.25f);
	// The three voices last 1.0, 1.0 / 2 = 0.5 and 1.0 - 0.25 = 0.75 seconds. At 0.6 only the
	// double-pitch one has ended.
	Driver.StepSeconds(0.6);
	EXPECT_EQ(Audio().GetActiveSounds().Num(), 2);
	// At 0.8 the voice that started 0.25 in has ended too, and the volume of 0.8 identifies the
	// survivor as the first.
	Driver.StepSeconds(0.2);
	ASSERT_EQ(Audio().GetActiveSounds().Num(), 1);
	EXPECT_FLOAT_EQ(Audio().GetActiveSounds()[0].VolumeMultiplier, 0.8f);
	// At 1.1 the first voice has passed its full second. The history still holds three, because it
	// records plays and not what is active.
	Driver.StepSeconds(0.3);
	EXPECT_EQ(Audio().GetActiveSounds().Num(), 0);
	EXPECT_EQ(Audio().GetPlayHistory().Num(), 3) << "fire and forget: each play is recorded once";

	// Nothing plays without a sound or a context.
	UGameplayStatics::PlaySoundAtLocation(Figure, nullptr, FVector(0, 0, 0));
	UGameplayStatics::PlaySoundAtLocation(nullptr, Thud, FVector(0, 0, 0));
	EXPECT_EQ(Audio().GetPlayHistory().Num(), 3);
}

TEST_F(FSoundAndEffectsTest, AFullConcurrencyGroupStopsItsOldestVoiceOrRefusesTheNewOne)
{
	USoundConcurrency* Impacts = NewObject<USoundConcurrency>();
	Impacts->Concurrency.MaxCount = 2;
	Impacts->Concurrency.ResolutionRule = EMaxConcurrentResolutionRule::StopOldest;
	for (float Volume : {0.1f, 0.2f, 0.3f})
	{
		UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(0, 0, 0), FRotator::ZeroRotator, Volume,
		                                      1.0f, 0.0f, nullptr, Impacts);
		// A frame between plays gives the voices different start times, so the oldest is well
		// defined.
		Driver.StepFrames(1);
	}
	TArray<FActiveSound> Playing = Audio().GetActiveSounds();
	ASSERT_EQ(Playing.Num(), 2);
	// The third play exceeded the cap of 2 and stopped 0.1. The list runs from oldest to newest.
	EXPECT_FLOAT_EQ(Playing[0].VolumeMultiplier, 0.2f);
	EXPECT_FLOAT_EQ(Playing[1].VolumeMultiplier, 0.3f);

	// A cap of 0 still lets one voice play; a group that prevents new sounds keeps its voice.
	USoundConcurrency* Single = NewObject<USoundConcurrency>();
	Single->Concurrency.MaxCount = 0;
	Single->Concurrency.ResolutionRule = EMaxConcurrentResolutionRule::PreventNew;
	UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(0, 0, 0), FRotator::ZeroRotator, 0.5f, 1.0f,
	                                      0.0f, nullptr, Single);
	// Refused: 0.5 already holds the one place, and this rule keeps it instead of making room.
	UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(0, 0, 0), FRotator::ZeroRotator, 0.6f, 1.0f,
	                                      0.0f, nullptr, Single);
	Playing = Audio().GetActiveSounds();
	// Two voices from the first group plus 0.5 make three; the groups count separately, so neither
	// limits the other.
	ASSERT_EQ(Playing.Num(), 3);
	EXPECT_FLOAT_EQ(Playing[2].VolumeMultiplier, 0.5f);

	// Limited per owner, each owner has its own voices.
	Single->Concurrency.bLimitToOwner = true;
	// The figure is passed as owner here, while 0.5 was played without one. That voice therefore
	// does not count against the figure's limit and a fourth one starts.
	UGameplayStatics::PlaySoundAtLocation(Figure, Thud, FVector(0, 0, 0), FRotator::ZeroRotator, 0.7f, 1.0f,
	                                      0.0f, nullptr, Single, Figure);
	EXPECT_EQ(Audio().GetActiveSounds().Num(), 4);
}

TEST_F(FSoundAndEffectsTest, AWorldThatDrawsNothingPlaysAndSpawnsNothing)
{
	// A second world is needed, as the fixture's own is a client. It still has an audio device, so
	// the empty history can be read from it.
	UWorld* Zone = Driver.CreateWorld(NM_DedicatedServer);
	AMediaTestFigure* Remote = Zone->SpawnActor<AMediaTestFigure>(FVector(0, 0, 0), FRotator(0, 0, 0));
	UGameplayStatics::PlaySoundAtLocation(Remote, Thud, FVector(0, 0, 0));
	EXPECT_EQ(FAudioDevice::Get(Zone)->GetPlayHistory().Num(), 0);
	UNiagaraSystem* Burst = MakeAsset<UNiagaraSystem>(TEXT("/Game/Test/NS_Burst"));
	EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAttached(
	              Burst, Remote->GetRootComponent(), NAME_None, FVector::ZeroVector, FRotator::ZeroRotator,
	              FVector(1, 1, 1), EAttachLocation::SnapToTarget, true, ENCPoolMethod::None),
	          nullptr);
}

TEST_F(FSoundAndEffectsTest, AnAttachedEffectRunsItsCourseAndDestroysItself)
{
	UNiagaraSystem* Burst = MakeAsset<UNiagaraSystem>(TEXT("/Game/Test/NS_Burst"));
	// Emission lasts 1.0 second and the last particles up to 0.5 more, so the effect completes at
	// about 1.5.
	Burst->Duration = 1.0f;
	Burst->ParticleLifetime = 0.5f;
	USceneComponent* Root = Figure->GetRootComponent();
	EXPECT_EQ(UNiagaraFunctionLibrary::SpawnSystemAttached(
	              nullptr, Root, NAME_None, FVector::ZeroVector, FRotator::ZeroRotator, FVector(1, 1, 1),
	              EAttachLocation::SnapToTarget, true, ENCPoolMethod::None),
	          nullptr);

	UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(
	    Burst, Root, NAME_None, FVector::ZeroVector, FRotator::ZeroRotator, FVector(2, 2, 2),
	    EAttachLocation::SnapToTarget, true, ENCPoolMethod::None);
	ASSERT_NE(Effect, nullptr);
	// The effect is spawned with auto-destroy, so the raw pointer goes stale once it finishes. The
	// weak pointer can still be asked afterwards.
	const TWeakObjectPtr<UNiagaraComponent> Watched(Effect);
	int32 Finished = 0;
	Effect->OnSystemFinished.AddLambda([&](UNiagaraComponent*) { ++Finished; });
	EXPECT_EQ(Effect->GetOwner(), Figure);
	EXPECT_EQ(Effect->GetAttachParent(), Root);
	EXPECT_EQ(Effect->GetComponentLocation(), FVector(10, 20, 30));
	EXPECT_EQ(Effect->GetComponentScale(), FVector(2, 2, 2));
	EXPECT_EQ(Effect->GetAsset(), Burst);
	EXPECT_TRUE(Effect->IsActive());
	EXPECT_FALSE(Effect->IsCollisionEnabled());

	// 1.2 lies between the end of emission at 1.0 and the end of the last particles at 1.5.
	Driver.StepSeconds(1.2);
	ASSERT_TRUE(Watched.IsValid());
	EXPECT_FALSE(Effect->IsActive()) << "it stopped emitting after its duration";
	EXPECT_FALSE(Effect->IsComplete()) << "its particles still live";
	EXPECT_EQ(Finished, 0);
	// At 1.7 the particles are gone: the finish event has fired once and the component is
	// destroyed. Use only the weak pointer and the counter from here on.
	Driver.StepSeconds(0.5);
	EXPECT_EQ(Finished, 1);
	EXPECT_FALSE(Watched.IsValid());
}

TEST_F(FSoundAndEffectsTest, ADeactivatedEffectFinishesItsParticlesFirst)
{
	UNiagaraSystem* Linger = MakeAsset<UNiagaraSystem>(TEXT("/Game/Test/NS_Linger"));
	// Duration is left unset, so the emission goes on until Deactivate ends it.
	Linger->ParticleLifetime = 0.5f;
	UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(
	    Linger, Figure->Mesh, NAME_None, FVector(0, 0, 50), FRotator::ZeroRotator, FVector(1, 1, 1),
	    EAttachLocation::SnapToTarget, false, ENCPoolMethod::None);
	ASSERT_NE(Effect, nullptr);
	int32 Finished = 0;
	Effect->OnSystemFinished.AddLambda([&](UNiagaraComponent*) { ++Finished; });
	Driver.StepSeconds(5.0);
	EXPECT_TRUE(Effect->IsActive()) << "an effect without a duration emits until deactivated";
	EXPECT_EQ(Effect->GetComponentLocation(), FVector(10, 20, 80));

	Effect->Deactivate();
	// 0.3 is within the 0.5 second particle lifetime, so nothing has finished yet; the next step
	// reaches 0.6 and passes it.
	Driver.StepSeconds(0.3);
	EXPECT_EQ(Finished, 0);
	Driver.StepSeconds(0.3);
	EXPECT_EQ(Finished, 1);
	EXPECT_TRUE(Effect->IsComplete());
	EXPECT_FALSE(Effect->IsBeingDestroyed()) << "without auto-destroy or a pool it stays";

	// Activated again it runs from the start; stopped at once it completes at once.
	Effect->Activate(true);
	EXPECT_TRUE(Effect->IsActive());
	// No step is needed before the checks: the finish event fires inside this call, raising the
	// counter from 1 to 2.
	Effect->DeactivateImmediate();
	EXPECT_EQ(Finished, 2);
	EXPECT_TRUE(Effect->IsComplete());
}

TEST_F(FSoundAndEffectsTest, PooledEffectsAreTakenAgainAndUnpooledOnesAreNot)
{
	UNiagaraSystem* CastSystem = MakeAsset<UNiagaraSystem>(TEXT("/Game/Test/NS_PoolCast"));
	CastSystem->Duration = 0.5f;
	UNiagaraSystem* Impact = MakeAsset<UNiagaraSystem>(TEXT("/Game/Test/NS_PoolImpact"));
	Impact->Duration = 0.25f;
	AMediaTestFigure* Other = World->SpawnActor<AMediaTestFigure>(FVector(500, 0, 0), FRotator(0, 0, 0));
	// Auto-destroy is on for each spawn, pooled or not, so the pool method alone decides between
	// going back and being destroyed.
	const auto Spawn = [&](UNiagaraSystem* System, AMediaTestFigure* On, ENCPoolMethod Pool, float Scale)
	{
		return UNiagaraFunctionLibrary::SpawnSystemAttached(
		    System, On->GetRootComponent(), NAME_None, FVector::ZeroVector, FRotator::ZeroRotator,
		    FVector(Scale), EAttachLocation::SnapToTarget, true, Pool);
	};

	UNiagaraComponent* First = Spawn(CastSystem, Figure, ENCPoolMethod::AutoRelease, 1.0f);
	ASSERT_NE(First, nullptr);
	int32 FirstFinished = 0;
	First->OnSystemFinished.AddLambda([&](UNiagaraComponent*) { ++FirstFinished; });
	// First has not been stepped yet and still plays, so this spawn cannot reuse it.
	UNiagaraComponent* WhileBusy = Spawn(CastSystem, Figure, ENCPoolMethod::AutoRelease, 1.0f);
	EXPECT_NE(WhileBusy, First) << "a component that plays is not in the pool";
	Driver.StepSeconds(0.6);
	EXPECT_EQ(FirstFinished, 1);
	const TWeakObjectPtr<UNiagaraComponent> WatchFirst(First);
	ASSERT_TRUE(WatchFirst.IsValid()) << "handed back to the pool, not destroyed";
	EXPECT_TRUE(First->IsFreeInPool());
	EXPECT_TRUE(First->IsComplete());
	EXPECT_TRUE(WhileBusy->IsFreeInPool());

	// The next pooled spawn of that system on that actor takes one back, afresh.
	UNiagaraComponent* Again = Spawn(CastSystem, Figure, ENCPoolMethod::AutoRelease, 3.0f);
	// Both are free and either may be taken; the test does not fix which.
	EXPECT_TRUE(Again == First || Again == WhileBusy);
	EXPECT_TRUE(Again->IsActive());
	EXPECT_EQ(Again->GetPoolingMethod(), ENCPoolMethod::AutoRelease);
	EXPECT_EQ(Again->GetComponentScale(), FVector(3, 3, 3));
	EXPECT_FLOAT_EQ(Again->GetAge(), 0.0f);
	EXPECT_FALSE(Again->OnSystemFinished.IsBound()) << "the last user's bindings are gone";

	// Another system, another actor, or an unpooled spawn makes a new one.
	UNiagaraComponent* OtherSystem = Spawn(Impact, Figure, ENCPoolMethod::AutoRelease, 1.0f);
	UNiagaraComponent* OtherActor = Spawn(CastSystem, Other, ENCPoolMethod::AutoRelease, 1.0f);
	// One cast component is still free on this figure, yet a spawn with None must not take it.
	UNiagaraComponent* Unpooled = Spawn(CastSystem, Figure, ENCPoolMethod::None, 1.0f);
	for (UNiagaraComponent* Made : {OtherSystem, OtherActor, Unpooled})
	{
		EXPECT_NE(Made, First);
		EXPECT_NE(Made, WhileBusy);
	}
	EXPECT_EQ(OtherActor->GetOwner(), Other);
	const TWeakObjectPtr<UNiagaraComponent> WatchUnpooled(Unpooled);
	Driver.StepSeconds(0.6);
	EXPECT_FALSE(WatchUnpooled.IsValid()) << "an unpooled one with auto-destroy goes";
	EXPECT_TRUE(OtherSystem->IsFreeInPool());

	// A manual pool method goes back only when released.
	UNiagaraComponent* Manual = Spawn(Impact, Other, ENCPoolMethod::ManualRelease, 1.0f);
	ASSERT_NE(Manual, nullptr);
	// 0.3 passes the impact's 0.25 seconds. The component is complete but stays with its user
	// until released.
	Driver.StepSeconds(0.3);
	EXPECT_TRUE(Manual->IsComplete());
	EXPECT_FALSE(Manual->IsFreeInPool());
	EXPECT_NE(Spawn(Impact, Other, ENCPoolMethod::AutoRelease, 1.0f), Manual);
	Manual->ReleaseToPool();
	EXPECT_TRUE(Manual->IsFreeInPool());
	// The spawn made just before the release is still playing, as no time has passed, so Manual is
	// the one free to be taken.
	EXPECT_EQ(Spawn(Impact, Other, ENCPoolMethod::AutoRelease, 1.0f), Manual);

	// The pool goes with its actor.
	const TWeakObjectPtr<UNiagaraComponent> WatchOtherActor(OtherActor);
	Other->Destroy();
	Driver.StepFrames(1);
	EXPECT_FALSE(WatchOtherActor.IsValid());
}

TEST(EffectContent, TheEffectsPluginsRadialBurstIsASystemAndNoSet)
{
	const FSoftObjectPath Path(TEXT("/Niagara/DefaultAssets/Templates/Systems/RadialBurst.RadialBurst"));
	UNiagaraSystem* Burst = LoadObject<UNiagaraSystem>(nullptr, *Path.ToString());
	ASSERT_NE(Burst, nullptr);
	EXPECT_GT(Burst->Duration, 0.0f);
	EXPECT_GT(Burst->ParticleLifetime, 0.0f);
	// The path resolves, as the load above showed, so null here means the object is of another
	// class, not that it failed to load.
	EXPECT_EQ(Cast<UPrimaryDataAsset>(Path.TryLoad()), nullptr);
}
