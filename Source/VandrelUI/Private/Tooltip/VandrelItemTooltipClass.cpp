/*
 * Looks up the item card's Blueprint class on the first call and returns the stored result
 * afterwards.
 */
#include "VandrelItemTooltipClass.h"

#include "UObject/ConstructorHelpers.h"
#include "VandrelItemTooltipWidget.h"

namespace VandrelItemTooltipClass
{
TSubclassOf<UVandrelItemTooltipWidget> Get()
{
	// The first call must come from a UObject constructor, where FClassFinder is allowed to run.
	static ConstructorHelpers::FClassFinder<UVandrelItemTooltipWidget> Finder(
	    TEXT("/Game/UI/WBP_VandrelItemTooltip"));
	return Finder.Class;
}
} // namespace VandrelItemTooltipClass
