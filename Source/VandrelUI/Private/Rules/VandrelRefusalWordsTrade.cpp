// The loot and vendor refusals' sentences, one function each, so that the
// windows and the panel-key listener word a refusal alike.

#include "VandrelRefusalWords.h"

namespace VandrelRefusalWords
{
FVandrelRefusalWording Loot(FName Reason, const FString& Detail)
{
	(void)Reason;
	FVandrelRefusalWording Fallback;
	Fallback.Text = NSLOCTEXT("Vandrel", "LootRefusedUnknown", "That could not be taken.");
	return AsSentence(Detail, Fallback);
}

FText LootText(FName Reason, const FString& Detail)
{
	return Loot(Reason, Detail).Text;
}

FVandrelRefusalWording Vendor(FName Reason, const FString& Detail)
{
	(void)Reason;
	FVandrelRefusalWording Fallback;
	Fallback.Text = NSLOCTEXT("Vandrel", "VendorRefusedUnknown", "That trade could not be made.");
	return AsSentence(Detail, Fallback);
}
} // namespace VandrelRefusalWords
