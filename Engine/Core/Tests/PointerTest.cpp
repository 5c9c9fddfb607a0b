/*
 * Exercises shared, weak and unique pointers, callable wrappers, optionals and tuples through
 * effects a caller can see. Lifetimes are measured by letting FDerived's destructor raise a
 * counter that the test owns, so the expected numbers depend on the order in which owners are
 * dropped. Kind shows whether a call through FBase still reaches the derived object. FKeeper
 * covers objects that hand out references to themselves.
 */
#include "Misc/Optional.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/Tuple.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct FBase
{
	virtual ~FBase() = default;
	virtual int32 Kind() const { return 1; }
};
struct FDerived : FBase
{
	explicit FDerived(int32* InDestroyed = nullptr) : Destroyed(InDestroyed) {}
	~FDerived() override
	{
		if (Destroyed)
		{
			++*Destroyed;
		}
	}
	int32 Kind() const override { return 2; }
	// May be null; otherwise the counter must outlive the object, since the destructor writes
	// through it. The tests declare the counter before the pointers for that reason.
	int32* Destroyed;
};
struct FKeeper : TSharedFromThis<FKeeper>
{
	int32 Value = 7;
	TSharedRef<FKeeper> Self() { return SharedThis(this); }
};
} // namespace

TEST(SharedPointer, OwnershipWeakPinAndCasts)
{
	int32 Destroyed = 0;
	TWeakPtr<FBase> Weak;
	{
		TSharedRef<FDerived> Ref = MakeShared<FDerived>(&Destroyed);
		TSharedPtr<FBase> Base = Ref;
		Weak = Base;
		EXPECT_EQ(Base->Kind(), 2);
		// Ref and Base hold one count each and Weak adds none, hence 2.
		EXPECT_EQ(Ref.GetSharedReferenceCount(), 2);
		EXPECT_TRUE(Weak.Pin().IsValid());
		TSharedPtr<FDerived> Back = StaticCastSharedPtr<FDerived>(Base);
		EXPECT_EQ(Back.Get(), &Ref.Get());
		EXPECT_EQ(Base, Back);
	}
	// Ref, Base and Back all ended with the scope, and the last of them destroyed the object
	// exactly once.
	EXPECT_EQ(Destroyed, 1);
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(Weak.Pin().IsValid());
	EXPECT_EQ(Weak.Pin().Get(), nullptr);

	// This second object reports to the same counter, so its destruction moves it from 1 to 2.
	TSharedPtr<FBase> Shareable(MakeShareable(new FDerived(&Destroyed)));
	EXPECT_TRUE(Shareable.IsUnique());
	Shareable.Reset();
	EXPECT_EQ(Destroyed, 2);
	EXPECT_FALSE(Shareable);
}

TEST(SharedPointer, SharedFromThis)
{
	TSharedRef<FKeeper> Keeper = MakeShared<FKeeper>();
	TSharedRef<FKeeper> Again = Keeper->AsShared();
	EXPECT_EQ(&Again.Get(), &Keeper.Get());
	EXPECT_EQ(Keeper->Self()->Value, 7);
	TWeakPtr<FKeeper> Weak = Keeper->AsWeak();
	EXPECT_EQ(Weak.Pin()->Value, 7);
	EXPECT_TRUE(Keeper->DoesSharedInstanceExist());
}

TEST(SharedPointer, CountsAreThreadSafe)
{
	TSharedRef<int32> Shared = MakeShared<int32>(5);
	TWeakPtr<int32> Weak = Shared;
	std::atomic<int32> Seen{0};
	std::vector<std::thread> Threads;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Threads.emplace_back(
		    [&]()
		    {
			    for (int32 Step = 0; Step < 1000; ++Step)
			    {
				    // Shared outlives the threads, so the pin cannot come back empty and Copy can
				    // be dereferenced.
				    TSharedPtr<int32> Pinned = Weak.Pin();
				    TSharedPtr<int32> Copy = Pinned;
				    Seen += *Copy == 5 ? 1 : 0;
			    }
		    });
	}
	// The lambdas capture locals by reference, so the threads must be joined before those are read
	// or destroyed. Four threads of 1000 steps give 4000, and with every Pinned and Copy gone only
	// Shared still counts.
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Seen.load(), 4000);
	EXPECT_EQ(Shared.GetSharedReferenceCount(), 1);
}

TEST(UniquePtr, OwnsAndReleases)
{
	int32 Destroyed = 0;
	TUniquePtr<FBase> Owner = MakeUnique<FDerived>(&Destroyed);
	EXPECT_TRUE(Owner.IsValid());
	EXPECT_EQ(Owner->Kind(), 2);
	TUniquePtr<FBase> Moved = std::move(Owner);
	EXPECT_FALSE(Owner.IsValid()); // NOLINT(bugprone-use-after-move)
	// Release gives up ownership without destroying, so Raw has to be handed back to an owner or
	// it would leak.
	FBase* Raw = Moved.Release();
	EXPECT_EQ(Destroyed, 0);
	Moved.Reset(Raw);
	Moved.Reset();
	EXPECT_EQ(Destroyed, 1);
	TUniquePtr<int32[]> Array = MakeUnique<int32[]>(4);
	EXPECT_EQ(Array[3], 0);
}

TEST(Function, CopyableMoveOnlyAndRef)
{
	int32 Calls = 0;
	TFunction<int32(int32)> Double = [&Calls](int32 Value)
	{
		++Calls;
		return Value * 2;
	};
	TFunction<int32(int32)> Copy = Double;
	EXPECT_EQ(Copy(4), 8);
	// Copy captured the same reference as Double, so its call is counted in the same variable.
	EXPECT_EQ(Calls, 1);
	TFunction<void()> Unset;
	EXPECT_FALSE(Unset.IsSet());
	EXPECT_FALSE(Unset);

	auto Owned = std::make_unique<int32>(11);
	// Capturing a unique_ptr makes the lambda move-only, which a copyable TFunction could not
	// hold.
	TUniqueFunction<int32()> Once = [Owned = std::move(Owned)]() { return *Owned; };
	TUniqueFunction<int32()> Moved = std::move(Once);
	EXPECT_FALSE(Once.IsSet()); // NOLINT(bugprone-use-after-move)
	EXPECT_EQ(Moved(), 11);

	auto Judge = [](TFunctionRef<bool(int32)> Predicate) { return Predicate(3); };
	EXPECT_TRUE(Judge([](int32 Value) { return Value == 3; }));
}

TEST(Optional, SetGetReset)
{
	TOptional<int32> Value;
	EXPECT_FALSE(Value.IsSet());
	EXPECT_EQ(Value.Get(9), 9);
	Value = 4;
	EXPECT_TRUE(Value.IsSet());
	EXPECT_EQ(Value.GetValue(), 4);
	EXPECT_EQ(Value.Get(9), 4);
	Value.Reset();
	EXPECT_FALSE(Value);
	Value.Emplace(6);
	EXPECT_EQ(*Value, 6);
	EXPECT_EQ(TOptional<int32>(NullOpt), TOptional<int32>());
}

TEST(Tuple, PairsAndTuples)
{
	TPair<int32, float> Pair(1, 2.5f);
	auto [Key, Value] = Pair;
	EXPECT_EQ(Key, 1);
	EXPECT_EQ(Value, 2.5f);
	TTuple<int32, float> Two = MakeTuple(3, 4.5f);
	EXPECT_EQ(Two.Key, 3);
	EXPECT_EQ(Two.Get<1>(), 4.5f);
	TTuple<int32, char, double> Three = MakeTuple(1, 'x', 2.0);
	EXPECT_EQ(Three.Get<1>(), 'x');
	EXPECT_EQ(Three.ApplyAfter([](int32 A, char, double C) { return A + C; }), 3.0);
}
