// Dynamic delegates: bindings by object and registered function name.

#include "ObjectTestClasses.h"

#include "Misc/OutputDeviceCapture.h"

#include <gtest/gtest.h>

namespace
{
// Binds UObject methods to dynamic delegates by registered function name and checks what is
// accepted, called, skipped and dropped. UTestThing records what its handlers receive, and
// FOutputDeviceCapture collects the log lines that refusals write. A method has to be registered
// with its class before it can be bound, which is why UTestRebinder registers its handler.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTestContentReady, int32, ContentVersion);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTestTwo, const FString&, Text, float, Number);
// Takes one int32 like FTestContentReady, so the same handler fits both; the parameter names
// differ, and that does not matter for binding.
DECLARE_DYNAMIC_DELEGATE_OneParam(FTestRowClicked, int32, Row);
} // namespace

TEST(DynamicDelegate, BindsByFunctionNameOnceAndRefusesADuplicate)
{
	// Made before the first binding, so the counts below cover every line logged in the test.
	FOutputDeviceCapture Capture;
	UTestThing* Thing = NewObject<UTestThing>();
	FTestContentReady OnContentReady;

	EXPECT_TRUE(OnContentReady.AddDynamic(Thing, &UTestThing::HandleContentReady));
	EXPECT_TRUE(OnContentReady.IsAlreadyBound(Thing, &UTestThing::HandleContentReady));
	// AddDynamic was given a member pointer, yet the binding is found by plain text: it is stored
	// under the function's name.
	EXPECT_TRUE(OnContentReady.Contains(Thing, TEXT("HandleContentReady")));
	EXPECT_EQ(Capture.Num(), 0);

	EXPECT_FALSE(OnContentReady.AddDynamic(Thing, &UTestThing::HandleContentReady));
	EXPECT_EQ(Capture.CountContaining(TEXT("is already bound to this delegate")), 1);
	// The unique form ignores the duplicate without complaint.
	EXPECT_TRUE(OnContentReady.AddUniqueDynamic(Thing, &UTestThing::HandleContentReady));
	// Still the one line from AddDynamic. The unique form returns true for a duplicate, since the
	// binding is there either way.
	EXPECT_EQ(Capture.Num(), 1);

	OnContentReady.Broadcast(7);
	// One entry, so the refused and the ignored duplicate did not lead to a second call.
	EXPECT_EQ(Thing->ContentVersions, TArray<int32>({7}));

	EXPECT_TRUE(OnContentReady.RemoveDynamic(Thing, &UTestThing::HandleContentReady));
	EXPECT_FALSE(OnContentReady.IsAlreadyBound(Thing, &UTestThing::HandleContentReady));
	// Removing what is no longer bound returns false and is otherwise harmless.
	EXPECT_FALSE(OnContentReady.RemoveDynamic(Thing, &UTestThing::HandleContentReady));
	OnContentReady.Broadcast(8);
	EXPECT_EQ(Thing->ContentVersions, TArray<int32>({7}));
	Thing->ConditionalBeginDestroy();
}

TEST(DynamicDelegate, RefusesFunctionsTheClassDidNotRegister)
{
	FOutputDeviceCapture Capture;
	UTestThing* Thing = NewObject<UTestThing>();
	FTestContentReady OnContentReady;
	FTestTwo OnTwo;
	// Registered under another signature.
	EXPECT_FALSE(OnContentReady.AddUFunction(Thing, TEXT("HandleTwo")));
	// Not registered at all.
	EXPECT_FALSE(OnContentReady.AddUFunction(Thing, TEXT("HandleNothing")));
	// Without an object there is no class to look the name up in; this is refused and logged like
	// the two cases above.
	EXPECT_FALSE(OnContentReady.AddUFunction(nullptr, TEXT("HandleContentReady")));
	EXPECT_FALSE(OnContentReady.IsBound());
	// Three refused bindings, one error each.
	EXPECT_EQ(Capture.CountVerbosity(TEXT("LogObject"), ELogVerbosity::Error), 3);
	EXPECT_EQ(Capture.CountContaining(TEXT("has no function HandleNothing registered")), 1);

	// By name, as data (a widget tree's event) binds it; parameters by const reference.
	EXPECT_TRUE(OnTwo.AddUFunction(Thing, TEXT("HandleTwo")));
	OnTwo.Broadcast(TEXT("hi"), 2.5f);
	// HandleTwo takes a string and a float, so the name refused by the int32 delegate above is
	// accepted here.
	EXPECT_EQ(Thing->Calls, TArray<FString>({TEXT("HandleTwo hi 2.5")}));
	Thing->ConditionalBeginDestroy();
}

TEST(DynamicDelegate, BroadcastSkipsAndDropsObjectsThatAreGone)
{
	UTestThing* Leaver = NewObject<UTestThing>();
	UTestThing* Stayer = NewObject<UTestThing>();
	FTestContentReady OnContentReady;
	OnContentReady.AddDynamic(Leaver, &UTestThing::HandleContentReady);
	OnContentReady.AddDynamic(Stayer, &UTestThing::HandleContentReady);
	// Marked but not yet collected, so the test can still read Leaver's members after the
	// broadcast.
	Leaver->MarkAsGarbage();
	OnContentReady.Broadcast(3);
	EXPECT_EQ(Stayer->ContentVersions, TArray<int32>({3}));
	EXPECT_TRUE(Leaver->ContentVersions.IsEmpty());
	EXPECT_FALSE(OnContentReady.Contains(Leaver, TEXT("HandleContentReady")));
	// Comes after the last read of Leaver, because collection destroys it.
	CollectGarbage();
	// Leaver's binding went during the broadcast, so Stayer's is the one left to remove.
	EXPECT_EQ(OnContentReady.RemoveAll(Stayer), 1);
	Stayer->ConditionalBeginDestroy();
}

namespace
{
// A listener that changes the delegate it hears while the broadcast runs.
class UTestRebinder : public UObject
{
	DECLARE_VANDREL_CLASS(UTestRebinder, UObject)

public:
	// Plain pointers that the test fills in before it broadcasts; the delegate lives in the test
	// function and has to outlast the call.
	FTestContentReady* Delegate = nullptr;
	UTestThing* Victim = nullptr;
	UTestThing* Newcomer = nullptr;
	// Changes the list ahead of, behind and at the running entry. Removing itself last means the
	// second broadcast does not run this again, so Newcomer is added once.
	void HandleContentReady(int32 Version)
	{
		Delegate->RemoveDynamic(Victim, &UTestThing::HandleContentReady);
		Delegate->AddDynamic(Newcomer, &UTestThing::HandleContentReady);
		Delegate->RemoveDynamic(this, &UTestRebinder::HandleContentReady);
	}
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UTestRebinder, ObjectTests)
{
	// Makes the method known by name; without this line AddDynamic would refuse the binding below,
	// as it does any function the class did not register.
	Class.Function(TEXT("HandleContentReady"), &UTestRebinder::HandleContentReady);
}

TEST(DynamicDelegate, HandlersMayAddAndRemoveBindingsDuringABroadcast)
{
	FTestContentReady OnContentReady;
	UTestThing* Before = NewObject<UTestThing>();
	UTestRebinder* Rebinder = NewObject<UTestRebinder>();
	UTestThing* Victim = NewObject<UTestThing>();
	UTestThing* Newcomer = NewObject<UTestThing>();
	Rebinder->Delegate = &OnContentReady;
	Rebinder->Victim = Victim;
	Rebinder->Newcomer = Newcomer;
	OnContentReady.AddDynamic(Before, &UTestThing::HandleContentReady);
	// Stands between Before and Victim on purpose: one binding has already run when the list
	// changes and the other is still waiting.
	OnContentReady.AddDynamic(Rebinder, &UTestRebinder::HandleContentReady);
	OnContentReady.AddDynamic(Victim, &UTestThing::HandleContentReady);

	// The victim is removed before its turn; the newcomer is first heard next time.
	OnContentReady.Broadcast(1);
	OnContentReady.Broadcast(2);
	EXPECT_EQ(Before->ContentVersions, TArray<int32>({1, 2}));
	EXPECT_TRUE(Victim->ContentVersions.IsEmpty());
	// Added during broadcast 1 and first called in broadcast 2.
	EXPECT_EQ(Newcomer->ContentVersions, TArray<int32>({2}));
	EXPECT_FALSE(OnContentReady.Contains(Rebinder, TEXT("HandleContentReady")));
	// The casts give the braced list a single element type; four different pointer types could not
	// be deduced.
	for (UObject* Object : {static_cast<UObject*>(Before), static_cast<UObject*>(Rebinder),
	                        static_cast<UObject*>(Victim), static_cast<UObject*>(Newcomer)})
	{
		Object->ConditionalBeginDestroy();
	}
}

TEST(DynamicDelegate, SingleBindingsExecuteWhileTheirObjectLives)
{
	UTestThing* Thing = NewObject<UTestThing>();
	FTestRowClicked OnRowClicked;
	// Executing an unbound delegate reports false and calls nothing.
	EXPECT_FALSE(OnRowClicked.ExecuteIfBound(1));
	EXPECT_TRUE(OnRowClicked.BindDynamic(Thing, &UTestThing::HandleContentReady));
	EXPECT_EQ(OnRowClicked.GetFunctionName(), FName(TEXT("HandleContentReady")));
	EXPECT_TRUE(OnRowClicked.ExecuteIfBound(5));
	EXPECT_EQ(Thing->ContentVersions, TArray<int32>({5}));
	Thing->ConditionalBeginDestroy();
	// Nobody unbound it; the destruction of the object is enough.
	EXPECT_FALSE(OnRowClicked.IsBound());
	EXPECT_FALSE(OnRowClicked.ExecuteIfBound(6));
}
