// Single-cast and multicast delegates.

#include "ObjectTestClasses.h"

#include "Containers/Ticker.h"
#include "Templates/SharedPointer.h"

#include <gtest/gtest.h>

namespace
{
// Runs single-cast and multicast delegates against static functions, lambdas, UObject members and
// members of shared-pointer objects. Listeners append to Heard or to captured counters, and the
// tests compare these afterwards, so a missing, repeated or misordered call shows. Objects from
// NewObject are ended by hand with ConditionalBeginDestroy, which is also how the tests make a
// binding lose its target.
DECLARE_DELEGATE_OneParam(FOnNumber, int32);
DECLARE_DELEGATE_RetVal_TwoParams(int32, FAdder, int32, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnNumbers, int32);

// Process-wide because a static function has no object to write to; a test that reads it sets it
// to zero first.
int32 GStaticTotal = 0;
// The delegate's own argument comes first and the payload stored at binding time follows:
// executing with 2 on a payload of 10 adds 20.
void AddToStatic(int32 Value, int32 Payload)
{
	GStaticTotal += Value * Payload;
}
int32 AddStatic(int32 A, int32 B)
{
	return A + B;
}

// A plain (non-object) listener owned by shared pointers.
struct FListener : public TSharedFromThis<FListener>
{
	TArray<int32> Heard;
	void Hear(int32 Value) { Heard.Add(Value); }
	// Packs both arguments into one number so that a single entry proves both arrived: 2 with
	// "abc" gives 2 * 1000 + 3 = 2003.
	void HearTagged(int32 Value, FString Tag) { Heard.Add(Value * 1000 + Tag.Len()); }
};

// Records what it hears; an object so that it can be held weakly.
class UTestListener : public UObject
{
	DECLARE_VANDREL_CLASS(UTestListener, UObject)

public:
	TArray<int32> Heard;
	void Hear(int32 Value) { Heard.Add(Value); }
	void HearWithPayload(int32 Value, int32 Payload) { Heard.Add(Value + Payload); }
	int32 Triple(int32 Value) const { return Value * 3; }
	// Returns true, as the weak lambda beside it in the ticker test does, so that the entry's
	// later removal comes from the destroyed object and not from the result.
	bool TickOnce(float DeltaTime)
	{
		Heard.Add(1);
		return true;
	}
};
} // namespace

// The body stays empty because these methods are bound by member pointer; no function has to be
// registered by name.
IMPLEMENT_VANDREL_CLASS(UTestListener, ObjectTests) {}

TEST(Delegate, EachKindOfBindingCallsItsTarget)
{
	UTestListener* Listener = NewObject<UTestListener>();
	const TSharedRef<FListener> Shared = MakeShared<FListener>();
	int32 LambdaSum = 0;
	GStaticTotal = 0;

	// All kinds of binding share the type FOnNumber, so one loop can run them. The array order is
	// the call order, which the expected Heard lists below depend on.
	const FOnNumber Delegates[] = {
	    FOnNumber::CreateStatic(&AddToStatic, 10),
	    FOnNumber::CreateLambda([&LambdaSum](int32 Value) { LambdaSum += Value; }),
	    FOnNumber::CreateWeakLambda(Listener, [&LambdaSum](int32 Value) { LambdaSum += Value * 100; }),
	    FOnNumber::CreateUObject(Listener, &UTestListener::Hear),
	    FOnNumber::CreateUObject(Listener, &UTestListener::HearWithPayload, 5),
	    FOnNumber::CreateSP(Shared, &FListener::Hear),
	    FOnNumber::CreateSP(&Shared.Get(), &FListener::HearTagged, FString(TEXT("abc"))),
	    FOnNumber::CreateSPLambda(Shared, [&LambdaSum](int32 Value) { LambdaSum += Value * 10000; }),
	};
	for (const FOnNumber& Delegate : Delegates)
	{
		EXPECT_TRUE(Delegate.IsBound());
		EXPECT_TRUE(Delegate.ExecuteIfBound(2));
	}
	EXPECT_EQ(GStaticTotal, 20);
	// Each lambda weighs the value 2 differently (1, 100, 10000), so a wrong sum tells which of
	// the three was skipped or ran twice.
	EXPECT_EQ(LambdaSum, 2 + 200 + 20000);
	// Hear stores 2 as it is; HearWithPayload adds its bound 5 and stores 7.
	EXPECT_EQ(Listener->Heard, TArray<int32>({2, 7}));
	EXPECT_EQ(Shared->Heard, TArray<int32>({2, 2003}));

	FAdder Adder = FAdder::CreateStatic(&AddStatic);
	EXPECT_EQ(Adder.Execute(2, 3), 5);
	// Binding again replaces the earlier target: the same arguments gave 2 + 3 = 5 and now give 2
	// * 3 = 6.
	Adder.BindLambda([](int32 A, int32 B) { return A * B; });
	EXPECT_EQ(Adder.Execute(2, 3), 6);
	// The signature can be spelled out without a declaring macro, and a const member function can
	// be bound.
	TDelegate<int32(int32)> Tripler;
	Tripler.BindUObject(Listener, &UTestListener::Triple);
	EXPECT_EQ(Tripler.Execute(4), 12);
	Listener->ConditionalBeginDestroy();
}

TEST(Delegate, BindingsToObjectsThatAreGoneCallNothing)
{
	UTestListener* Listener = NewObject<UTestListener>();
	TSharedPtr<FListener> Shared = MakeShared<FListener>();
	bool bCalled = false;
	FOnNumber Weak = FOnNumber::CreateWeakLambda(Listener, [&bCalled](int32) { bCalled = true; });
	FOnNumber Member = FOnNumber::CreateUObject(Listener, &UTestListener::Hear);
	FOnNumber FromShared = FOnNumber::CreateSP(Shared, &FListener::Hear);
	// Copied while the object still lives, so the copy has to notice the destruction by itself.
	FOnNumber Copy = Member;
	EXPECT_TRUE(Member.IsBoundToObject(Listener));

	Listener->ConditionalBeginDestroy();
	// Drops the only strong reference. If the binding held one too, the listener would live on and
	// IsBound would stay true.
	Shared.Reset();
	for (const FOnNumber* Delegate : {&Weak, &Member, &FromShared, &Copy})
	{
		EXPECT_FALSE(Delegate->IsBound());
		EXPECT_FALSE(Delegate->ExecuteIfBound(1));
	}
	// Only the weak lambda writes this flag; for the member bindings the false result of
	// ExecuteIfBound is the evidence.
	EXPECT_FALSE(bCalled);

	// A weak lambda without an object never runs; an unbound delegate is not bound.
	EXPECT_FALSE(
	    FOnNumber::CreateWeakLambda(nullptr, [&bCalled](int32) { bCalled = true; }).ExecuteIfBound(1));
	FOnNumber Unbound;
	EXPECT_FALSE(Unbound.IsBound());
	EXPECT_FALSE(Unbound.ExecuteIfBound(1));
	// Losing the object and unbinding differ: after Unbind there is no binding left that could
	// name the listener.
	Weak.Unbind();
	EXPECT_FALSE(Weak.IsBoundToObject(Listener));
}

TEST(MulticastDelegate, HandlesNameBindingsForRemoval)
{
	UTestListener* Listener = NewObject<UTestListener>();
	UTestListener* Other = NewObject<UTestListener>();
	FOnNumbers Event;
	TArray<FString> Order;
	// A plain lambda belongs to no object, so RemoveAll cannot find it and the handle is the way
	// to remove it alone.
	const FDelegateHandle First =
	    Event.AddLambda([&Order](int32 V) { Order.Add(FString::Printf(TEXT("first %d"), V)); });
	Event.AddUObject(Listener, &UTestListener::Hear);
	Event.AddWeakLambda(Listener, [&Order](int32 V) { Order.Add(FString::Printf(TEXT("weak %d"), V)); });
	const FDelegateHandle OtherHandle = Event.AddUObject(Other, &UTestListener::Hear);
	EXPECT_TRUE(First.IsValid());
	EXPECT_NE(First, OtherHandle);
	EXPECT_TRUE(Event.IsBoundToObject(Listener));

	Event.Broadcast(1);
	EXPECT_EQ(Order, TArray<FString>({TEXT("first 1"), TEXT("weak 1")}));

	EXPECT_TRUE(Event.Remove(First));
	EXPECT_FALSE(Event.Remove(First));
	// The member function and the weak lambda both count as bindings of Listener, hence 2.
	EXPECT_EQ(Event.RemoveAll(Listener), 2);
	EXPECT_FALSE(Event.IsBoundToObject(Listener));
	Event.Broadcast(2);
	// Both writers of Order are gone, the first by handle and the second through its object, so
	// the second broadcast adds nothing.
	EXPECT_EQ(Order.Num(), 2);
	EXPECT_EQ(Listener->Heard, TArray<int32>({1}));
	EXPECT_EQ(Other->Heard, TArray<int32>({1, 2}));

	Event.Clear();
	EXPECT_FALSE(Event.IsBound());
	Listener->ConditionalBeginDestroy();
	Other->ConditionalBeginDestroy();
}

TEST(MulticastDelegate, BroadcastDropsTheBindingsOfDestroyedObjects)
{
	UTestListener* Leaver = NewObject<UTestListener>();
	UTestListener* Stayer = NewObject<UTestListener>();
	TSharedPtr<FListener> Shared = MakeShared<FListener>();
	int32 WeakCalls = 0;
	FOnNumbers Event;
	Event.AddUObject(Leaver, &UTestListener::Hear);
	Event.AddWeakLambda(Leaver, [&WeakCalls](int32) { ++WeakCalls; });
	Event.AddSP(Shared, &FListener::Hear);
	Event.AddUObject(Stayer, &UTestListener::Hear);

	Leaver->ConditionalBeginDestroy();
	Shared.Reset();
	// The bindings are still there, but none of them counts as bound.
	EXPECT_TRUE(Event.IsBoundToObject(Leaver));
	Event.Broadcast(3);
	EXPECT_EQ(WeakCalls, 0);
	// A live binding placed after the dead ones is still reached, so skipping them does not end
	// the broadcast.
	EXPECT_EQ(Stayer->Heard, TArray<int32>({3}));
	// The broadcast dropped them.
	EXPECT_FALSE(Event.IsBoundToObject(Leaver));
	Stayer->ConditionalBeginDestroy();
	// No broadcast has run since Stayer was destroyed, so IsBound has to look at whether targets
	// live and not just at whether entries exist.
	EXPECT_FALSE(Event.IsBound());
}

TEST(MulticastDelegate, HandlersMayAddAndRemoveBindingsDuringABroadcast)
{
	FOnNumbers Event;
	TArray<FString> Heard;
	// The lambdas capture these handles by reference and read them only during a broadcast, after
	// AddLambda has filled them in.
	FDelegateHandle Second;
	FDelegateHandle Third;
	Event.AddLambda(
	    [&](int32 V)
	    {
		    Heard.Add(FString::Printf(TEXT("a%d"), V));
		    // Limits the change to the first broadcast. Without the test, the calls with 9 and 2
		    // would each add another "late" binding.
		    if (V == 1)
		    {
			    // Removed before its turn: not called. Added now: first called next time.
			    Event.Remove(Third);
			    Event.AddLambda([&Heard](int32 W) { Heard.Add(FString::Printf(TEXT("late%d"), W)); });
		    }
	    });
	// Removes itself before the nested broadcast, so that broadcast does not call it again. It
	// goes on using V and Event afterwards, so the running lambda must outlive its own removal.
	Second = Event.AddLambda(
	    [&](int32 V)
	    {
		    Heard.Add(FString::Printf(TEXT("b%d"), V));
		    // Removing itself while it runs.
		    Event.Remove(Second);
		    if (V == 1)
		    {
			    // A nested broadcast sees the bindings as they are now.
			    Event.Broadcast(9);
		    }
	    });
	Third = Event.AddLambda([&](int32 V) { Heard.Add(FString::Printf(TEXT("c%d"), V)); });

	Event.Broadcast(1);
	// The first handler removes the third and adds "late"; the second removes itself and
	// broadcasts 9, which reaches the first and "late". Back in the outer broadcast, the third is
	// gone and "late" is too new to be called.
	EXPECT_EQ(Heard, TArray<FString>({TEXT("a1"), TEXT("b1"), TEXT("a9"), TEXT("late9")}));
	Heard.Empty();
	Event.Broadcast(2);
	EXPECT_EQ(Heard, TArray<FString>({TEXT("a2"), TEXT("late2")}));
}

TEST(MulticastDelegate, AnObjectDestroyedByAnEarlierHandlerIsNotCalled)
{
	UTestListener* Victim = NewObject<UTestListener>();
	FOnNumbers Event;
	// Added first and so called first; the two bindings after it lose their object in the middle
	// of the broadcast.
	Event.AddLambda([&Victim](int32) { Victim->ConditionalBeginDestroy(); });
	Event.AddUObject(Victim, &UTestListener::Hear);
	Event.AddWeakLambda(Victim, [](int32) { ADD_FAILURE() << "ran for a destroyed object"; });
	Event.Broadcast(1);
	EXPECT_FALSE(Event.IsBoundToObject(Victim));
}

TEST(MulticastDelegate, AHandlerMayDestroyTheDelegateItIsCalledFrom)
{
	// On the heap so that a handler can delete it. The lambda captures the pointer itself by
	// reference, which lets the test see it set to null.
	auto* Event = new FOnNumbers;
	int32 Calls = 0;
	Event->AddLambda(
	    [&](int32)
	    {
		    ++Calls;
		    // The next statement still writes through a capture, so Broadcast must keep the
		    // running lambda alive after the delegate is gone and must not touch the delegate
		    // again.
		    delete Event;
		    Event = nullptr;
	    });
	Event->AddLambda([&](int32) { ++Calls; });
	Event->Broadcast(1);
	// The delegate is gone, and with it the bindings that had not run yet.
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(Event, nullptr);
}

namespace
{
// A class-wide event, as a class declares it: one for the whole process.
struct FTestCueSource
{
	static FOnNumbers OnCueReceived;
};
// Has to stand above the handle below: within one source file, dynamic initialisation follows the
// order of definition, and AddLambda needs a constructed event.
FOnNumbers FTestCueSource::OnCueReceived;

// Bound during static initialisation, before any test runs.
int32 GStaticInitHeard = 0;
const FDelegateHandle GStaticInitHandle =
    FTestCueSource::OnCueReceived.AddLambda([](int32 Value) { GStaticInitHeard += Value; });
} // namespace

TEST(MulticastDelegate, ClassWideEventsReachEverySubscriber)
{
	UTestListener* A = NewObject<UTestListener>();
	UTestListener* B = NewObject<UTestListener>();
	FTestCueSource::OnCueReceived.AddUObject(A, &UTestListener::Hear);
	// The two subscribers leave in different ways: B is removed by handle, A is simply destroyed.
	const FDelegateHandle HandleB = FTestCueSource::OnCueReceived.AddUObject(B, &UTestListener::Hear);
	FTestCueSource::OnCueReceived.Broadcast(4);
	EXPECT_EQ(GStaticInitHeard, 4);
	EXPECT_EQ(A->Heard, TArray<int32>({4}));
	EXPECT_EQ(B->Heard, TArray<int32>({4}));
	FTestCueSource::OnCueReceived.Remove(HandleB);
	A->ConditionalBeginDestroy();
	FTestCueSource::OnCueReceived.Broadcast(5);
	// The lambda bound at start-up heard both broadcasts, 4 + 5, while B stopped at 4.
	EXPECT_EQ(GStaticInitHeard, 9);
	EXPECT_EQ(B->Heard, TArray<int32>({4}));
	B->ConditionalBeginDestroy();
}

TEST(Delegate, TickerEntriesOfAnObjectStopWhenItIsDestroyed)
{
	FTSTicker Ticker;
	UTestListener* Listener = NewObject<UTestListener>();
	int32 WeakRuns = 0;
	Ticker.AddTicker(FTickerDelegate::CreateUObject(Listener, &UTestListener::TickOnce));
	// Counts the run and returns true in one expression, since the counter is above zero after the
	// increment.
	Ticker.AddTicker(
	    FTickerDelegate::CreateWeakLambda(Listener, [&WeakRuns](float) { return ++WeakRuns > 0; }));
	Ticker.Tick(0.1f);
	EXPECT_EQ(Listener->Heard.Num(), 1);
	EXPECT_EQ(WeakRuns, 1);

	Listener->ConditionalBeginDestroy();
	Ticker.Tick(0.1f);
	EXPECT_EQ(WeakRuns, 1) << "a weak lambda of a destroyed object does not run";
	EXPECT_EQ(Ticker.Num(), 0) << "and both entries go";
}
