#pragma once

// The rules of a gather that the zone and the interface must agree on: which
// item a node yields, which node the interact key means, how a press is judged
// and worded, the node's grow-back clock, the gather's idempotency key and when
// an answer counts as a gather. Nothing here keeps state.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherFacts.h"

class APawn;
class AVandrelGatherNode;

namespace VandrelGather
{
// The item id a "gather:" tag names (prefix matched ignoring case), or the empty
// name: a tag of exactly "gather:" or with another prefix names nothing.
FName NodeIdFromTag(FName Tag);

// The item id of the first tag, in order, that names one; the empty name when
// none does.
FName NodeIdFromTags(const TArray<FName>& Tags);

// Which gather node the interact key means, measured on the ground plane from
// the pawn. PawnLocation is null when there is no pawn or it is in no world.
// PersonLocations are every person of the world, BodyLocations every dead
// creature. Returns the index into NodeLocations of the nearest node (the first
// met of equally near ones) when the press means it, else INDEX_NONE.
// OutDistance is that node's distance, -1 when none. No reach is applied: the
// zone judges reach.
int32 NearestNodeForInteract(const FVector* PawnLocation, const TArray<FVector>& NodeLocations,
                             const TArray<FVector>& PersonLocations, const TArray<FVector>& BodyLocations,
                             double& OutDistance);

// The same over the pawn's world: every gather node, every person and every
// dead creature not being destroyed, measured from the pawn's location. Null
// (and -1) without a pawn in a world, or when the press does not mean a node.
AVandrelGatherNode* NearestNodeForInteract(const APawn* Pawn, double& OutDistance);

// Whether the press means the node, on distances already measured: the node has
// to be strictly nearer than the nearest person and the nearest body; a tie goes
// to the person or the body.
bool NodeTakesPress(bool bHasNode, double NodeDistance, bool bHasPerson, double PersonDistance, bool bHasBody,
                    double BodyDistance);

// The first failing word of a press, in the facts' order, or the empty name when
// the press may be sent. The caller adds not_sent and unanswered itself.
FName RequestReason(const FVandrelGatherFacts& Facts);

// The player's sentence for a reason word of either list, no_gather_host, or any
// other word (shown with its underscores as spaces). Null or empty reads as a
// plain refusal.
FString RefusalText(const TCHAR* Reason);
// The same for a word held as a name; the empty name is the empty word.
FString RefusalText(FName Reason);

// The zone time at which a node gathered at GatheredAt grows back; a negative
// respawn counts as zero, so a node never grows back before it was gathered.
double GrowBackTime(double GatheredAt, double RespawnSeconds);

// Ready at and after the grow-back time.
bool IsGrownBack(double Now, double GrowBack);

// "gather-<region lower-cased>-<run id>-<press number>". The keeper's 32-digit
// run id keeps the key within an idempotency key's 128 visible characters for a
// region id of up to 68; nothing is checked here.
FString MutationKey(FName RegionId, const FString& RunId, int64 PressNumber);

// What the zone can answer, in order: eleven words.
const TArray<FName>& ZoneReasons();
// What character-service can answer, in order: three words.
const TArray<FName>& ServiceReasons();

// Units received: no word and at least one unit. A refusal never counts, whatever
// quantity it carries.
bool IsGathered(const FVandrelGatherAnswer& Answer);
} // namespace VandrelGather
