/*
 * Stands up one zone inside the test process and records the traffic in both directions.
 * FVandrelTestZone builds the world, the game mode, a controller, a pawn and a listener in that
 * order, because the later steps use the earlier ones. A request that reaches the game mode
 * becomes one line of text in Calls, with its arguments in a fixed order, so a test can compare
 * plain strings. Answers travel the other way: the controller broadcasts them, and the listener
 * appends each to the vector for its kind. Nothing here answers a request, so Calls shows what
 * arrived and not what a real host would decide.
 */
#include "VandrelZoneTestTypes.h"

#include "Components/SceneComponent.h"
#include "UObject/ClassBuilder.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelCreature.h"
#include "VandrelGatherNode.h"

#include <gtest/gtest.h>

IMPLEMENT_VANDREL_CLASS(AVandrelTestZoneMode, VandrelCoreTests)
{
	// These ten entries mirror the host interfaces the class inherits in the header; keep the two
	// lists in step.
	Class.Implements<IVandrelCraftHost>()
	    .Implements<IVandrelCombatHost>()
	    .Implements<IVandrelChatHost>()
	    .Implements<IVandrelTalkHost>()
	    .Implements<IVandrelVendorHost>()
	    .Implements<IVandrelLootHost>()
	    .Implements<IVandrelGatherHost>()
	    .Implements<IVandrelLogoutHost>()
	    .Implements<IVandrelChoiceHost>()
	    .Implements<IVandrelEquipHost>();
}

IMPLEMENT_VANDREL_CLASS(AVandrelTestPawn, VandrelCoreTests) {}

IMPLEMENT_VANDREL_CLASS(UVandrelTestAnswerListener, VandrelCoreTests)
{
	using ThisClass = UVandrelTestAnswerListener;
	// AddDynamic binds by function name, so every handler that Listen binds that way needs an
	// entry here whose text equals the method's name. Logout answers have no entry, as they arrive
	// through a lambda.
	Class.Function(TEXT("HandleAttack"), &ThisClass::HandleAttack)
	    .Function(TEXT("HandleCast"), &ThisClass::HandleCast)
	    .Function(TEXT("HandleCraft"), &ThisClass::HandleCraft)
	    .Function(TEXT("HandleCraftStarted"), &ThisClass::HandleCraftStarted)
	    .Function(TEXT("HandleChatAnswer"), &ThisClass::HandleChatAnswer)
	    .Function(TEXT("HandleChatLine"), &ThisClass::HandleChatLine)
	    .Function(TEXT("HandleEquip"), &ThisClass::HandleEquip)
	    .Function(TEXT("HandleGather"), &ThisClass::HandleGather)
	    .Function(TEXT("HandleLoot"), &ThisClass::HandleLoot)
	    .Function(TEXT("HandleTalk"), &ThisClass::HandleTalk)
	    .Function(TEXT("HandleVendor"), &ThisClass::HandleVendor);
}

AVandrelTestPawn::AVandrelTestPawn()
{
	// An actor takes its place from its root component. Without one the pawn could not hold the
	// location it is spawned at, and the captured position would mean nothing.
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

AVandrelTestZoneMode::AVandrelTestZoneMode()
{
	// The fixture's State() casts to AVandrelPlayerState, so the player state class has to be that
	// one or a child of it. The pawn class is null because the fixture spawns and possesses its
	// own pawn.
	PlayerControllerClass = AVandrelPlayerController::StaticClass();
	PlayerStateClass = AVandrelPlayerState::StaticClass();
	DefaultPawnClass = nullptr;
	HUDClass = nullptr;
}

void AVandrelTestZoneMode::Logout(AController* Exiting)
{
	// Read before Super::Logout, so the test sees what the controller held on entry to the
	// departure. Any other kind of controller leaves both fields as they were.
	if (const auto* Controller = Cast<AVandrelPlayerController>(Exiting))
	{
		bDepartureHadPosition = Controller->GetCapturedPosition(DeparturePosition);
	}
	Super::Logout(Exiting);
}

// Common end of the Request methods and CancelCraft. The counting flag is sampled on every call
// that passes through here with a Vandrel controller, so a chat request after an attack overwrites
// the attack's value; read it before sending anything else.
void AVandrelTestZoneMode::Note(APlayerController* Requester, const std::string& Call)
{
	Calls.push_back(Call);
	if (auto* Controller = Cast<AVandrelPlayerController>(Requester))
	{
		bCountingAtLastCombatCall = Controller->IsLogoutCounting();
	}
}

namespace
{
// The two overloads bring names and strings to UTF-8, so call lines can be joined and compared as
// std::string.
std::string Text(FName Name)
{
	return Name.ToString().ToUtf8();
}
std::string Text(const FString& Value)
{
	return Value.ToUtf8();
}
} // namespace

void AVandrelTestZoneMode::RequestCraft(APlayerController* Requester, FName RecipeId)
{
	Note(Requester, "RequestCraft " + Text(RecipeId));
}
void AVandrelTestZoneMode::CancelCraft(APlayerController* Requester, FName Reason)
{
	Note(Requester, "CancelCraft " + Text(Reason));
}
void AVandrelTestZoneMode::RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target)
{
	// Records only whether a target was chosen, not which one.
	Note(Requester, std::string("RequestAttack ") + (Target.bChosen ? "chosen" : "open"));
}
void AVandrelTestZoneMode::RequestCast(APlayerController* Requester, int32 SlotNo,
                                       const FVandrelTargetChoice&)
{
	Note(Requester, "RequestCast " + std::to_string(SlotNo));
}
void AVandrelTestZoneMode::RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request)
{
	// The target is added only when there is one: channel "whisper", text "hi" and target "Mira"
	// give "RequestChat whisper hi to Mira", while an empty target ends the line after "hi".
	Note(Requester, "RequestChat " + Text(Request.Channel) + " " + Text(Request.Text) +
	                    (Request.Target.IsEmpty() ? std::string() : " to " + Text(Request.Target)));
}
void AVandrelTestZoneMode::RequestTalk(APlayerController* Requester, FName NpcId)
{
	Note(Requester, "RequestTalk " + Text(NpcId));
}
void AVandrelTestZoneMode::RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
                                          EVandrelTalkAct Act)
{
	// The act is written as its number, so reordering the enumerators changes the lines that tests
	// expect.
	Note(Requester,
	     "RequestTalkAct " + Text(NpcId) + " " + Text(QuestId) + " " + std::to_string(static_cast<int>(Act)));
}
void AVandrelTestZoneMode::RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation,
                                              FName VendorId, const FString& Subject, int32 Quantity)
{
	// Anything other than Buy is written as "Sell". Buying 3 of itm_2 from vnd_1 gives
	// "RequestVendorTrade Buy vnd_1 itm_2 3".
	Note(Requester, std::string("RequestVendorTrade ") +
	                    (Operation == EVandrelVendorOperation::Buy ? "Buy " : "Sell ") + Text(VendorId) +
	                    " " + Text(Subject) + " " + std::to_string(Quantity));
}
void AVandrelTestZoneMode::NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator,
                                               float Damage)
{
	// Goes straight to Calls, as no player requested it, and so leaves the counting flag alone. A
	// null creature gives empty text and a null instigator "None". std::to_string writes six
	// decimals, so damage of 12.5 ends the line as "12.500000".
	Calls.push_back("NoteCreatureDamaged " + Text(Creature != nullptr ? Creature->GetName() : FString()) +
	                " " + Text(Instigator != nullptr ? Instigator->GetName() : FString(TEXT("None"))) + " " +
	                std::to_string(Damage));
}
void AVandrelTestZoneMode::NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer)
{
	Calls.push_back("NoteCreatureKilled " + Text(Creature != nullptr ? Creature->GetName() : FString()) +
	                " " + Text(Killer != nullptr ? Killer->GetName() : FString(TEXT("None"))));
}
void AVandrelTestZoneMode::RequestLoot(APlayerController* Requester, EVandrelLootAct Act,
                                       AVandrelCreature* Corpse, int64 RollId)
{
	// Any act other than Take is written as "Open", and a null corpse as "None".
	Note(Requester, std::string("RequestLoot ") + (Act == EVandrelLootAct::Take ? "Take " : "Open ") +
	                    Text(Corpse != nullptr ? Corpse->GetName() : FString(TEXT("None"))) + " " +
	                    std::to_string(RollId));
}
void AVandrelTestZoneMode::RequestGather(APlayerController* Requester, AVandrelGatherNode* Node)
{
	Note(Requester, "RequestGather " + Text(Node != nullptr ? Node->GetName() : FString(TEXT("None"))));
}
void AVandrelTestZoneMode::RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId,
                                         FName OptionId)
{
	Note(Requester, "RequestChoice " + Text(NpcId) + " " + Text(ChoiceId) + " " + Text(OptionId));
}
void AVandrelTestZoneMode::RequestWear(APlayerController* Requester, const FString& InstanceId,
                                       int32 SlotPosition)
{
	Note(Requester, "RequestWear " + Text(InstanceId) + " " + std::to_string(SlotPosition));
}
void AVandrelTestZoneMode::RequestTakeOff(APlayerController* Requester, const FString& InstanceId,
                                          int32 BagNo, int32 Cell)
{
	Note(Requester,
	     "RequestTakeOff " + Text(InstanceId) + " " + std::to_string(BagNo) + " " + std::to_string(Cell));
}

void UVandrelTestAnswerListener::Listen(AVandrelPlayerController* Controller)
{
	// Call this once per controller: a second call would add the logout lambda again and record
	// each logout answer twice.
	Controller->OnAttackAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleAttack);
	Controller->OnCastAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleCast);
	Controller->OnCraftAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleCraft);
	Controller->OnCraftStarted.AddDynamic(this, &UVandrelTestAnswerListener::HandleCraftStarted);
	Controller->OnChatAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleChatAnswer);
	Controller->OnChatLine.AddDynamic(this, &UVandrelTestAnswerListener::HandleChatLine);
	Controller->OnEquipAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleEquip);
	Controller->OnGatherAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleGather);
	Controller->OnLootAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleLoot);
	Controller->OnTalkAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleTalk);
	Controller->OnVendorAnswered.AddDynamic(this, &UVandrelTestAnswerListener::HandleVendor);
	// The weak binding is tied to this listener, so the lambda is not run with a dead pointer once
	// the listener is gone.
	Controller->OnLogoutAnswered.AddWeakLambda(this, [this](const FVandrelLogoutAnswer& Answer)
	                                           { Logouts.push_back(Answer); });
}

int32 UVandrelTestAnswerListener::Total() const
{
	// Sums all twelve vectors, so a test can show that one answer came and no other kind with it.
	// A new vector has to be added here as well.
	return static_cast<int32>(Attacks.size() + Casts.size() + Crafts.size() + CraftsStarted.size() +
	                          ChatAnswers.size() + ChatLines.size() + Equips.size() + Gathers.size() +
	                          Loots.size() + Talks.size() + Vendors.size() + Logouts.size());
}

FVandrelTestZone::FVandrelTestZone(UClass* GameModeClass, bool bAdmitted)
{
	World = Driver.CreateWorld(NM_DedicatedServer);
	GameMode = World->SpawnActor<AGameModeBase>(GameModeClass);
	FString Error;
	// Spawning does not run InitGame, so it is called by hand. An error fails the test but does
	// not stop the construction.
	GameMode->InitGame(TEXT("TestZone"), FString(), Error);
	EXPECT_TRUE(Error.IsEmpty());
	Controller = Cast<AVandrelPlayerController>(
	    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
	// State() is null when the game mode gives the controller another kind of player state;
	// admission is then skipped. Passing false leaves the player without a character, for tests of
	// requests made before admission.
	if (bAdmitted && State() != nullptr)
	{
		State()->SetAdmittedCharacter(TEXT("char-7"), TEXT("acct-3"));
	}
	const FVector Where(120.0, -40.0, 90.0);
	Pawn = Cast<AVandrelTestPawn>(World->SpawnActor(AVandrelTestPawn::StaticClass(), &Where, nullptr));
	Controller->Possess(Pawn);
	// The listener comes last, so answers broadcast during spawning, admission or possession are
	// not recorded.
	Listener = NewObject<UVandrelTestAnswerListener>();
	Listener->Listen(Controller);
}

FVandrelTestZone::~FVandrelTestZone()
{
	// The listener is made with NewObject and not spawned into the world, so it is ended by hand.
	// This body runs before the members, Driver among them, are destroyed.
	Listener->ConditionalBeginDestroy();
}

FString VandrelLine(const TCHAR* Verbosity, const FString& Text)
{
	// Null is tested before the first character is read. "Warning" and "saved" give "LogVandrel:
	// Warning: saved"; null or an empty verbosity gives "LogVandrel: saved".
	if (Verbosity == nullptr || *Verbosity == 0)
	{
		return FString::Printf(TEXT("LogVandrel: %s"), *Text);
	}
	return FString::Printf(TEXT("LogVandrel: %s: %s"), Verbosity, *Text);
}
