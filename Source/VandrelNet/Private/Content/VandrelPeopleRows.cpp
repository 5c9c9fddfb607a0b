/*
 * Reads people and quests out of a parsed JSON bundle into definitions keyed by id. Each parser
 * finds its array, skips rows whose id is the name None, fills a local definition with its nested
 * lists, and moves the finished definition into the output map. A faulty nested part costs that
 * part and not the row. The content version passed in is stamped on each definition and also
 * appears in the warnings. The parsers do not depend on each other, so ids that link a quest to a
 * person or to another quest are stored without being looked up.
 */
#include "VandrelPeopleRows.h"

#include "VandrelContentRead.h"
#include "VandrelLookDocument.h"
#include "VandrelNetLog.h"

#include <cmath>

using namespace VandrelContentRead;

namespace
{
// The elements of an array that read as non-empty text, as names, in order.
TArray<FName> ReadNameList(const FJsonObject& Object, const FString& Key)
{
	// A missing array gives an empty list, the same result as an array with no usable element, so
	// callers cannot tell the two apart.
	TArray<FName> Names;
	if (const FJsonArray* Array = FindArray(Object, Key))
	{
		for (const TSharedPtr<FJsonValue>& Element : *Array)
		{
			FString Text;
			// TryGetString also reads a JSON number as text, so a numeric id is kept as a name.
			// Null elements and empty strings are passed over without a log line.
			if (Element.IsValid() && Element->TryGetString(Text) && !Text.IsEmpty())
			{
				Names.Add(FName(Text));
			}
		}
	}
	return Names;
}

// The result is a raw pointer that owns nothing, so Object must outlive its use. It can be null,
// and the callers test it before reading.
const FJsonObject* FindObject(const FJsonObject& Object, const FString& Key)
{
	return AsObject(Object.TryGetField(Key));
}
} // namespace

namespace VandrelContent
{
// Needs no other array to have been read first. Both this and ParseQuests test the id before
// building the definition, so a skipped row costs no further reading.
bool ParseNpcs(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
               TMap<FName, FVandrelNpcDefinition>& OutNpcs)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("npcs"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(
	    *Array,
	    [&](int32 Index, const FJsonObject& Row)
	    {
		    // "none" in any case is the name None, so it is no id either.
		    const FString IdText = ReadString(Row, TEXT("id"));
		    if (NameOf(IdText).IsNone())
		    {
			    UE_LOG(LogVandrelNet, Warning,
			           TEXT("content version %d: npc %d in the bundle has no id and was skipped"),
			           ContentVersion, Index);
			    return;
		    }
		    FVandrelNpcDefinition Npc;
		    Npc.Id = FName(IdText);
		    Npc.DisplayName = ReadString(Row, TEXT("name"));
		    Npc.RegionId = ReadName(Row, TEXT("region_id"));
		    Npc.PeopleId = ReadName(Row, TEXT("people_id"));
		    Npc.Marker = ReadName(Row, TEXT("marker"));
		    Npc.ProfessionId = ReadName(Row, TEXT("profession_id"));
		    Npc.Station = ReadName(Row, TEXT("station"));
		    Npc.Summary = ReadString(Row, TEXT("summary"));

		    FString Reason;
		    // Npc.Appearance is filled through the reference, while the returned state says how
		    // the read went and Reason may add detail for the log.
		    const EVandrelAppearanceState State =
		        VandrelLook::ReadAppearanceField(Row, TEXT("appearance"), Npc.Appearance, Reason);
		    // Two states are quiet: an appearance that was read, and a row with no such field,
		    // which is an ordinary case. Other states are logged and the row goes on.
		    if (State != EVandrelAppearanceState::Present && State != EVandrelAppearanceState::NoField)
		    {
			    UE_LOG(
			        LogVandrelNet, Warning,
			        TEXT(
			            "content version %d: npc %s carries an appearance that is %s%s%s, so they wear their "
			            "people's body as it stands"),
			        ContentVersion, *IdText, *VandrelLook::AppearanceStateName(State),
			        Reason.IsEmpty() ? TEXT("") : TEXT(": "), *Reason);
		    }

		    // Lines are optional: without the array the person is still added, with no lines.
		    if (const FJsonArray* Lines = FindArray(Row, TEXT("lines")))
		    {
			    ForEachObject(
			        *Lines,
			        [&](int32 LineIndex, const FJsonObject& LineRow)
			        {
				        FVandrelNpcLine Line;
				        Line.Key = ReadName(LineRow, TEXT("key"));
				        // This return leaves the inner lambda, so one line is lost and the person
				        // and their other lines are kept.
				        if (Line.Key.IsNone())
				        {
					        UE_LOG(LogVandrelNet, Warning,
					               TEXT("content version %d: line %d of npc %s has no key and was skipped"),
					               ContentVersion, LineIndex, *IdText);
					        return;
				        }
				        Line.Text = ReadString(LineRow, TEXT("text"));
				        // The sort order is stored but not applied here, unlike quest steps, which
				        // are sorted below. Code that needs lines in that order has to sort them
				        // itself.
				        Line.SortOrder = ReadInt32(LineRow, TEXT("sort_order"), Line.SortOrder);
				        Npc.Lines.Add(std::move(Line));
			        });
		    }
		    Npc.ContentVersion = ContentVersion;
		    // Copied before the move, so that the key passed to Add does not refer into the
		    // definition being emptied.
		    const FName Key = Npc.Id;
		    OutNpcs.Add(Key, std::move(Npc));
	    });
	return true;
}

// Besides its id, a quest needs no field to be kept. Absent prerequisites, rewards or steps leave
// those members as FVandrelQuestDefinition initialises them.
bool ParseQuests(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                 TMap<FName, FVandrelQuestDefinition>& OutQuests)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("quests"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(*Array,
	              [&](int32 Index, const FJsonObject& Row)
	              {
		              const FString IdText = ReadString(Row, TEXT("id"));
		              if (NameOf(IdText).IsNone())
		              {
			              UE_LOG(LogVandrelNet, Warning,
			                     TEXT("content version %d: quest %d in the bundle has no id and was skipped"),
			                     ContentVersion, Index);
			              return;
		              }
		              FVandrelQuestDefinition Quest;
		              Quest.Id = FName(IdText);
		              Quest.Name = ReadString(Row, TEXT("name"));
		              Quest.Summary = ReadString(Row, TEXT("summary"));
		              Quest.RegionId = ReadName(Row, TEXT("region_id"));
		              Quest.GiverNpcId = ReadName(Row, TEXT("giver_npc_id"));
		              Quest.MinLevel = ReadInt32(Row, TEXT("min_level"), Quest.MinLevel);
		              Quest.bIsRepeatable = ReadFlag(Row, TEXT("is_repeatable"), Quest.bIsRepeatable);

		              // The prerequisite ids sit one level down, in the "quests" array of this
		              // object. The object is tested first because FindObject can return null.
		              if (const FJsonObject* Prerequisites = FindObject(Row, TEXT("prerequisites")))
		              {
			              Quest.PrerequisiteQuestIds = ReadNameList(*Prerequisites, TEXT("quests"));
		              }
		              if (const FJsonObject* Rewards = FindObject(Row, TEXT("rewards")))
		              {
			              Quest.RewardExperience =
			                  ReadInt32(*Rewards, TEXT("experience"), Quest.RewardExperience);
			              double Copper = 0.0;
			              // Copper goes through a double into an int64, where experience goes
			              // through ReadInt32, so its range is wider. The fraction is cut first:
			              // 250.9 is stored as 250. Without the field the struct's initial value
			              // stands.
			              if (Rewards->TryGetNumberField(TEXT("copper"), Copper))
			              {
				              Quest.RewardCopper = SaturateToInt64(std::trunc(Copper));
			              }
			              Quest.RewardItemIds = ReadNameList(*Rewards, TEXT("items"));
		              }
		              if (const FJsonArray* Steps = FindArray(Row, TEXT("steps")))
		              {
			              ForEachObject(*Steps,
			                            [&](int32, const FJsonObject& StepRow)
			                            {
				                            // Steps have no required field, so an object with no
				                            // readable member still becomes a step with default
				                            // values. StepNo then keeps its initial value, and
				                            // that decides where the sort places it.
				                            FVandrelQuestStep Step;
				                            Step.StepNo = ReadInt32(StepRow, TEXT("step_no"), Step.StepNo);
				                            Step.Kind = ReadName(StepRow, TEXT("kind"));
				                            Step.Text = ReadString(StepRow, TEXT("text"));
				                            Step.TargetRef = ReadName(StepRow, TEXT("target_ref"));
				                            Step.RequiredCount = ReadInt32(StepRow, TEXT("required_count"),
				                                                           Step.RequiredCount);
				                            Quest.Steps.Add(std::move(Step));
			                            });
			              // Stable, so that two steps of one number show in the same order
			              // after every read of the same bundle.
			              Quest.Steps.StableSort([](const FVandrelQuestStep& A, const FVandrelQuestStep& B)
			                                     { return A.StepNo < B.StepNo; });
		              }
		              Quest.ContentVersion = ContentVersion;
		              const FName Key = Quest.Id;
		              // The move comes after the steps are sorted, since Quest must not be relied
		              // on once its contents have gone into the map.
		              OutQuests.Add(Key, std::move(Quest));
	              });
	return true;
}
} // namespace VandrelContent
