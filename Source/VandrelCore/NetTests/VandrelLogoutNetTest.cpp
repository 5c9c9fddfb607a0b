// The leave of a player as it runs between a client and its zone: the client
// asks and the zone counts on its own clock, answering every step; a cancel
// and a swing break the count, a finished count is spoiled by a later cancel,
// and a connection that closes mid-count leaves the pawn standing for what is
// left of it.

#include "GameFramework/CharacterMovementComponent.h"
#include "Misc/OutputDeviceCapture.h"
#include "NetTestHarness.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCharacter.h"
#include "VandrelNetTestZone.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
FVandrelLogoutAnswer Answer(EVandrelLogoutState State, EVandrelLogoutKind Kind, int32 RemainingMs,
                            const TCHAR* Reason = nullptr)
{
	return FVandrelLogoutAnswer::Make(State, Kind, RemainingMs,
	                                  Reason != nullptr ? FName(Reason) : NAME_None);
}
} // namespace

TEST(VandrelLogoutNet, TheZoneCountsAnswersEveryStepAndACloseMidCountLeavesThePawnStanding)
{
	FNetLoopback Net;
	ASSERT_TRUE(Net.IsListening());
	// The zone's game is a logout host whose count is three seconds, with no
	// combat window; it hosts combat too, so that a swing is judged.
	AVandrelTestZoneMode* Mode = VandrelNetTest::ReplaceGameMode<AVandrelTestZoneMode>(Net);
	ASSERT_EQ(Net.ZoneWorld->GetAuthGameMode(), Mode);
	VandrelNetTest::SeatGameClasses(Net, *Mode, AVandrelCharacter::StaticClass());
	Mode->Rules.bTimed = true;
	Mode->Rules.LogoutSeconds = 3.0;

	FNetTestClient* Joined = nullptr;
	TWeakObjectPtr<AVandrelPlayerController> OnZone =
	    VandrelNetTest::JoinSeated(Net, Joined, TEXT("?Name=Aria"));
	ASSERT_TRUE(OnZone.IsValid());
	FNetTestClient& Client = *Joined;
	TWeakObjectPtr<AVandrelCharacter> Pawn = Cast<AVandrelCharacter>(OnZone->GetPawn());
	ASSERT_TRUE(Pawn.IsValid());
	OnZone->GetPlayerState<AVandrelPlayerState>()->SetAdmittedCharacter(TEXT("char-7"), TEXT("acct-7"));
	AVandrelPlayerController* Mine = nullptr;
	ASSERT_TRUE(Net.StepUntil(
	    [&]
	    {
		    Mine = Cast<AVandrelPlayerController>(Client.Controller());
		    return Mine != nullptr && Mine->GetPawn() != nullptr &&
		           !Pawn->GetCharacterMovement()->IsFalling();
	    }));
	UVandrelTestAnswerListener* Heard = NewObject<UVandrelTestAnswerListener>();
	Heard->Listen(Mine);
	const auto Heard_ = [&](size_t Count)
	{ return Net.StepUntil([&] { return Heard->Logouts.size() >= Count; }); };
	FOutputDeviceCapture Log;

	// Asked, then cancelled by the player.
	Mine->RequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_TRUE(Heard_(1));
	EXPECT_EQ(Heard->Logouts[0], Answer(EVandrelLogoutState::Counting, EVandrelLogoutKind::Logout, 3000));
	EXPECT_TRUE(OnZone->IsLogoutCounting());
	Mine->RequestLogoutCancel();
	ASSERT_TRUE(Heard_(2));
	EXPECT_EQ(Heard->Logouts[1],
	          Answer(EVandrelLogoutState::Cancelled, EVandrelLogoutKind::Logout, 0, TEXT("asked")));
	EXPECT_FALSE(OnZone->IsLogoutCounting());

	// An exit broken by a swing, before the swing is judged.
	Mine->RequestLogout(EVandrelLogoutKind::Exit);
	ASSERT_TRUE(Heard_(3));
	Mine->ServerRequestAttack(FVandrelTargetChoice());
	ASSERT_TRUE(Heard_(4));
	EXPECT_EQ(Heard->Logouts[3],
	          Answer(EVandrelLogoutState::Cancelled, EVandrelLogoutKind::Exit, 0, TEXT("swung")));
	ASSERT_EQ(Mode->Calls.size(), 1u);
	EXPECT_EQ(Mode->Calls[0].rfind("RequestAttack", 0), 0u) << Mode->Calls[0];
	EXPECT_FALSE(Mode->bCountingAtLastCombatCall);

	// A count left alone runs its three seconds on the zone's clock; the client
	// is told when it ends.
	Mine->RequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_TRUE(Heard_(5));
	const double CountFrom = Net.ZoneWorld->GetTimeSeconds();
	ASSERT_TRUE(Heard_(6));
	EXPECT_GE(Net.ZoneWorld->GetTimeSeconds() - CountFrom, 3.0 - 1.0 / 30.0);
	EXPECT_EQ(Heard->Logouts[5], Answer(EVandrelLogoutState::Finished, EVandrelLogoutKind::Logout, 0));
	EXPECT_TRUE(OnZone->IsLogoutFinished());

	// A cancel after the end spoils it without an answer: the next answer the
	// client gets is that of the next request, a count again.
	Mine->RequestLogoutCancel();
	Mine->RequestLogout(EVandrelLogoutKind::Exit);
	ASSERT_TRUE(Heard_(7));
	EXPECT_EQ(Heard->Logouts[6], Answer(EVandrelLogoutState::Counting, EVandrelLogoutKind::Exit, 3000));
	EXPECT_EQ(Log.CountContaining(
	              OnZone->GetName() +
	              TEXT(": a finished logout is spoiled (asked); a closed connection lingers again")),
	          1);

	// A second into the count the client's connection closes: the pawn stands
	// for what the count had left, then goes with its controller.
	Net.Frames.StepSeconds(1.0);
	Client.Connection()->Close();
	ASSERT_TRUE(Net.StepUntil([&] { return OnZone.IsValid() && OnZone->IsLingering(); }));
	const double LingerFrom = Net.ZoneWorld->GetTimeSeconds();
	const FString Standing =
	    OnZone->GetName() + TEXT(": connection of character char-7 closed mid-logout; the pawn stands ");
	FString Line;
	for (const FString& Each : Log.GetLines())
	{
		if (Each.Contains(Standing))
		{
			Line = Each;
		}
	}
	ASSERT_FALSE(Line.IsEmpty());
	const double Seconds = std::atof(Str(Line.Mid(Line.Find(Standing) + Standing.Len())).c_str());
	EXPECT_GT(Seconds, 1.5) << Str(Line);
	EXPECT_LE(Seconds, 2.0) << Str(Line);
	EXPECT_TRUE(Pawn.IsValid());
	EXPECT_FALSE(OnZone->IsLogoutCounting());
	const FVector StoodAt = Pawn->GetActorLocation();

	ASSERT_TRUE(Net.StepUntil([&] { return !OnZone.IsValid() && !Pawn.IsValid(); }, 300));
	EXPECT_GE(Net.ZoneWorld->GetTimeSeconds() - LingerFrom, Seconds - 0.1);
	EXPECT_EQ(Log.CountContaining(TEXT(": linger ends (its seconds ran out); the pawn goes")), 1);
	EXPECT_TRUE(Mode->bDepartureHadPosition);
	EXPECT_EQ(Mode->DeparturePosition, StoodAt);
	// The client heard of none of it after the close.
	EXPECT_EQ(Heard->Logouts.size(), 7u);
}
