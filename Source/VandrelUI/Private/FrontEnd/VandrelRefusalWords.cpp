/*
 * Turns a refusal's reason word into the sentence for the player, with a flag for refusals that
 * are not drawn and a mark of the sentence's source. Swing, Cast, Craft, Gather and Equip test the
 * word in a chain of branches where the first match returns and the last line covers whatever is
 * left; Chat mostly passes on the answer's own text. The later functions serve the map-based
 * tables: TableRow makes a row, BuildActTable puts the shared rows before a feature's own, and
 * FromTable looks a word up and falls back on AsSentence. Nothing here keeps state between calls.
 */
#include "VandrelRefusalWords.h"

#include "VandrelGather.h"
#include "VandrelReasonWords.h"

namespace
{
FVandrelRefusalWording Drawn(const FText& Text)
{
	// Source stays at its default, Own, so a caller that needs another source has to set it
	// afterwards, as Equip does.
	FVandrelRefusalWording Wording;
	Wording.Text = Text;
	return Wording;
}

FVandrelRefusalWording NeverDrawn(const FText& Text)
{
	// The sentence is kept although it is not drawn, so that the caller still has something to
	// log.
	FVandrelRefusalWording Wording = Drawn(Text);
	Wording.bNeverDrawn = true;
	return Wording;
}

bool Is(FName Reason, const TCHAR* Word)
{
	// Literals and the VandrelReasonWords constants both pass through here, so every branch
	// compares by the same FName rule.
	return Reason == FName(Word);
}

bool IsAny(FName Reason, std::initializer_list<const TCHAR*> Words)
{
	for (const TCHAR* Word : Words)
	{
		if (Is(Reason, Word))
		{
			return true;
		}
	}
	return false;
}

// The entries several tables share.
FVandrelRefusalWording Dead()
{
	// Shared by Swing, Cast, Gather and Equip. BuildActTable repeats this key and text for the map
	// tables, so a change of wording has to be made in both places.
	return Drawn(NSLOCTEXT("Vandrel", "KolPlayerDead", "You can't do that when you're dead."));
}
FVandrelRefusalWording BagFull()
{
	return Drawn(NSLOCTEXT("Vandrel", "KolInventoryFull", "Inventory is full."));
}
FVandrelRefusalWording NoTarget()
{
	return Drawn(NSLOCTEXT("Vandrel", "KolNoTarget", "You have no target."));
}
FVandrelRefusalWording Interrupted()
{
	return Drawn(NSLOCTEXT("Vandrel", "KolInterrupted", "Interrupted"));
}
FVandrelRefusalWording AnotherAction()
{
	// Answers already_casting, already_crafting and already_pending, so a change of the flag here
	// reaches casts, crafts and equips together.
	return NeverDrawn(NSLOCTEXT("Vandrel", "ErrorsAnotherInProgress", "Another action is in progress."));
}
FVandrelRefusalWording NotInWorld()
{
	return Drawn(NSLOCTEXT("Vandrel", "ErrorsNotInWorld", "You are not in the world yet."));
}
FVandrelRefusalWording NoBody()
{
	return Drawn(NSLOCTEXT("Vandrel", "ErrorsNoBody", "You have no body in the world."));
}
FVandrelRefusalWording NoFighting()
{
	return Drawn(NSLOCTEXT("Vandrel", "ErrorsNoFighting", "Nothing can be fought in this world."));
}
FVandrelRefusalWording OtherWord()
{
	// The last resort of Swing, Cast and Craft. It hides the unknown word from the player, so a
	// new word shows up only as this vague sentence until it gets a branch.
	return Drawn(NSLOCTEXT("Vandrel", "ErrorsUnknownWord", "You can't do that right now."));
}
FVandrelRefusalWording TargetLost()
{
	return Drawn(NSLOCTEXT("Vandrel", "ErrorsTargetLost", "Your target is gone."));
}
} // namespace

namespace VandrelRefusalWords
{
// Lets Swing and Cast judge targets with the same sentences. OutWording is written only when the
// result is true, so a caller must test the result before using it. The words no_target and
// target_lost are not covered here; the callers handle them.
bool TargetWords(FName Reason, FVandrelRefusalWording& OutWording)
{
	if (Is(Reason, TEXT("target_gone")))
	{
		OutWording = TargetLost();
	}
	else if (Is(Reason, TEXT("invalid_target")))
	{
		OutWording = Drawn(NSLOCTEXT("Vandrel", "KolInvalidTarget", "Invalid target."));
	}
	else if (Is(Reason, TEXT("target_dead")))
	{
		OutWording = Drawn(NSLOCTEXT("Vandrel", "KolTargetDead", "Your target is dead."));
	}
	else if (Is(Reason, TEXT("too_close")))
	{
		OutWording = Drawn(NSLOCTEXT("Vandrel", "KolTargetTooClose", "Target too close."));
	}
	else if (Is(Reason, TEXT("out_of_range")))
	{
		OutWording = Drawn(NSLOCTEXT("Vandrel", "KolOutOfRange", "Out of range."));
	}
	else if (Is(Reason, TEXT("not_facing")))
	{
		OutWording =
		    Drawn(NSLOCTEXT("Vandrel", "KolTargetNotInFront", "Target needs to be in front of you."));
	}
	else if (Is(Reason, TEXT("not_in_line_of_sight")))
	{
		OutWording = Drawn(NSLOCTEXT("Vandrel", "KolNotInLineOfSight", "Target not in line of sight."));
	}
	else
	{
		return false;
	}
	return true;
}

FVandrelRefusalWording Swing(FName Reason)
{
	// Only a place for TargetWords to write to; the other branches return their wording directly.
	FVandrelRefusalWording Wording;
	if (Is(Reason, VandrelReasonWords::Dead))
	{
		return Dead();
	}
	if (Is(Reason, TEXT("too_soon")))
	{
		return NeverDrawn(NSLOCTEXT("Vandrel", "ErrorsSwingNotReady", "Your next swing is not ready yet."));
	}
	if (Is(Reason, TEXT("no_target")))
	{
		return NoTarget();
	}
	if (TargetWords(Reason, Wording))
	{
		return Wording;
	}
	if (Is(Reason, VandrelReasonWords::NotAdmitted))
	{
		return NotInWorld();
	}
	if (Is(Reason, VandrelReasonWords::NoPawn))
	{
		return NoBody();
	}
	if (Is(Reason, TEXT("no_damage")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsNoDamage", "You have nothing to strike with."));
	}
	// These words mean different things to the zone but the same to the player, so they share one
	// sentence. A word moved out of the list would fall through to OtherWord.
	if (IsAny(Reason, {VandrelReasonWords::NoReachRow, TEXT("no_interval_row"), TEXT("no_combat_host"),
	                   VandrelReasonWords::NotBuilt}))
	{
		return NoFighting();
	}
	return OtherWord();
}

FVandrelRefusalWording Cast(FName Reason)
{
	FVandrelRefusalWording Wording;
	if (Is(Reason, VandrelReasonWords::Dead))
	{
		return Dead();
	}
	// Both cooldown words get one wording, so the player's own cooldown and the global one can't
	// be told apart by the result.
	if (IsAny(Reason, {TEXT("on_cooldown"), TEXT("on_global_cooldown")}))
	{
		return NeverDrawn(NSLOCTEXT("Vandrel", "KolAbilityNotReady", "Ability is not ready yet."));
	}
	if (Is(Reason, TEXT("already_casting")))
	{
		return AnotherAction();
	}
	if (Is(Reason, TEXT("empty_slot")))
	{
		return NeverDrawn(NSLOCTEXT("Vandrel", "ErrorsEmptySlot", "That button is empty."));
	}
	if (Is(Reason, TEXT("insufficient_stamina")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "KolNotEnoughStamina", "Not enough stamina"));
	}
	if (Is(Reason, TEXT("insufficient_focus")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "KolNotEnoughFocus", "Not enough focus"));
	}
	if (Is(Reason, TEXT("insufficient_weave")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "KolNotEnoughWeave", "Not enough weave"));
	}
	if (Is(Reason, TEXT("no_target")))
	{
		return NoTarget();
	}
	if (TargetWords(Reason, Wording))
	{
		return Wording;
	}
	if (Is(Reason, VandrelReasonWords::Interrupted))
	{
		return Interrupted();
	}
	// TargetWords knows target_gone but not target_lost, so the second is tested here and gets the
	// same sentence.
	if (Is(Reason, TEXT("target_lost")))
	{
		return TargetLost();
	}
	if (Is(Reason, VandrelReasonWords::NotAdmitted))
	{
		return NotInWorld();
	}
	if (Is(Reason, VandrelReasonWords::NoPawn))
	{
		return NoBody();
	}
	if (Is(Reason, TEXT("unknown_ability")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsUnknownAbility", "You don't know that ability."));
	}
	if (Is(Reason, TEXT("locked_out")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsLockedOut", "You can't cast that yet."));
	}
	if (Is(Reason, TEXT("effect_not_built")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsEffectNotBuilt", "That ability does nothing yet."));
	}
	if (Is(Reason, TEXT("no_combat_host")))
	{
		return NoFighting();
	}
	return OtherWord();
}

FVandrelRefusalWording Chat(FName Reason, const FString& Target, const FString& Detail)
{
	// Without a target there is no name to put into the sentence, so the same two words then go on
	// to the answer's detail below.
	if (IsAny(Reason, {TEXT("target_not_here"), VandrelReasonWords::NoSuchCharacter}) && !Target.IsEmpty())
	{
		return Drawn(FText::Format(
		    NSLOCTEXT("Vandrel", "KolChatPlayerNotFound", "No player named '{0}' is currently playing."),
		    FText::FromString(Target)));
	}
	const FString Trimmed = Detail.TrimStartAndEnd();
	// The word empty wins even when a detail came with it. Any other word with a detail of nothing
	// but spaces ends here too, since there is nothing to show.
	if (Is(Reason, TEXT("empty")) || Trimmed.IsEmpty())
	{
		return NeverDrawn(FText::GetEmpty());
	}
	// The detail is shown as it came apart from the trimming; unlike AsSentence, this adds no
	// capital and no full stop.
	return Drawn(FText::FromString(Trimmed));
}

FVandrelRefusalWording Craft(FName Reason, const FString& Station)
{
	if (IsAny(Reason, {TEXT("no_station"), TEXT("not_at_station")}))
	{
		// A Station of "Forge" gives "Requires Forge"; an empty one would leave a gap after
		// "Requires", so it gets a sentence of its own.
		if (!Station.IsEmpty())
		{
			return Drawn(FText::Format(NSLOCTEXT("Vandrel", "KolRequiresStation", "Requires {0}"),
			                           FText::FromString(Station)));
		}
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsRequiresStation", "Requires a crafting station"));
	}
	if (Is(Reason, VandrelReasonWords::BagFull))
	{
		return BagFull();
	}
	if (Is(Reason, TEXT("already_crafting")))
	{
		return AnotherAction();
	}
	if (Is(Reason, VandrelReasonWords::Interrupted))
	{
		return Interrupted();
	}
	if (Is(Reason, TEXT("cancelled")))
	{
		return NeverDrawn(NSLOCTEXT("Vandrel", "ErrorsCraftCancelled", "You stopped crafting."));
	}
	if (Is(Reason, VandrelReasonWords::NotAdmitted))
	{
		return NotInWorld();
	}
	if (Is(Reason, TEXT("missing_ingredients")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsMissingReagents", "You don't have the reagents."));
	}
	if (Is(Reason, TEXT("profession_level_too_low")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsSkillTooLow", "Your skill is too low."));
	}
	if (Is(Reason, TEXT("recipe_not_known")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsRecipeNotKnown", "You don't know that recipe."));
	}
	// Whether the recipe is missing or its output is unpublished, the player can do nothing about
	// it, so all four words read alike.
	if (IsAny(Reason, {TEXT("no_such_recipe"), TEXT("recipe_unpublished"), TEXT("unknown_recipe"),
	                   TEXT("output_unpublished")}))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsRecipeUnavailable", "That can't be made right now."));
	}
	if (Is(Reason, VandrelReasonWords::BoundToAnother))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsBoundToAnother", "That belongs to someone else."));
	}
	if (Is(Reason, TEXT("cannot_afford_attempt")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsCannotAfford", "You don't have enough money."));
	}
	if (Is(Reason, VandrelReasonWords::NoSuchCharacter))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsNoSuchCharacter", "Your character could not be found."));
	}
	// A craft that was not sent and one that got no answer share this sentence, which claims only
	// that nothing could be recorded.
	if (IsAny(Reason, {VandrelReasonWords::NotSent, VandrelReasonWords::Unanswered}))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsCraftNotRecorded",
		                       "The craft could not be recorded. Try again in a moment."));
	}
	if (IsAny(Reason, {TEXT("no_craft_host"), VandrelReasonWords::NotBuilt}))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsNoCrafting", "Nothing can be crafted in this world."));
	}
	// The sentence promises that nothing was used, so a word belongs in this list only if it is
	// sent before any ingredient is taken.
	if (IsAny(Reason, {VandrelReasonWords::NoQualityRows, TEXT("no_roll_secret")}))
	{
		return Drawn(NSLOCTEXT("Vandrel", "ErrorsCraftQualityUnavailable",
		                       "Crafting is unavailable right now. Nothing was used."));
	}
	return OtherWord();
}

FVandrelRefusalWording Gather(FName Reason)
{
	if (Is(Reason, VandrelReasonWords::Dead))
	{
		return Dead();
	}
	if (Is(Reason, VandrelReasonWords::BagFull))
	{
		return BagFull();
	}
	// Death and a full bag are caught above to keep the shared sentences. Every other word is
	// worded by VandrelGather, and its text is drawn whatever the word was.
	return Drawn(FText::FromString(VandrelGather::RefusalText(Reason)));
}

FVandrelRefusalWording Equip(FName Reason, int32 RequiredLevel)
{
	// Dead and BagFull come back with the source Own, so their text is wrapped again here to carry
	// KolLive. Marked goes through Drawn, so its result is always one to draw; a refusal that
	// should stay undrawn has to be returned directly, as already_pending is.
	const auto Marked = [](const FText& Text, EVandrelWordingSource Source)
	{
		FVandrelRefusalWording Wording = Drawn(Text);
		Wording.Source = Source;
		return Wording;
	};
	using ESource = EVandrelWordingSource;
	if (Is(Reason, VandrelReasonWords::Dead))
	{
		return Marked(Dead().Text, ESource::KolLive);
	}
	if (Is(Reason, VandrelReasonWords::BagFull))
	{
		return Marked(BagFull().Text, ESource::KolLive);
	}
	if (Is(Reason, VandrelReasonWords::NotAdmitted))
	{
		return NotInWorld();
	}
	if (Is(Reason, TEXT("already_pending")))
	{
		return AnotherAction();
	}
	if (IsAny(Reason, {VandrelReasonWords::Unanswered, VandrelReasonWords::NotSent}))
	{
		return Drawn(NSLOCTEXT("Vandrel", "TradeUnanswered", "No answer came back. Try again in a moment."));
	}
	if (Is(Reason, TEXT("under_level")))
	{
		// A level of 12 reads "You must reach level 12 to use that item."; 0 or less means no
		// level to name, and the bare sentence below is used.
		if (RequiredLevel > 0)
		{
			return Marked(FText::Format(NSLOCTEXT("Vandrel", "KolEquipLevel",
			                                      "You must reach level {0} to use that item."),
			                            FText::AsNumber(RequiredLevel)),
			              ESource::KolRecalled);
		}
		return Marked(
		    NSLOCTEXT("Vandrel", "KolEquipLevelBare", "You are not high enough level to use that item."),
		    ESource::KolRecalled);
	}
	if (Is(Reason, TEXT("wrong_calling")))
	{
		return Marked(NSLOCTEXT("Vandrel", "KolEquipWrongClass", "You can't use that item."),
		              ESource::KolRecalled);
	}
	if (IsAny(Reason, {TEXT("not_equippable"), TEXT("not_single")}))
	{
		return Marked(NSLOCTEXT("Vandrel", "KolEquipNotEquippable", "That item can't be equipped."),
		              ESource::KolRecalled);
	}
	if (Is(Reason, VandrelReasonWords::BoundToAnother))
	{
		return Drawn(NSLOCTEXT("Vandrel", "EquipBoundToAnother", "That item is bound to someone else."));
	}
	if (Is(Reason, TEXT("not_equipped")))
	{
		return Drawn(NSLOCTEXT("Vandrel", "EquipNotWorn", "You aren't wearing that item."));
	}
	// Equip is given no detail, so an unknown word can only get this fixed sentence.
	return Drawn(NSLOCTEXT("Vandrel", "EquipRightNow", "That item can't be equipped right now."));
}

std::pair<FName, FVandrelRefusalWording> TableRow(const TCHAR* Word, const FText& Text,
                                                  EVandrelWordingSource Source)
{
	// The never-drawn flag is left false, so a table made of these rows holds only refusals to
	// draw.
	FVandrelRefusalWording Wording;
	Wording.Text = Text;
	Wording.Source = Source;
	return {FName(Word), Wording};
}

FVandrelRefusalWording FromTable(const TMap<FName, FVandrelRefusalWording>& Table, FName Reason,
                                 const FString& Detail, const FText& Fallback)
{
	// A known word returns a copy of its row and Detail is not looked at, so numbers or slugs in
	// the detail can't reach the player this way.
	if (const FVandrelRefusalWording* Found = Table.Find(Reason))
	{
		return *Found;
	}
	FVandrelRefusalWording Unknown;
	Unknown.Text = Fallback;
	// Fallback travels inside a wording because AsSentence returns that wording when the detail is
	// blank.
	return AsSentence(Detail, Unknown);
}

FVandrelRefusalWording AsSentence(const FString& Detail, const FVandrelRefusalWording& Fallback)
{
	// Works on a trimmed copy: " no room left " becomes "No room left.", while "Why?" comes back
	// unchanged.
	FString Text = Detail.TrimStartAndEnd();
	if (Text.IsEmpty())
	{
		FVandrelRefusalWording Wording = Fallback;
		// A blank detail would otherwise hand back a fallback marked never drawn, and the player
		// would see nothing. The fallback's text and source are kept.
		Wording.bNeverDrawn = false;
		return Wording;
	}
	// The blank check above makes reading the first character valid. Only plain a to z is changed,
	// so a digit, a capital or an accented letter stays as it is.
	if (Text[0] >= TEXT('a') && Text[0] <= TEXT('z'))
	{
		Text[0] = static_cast<TCHAR>(Text[0] - TEXT('a') + TEXT('A'));
	}
	if (!Text.EndsWith(TEXT(".")) && !Text.EndsWith(TEXT("!")) && !Text.EndsWith(TEXT("?")))
	{
		Text += TEXT(".");
	}
	return Drawn(FText::FromString(Text));
}

TMap<FName, FVandrelRefusalWording> BuildTable(const TArray<std::pair<FName, FVandrelRefusalWording>>& Pairs)
{
	TMap<FName, FVandrelRefusalWording> Table;
	for (const std::pair<FName, FVandrelRefusalWording>& Pair : Pairs)
	{
		// Add replaces the value of a key that is already there, and BuildActTable relies on this
		// to let later rows win.
		Table.Add(Pair.first, Pair.second);
	}
	return Table;
}

TMap<FName, FVandrelRefusalWording>
BuildActTable(const TArray<std::pair<FName, FVandrelRefusalWording>>& Pairs)
{
	using ESource = EVandrelWordingSource;
	// The keys here are also used by the helper functions and by Craft and Equip. One key with two
	// different texts is a localisation conflict, so the texts must stay identical wherever a key
	// is repeated.
	TArray<std::pair<FName, FVandrelRefusalWording>> Rows = {
	    TableRow(VandrelReasonWords::NotAdmitted,
	             NSLOCTEXT("Vandrel", "ErrorsNotInWorld", "You are not in the world yet."), ESource::Own),
	    TableRow(VandrelReasonWords::NoPawn,
	             NSLOCTEXT("Vandrel", "ErrorsNoBody", "You have no body in the world."), ESource::Own),
	    TableRow(VandrelReasonWords::Dead,
	             NSLOCTEXT("Vandrel", "KolPlayerDead", "You can't do that when you're dead."),
	             ESource::KolLive),
	    TableRow(VandrelReasonWords::Unanswered,
	             NSLOCTEXT("Vandrel", "TradeUnanswered", "No answer came back. Try again in a moment."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::NoSuchCharacter,
	             NSLOCTEXT("Vandrel", "ErrorsNoSuchCharacter", "Your character could not be found."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::BagFull, NSLOCTEXT("Vandrel", "KolInventoryFull", "Inventory is full."),
	             ESource::KolLive),
	};
	// Pairs must come after the shared rows: a feature that lists, say, the dead word again then
	// replaces the shared sentence in its own table, and the others keep theirs.
	Rows.Append(Pairs);
	return BuildTable(Rows);
}
} // namespace VandrelRefusalWords
