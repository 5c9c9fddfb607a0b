// References held in registered properties become null when the object they
// name is destroyed, by the collector or directly.

#include "UObject/CoreUObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class UTestReferrer : public UObject
{
	DECLARE_VANDREL_CLASS(UTestReferrer, UObject)

public:
	UTestReferrer* Raw = nullptr;
	TObjectPtr<UTestReferrer> Ptr;
	TArray<UTestReferrer*> Many;
	TArray<TObjectPtr<UTestReferrer>> ManyPtrs;
	TWeakObjectPtr<UTestReferrer> Weak;
	// Not registered: keeps its value, as a plain member does with the engine.
	UTestReferrer* Unregistered = nullptr;
	// Marked as garbage when this object's destruction begins.
	UTestReferrer* MarkWhenDestroyed = nullptr;

	void BeginDestroy() override
	{
		// Reads through what it still holds: a freed object here is a use after free.
		SeenInBeginDestroy.Add(FString::Printf(TEXT("%s: Raw %s, Ptr %s"), *GetName(), *GetNameSafe(Raw),
		                                       *GetNameSafe(Ptr.Get())));
		if (MarkWhenDestroyed != nullptr)
		{
			MarkWhenDestroyed->MarkAsGarbage();
		}
	}
	static inline TArray<FString> SeenInBeginDestroy;
};

// Its reference properties come from its parent.
class UTestDerivedReferrer : public UTestReferrer
{
	DECLARE_VANDREL_CLASS(UTestDerivedReferrer, UTestReferrer)
};

// Gains a registered reference after its objects were made.
class UTestLateReferrer : public UObject
{
	DECLARE_VANDREL_CLASS(UTestLateReferrer, UObject)

public:
	UObject* Late = nullptr;
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UTestReferrer, ObjectTests)
{
	Class.Property(TEXT("Raw"), &UTestReferrer::Raw, CPF_None)
	    .Property(TEXT("Ptr"), &UTestReferrer::Ptr, CPF_None)
	    .Property(TEXT("Many"), &UTestReferrer::Many, CPF_None)
	    .Property(TEXT("ManyPtrs"), &UTestReferrer::ManyPtrs, CPF_None)
	    .Property(TEXT("Weak"), &UTestReferrer::Weak, CPF_None)
	    .Property(TEXT("MarkWhenDestroyed"), &UTestReferrer::MarkWhenDestroyed, CPF_None);
}
IMPLEMENT_VANDREL_CLASS(UTestDerivedReferrer, ObjectTests) {}
IMPLEMENT_VANDREL_CLASS(UTestLateReferrer, ObjectTests) {}

namespace
{
// Destroys what a test made at the end, whatever became of it.
struct FReferrerScope
{
	TArray<TWeakObjectPtr<UObject>> Made;
	template <typename T = UTestReferrer> T* Make(UObject* Outer = nullptr)
	{
		T* Object = NewObject<T>(Outer);
		Made.Add(Object);
		return Object;
	}
	~FReferrerScope()
	{
		for (const TWeakObjectPtr<UObject>& Object : Made)
		{
			if (UObject* Left = Object.Get(true))
			{
				Left->ConditionalBeginDestroy();
			}
		}
		CollectGarbage();
		UTestReferrer::SeenInBeginDestroy.Empty();
	}
};

void PointEverythingAt(UTestReferrer* Holder, UTestReferrer* Target, UTestReferrer* Live)
{
	Holder->Raw = Target;
	Holder->Ptr = Target;
	Holder->Many = {Live, Target, Live};
	Holder->ManyPtrs = {Target, Live};
	Holder->Weak = Target;
	Holder->Unregistered = Target;
}
} // namespace

TEST(ObjectReferenceClear, ReferencesToDestroyedObjectsBecomeNullAndOthersStay)
{
	enum class EHow
	{
		Collected,
		InnerOfCollected,
		DestroyedDirectly,
		InnerOfDestroyedDirectly,
	};
	const struct
	{
		const char* Name;
		EHow How;
	} Cases[] = {
	    {"garbage", EHow::Collected},
	    {"inner object of garbage", EHow::InnerOfCollected},
	    {"destroyed directly", EHow::DestroyedDirectly},
	    {"inner object of an object destroyed directly", EHow::InnerOfDestroyedDirectly},
	};
	for (const auto& Case : Cases)
	{
		FReferrerScope Scope;
		UTestReferrer* Live = Scope.Make();
		UTestReferrer* Holder = Scope.Make<UTestDerivedReferrer>();
		UTestReferrer* Going = Scope.Make();
		const bool bInner = Case.How == EHow::InnerOfCollected || Case.How == EHow::InnerOfDestroyedDirectly;
		UTestReferrer* Target = bInner ? Scope.Make(Going) : Going;
		PointEverythingAt(Holder, Target, Live);
		// A live object's references to live objects, and the live holder's own, stay.
		Live->Raw = Holder;
		Live->Ptr = Live;
		const void* TargetAddress = Target;

		if (Case.How == EHow::Collected || Case.How == EHow::InnerOfCollected)
		{
			Going->MarkAsGarbage();
			// Marked is not yet collected: the references still name it.
			EXPECT_EQ(Holder->Raw, Target) << Case.Name;
			EXPECT_GE(CollectGarbage(), 1) << Case.Name;
		}
		else
		{
			ASSERT_TRUE(Going->ConditionalBeginDestroy()) << Case.Name;
		}

		EXPECT_EQ(Holder->Raw, nullptr) << Case.Name;
		EXPECT_EQ(Holder->Ptr.Get(), nullptr) << Case.Name;
		// Elements become null in place; the array keeps its length and its other elements.
		ASSERT_EQ(Holder->Many.Num(), 3) << Case.Name;
		EXPECT_EQ(Holder->Many[0], Live) << Case.Name;
		EXPECT_EQ(Holder->Many[1], nullptr) << Case.Name;
		EXPECT_EQ(Holder->Many[2], Live) << Case.Name;
		ASSERT_EQ(Holder->ManyPtrs.Num(), 2) << Case.Name;
		EXPECT_EQ(Holder->ManyPtrs[0].Get(), nullptr) << Case.Name;
		EXPECT_EQ(Holder->ManyPtrs[1].Get(), Live) << Case.Name;
		EXPECT_EQ(Holder->Weak.Get(true), nullptr) << Case.Name;
		EXPECT_EQ(static_cast<const void*>(Holder->Unregistered), TargetAddress) << Case.Name;
		EXPECT_EQ(Live->Raw, Holder) << Case.Name;
		EXPECT_EQ(Live->Ptr.Get(), Live) << Case.Name;
		Holder->Unregistered = nullptr;
	}
}

TEST(ObjectReferenceClear, GarbageReferringToItselfAndToOtherGarbageIsCollectedSafely)
{
	FReferrerScope Scope;
	UTestReferrer* Alone = Scope.Make();
	UTestReferrer* First = Scope.Make();
	UTestReferrer* Second = Scope.Make();
	UTestReferrer* Part = Scope.Make(Second);
	UTestReferrer* Watcher = Scope.Make();
	Alone->Raw = Alone;
	Alone->Many = {Alone, Alone};
	// Each of the pair names the other; the second also its own inner object, which names its outer.
	First->Raw = Second;
	First->Ptr = Part;
	Second->Raw = First;
	Second->Ptr = Part;
	Part->Raw = Second;
	Watcher->Many = {Alone, First, Second, Part, Watcher};
	const TWeakObjectPtr<UTestReferrer> Gone[] = {Alone, First, Second, Part};
	const FString AloneName = Alone->GetName();
	const FString SecondName = Second->GetName();
	const FString PartName = Part->GetName();
	const FString FirstName = First->GetName();

	Alone->MarkAsGarbage();
	First->MarkAsGarbage();
	Second->MarkAsGarbage();
	// Counted as the collector counts: the objects it was given, not their inner objects.
	EXPECT_EQ(CollectGarbage(), 3);

	for (const TWeakObjectPtr<UTestReferrer>& Each : Gone)
	{
		EXPECT_EQ(Each.Get(true), nullptr);
	}
	EXPECT_EQ(Watcher->Many, (TArray<UTestReferrer*>{nullptr, nullptr, nullptr, nullptr, Watcher}));
	// When its destruction began, each still saw itself, its outers and its inner
	// objects, which are there until it is freed, and no other garbage, which may
	// have been freed before.
	const TArray<FString> Expected{
	    FString::Printf(TEXT("%s: Raw %s, Ptr None"), *AloneName, *AloneName),
	    FString::Printf(TEXT("%s: Raw None, Ptr None"), *FirstName),
	    FString::Printf(TEXT("%s: Raw None, Ptr %s"), *SecondName, *PartName),
	    FString::Printf(TEXT("%s: Raw %s, Ptr None"), *PartName, *SecondName),
	};
	EXPECT_EQ(UTestReferrer::SeenInBeginDestroy, Expected);
}

TEST(ObjectReferenceClear, GarbageMarkedDuringACollectionIsClearedInTheSameCollection)
{
	FReferrerScope Scope;
	UTestReferrer* Holder = Scope.Make();
	UTestReferrer* Going = Scope.Make();
	UTestReferrer* Next = Scope.Make();
	UTestReferrer* Last = Scope.Make();
	Going->MarkWhenDestroyed = Next;
	Next->MarkWhenDestroyed = Last;
	Holder->Many = {Going, Next, Last};
	Holder->Raw = Last;

	Going->MarkAsGarbage();
	EXPECT_EQ(CollectGarbage(), 3);
	EXPECT_EQ(Holder->Many, (TArray<UTestReferrer*>{nullptr, nullptr, nullptr}));
	EXPECT_EQ(Holder->Raw, nullptr);
	EXPECT_TRUE(IsValid(Holder));
}

TEST(ObjectReferenceClear, AReferenceRegisteredAfterObjectsWereMadeIsClearedToo)
{
	FReferrerScope Scope;
	UTestLateReferrer* Holder = Scope.Make<UTestLateReferrer>();
	UTestReferrer* Going = Scope.Make();
	UTestLateReferrer::StaticClass()->AddProperty(
	    std::make_unique<TMemberProperty<UTestLateReferrer, UObject*>>(FName(TEXT("Late")), CPF_None,
	                                                                   &UTestLateReferrer::Late));
	Holder->Late = Going;
	Going->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(Holder->Late, nullptr);
}
