// The loot and vendor refusals' sentences, one table each, so that the windows
// and the panel-key listener word a refusal alike. Every word either side may
// send has its own sentence; a word newer than this build is worded from the
// answer's detail, so the player never reads a word slug.

#include "VandrelRefusalWords.h"

namespace
{
using ESource = EVandrelWordingSource;

// Words a refused loot answer or a refused trade by looking its reason up in one of two tables,
// each built on first use and shared from then on. Entry makes a row, BuildTable turns the rows
// into a map, and Look serves both sides. Loot and Vendor pair a table with the general sentence
// of their side, and LootWords and VendorWords hand out the same tables read-only.
std::pair<FName, FVandrelRefusalWording> Entry(const TCHAR* Word, const FText& Text, ESource Source)
{
	FVandrelRefusalWording Wording;
	Wording.Text = Text;
	Wording.Source = Source;
	return {FName(Word), Wording};
}

// The loot side's rows. "expired" and "forfeited" share one sentence and one localisation key. A
// key stands for one source text within its namespace, so when a shared sentence is changed, each
// place that uses its key has to change with it; "TradeUnanswered" and "KolInventoryFull", for
// example, are used by the vendor table too.
const TMap<FName, FVandrelRefusalWording>& LootTable()
{
	// A function-local static is initialised on the first call, not when the module loads.
	// BuildTable keeps the later of two rows for the same word, so a word listed twice shows the
	// lower row's sentence.
	static const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildTable({
	    Entry(TEXT("not_admitted"), NSLOCTEXT("Vandrel", "ErrorsNotInWorld", "You are not in the world yet."),
	          ESource::Own),
	    Entry(TEXT("no_pawn"), NSLOCTEXT("Vandrel", "ErrorsNoBody", "You have no body in the world."),
	          ESource::Own),
	    Entry(TEXT("dead"), NSLOCTEXT("Vandrel", "KolPlayerDead", "You can't do that when you're dead."),
	          ESource::KolLive),
	    Entry(TEXT("no_such_corpse"),
	          NSLOCTEXT("Vandrel", "TradeLootNoSuchCorpse", "There is nothing on this body for you."),
	          ESource::Own),
	    Entry(TEXT("expired"),
	          NSLOCTEXT("Vandrel", "TradeLootExpired", "This body was left too long, and its loot is gone."),
	          ESource::Own),
	    Entry(TEXT("not_a_participant"),
	          NSLOCTEXT("Vandrel", "TradeLootNotAParticipant",
	                    "You did not fight it, so it is not yours to loot."),
	          ESource::Own),
	    Entry(TEXT("no_reach_row"),
	          NSLOCTEXT("Vandrel", "TradeLootNoReachRow", "Nothing can be looted here right now."),
	          ESource::Own),
	    Entry(TEXT("out_of_reach"),
	          NSLOCTEXT("Vandrel", "TradeLootOutOfReach", "You are too far away from the body."),
	          ESource::Own),
	    Entry(TEXT("roll_not_on_this_corpse"),
	          NSLOCTEXT("Vandrel", "TradeLootRollNotOnThisCorpse", "That is not on this body for you."),
	          ESource::Own),
	    Entry(TEXT("already_taken"),
	          NSLOCTEXT("Vandrel", "TradeLootAlreadyTaken", "You have taken that already."), ESource::Own),
	    Entry(TEXT("taking"), NSLOCTEXT("Vandrel", "TradeLootTaking", "You are taking that already."),
	          ESource::Own),
	    Entry(TEXT("not_sent"),
	          NSLOCTEXT("Vandrel", "TradeLootNotSent", "That could not be asked for. Try again."),
	          ESource::Own),
	    Entry(TEXT("unanswered"),
	          NSLOCTEXT("Vandrel", "TradeUnanswered", "No answer came back. Try again in a moment."),
	          ESource::Own),
	    Entry(TEXT("no_loot_host"),
	          NSLOCTEXT("Vandrel", "TradeLootNoLootHost", "Nothing in this world can be looted."),
	          ESource::Own),
	    Entry(TEXT("no_such_character"),
	          NSLOCTEXT("Vandrel", "ErrorsNoSuchCharacter", "Your character could not be found."),
	          ESource::Own),
	    Entry(TEXT("no_such_roll"),
	          NSLOCTEXT("Vandrel", "TradeLootNoSuchRoll", "That loot could not be found."), ESource::Own),
	    Entry(TEXT("roll_not_yours"),
	          NSLOCTEXT("Vandrel", "TradeLootRollNotYours", "That loot is not yours."), ESource::Own),
	    Entry(TEXT("roll_produced_nothing"),
	          NSLOCTEXT("Vandrel", "TradeLootProducedNothing", "There was nothing there to take."),
	          ESource::Own),
	    Entry(TEXT("already_granted"),
	          NSLOCTEXT("Vandrel", "TradeLootAlreadyGranted", "That is in your bag already."), ESource::Own),
	    Entry(TEXT("forfeited"),
	          NSLOCTEXT("Vandrel", "TradeLootExpired", "This body was left too long, and its loot is gone."),
	          ESource::Own),
	    Entry(TEXT("item_unpublished"),
	          NSLOCTEXT("Vandrel", "TradeLootItemUnpublished", "That cannot be taken right now."),
	          ESource::Own),
	    Entry(TEXT("bag_full"), NSLOCTEXT("Vandrel", "KolInventoryFull", "Inventory is full."),
	          ESource::KolLive),
	});
	return Table;
}

// The trade side's rows. Words that differ for the zone but not for the player share a text:
// "no_such_vendor", "no_person_actor" and "vendor_unpublished" all say that the merchant is not
// trading. A word that is in the loot table as well may read differently here, as "out_of_reach"
// names the merchant and not the body, so a reason has to be looked up in the table of its own
// side.
const TMap<FName, FVandrelRefusalWording>& VendorTable()
{
	// These two texts must stand before the table, whose initialiser copies them into its rows on
	// the first call. The table does not depend on the locals after that.
	const FText NotTrading =
	    NSLOCTEXT("Vandrel", "TradeVendorNotTrading", "The merchant is not trading right now.");
	const FText NotInBag = NSLOCTEXT("Vandrel", "TradeVendorNotInBag", "That item is not in your bag.");
	static const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildTable({
	    Entry(TEXT("not_admitted"), NSLOCTEXT("Vandrel", "ErrorsNotInWorld", "You are not in the world yet."),
	          ESource::Own),
	    Entry(TEXT("no_pawn"), NSLOCTEXT("Vandrel", "ErrorsNoBody", "You have no body in the world."),
	          ESource::Own),
	    Entry(TEXT("dead"), NSLOCTEXT("Vandrel", "KolPlayerDead", "You can't do that when you're dead."),
	          ESource::KolLive),
	    Entry(TEXT("no_such_vendor"), NotTrading, ESource::Own),
	    Entry(TEXT("no_person_actor"), NotTrading, ESource::Own),
	    Entry(TEXT("no_reach_row"),
	          NSLOCTEXT("Vandrel", "TradeVendorNoReachRow", "Nothing can be traded here right now."),
	          ESource::Own),
	    Entry(TEXT("out_of_reach"),
	          NSLOCTEXT("Vandrel", "TradeVendorOutOfReach", "You are too far away from the merchant."),
	          ESource::Own),
	    Entry(TEXT("not_in_stock"),
	          NSLOCTEXT("Vandrel", "TradeVendorNotInStock", "The merchant no longer sells that."),
	          ESource::Own),
	    Entry(TEXT("not_in_bag"), NotInBag, ESource::Own),
	    Entry(TEXT("settling"),
	          NSLOCTEXT("Vandrel", "TradeVendorSettling",
	                    "Your last trade is still being settled. Wait a moment."),
	          ESource::Own),
	    Entry(TEXT("not_settleable"),
	          NSLOCTEXT("Vandrel", "TradeVendorNotSettleable", "The merchant cannot take payment right now."),
	          ESource::Own),
	    Entry(TEXT("not_sent"),
	          NSLOCTEXT("Vandrel", "TradeVendorNotSent", "That trade could not be asked for. Try again."),
	          ESource::Own),
	    Entry(TEXT("unanswered"),
	          NSLOCTEXT("Vandrel", "TradeUnanswered", "No answer came back. Try again in a moment."),
	          ESource::Own),
	    Entry(TEXT("no_vendor_host"),
	          NSLOCTEXT("Vandrel", "TradeVendorNoVendorHost", "Nothing can be traded in this world."),
	          ESource::Own),
	    Entry(TEXT("no_such_character"),
	          NSLOCTEXT("Vandrel", "ErrorsNoSuchCharacter", "Your character could not be found."),
	          ESource::Own),
	    Entry(TEXT("vendor_unpublished"), NotTrading, ESource::Own),
	    Entry(TEXT("no_such_instance"), NotInBag, ESource::Own),
	    Entry(TEXT("quantity_exceeds_stack"),
	          NSLOCTEXT("Vandrel", "TradeVendorTooMany", "You don't have that many."), ESource::Own),
	    Entry(TEXT("unsellable"),
	          NSLOCTEXT("Vandrel", "TradeVendorUnsellable", "The merchant does not buy that."), ESource::Own),
	    Entry(TEXT("item_unpublished"),
	          NSLOCTEXT("Vandrel", "TradeVendorItemUnpublished", "That item cannot be traded right now."),
	          ESource::Own),
	    Entry(TEXT("insufficient_funds"),
	          NSLOCTEXT("Vandrel", "ErrorsCannotAfford", "You don't have enough money."),
	          ESource::KolRecalled),
	    Entry(TEXT("bag_full"), NSLOCTEXT("Vandrel", "KolInventoryFull", "Inventory is full."),
	          ESource::KolLive),
	    Entry(TEXT("no_quality_rows"),
	          NSLOCTEXT("Vandrel", "TradeVendorNoQualityRows", "The merchant cannot price that right now."),
	          ESource::Own),
	});
	return Table;
}

// The table is asked before the detail, so a known reason never shows Detail even when the answer
// carries one. For loot, "taking" reads "You are taking that already." whatever the detail says;
// an unlisted word with the detail "the lid is stuck" reads "The lid is stuck.", and with an empty
// detail "That could not be taken.".
FVandrelRefusalWording Look(const TMap<FName, FVandrelRefusalWording>& Table, FName Reason,
                            const FString& Detail, const FText& Fallback)
{
	if (const FVandrelRefusalWording* Found = Table.Find(Reason))
	{
		// The row is copied out, so the caller owns its wording and the shared table stays
		// unchanged.
		return *Found;
	}
	// Only the text is filled in. The defaults leave bNeverDrawn false and the source Own, so the
	// general sentence is one that may be drawn.
	FVandrelRefusalWording Unknown;
	Unknown.Text = Fallback;
	// Detail is trimmed before the choice is made, so a detail of nothing but blanks gives the
	// fallback as well.
	return VandrelRefusalWords::AsSentence(Detail, Unknown);
}
} // namespace

namespace VandrelRefusalWords
{
// Shows which words have a row of their own, which the result of Loot does not tell: a sentence
// made from the detail has the same shape as one from the table.
const TMap<FName, FVandrelRefusalWording>& LootWords()
{
	return LootTable();
}

// The same view of the trade side; it is the very map Vendor reads, not a copy.
const TMap<FName, FVandrelRefusalWording>& VendorWords()
{
	return VendorTable();
}

FVandrelRefusalWording Loot(FName Reason, const FString& Detail)
{
	return Look(LootTable(), Reason, Detail,
	            NSLOCTEXT("Vandrel", "LootRefusedUnknown", "That could not be taken."));
}

// Leaves out bNeverDrawn and Source for a caller that needs just the sentence. No row of the loot
// table sets bNeverDrawn, so no listed word loses that mark here.
FText LootText(FName Reason, const FString& Detail)
{
	return Loot(Reason, Detail).Text;
}

// One table serves both directions of a trade: "insufficient_funds" is worded for a purchase,
// "unsellable" for a sale.
FVandrelRefusalWording Vendor(FName Reason, const FString& Detail)
{
	return Look(VendorTable(), Reason, Detail,
	            NSLOCTEXT("Vandrel", "TradeVendorUnknown", "That trade could not be made."));
}
} // namespace VandrelRefusalWords
