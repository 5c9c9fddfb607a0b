// The loot and vendor refusals' sentences, one table each, so that the windows
// and the panel-key listener word a refusal alike. Every word either side may
// send has its own sentence; a word newer than this build is worded from the
// answer's detail, so the player never reads a word slug.

#include "VandrelRefusalWords.h"

#include "VandrelReasonWords.h"

namespace
{
using ESource = EVandrelWordingSource;

using VandrelRefusalWords::TableRow;

// Holds the sixteen words that belong to looting; BuildActTable adds the six shared ones, which
// makes 22. A shared word such as a full bag needs no row here unless looting should word it
// differently. The words expired and forfeited use one key and one text on purpose of reading
// alike, so both rows must change together.
const TMap<FName, FVandrelRefusalWording>& LootTable()
{
	// The static is filled on the first call and lives until the process ends, so callers may hold
	// the returned reference. Later calls skip the building, which also means that the rows can't
	// depend on anything that changes during play.
	static const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildActTable({
	    TableRow(TEXT("no_such_corpse"),
	             NSLOCTEXT("Vandrel", "TradeLootNoSuchCorpse", "There is nothing on this body for you."),
	             ESource::Own),
	    TableRow(
	        TEXT("expired"),
	        NSLOCTEXT("Vandrel", "TradeLootExpired", "This body was left too long, and its loot is gone."),
	        ESource::Own),
	    TableRow(TEXT("not_a_participant"),
	             NSLOCTEXT("Vandrel", "TradeLootNotAParticipant",
	                       "You did not fight it, so it is not yours to loot."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::NoReachRow,
	             NSLOCTEXT("Vandrel", "TradeLootNoReachRow", "Nothing can be looted here right now."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::OutOfReach,
	             NSLOCTEXT("Vandrel", "TradeLootOutOfReach", "You are too far away from the body."),
	             ESource::Own),
	    TableRow(TEXT("roll_not_on_this_corpse"),
	             NSLOCTEXT("Vandrel", "TradeLootRollNotOnThisCorpse", "That is not on this body for you."),
	             ESource::Own),
	    TableRow(TEXT("already_taken"),
	             NSLOCTEXT("Vandrel", "TradeLootAlreadyTaken", "You have taken that already."), ESource::Own),
	    TableRow(TEXT("taking"), NSLOCTEXT("Vandrel", "TradeLootTaking", "You are taking that already."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::NotSent,
	             NSLOCTEXT("Vandrel", "TradeLootNotSent", "That could not be asked for. Try again."),
	             ESource::Own),
	    TableRow(TEXT("no_loot_host"),
	             NSLOCTEXT("Vandrel", "TradeLootNoLootHost", "Nothing in this world can be looted."),
	             ESource::Own),
	    TableRow(TEXT("no_such_roll"),
	             NSLOCTEXT("Vandrel", "TradeLootNoSuchRoll", "That loot could not be found."), ESource::Own),
	    TableRow(TEXT("roll_not_yours"),
	             NSLOCTEXT("Vandrel", "TradeLootRollNotYours", "That loot is not yours."), ESource::Own),
	    TableRow(TEXT("roll_produced_nothing"),
	             NSLOCTEXT("Vandrel", "TradeLootProducedNothing", "There was nothing there to take."),
	             ESource::Own),
	    TableRow(TEXT("already_granted"),
	             NSLOCTEXT("Vandrel", "TradeLootAlreadyGranted", "That is in your bag already."),
	             ESource::Own),
	    TableRow(
	        TEXT("forfeited"),
	        NSLOCTEXT("Vandrel", "TradeLootExpired", "This body was left too long, and its loot is gone."),
	        ESource::Own),
	    TableRow(VandrelReasonWords::ItemUnpublished,
	             NSLOCTEXT("Vandrel", "TradeLootItemUnpublished", "That cannot be taken right now."),
	             ESource::Own),
	});
	return Table;
}

// Works like LootTable, with seventeen words of its own and the six shared ones, 23 in all.
// Several words are different causes with one meaning for the player, such as no_such_vendor and
// vendor_unpublished, and these share a text.
const TMap<FName, FVandrelRefusalWording>& VendorTable()
{
	// Three rows use this text: an unknown vendor, a missing person actor and an unpublished
	// vendor. TableRow copies it into each row, so the table doesn't depend on this local after
	// the call.
	const FText NotTrading =
	    NSLOCTEXT("Vandrel", "TradeVendorNotTrading", "The merchant is not trading right now.");
	// Serves not_in_bag and no_such_instance, so the player reads the same sentence whichever of
	// the two words arrives.
	const FText NotInBag = NSLOCTEXT("Vandrel", "TradeVendorNotInBag", "That item is not in your bag.");
	// The insufficient_funds row reuses the key ErrorsCannotAfford from Craft, so its text has to
	// match the one there. It is also the only row listed here with a source other than Own.
	static const TMap<FName, FVandrelRefusalWording> Table = VandrelRefusalWords::BuildActTable({
	    TableRow(TEXT("no_such_vendor"), NotTrading, ESource::Own),
	    TableRow(VandrelReasonWords::NoPersonActor, NotTrading, ESource::Own),
	    TableRow(VandrelReasonWords::NoReachRow,
	             NSLOCTEXT("Vandrel", "TradeVendorNoReachRow", "Nothing can be traded here right now."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::OutOfReach,
	             NSLOCTEXT("Vandrel", "TradeVendorOutOfReach", "You are too far away from the merchant."),
	             ESource::Own),
	    TableRow(TEXT("not_in_stock"),
	             NSLOCTEXT("Vandrel", "TradeVendorNotInStock", "The merchant no longer sells that."),
	             ESource::Own),
	    TableRow(TEXT("not_in_bag"), NotInBag, ESource::Own),
	    TableRow(TEXT("settling"),
	             NSLOCTEXT("Vandrel", "TradeVendorSettling",
	                       "Your last trade is still being settled. Wait a moment."),
	             ESource::Own),
	    TableRow(
	        TEXT("not_settleable"),
	        NSLOCTEXT("Vandrel", "TradeVendorNotSettleable", "The merchant cannot take payment right now."),
	        ESource::Own),
	    TableRow(VandrelReasonWords::NotSent,
	             NSLOCTEXT("Vandrel", "TradeVendorNotSent", "That trade could not be asked for. Try again."),
	             ESource::Own),
	    TableRow(TEXT("no_vendor_host"),
	             NSLOCTEXT("Vandrel", "TradeVendorNoVendorHost", "Nothing can be traded in this world."),
	             ESource::Own),
	    TableRow(TEXT("vendor_unpublished"), NotTrading, ESource::Own),
	    TableRow(TEXT("no_such_instance"), NotInBag, ESource::Own),
	    TableRow(TEXT("quantity_exceeds_stack"),
	             NSLOCTEXT("Vandrel", "TradeVendorTooMany", "You don't have that many."), ESource::Own),
	    TableRow(TEXT("unsellable"),
	             NSLOCTEXT("Vandrel", "TradeVendorUnsellable", "The merchant does not buy that."),
	             ESource::Own),
	    TableRow(VandrelReasonWords::ItemUnpublished,
	             NSLOCTEXT("Vandrel", "TradeVendorItemUnpublished", "That item cannot be traded right now."),
	             ESource::Own),
	    TableRow(TEXT("insufficient_funds"),
	             NSLOCTEXT("Vandrel", "ErrorsCannotAfford", "You don't have enough money."),
	             ESource::KolRecalled),
	    TableRow(
	        VandrelReasonWords::NoQualityRows,
	        NSLOCTEXT("Vandrel", "TradeVendorNoQualityRows", "The merchant cannot price that right now."),
	        ESource::Own),
	});
	return Table;
}

} // namespace

namespace VandrelRefusalWords
{
const TMap<FName, FVandrelRefusalWording>& LootWords()
{
	// The map includes the six shared rows, so a caller that walks it meets words such as the dead
	// one as well as the loot words.
	return LootTable();
}

const TMap<FName, FVandrelRefusalWording>& VendorWords()
{
	// Hands out the same map that Vendor searches, so a check made against it sees exactly the
	// words that Vendor knows.
	return VendorTable();
}

FVandrelRefusalWording Loot(FName Reason, const FString& Detail)
{
	// The word taking gives "You are taking that already." whatever the detail says. A word
	// missing from the table with the detail "the chest is shut" gives "The chest is shut.", and
	// with a blank detail the text passed here.
	return FromTable(LootTable(), Reason, Detail,
	                 NSLOCTEXT("Vandrel", "LootRefusedUnknown", "That could not be taken."));
}

FText LootText(FName Reason, const FString& Detail)
{
	// Drops the flag and the source. The flag is no loss: table rows leave it false and AsSentence
	// never returns it raised, so a loot refusal is always one to draw.
	return Loot(Reason, Detail).Text;
}

FVandrelRefusalWording Vendor(FName Reason, const FString& Detail)
{
	// Takes the same path as Loot with its own table and last resort. The vendor table has to be
	// the one passed: not_sent words and reach words occur in both tables with different
	// sentences, so the wrong table would talk about a body instead of a merchant.
	return FromTable(VendorTable(), Reason, Detail,
	                 NSLOCTEXT("Vandrel", "TradeVendorUnknown", "That trade could not be made."));
}
} // namespace VandrelRefusalWords
