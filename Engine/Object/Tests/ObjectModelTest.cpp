// Objects, classes, names, casts, destruction and weak pointers.

#include "ObjectTestClasses.h"

#include "Containers/Map.h"

#include <gtest/gtest.h>

namespace
{
// Destroys what a test made, so tests do not see each other's objects.
struct FObjectScope
{
	// Holds only objects made without an outer; the others go when their outer is destroyed.
	TArray<UObject*> Made;
	template <typename T> T* Make(UObject* Outer = nullptr, FName Name = NAME_None)
	{
		T* Object = NewObject<T>(Outer, T::StaticClass(), Name);
		// NewObject can return null, for instance for an abstract class, and null is not listed.
		if (Outer == nullptr && Object != nullptr)
		{
			Made.Add(Object);
		}
		return Object;
	}
	~FObjectScope()
	{
		for (UObject* Object : Made)
		{
			// A test may have destroyed or marked an object itself; those are passed over. The
			// collection below then takes the ones that were only marked.
			if (IsValid(Object))
			{
				Object->ConditionalBeginDestroy();
			}
		}
		CollectGarbage();
	}
};
} // namespace

TEST(ObjectModel, ClassesKnowTheirNamesParentsAndPackages)
{
	UClass* Class = UTestDerivedThing::StaticClass();
	// The class name drops the U prefix of the C++ type.
	EXPECT_EQ(Class->GetName(), TEXT("TestDerivedThing"));
	EXPECT_EQ(Class->GetPathName(), TEXT("/Script/ObjectTests.TestDerivedThing"));
	EXPECT_EQ(Class->GetConfigSection(), TEXT("/Script/ObjectTests.TestDerivedThing"));
	EXPECT_EQ(Class->GetSuperClass(), UTestThing::StaticClass());
	EXPECT_TRUE(Class->IsChildOf(UObject::StaticClass()));
	EXPECT_TRUE(Class->IsChildOf<UTestThing>());
	EXPECT_FALSE(UTestThing::StaticClass()->IsChildOf(Class));
	EXPECT_FALSE(Class->IsChildOf(nullptr));
	// Config-ness and the config file kind are inherited.
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Config));
	EXPECT_EQ(Class->GetConfigName(), FName(TEXT("Game")));
	// The derived class adds no config properties, so the inherited ones make up the whole count.
	EXPECT_EQ(Class->GetConfigProperties().Num(), UTestThing::StaticClass()->GetConfigProperties().Num());

	EXPECT_EQ(UClass::FindClass(TEXT("TestDerivedThing")), Class);
	// The full path ignores case, but its module part has to match, as the next lookup shows.
	EXPECT_EQ(UClass::FindClass(TEXT("/Script/ObjectTests.testderivedthing")), Class);
	EXPECT_EQ(UClass::FindClass(TEXT("/Script/OtherModule.TestDerivedThing")), nullptr);
	EXPECT_EQ(UClass::FindClass(TEXT("NoSuchClass")), nullptr);

	TArray<UClass*> Direct;
	UClass::GetDerivedClasses(UTestThing::StaticClass(), Direct, false);
	// An exact comparison: another direct subclass of UTestThing registered by the time this runs
	// would change the list.
	EXPECT_EQ(Direct, TArray<UClass*>({Class}));
	TArray<UClass*> Deep;
	UClass::GetDerivedClasses(UObject::StaticClass(), Deep, true);
	EXPECT_TRUE(Deep.Contains(Class));
	EXPECT_TRUE(Deep.Contains(UTestThing::StaticClass()));
}

TEST(ObjectModel, NewObjectNamesAreUniquePerOuterAndFollowTheClassName)
{
	FObjectScope Scope;
	UTestOwner* OuterA = Scope.Make<UTestOwner>();
	UTestOwner* OuterB = Scope.Make<UTestOwner>();
	// Made without the scope because OuterA owns it and takes it along when it is destroyed.
	UTestThing* A1 = NewObject<UTestThing>(OuterA);
	UTestThing* A2 = NewObject<UTestThing>(OuterA);
	EXPECT_TRUE(A1->GetName().StartsWith(TEXT("TestThing_")));
	EXPECT_NE(A1->GetFName(), A2->GetFName());

	// An explicit name is used as given, in each outer once.
	UTestThing* Named = NewObject<UTestThing>(OuterA, TEXT("Lantern"));
	UTestThing* Elsewhere = NewObject<UTestThing>(OuterB, TEXT("Lantern"));
	EXPECT_EQ(Named->GetName(), TEXT("Lantern"));
	EXPECT_EQ(Elsewhere->GetName(), TEXT("Lantern"));
	// Names are looked up without regard to case.
	EXPECT_EQ(FindObjectFast<UTestThing>(OuterA, TEXT("lantern")), Named);
	EXPECT_EQ(FindObjectFast<UTestThing>(OuterB, TEXT("Lantern")), Elsewhere);

	// A taken name still gives an object, under a numbered variant.
	UTestThing* Clash = NewObject<UTestThing>(OuterA, TEXT("Lantern"));
	ASSERT_NE(Clash, nullptr);
	EXPECT_NE(Clash->GetFName(), Named->GetFName());
	EXPECT_TRUE(Clash->GetName().StartsWith(TEXT("Lantern_")));

	EXPECT_EQ(Named->GetOuter(), OuterA);
	EXPECT_EQ(Named->GetTypedOuter<UTestOwner>(), OuterA);
	// A colon sets an object apart from a top-level outer, while a dot follows the package, giving
	// a path of the form /Engine/Transient.Outer:Lantern.
	EXPECT_EQ(Named->GetPathName(), OuterA->GetPathName() + TEXT(":Lantern"));
	EXPECT_EQ(OuterA->GetPathName(), TEXT("/Engine/Transient.") + OuterA->GetName());
	EXPECT_EQ(Named->GetFullName(), TEXT("TestThing ") + Named->GetPathName());
	EXPECT_EQ(GetNameSafe(static_cast<UObject*>(nullptr)), TEXT("None"));
}

TEST(ObjectModel, SubobjectsMadeInTheConstructorCarryTheirNames)
{
	FObjectScope Scope;
	UTestOwner* Owner = Scope.Make<UTestOwner>();
	ASSERT_NE(Owner->First, nullptr);
	EXPECT_EQ(Owner->First->GetName(), TEXT("First"));
	EXPECT_EQ(Owner->Second->GetName(), TEXT("Second"));
	EXPECT_EQ(Owner->First->GetOuter(), Owner);
	EXPECT_TRUE(Owner->First->HasAnyFlags(RF_DefaultSubObject));

	// Its outer is First and not Owner, so only the nested search may find it.
	UTestThing* Later = NewObject<UTestThing>(Owner->First, TEXT("Nested"));
	TArray<UObject*> Direct;
	GetObjectsWithOuter(Owner, Direct, false);
	EXPECT_EQ(Direct, TArray<UObject*>({Owner->First, Owner->Second}));
	TArray<UObject*> Nested;
	GetObjectsWithOuter(Owner, Nested, true);
	// The order is depth first: what First contains comes before its sibling Second.
	EXPECT_EQ(Nested, TArray<UObject*>({Owner->First, Later, Owner->Second}));
}

TEST(ObjectModel, CastsFollowTheClassHierarchyAndInterfaces)
{
	FObjectScope Scope;
	UObject* Derived = Scope.Make<UTestDerivedThing>();
	UObject* Plain = Scope.Make<UTestThing>();

	EXPECT_EQ(Cast<UTestThing>(Derived), Derived);
	EXPECT_EQ(Cast<UTestDerivedThing>(Plain), nullptr);
	EXPECT_EQ(Cast<UTestThing>(static_cast<UObject*>(nullptr)), nullptr);
	// ExactCast wants the very class; a derived object does not do, although Cast accepts it.
	EXPECT_EQ(ExactCast<UTestThing>(Derived), nullptr);
	EXPECT_TRUE(Derived->IsA<UTestThing>());
	EXPECT_FALSE(Plain->IsA(UTestDerivedThing::StaticClass()));

	// Each interface gives its own sub-object, never another's.
	ITestGreeterHost* Greeter = Cast<ITestGreeterHost>(Derived);
	ITestCounterHost* Counter = Cast<ITestCounterHost>(Derived);
	ASSERT_NE(Greeter, nullptr);
	ASSERT_NE(Counter, nullptr);
	EXPECT_EQ(Greeter->Greet(), TEXT("hello from ") + Derived->GetName());
	EXPECT_EQ(Counter->Count(), 42);
	// With several bases, each interface sits at its own address inside the object. Comparing raw
	// addresses shows that the class reports the right one for each.
	EXPECT_EQ(Derived->GetInterfaceAddress(UTestGreeterHost::StaticClass()), static_cast<void*>(Greeter));
	EXPECT_EQ(Derived->GetInterfaceAddress(UTestCounterHost::StaticClass()), static_cast<void*>(Counter));
	EXPECT_TRUE(Derived->Implements<UTestGreeterHost>());
	EXPECT_FALSE(Plain->Implements<UTestGreeterHost>());
	EXPECT_EQ(Cast<ITestGreeterHost>(Plain), nullptr);
	// And back from the interface to the object.
	EXPECT_EQ(Cast<UTestDerivedThing>(Greeter), Derived);
	EXPECT_TRUE(UTestGreeterHost::StaticClass()->HasAnyClassFlags(CLASS_Interface));
}

TEST(ObjectModel, AbstractClassesMakeNoObjects)
{
	EXPECT_EQ(NewObject<UTestAbstractThing>(), nullptr);
	// A class with pure virtual functions cannot be constructed in C++ at all, which is also why
	// it has no default object below.
	EXPECT_EQ(NewObject<UTestPureThing>(), nullptr);
	EXPECT_EQ(NewObject<UTestGreeterHost>(), nullptr);
	// A class asked for a type it does not derive from makes nothing.
	EXPECT_EQ(NewObject<UTestDerivedThing>(nullptr, UTestThing::StaticClass()), nullptr);

	// Abstract by declaration still has a default object; abstract in C++ cannot.
	const UTestAbstractThing* Default = GetDefault<UTestAbstractThing>();
	// Asserted and not just expected, because the next line dereferences it.
	ASSERT_NE(Default, nullptr);
	EXPECT_TRUE(Default->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_EQ(GetDefault<UTestPureThing>(), nullptr);
}

TEST(ObjectModel, DefaultObjectsAreMadeOnceAndNeverDestroyed)
{
	UTestThing* Default = GetMutableDefault<UTestThing>();
	ASSERT_NE(Default, nullptr);
	EXPECT_EQ(GetDefault<UTestThing>(), Default);
	EXPECT_EQ(UTestThing::StaticClass()->GetDefaultObject(), Default);
	EXPECT_TRUE(Default->IsTemplate());
	EXPECT_EQ(Default->GetPathName(), TEXT("/Script/ObjectTests.Default__TestThing"));
	// Refusing returns false, where an ordinary object returns true.
	EXPECT_FALSE(Default->ConditionalBeginDestroy());
	Default->MarkAsGarbage();
	// The garbage mark does not stick to a default object, so later tests still find it valid.
	EXPECT_TRUE(IsValid(Default));
	// A subclass's default object is its own.
	EXPECT_NE(static_cast<const UObject*>(GetDefault<UTestDerivedThing>()),
	          static_cast<const UObject*>(Default));
}

TEST(ObjectModel, WeakPointersGoStaleWhenTheirObjectIsDestroyed)
{
	UTestThing* Thing = NewObject<UTestThing>();
	const TWeakObjectPtr<UTestThing> Weak(Thing);
	// Taken before the destruction, to show that each copy goes stale without being told.
	const TWeakObjectPtr<UTestThing> Copy = Weak;
	EXPECT_TRUE(Weak.IsValid());
	EXPECT_EQ(Weak.Get(), Thing);
	EXPECT_EQ(Weak, Thing);

	ASSERT_TRUE(Thing->ConditionalBeginDestroy());
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_EQ(Weak.Get(), nullptr);
	EXPECT_EQ(Copy.Get(), nullptr);
	EXPECT_TRUE(Weak.IsStale());
	// Stale and null are told apart: this pointer once had an object, while a default-constructed
	// one never did.
	EXPECT_FALSE(Weak.IsExplicitlyNull());
	EXPECT_TRUE(TWeakObjectPtr<UTestThing>().IsExplicitlyNull());

	// Later objects may take the freed slot; the stale pointer never reaches them.
	TArray<UTestThing*> Later;
	// All 64 stay alive until the loop is over, so each one needs a slot of its own, which gives
	// the freed slot a good chance of being taken again.
	for (int32 Index = 0; Index < 64; ++Index)
	{
		Later.Add(NewObject<UTestThing>());
		EXPECT_EQ(Weak.Get(), nullptr);
	}
	for (UTestThing* Each : Later)
	{
		Each->ConditionalBeginDestroy();
	}
}

TEST(ObjectModel, GarbageIsInvalidAtOnceAndDestroyedAtCollection)
{
	UTestThing* Thing = NewObject<UTestThing>();
	const TWeakObjectPtr<UTestThing> Weak(Thing);
	Thing->MarkAsGarbage();
	EXPECT_FALSE(IsValid(Thing));
	EXPECT_EQ(Weak.Get(), nullptr);
	// Passing true also lets garbage through, as long as the object has not been destroyed.
	EXPECT_EQ(Weak.Get(true), Thing);

	// At least one and not exactly one, since garbage left from elsewhere would be collected along
	// with it.
	EXPECT_GE(CollectGarbage(), 1);
	EXPECT_EQ(Weak.Get(true), nullptr);
	// Everything marked went in the first pass, so a second one finds nothing.
	EXPECT_EQ(CollectGarbage(), 0);

	// Garbage taken back before collection survives it.
	UTestThing* Kept = NewObject<UTestThing>();
	Kept->MarkAsGarbage();
	Kept->ClearGarbage();
	CollectGarbage();
	EXPECT_TRUE(IsValid(Kept));
	Kept->ConditionalBeginDestroy();
}

namespace
{
// Notes what weak pointers to it give while its destruction has begun.
class UTestWeakWatcher : public UObject
{
	DECLARE_VANDREL_CLASS(UTestWeakWatcher, UObject)

public:
	// The mark is set while the object is still being built, before NewObject has returned it.
	UTestWeakWatcher()
	{
		if (bMarkWhenMade)
		{
			MarkAsGarbage();
		}
	}
	// Makes a new weak pointer to itself and tries both kinds of look-up; either one succeeding is
	// recorded.
	void BeginDestroy() override
	{
		const TWeakObjectPtr<UTestWeakWatcher> Self(this);
		bSeenInBeginDestroy = Self.Get() != nullptr || Self.Get(true) != nullptr;
	}
	// Static because the constructor takes no arguments from the test, and because the result has
	// to be readable after the object is destroyed.
	static inline bool bMarkWhenMade = false;
	static inline bool bSeenInBeginDestroy = false;
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UTestWeakWatcher, ObjectTests) {}

TEST(ObjectModel, WeakPointersFollowTheGarbageMarkAndDestructionWithoutAVisit)
{
	UTestWeakWatcher* Watcher = NewObject<UTestWeakWatcher>();
	const TWeakObjectPtr<UTestWeakWatcher> Weak(Watcher);
	// Marked, taken back, marked again: each step shows at once.
	for (int32 Round = 0; Round < 2; ++Round)
	{
		Watcher->MarkAsGarbage();
		EXPECT_EQ(Weak.Get(), nullptr) << Round;
		EXPECT_EQ(Weak.Get(true), Watcher) << Round;
		Watcher->ClearGarbage();
		EXPECT_EQ(Weak.Get(), Watcher) << Round;
	}
	// Being destroyed: gone for every kind of look-up, before the slot is freed.
	UTestWeakWatcher::bSeenInBeginDestroy = true;
	ASSERT_TRUE(Watcher->ConditionalBeginDestroy());
	// The test set this to true beforehand, so false also proves that BeginDestroy ran.
	EXPECT_FALSE(UTestWeakWatcher::bSeenInBeginDestroy);
	EXPECT_EQ(Weak.Get(true), nullptr);

	// The flag set and cleared by hand shows as it did when it was read from the object.
	UTestThing* Flagged = NewObject<UTestThing>();
	const TWeakObjectPtr<UTestThing> WeakFlagged(Flagged);
	Flagged->SetFlags(RF_BeginDestroyed);
	// Unlike the garbage mark, this flag hides the object even from a look-up that accepts
	// garbage.
	EXPECT_EQ(WeakFlagged.Get(true), nullptr);
	Flagged->ClearFlags(RF_BeginDestroyed);
	EXPECT_EQ(WeakFlagged.Get(), Flagged);
	Flagged->MarkAsGarbage();
	Flagged->ClearGarbage();
	EXPECT_EQ(WeakFlagged.Get(), Flagged);
	Flagged->ConditionalBeginDestroy();

	// Marked inside its own constructor: never valid, also before collection.
	UTestWeakWatcher::bMarkWhenMade = true;
	UTestWeakWatcher* MarkedEarly = NewObject<UTestWeakWatcher>();
	// Reset at once, or every later watcher would mark itself too.
	UTestWeakWatcher::bMarkWhenMade = false;
	const TWeakObjectPtr<UTestWeakWatcher> WeakEarly(MarkedEarly);
	EXPECT_EQ(WeakEarly.Get(), nullptr);
	EXPECT_EQ(WeakEarly.Get(true), MarkedEarly);
	// Read before the collection, since the object cannot be asked afterwards.
	const uint32 GarbageSlot = MarkedEarly->GetUniqueID();
	CollectGarbage();
	EXPECT_EQ(WeakEarly.Get(true), nullptr);

	// The object that takes the collected object's slot starts with none of its marks.
	TArray<UTestThing*> Made;
	UTestThing* Reuser = nullptr;
	// One more than the number of slots in the array: with every new object kept alive, the free
	// slots must run out within that many steps, and the wanted one is among them.
	const int32 Limit = GetUObjectArray().GetObjectArrayNum() + 1;
	for (int32 Step = 0; Step < Limit && Reuser == nullptr; ++Step)
	{
		UTestThing* Thing = NewObject<UTestThing>();
		Made.Add(Thing);
		if (Thing->GetUniqueID() == GarbageSlot)
		{
			Reuser = Thing;
		}
	}
	ASSERT_NE(Reuser, nullptr);
	EXPECT_EQ(TWeakObjectPtr<UTestThing>(Reuser).Get(), Reuser);
	EXPECT_TRUE(IsValid(Reuser));
	// The old pointer and the new object share a slot number, so the pointer has to tell them
	// apart by more than that.
	EXPECT_EQ(WeakEarly.Get(true), nullptr);
	for (UTestThing* Thing : Made)
	{
		Thing->ConditionalBeginDestroy();
	}
}

TEST(ObjectModel, DestroyingAnOuterDestroysWhatItOwns)
{
	TArray<FString> Log;
	// Points at a local array, so it is set back to null right after the destruction and before
	// the array goes out of scope.
	UTestOwner::DestroyLog = &Log;
	UTestOwner* Owner = NewObject<UTestOwner>(nullptr, TEXT("Keeper"));
	UTestOwner* Inner = NewObject<UTestOwner>(Owner, TEXT("InnerKeeper"));
	const TWeakObjectPtr<UTestThing> First(Owner->First);
	const TWeakObjectPtr<UTestOwner> WeakInner(Inner);

	ASSERT_TRUE(Owner->ConditionalBeginDestroy());
	UTestOwner::DestroyLog = nullptr;
	// First was never destroyed by name; it went because Owner is its outer.
	EXPECT_FALSE(First.IsValid());
	EXPECT_FALSE(WeakInner.IsValid());
	// The outer's destruction begins first, while what it owns still lives.
	EXPECT_EQ(Log,
	          TArray<FString>({TEXT("Keeper (first alive: yes)"), TEXT("InnerKeeper (first alive: yes)")}));
	// The name is free again in its outer.
	UTestOwner* Again = NewObject<UTestOwner>(nullptr, TEXT("Keeper"));
	// The exact name and no numbered variant, so the destroyed Keeper no longer holds it.
	EXPECT_EQ(Again->GetName(), TEXT("Keeper"));
	Again->ConditionalBeginDestroy();
}

TEST(ObjectModel, WeakPointersAreMapKeysThatStopMatchingWhenTheObjectGoes)
{
	UTestThing* Leaver = NewObject<UTestThing>();
	UTestThing* Stayer = NewObject<UTestThing>();
	TMap<TWeakObjectPtr<UTestThing>, int32> Ledger;
	Ledger.Add(Leaver, 1);
	Ledger.Add(Stayer, 2);
	EXPECT_EQ(*Ledger.Find(TWeakObjectPtr<UTestThing>(Stayer)), 2);

	Leaver->ConditionalBeginDestroy();
	// May be given the slot that Leaver had; even then it must not find Leaver's entry.
	UTestThing* Newcomer = NewObject<UTestThing>();
	EXPECT_EQ(Ledger.Find(TWeakObjectPtr<UTestThing>(Newcomer)), nullptr);
	EXPECT_EQ(*Ledger.Find(TWeakObjectPtr<UTestThing>(Stayer)), 2);
	// The map does not drop entries by itself: the one for Leaver stays and merely stops matching.
	EXPECT_EQ(Ledger.Num(), 2);

	Stayer->ConditionalBeginDestroy();
	Newcomer->ConditionalBeginDestroy();
}

TEST(ObjectModel, UniqueIdsAreNonZeroAndDistinctAmongLiveObjects)
{
	FObjectScope Scope;
	TArray<uint32> Ids;
	// The scope keeps all sixteen alive until the end. That matters because a destroyed object's
	// id can be given out again.
	for (int32 Index = 0; Index < 16; ++Index)
	{
		const uint32 Id = Scope.Make<UTestThing>()->GetUniqueID();
		EXPECT_NE(Id, 0u);
		EXPECT_FALSE(Ids.Contains(Id));
		Ids.Add(Id);
	}
}

TEST(ObjectModel, ClassReferencesKeepOnlyClassesOfTheirBase)
{
	const TSubclassOf<UTestThing> Derived = UTestDerivedThing::StaticClass();
	// A class outside the base is turned into null without failing, so code that uses such a
	// reference has to check it.
	const TSubclassOf<UTestThing> Unrelated = UTestOwner::StaticClass();
	EXPECT_EQ(Derived.Get(), UTestDerivedThing::StaticClass());
	EXPECT_EQ(Unrelated.Get(), nullptr);
	EXPECT_EQ(Derived.GetDefaultObject(), GetDefault<UTestDerivedThing>());
	// A reference to a narrower base converts to a wider one and keeps its class.
	const TSubclassOf<UObject> Widened = Derived;
	EXPECT_EQ(Widened, Derived.Get());

	UTestThing* Made = NewObject<UTestThing>(nullptr, Derived);
	ASSERT_NE(Made, nullptr);
	// The object is of the class held in the reference, not of the template type UTestThing.
	EXPECT_EQ(Made->GetClass(), UTestDerivedThing::StaticClass());
	const TObjectPtr<UTestThing> Held = Made;
	EXPECT_TRUE(Held);
	EXPECT_EQ(Held->GetClass(), Derived.Get());
	Made->ConditionalBeginDestroy();
}

TEST(ObjectModel, ClassesMadeFromDataMakeObjectsOfTheirNativeParent)
{
	// The arguments are the native parent, the class name and the package path; path names join
	// the last two with a dot.
	UClass* Pause = UClass::MakeDataClass(UTestThing::StaticClass(), TEXT("WBP_TestPause_C"),
	                                      TEXT("/Game/UI/WBP_TestPause"));
	ASSERT_NE(Pause, nullptr);
	EXPECT_EQ(Pause->GetPathName(), TEXT("/Game/UI/WBP_TestPause.WBP_TestPause_C"));
	EXPECT_EQ(UClass::FindClass(TEXT("/game/ui/wbp_testpause.WBP_TestPause_C")), Pause);
	// The class name alone is not enough when a path is given: the package has to match as well.
	EXPECT_EQ(UClass::FindClass(TEXT("/Game/UI/Other.WBP_TestPause_C")), nullptr);
	EXPECT_TRUE(Pause->IsChildOf<UTestThing>());
	// Its config section is its own path.
	EXPECT_EQ(Pause->GetConfigSection(), Pause->GetPathName());

	UTestThing* Made = NewObject<UTestThing>(nullptr, Pause);
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->GetClass(), Pause);
	EXPECT_TRUE(Made->GetName().StartsWith(TEXT("WBP_TestPause_C_")));
	// The data class has a default object of its own and does not borrow its parent's.
	EXPECT_EQ(Pause->GetDefaultObject()->GetClass(), Pause);
	Made->ConditionalBeginDestroy();

	// A second class of the same path, or one without a parent, is refused.
	EXPECT_EQ(UClass::MakeDataClass(UTestThing::StaticClass(), TEXT("WBP_TestPause_C"),
	                                TEXT("/Game/UI/WBP_TestPause")),
	          nullptr);
	// Refusal gives null in both cases; here it is the missing native parent, as the name and path
	// are new.
	EXPECT_EQ(UClass::MakeDataClass(nullptr, TEXT("WBP_Orphan_C"), TEXT("/Game/UI/WBP_Orphan")), nullptr);
}
