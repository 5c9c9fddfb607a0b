// The interact key: the nearest of gather node, body and person gets the one
// server call; a node only when strictly nearest, a tie between body and
// person goes to the person.

#include "Misc/OutputDeviceCapture.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelGatherNode.h"
#include "VandrelInputTestTypes.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The player stands at the origin (ground height 0); everything is placed on
// the ground plane with a height of its own, which the distances ignore.
struct FInteractGame : FVandrelLocalGame
{
	// Puts the node on the +X axis, 100 units to the metre, 40 units below the ground. Node(2.0)
	// is logged as 200 uu away; a distance that included height would give about 204. Id and the
	// gather tag supply the name and item quoted in that line.
	AVandrelGatherNode* Node(double Metres, FName Id = FName(TEXT("reeds-1")))
	{
		const FVector Where(Metres * 100.0, 0.0, -40.0);
		auto* Node =
		    Cast<AVandrelGatherNode>(World->SpawnActor(AVandrelGatherNode::StaticClass(), &Where, nullptr));
		Node->SetNodeId(Id);
		Node->Tags.Add(FName(TEXT("gather:mat_reed_fibre")));
		return Node;
	}
	// Stands on +Y, 120 units up, so a person and a node at 3.0 m tie on the ground, while with
	// height counted they would be about 323 and 303 units away and the tie would be lost.
	AVandrelNpc* Person(double Metres, const TCHAR* Id = TEXT("npc_ferryman"))
	{
		const FVector Where(0.0, Metres * 100.0, 120.0);
		auto* Npc = Cast<AVandrelNpc>(World->SpawnActor(AVandrelNpc::StaticClass(), &Where, nullptr));
		FVandrelNpcDefinition Row;
		Row.Id = FName(Id);
		Row.DisplayName = TEXT("Old Ferryman");
		Npc->InitialiseFromContent(Row);
		return Npc;
	}
	// Uses -X, so a creature does not share a spot with a node or person at the same distance.
	// Death is set after the definition is applied; bDead is what turns the creature into a body
	// for the key.
	AVandrelCreature* Creature(double Metres, bool bDead)
	{
		const FVector Where(-Metres * 100.0, 0.0, 90.0);
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		FVandrelCreatureDefinition Definition;
		Definition.Id = FName(TEXT("deer"));
		Definition.DisplayName = FText::FromString(TEXT("Deer"));
		Definition.Stats.Add(FName(TEXT("health")), 20.0f);
		// An ASSERT macro cannot be used here, because it returns without a value and this method
		// returns a pointer.
		EXPECT_TRUE(Creature->InitialiseFromDefinition(Definition, 1));
		if (bDead)
		{
			Creature->SetState(EVandrelCreatureState::Dead);
		}
		return Creature;
	}
};
} // namespace

TEST(VandrelInteractKey, ThePressGoesToTheNearestOfNodeBodyAndPerson)
{
	struct FCase
	{
		std::string Name;
		double Node;   // metres; 0 for none
		double Person; // metres; 0 for none
		double Body;   // metres; 0 for none
		// "node" and "body" stand for actor names that exist only after the spawn; they are filled
		// in below. The person is known by its id and needs no filling in.
		std::string Sent;
	};
	// The 2.9 against 3.0 row shows how little is enough for the node to win. The 60 m row shows
	// that distance alone does not hold the call back here.
	const FCase Cases[] = {
	    {"a node as near as the person: the person", 3.0, 3.0, 0.0, "RequestTalk npc_ferryman"},
	    {"a node strictly nearest: the node", 2.9, 3.0, 0.0, "RequestGather node"},
	    {"a node alone", 5.0, 0.0, 0.0, "RequestGather node"},
	    {"a node as near as a body: the body", 4.0, 0.0, 4.0, "RequestLoot Open body 0"},
	    {"a body as near as the person: the person", 0.0, 3.0, 3.0, "RequestTalk npc_ferryman"},
	    {"a body nearer than the person: the body", 0.0, 3.0, 2.5, "RequestLoot Open body 0"},
	    {"a body alone", 0.0, 0.0, 7.0, "RequestLoot Open body 0"},
	    {"a person alone, far away", 0.0, 60.0, 0.0, "RequestTalk npc_ferryman"},
	};
	for (const FCase& Case : Cases)
	{
		// A new game for each row starts with an empty call record and no actors left from the row
		// before.
		FInteractGame Game;
		std::string NodeName;
		std::string BodyName;
		if (Case.Node > 0.0)
		{
			NodeName = Game.Node(Case.Node)->GetName().ToUtf8();
		}
		if (Case.Person > 0.0)
		{
			Game.Person(Case.Person);
		}
		if (Case.Body > 0.0)
		{
			BodyName = Game.Creature(Case.Body, true)->GetName().ToUtf8();
			// A living creature nearer still is no body.
			Game.Creature(0.5, false);
		}
		// Goes through the player's input, unlike the direct calls in the next test, so the key
		// binding is covered too.
		Game.Tap(EKeys::E);
		std::string Expected = Case.Sent;
		if (Expected == "RequestGather node")
		{
			Expected = "RequestGather " + NodeName;
		}
		else if (Expected == "RequestLoot Open body 0")
		{
			Expected = "RequestLoot Open " + BodyName + " 0";
		}
		// Comparing the whole list also catches a second call, such as a talk sent along with the
		// gather.
		EXPECT_EQ(Game.ZoneMode()->Calls, std::vector<std::string>({Expected})) << Case.Name;
		// An entry here would mean the controller had answered the press itself, as it does when
		// nobody is there.
		EXPECT_TRUE(Game.Listener->Talks.empty()) << Case.Name;
	}
}

// Calls the handler directly and reads the log, where the distances and the losing candidate can
// be seen.
TEST(VandrelInteractKey, EachChoiceSaysWhatItAsksFor)
{
	{
		FInteractGame Game;
		AVandrelGatherNode* Node = Game.Node(2.0);
		// At 600 uu the person loses to the node at 200 uu.
		Game.Person(6.0);
		FOutputDeviceCapture Capture;
		Game.Controller->HandleInteractKey();
		EXPECT_TRUE(Capture.HasLine(ControllerLine(
		    Game.Controller,
		    TEXT(": E pressed at the reed bed reeds-1 (mat_reed_fibre) 200 uu away; asking to gather it"))));
		// A node this client sees as cut is asked for all the same.
		Node->Spend(Game.World->GetTimeSeconds(), 300.0);
		Game.Controller->HandleInteractKey();
		EXPECT_TRUE(Capture.HasLine(ControllerLine(
		    Game.Controller, TEXT(": E pressed at the reed bed reeds-1 (mat_reed_fibre) 200 uu "
		                          "away, which this client sees as cut; asking to gather it"))));
		// Both presses reached the zone: the client's own view of the node changes the log line
		// but does not hold the request back.
		EXPECT_EQ(Game.ZoneMode()->Calls.size(), 2u);
	}
	{
		FInteractGame Game;
		Game.Creature(2.5, true);
		FOutputDeviceCapture Capture;
		Game.Controller->HandleInteractKey();
		EXPECT_TRUE(Capture.HasLine(ControllerLine(
		    Game.Controller,
		    TEXT(": E pressed at the body of deer 250 uu away (nearest person none); asking to open it"))));
		// Added between two presses, the person shows up in the second line, so the search runs
		// afresh. At 400 uu it still loses to the body at 250.
		Game.Person(4.0);
		Game.Controller->HandleInteractKey();
		EXPECT_TRUE(Capture.HasLine(ControllerLine(
		    Game.Controller,
		    TEXT(": E pressed at the body of deer 250 uu away (nearest person 400 uu); asking to open it"))));
	}
	{
		FInteractGame Game;
		Game.Person(3.0);
		FOutputDeviceCapture Capture;
		Game.Controller->HandleInteractKey();
		EXPECT_TRUE(Capture.HasLine(ControllerLine(
		    Game.Controller,
		    TEXT(": talk key pressed, asking about npc_ferryman (Old Ferryman) 300 uu away"))));
	}
}

TEST(VandrelInteractKey, AnEmptyWorldAnswersHereAndSendsNothing)
{
	FInteractGame Game;
	// A living creature is neither a body nor a person.
	Game.Creature(2.0, false);
	FOutputDeviceCapture Capture;
	Game.Tap(EKeys::E);
	EXPECT_TRUE(Game.ZoneMode()->Calls.empty());
	// Stops the test here if there is no answer, since the next line reads the first element.
	ASSERT_EQ(Game.Listener->Talks.size(), 1u);
	const FVandrelTalkAnswer& Answer = Game.Listener->Talks[0];
	EXPECT_EQ(Answer.Reason, FName(TEXT("no_person_actor")));
	EXPECT_EQ(Answer.Detail, TEXT("Nobody here to talk to."));
	// Only the reason and detail are filled in, so the comparison also requires the other compared
	// fields to keep their defaults.
	FVandrelTalkAnswer Expected;
	Expected.Reason = Answer.Reason;
	Expected.Detail = Answer.Detail;
	EXPECT_EQ(Answer, Expected);
	EXPECT_TRUE(Capture.HasLine(ControllerLine(
	    Game.Controller, TEXT(": talk key pressed with no person in this world; nothing sent"))));

	// A zone controller does nothing with the key.
	FVandrelTestZone Zone;
	Zone.Controller->HandleInteractKey();
	EXPECT_EQ(Zone.Listener->Total(), 0);
}
