// Action cues: the wire words and the received line, the swing throttle, and the
// component on a world: who may send, what a receiving machine logs and raises.

#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActionCueComponent.h"
#include "VandrelLog.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <vector>

// The smallest actor that can send cues. Each spawned copy makes its own component, which is what
// lets the last checks of the throttle test compare two pawns that share one clock.
class ACueTestPawn : public AActor
{
	DECLARE_VANDREL_CLASS(ACueTestPawn, AActor)

public:
	ACueTestPawn()
	{
		// ConstructedReplicatedAndIdle reads this name back through GetName, so the two must
		// agree.
		ActionCue = CreateDefaultSubobject<UVandrelActionCueComponent>(FName(TEXT("ActionCue")));
	}

	UVandrelActionCueComponent* ActionCue = nullptr;
};

IMPLEMENT_VANDREL_CLASS(ACueTestPawn, VandrelCoreTests) {}

namespace
{
// One broadcast as it was raised. The owner, like the actor inside the cue, is a plain pointer, so
// an entry is good only while the test's world still holds those actors.
struct FReceived
{
	AActor* Owner = nullptr;
	FVandrelActionCue Cue;
};

// Collects what OnCueReceived raises while it lives.
class FCueListener
{
public:
	// The delegate is static, so a listener hears the cues of every component in the process, not
	// just one pawn's. That is why two pawns in one test would land in the same list, and why
	// entries carry their owner.
	FCueListener()
	{
		// The lambda holds this listener's address. A copied or moved listener would leave the
		// delegate writing to the old object, so keep it as a plain local.
		Handle = UVandrelActionCueComponent::OnCueReceived.AddLambda(
		    [this](AActor* Owner, const FVandrelActionCue& Cue) {
			    Received.push_back({Owner, Cue});
		    });
	}
	// The delegate outlives the test. Without this removal the next cue raised by a later test
	// would push into a destroyed vector.
	~FCueListener() { UVandrelActionCueComponent::OnCueReceived.Remove(Handle); }

	std::vector<FReceived> Received;

private:
	FDelegateHandle Handle;
};

TEST(VandrelActionCue, KindsAndTheirWords)
{
	const TArray<EVandrelActionCueKind> Kinds = VandrelActionCue::AllKinds();
	ASSERT_EQ(Kinds.Num(), 4);
	const TCHAR* const Words[] = {TEXT("swing"), TEXT("cast"), TEXT("hit"), TEXT("died")};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// The value is the byte on the wire.
		EXPECT_EQ(static_cast<uint8>(Kinds[Index]), Index);
		EXPECT_EQ(VandrelActionCue::KindWord(static_cast<uint8>(Index)), Words[Index]);
		// Starting from Died means a parse that returned true without writing would be caught on
		// the first three words.
		EVandrelActionCueKind Parsed = EVandrelActionCueKind::Died;
		ASSERT_TRUE(VandrelActionCue::ParseKindWord(Words[Index], Parsed)) << FString(Words[Index]).ToUtf8();
		EXPECT_EQ(Parsed, Kinds[Index]);
	}
	// 4 is the first value past the last kind. A byte from the wire may hold any value up to 255,
	// so an unlisted one must give a word instead of reading beyond the table.
	EXPECT_EQ(VandrelActionCue::KindWord(4), TEXT("unknown"));
	EXPECT_EQ(VandrelActionCue::KindWord(7), TEXT("unknown"));

	// Parsing is exact: case counts, a trailing space is not trimmed, and the empty text is no
	// kind. The word "unknown", which KindWord gives for a foreign byte, is not taken back as
	// input either.
	for (const TCHAR* NotAWord :
	     {TEXT("Swing"), TEXT("HIT"), TEXT("bite"), TEXT("unknown"), TEXT(""), TEXT("swing ")})
	{
		// On failure the out value must keep what the caller put there, so it starts from a kind
		// that none of these inputs names.
		EVandrelActionCueKind Untouched = EVandrelActionCueKind::Cast;
		EXPECT_FALSE(VandrelActionCue::ParseKindWord(NotAWord, Untouched)) << FString(NotAWord).ToUtf8();
		EXPECT_EQ(Untouched, EVandrelActionCueKind::Cast);
	}

	// Values 0 to 2 have words of their own; 3 and whatever lies above, here 200, read as "actor".
	EXPECT_EQ(VandrelTarget::KindWord(0), TEXT("local player"));
	EXPECT_EQ(VandrelTarget::KindWord(1), TEXT("remote player"));
	EXPECT_EQ(VandrelTarget::KindWord(2), TEXT("creature"));
	EXPECT_EQ(VandrelTarget::KindWord(3), TEXT("actor"));
	EXPECT_EQ(VandrelTarget::KindWord(200), TEXT("actor"));
}

TEST(VandrelActionCue, ReceivedLine)
{
	const uint8 Swing = static_cast<uint8>(EVandrelActionCueKind::Swing);
	const uint8 Cast = static_cast<uint8>(EVandrelActionCueKind::Cast);
	const uint8 Hit = static_cast<uint8>(EVandrelActionCueKind::Hit);
	// Absent values are still printed: an empty other and a tag of NAME_None both become "none",
	// and a zero amount becomes "0.0". The line thus keeps the same fields for each kind, which
	// matters to a reader that searches it.
	EXPECT_EQ(VandrelActionCue::FormatReceivedLine(Swing, EVandrelCueActorRole::RemotePlayer,
	                                               TEXT("VandrelCharacter_2147482331"), TEXT(""), 0.f,
	                                               NAME_None),
	          TEXT("action cue received: kind=swing by remote player VandrelCharacter_2147482331 other=none "
	               "amount=0.0 tag=none"));
	// The name is copied in as given, quoted display part included; the formatter neither splits
	// nor escapes it.
	EXPECT_EQ(VandrelActionCue::FormatReceivedLine(Hit, EVandrelCueActorRole::Creature,
	                                               TEXT("VandrelCreature_12 'Mire wolf'"),
	                                               TEXT("VandrelCharacter_3"), 5.f, NAME_None),
	          TEXT("action cue received: kind=hit by creature VandrelCreature_12 'Mire wolf' "
	               "other=VandrelCharacter_3 amount=5.0 tag=none"));
	// An empty name for the acting side becomes "(unnamed)", unlike an empty other, which becomes
	// "none".
	EXPECT_EQ(VandrelActionCue::FormatReceivedLine(Cast, EVandrelCueActorRole::Actor, TEXT(""),
	                                               TEXT("Target_1"), 0.f,
	                                               FName(TEXT("pathfinder_loose_arrow"))),
	          TEXT("action cue received: kind=cast by actor (unnamed) other=Target_1 amount=0.0 "
	               "tag=pathfinder_loose_arrow"));
	// Kind 9 and role 9 are both outside their tables and fall to "unknown" and "actor". 2.25 is
	// exact in binary, so one decimal is a true tie, and it goes to the even digit: 2.2, not 2.3.
	EXPECT_EQ(VandrelActionCue::FormatReceivedLine(9, 9, TEXT("A"), TEXT(""), 2.25f, NAME_None),
	          TEXT("action cue received: kind=unknown by actor A other=none amount=2.2 tag=none"));

	// The proof that a client saw another player swing is in that line alone.
	const FString Proof = TEXT("kind=swing by remote player");
	struct FCase
	{
		uint8 Kind;
		uint8 Role;
		bool bHasProof;
	};
	// The first row is the one combination that counts. The next two change the role alone and the
	// last two change the kind alone, so neither half of the searched text can match by itself.
	const FCase Cases[] = {
	    {Swing, EVandrelCueActorRole::RemotePlayer, true}, {Swing, EVandrelCueActorRole::LocalPlayer, false},
	    {Swing, EVandrelCueActorRole::Creature, false},    {Hit, EVandrelCueActorRole::RemotePlayer, false},
	    {Cast, EVandrelCueActorRole::RemotePlayer, false},
	};
	for (const FCase& Case : Cases)
	{
		const FString Line = VandrelActionCue::FormatReceivedLine(Case.Kind, Case.Role, TEXT("Pawn_1"),
		                                                          TEXT(""), 0.f, NAME_None);
		EXPECT_EQ(Line.Contains(Proof), Case.bHasProof) << Line.ToUtf8();
	}
}

// The first argument is the time now, the second the earliest time for the next swing. The bound
// is inclusive: at 102.0 with a next time of 102.0 the swing is due, at 101.0 it is not.
TEST(VandrelActionCue, SwingThrottleEdge)
{
	EXPECT_TRUE(VandrelActionCue::IsSwingCueDue(100.0, 0.0));
	EXPECT_FALSE(VandrelActionCue::IsSwingCueDue(101.0, 102.0));
	EXPECT_TRUE(VandrelActionCue::IsSwingCueDue(102.0, 102.0));
}

TEST(VandrelActionCueComponent, ConstructedReplicatedAndIdle)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_ListenServer);
	ACueTestPawn* Pawn = World->SpawnActor<ACueTestPawn>();
	ASSERT_NE(Pawn, nullptr);
	ASSERT_NE(Pawn->ActionCue, nullptr);
	EXPECT_EQ(Pawn->ActionCue->GetName(), TEXT("ActionCue"));
	EXPECT_EQ(Pawn->ActionCue->GetOwner(), Pawn);
	EXPECT_TRUE(Pawn->ActionCue->GetIsReplicated());
	EXPECT_FALSE(Pawn->ActionCue->PrimaryComponentTick.bCanEverTick);
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 0);
	// Zero means no swing has been sent yet; with a clock at or above zero the first swing is
	// therefore due at once.
	EXPECT_EQ(Pawn->ActionCue->GetNextSwingCueSeconds(), 0.0);
}

// A listen server is authority and receiving machine in one, so sending and receiving can be
// checked in one process. No frame is stepped between the sends and the checks: the cue has to
// arrive within the call.
TEST(VandrelActionCueComponent, AuthoritySendsAndTheCueArrivesLoggedAndRaised)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_ListenServer);
	ACueTestPawn* Pawn = World->SpawnActor<ACueTestPawn>();
	AActor* Causer = World->SpawnActor<AActor>();
	// Listener and capture have to exist before the first send, since neither can see what was
	// raised or logged earlier.
	FCueListener Listener;
	FOutputDeviceCapture Capture;

	// One cue goes through the component and one through the free function that finds the
	// component on the actor. Both add to the same counter, hence 2 below.
	ASSERT_TRUE(Pawn->ActionCue->PlayCue(EVandrelActionCueKind::Hit, Causer, 5.f, NAME_None));
	ASSERT_TRUE(VandrelActionCue::Send(Pawn, EVandrelActionCueKind::Cast, Causer, 0.f,
	                                   FName(TEXT("pathfinder_loose_arrow"))));
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 2);

	ASSERT_EQ(Listener.Received.size(), 2u);
	EXPECT_EQ(Listener.Received[0].Owner, Pawn);
	EXPECT_EQ(Listener.Received[0].Cue,
	          (FVandrelActionCue{EVandrelActionCueKind::Hit, Causer, 5.f, NAME_None}));
	EXPECT_EQ(Listener.Received[1].Cue.Tag, FName(TEXT("pathfinder_loose_arrow")));
	// The test pawn derives straight from AActor, so it is neither a player nor a creature and its
	// role word is "actor".
	EXPECT_TRUE(Capture.HasLine(FString::Printf(TEXT("LogVandrel: action cue received: kind=hit by actor %s "
	                                                 "other=%s amount=5.0 tag=none"),
	                                            Pawn->GetName(), Causer->GetName())));
	EXPECT_TRUE(Capture.HasLine(FString::Printf(TEXT("LogVandrel: action cue received: kind=cast by actor %s "
	                                                 "other=%s amount=0.0 tag=pathfinder_loose_arrow"),
	                                            Pawn->GetName(), Causer->GetName())));
}

TEST(VandrelActionCueComponent, RefusedWithoutAuthorityOrComponent)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Client);
	ACueTestPawn* Pawn = World->SpawnActor<ACueTestPawn>();
	AActor* Bare = World->SpawnActor<AActor>();
	// An actor spawned locally on a client starts with authority over itself. Setting the role by
	// hand puts it in the place of one replicated from a server, which is the case to refuse.
	Pawn->SetRole(ROLE_SimulatedProxy);
	FCueListener Listener;
	FOutputDeviceCapture Capture;

	// The component's two methods and the two free functions are each tried, so the refusal holds
	// whichever way a caller comes in.
	EXPECT_FALSE(Pawn->ActionCue->PlayCue(EVandrelActionCueKind::Swing, nullptr, 0.f, NAME_None));
	EXPECT_FALSE(Pawn->ActionCue->PlaySwingThrottled(nullptr, 0.5));
	EXPECT_FALSE(VandrelActionCue::Send(Pawn, EVandrelActionCueKind::Died, nullptr, 9.f, NAME_None));
	EXPECT_FALSE(VandrelActionCue::SendThrottled(Pawn, nullptr, 0.5));
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 0);
	// A refused throttled swing does not use up the interval.
	EXPECT_EQ(Pawn->ActionCue->GetNextSwingCueSeconds(), 0.0);

	// A null actor and an actor without the component give a plain false, so callers need not look
	// for the component first.
	EXPECT_FALSE(VandrelActionCue::Send(nullptr, EVandrelActionCueKind::Hit, nullptr, 1.f, NAME_None));
	EXPECT_FALSE(VandrelActionCue::SendThrottled(nullptr, nullptr, 0.5));
	EXPECT_FALSE(VandrelActionCue::Send(Bare, EVandrelActionCueKind::Hit, nullptr, 1.f, NAME_None));
	EXPECT_FALSE(VandrelActionCue::SendThrottled(Bare, nullptr, 0.5));

	EXPECT_TRUE(Listener.Received.empty());
	// The searched text is shorter than the received line's opening, so a line about the refusal
	// that mentions an action cue would count too. Refusing is silent.
	EXPECT_EQ(Capture.CountContaining(TEXT("action cue")), 0);
}

TEST(VandrelActionCueComponent, ThrottledSwingsOnThePlatformClock)
{
	FVandrelTestDriver Driver(500.0);
	UWorld* World = Driver.CreateWorld(NM_ListenServer);
	ACueTestPawn* Pawn = World->SpawnActor<ACueTestPawn>();
	AActor* Target = World->SpawnActor<AActor>();
	FCueListener Listener;

	// The start is read from the clock, not assumed to be 500, because the component takes its own
	// time from the same clock. The expected times below are offsets from it.
	const double Start = FPlatformTime::Seconds();
	ASSERT_TRUE(VandrelActionCue::SendThrottled(Pawn, Target, 0.5));
	// A sent swing sets the next time to now plus the interval.
	EXPECT_DOUBLE_EQ(Pawn->ActionCue->GetNextSwingCueSeconds(), Start + 0.5);
	Driver.StepFrames(1, 0.1f);
	EXPECT_FALSE(VandrelActionCue::SendThrottled(Pawn, Target, 0.5));
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 1);
	// A dropped swing is not queued, and does not push the next time later.
	EXPECT_DOUBLE_EQ(Pawn->ActionCue->GetNextSwingCueSeconds(), Start + 0.5);
	// 0.1 and 0.4 seconds bring the clock to Start + 0.5, the stored next time, and the inclusive
	// bound lets the swing out. As floats both steps lie slightly above their decimals, so the sum
	// does not fall short.
	Driver.StepFrames(1, 0.4f);
	// A swing at nothing is still sent; its cue arrives with a null other.
	EXPECT_TRUE(VandrelActionCue::SendThrottled(Pawn, nullptr, 0.5));
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 2);

	ASSERT_EQ(Listener.Received.size(), 2u);
	EXPECT_EQ(Listener.Received[0].Cue,
	          (FVandrelActionCue{EVandrelActionCueKind::Swing, Target, 0.f, NAME_None}));
	EXPECT_EQ(Listener.Received[1].Cue.Other, nullptr);

	// A negative interval throttles nothing after it.
	Driver.StepFrames(1, 0.5f);
	// The two calls share one clock reading. The second can pass only if the first left the next
	// time no later than now, so together with the two earlier swings the counter reaches 4.
	EXPECT_TRUE(Pawn->ActionCue->PlaySwingThrottled(nullptr, -3.0));
	EXPECT_TRUE(Pawn->ActionCue->PlaySwingThrottled(nullptr, -3.0));
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 4);
	// The throttle is the component's own: another pawn's first swing leaves.
	ACueTestPawn* Other = World->SpawnActor<ACueTestPawn>();
	// Still the same instant. This pawn may swing because the negative interval held nothing back,
	// then its next time lies ten seconds ahead. The other pawn starts from zero and passes, while
	// a second try by the first is refused.
	EXPECT_TRUE(Pawn->ActionCue->PlaySwingThrottled(nullptr, 10.0));
	EXPECT_TRUE(Other->ActionCue->PlaySwingThrottled(nullptr, 10.0));
	EXPECT_FALSE(Pawn->ActionCue->PlaySwingThrottled(nullptr, 10.0));
}

// A dedicated server has no one to show a cue to. The send succeeds and is counted, but the
// receiving half neither writes the line nor broadcasts.
TEST(VandrelActionCueComponent, DedicatedServerSendsButNeitherLogsNorRaises)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	ACueTestPawn* Pawn = World->SpawnActor<ACueTestPawn>();
	FCueListener Listener;
	FOutputDeviceCapture Capture;

	EXPECT_TRUE(VandrelActionCue::Send(Pawn, EVandrelActionCueKind::Died, nullptr, 12.f, NAME_None));
	EXPECT_EQ(Pawn->ActionCue->GetCuesSent(), 1);
	EXPECT_TRUE(Listener.Received.empty());
	EXPECT_EQ(Capture.CountContaining(TEXT("action cue received")), 0);
}

TEST(VandrelActionCueComponent, QuietLogStillRaises)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	ACueTestPawn* Pawn = World->SpawnActor<ACueTestPawn>();
	FCueListener Listener;
	FOutputDeviceCapture Capture;

	// At Warning the received line is filtered out. The broadcast must not hang on whether that
	// line is written, or turning the log down would also silence what listens to cues.
	LogVandrel.SetVerbosity(ELogVerbosity::Warning);
	const bool bSent = VandrelActionCue::Send(Pawn, EVandrelActionCueKind::Hit, nullptr, 3.f, NAME_None);
	// The verbosity belongs to a shared category, so it is restored before any check; the result
	// is kept in a variable for that reason.
	LogVandrel.ResetToDefault();
	EXPECT_TRUE(bSent);
	EXPECT_EQ(Listener.Received.size(), 1u);
	EXPECT_EQ(Capture.CountContaining(TEXT("action cue received")), 0);
}
} // namespace
