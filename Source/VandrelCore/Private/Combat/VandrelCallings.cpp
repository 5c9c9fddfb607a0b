/*
 * Keeps one id list, built on first call and shared by reference.
 */
#include "VandrelCallings.h"

namespace VandrelCallings
{
const TArray<FName>& AshCallingIds()
{
	static const TArray<FName> Ids = {FName(TEXT("askbarare")), FName(TEXT("askspridare"))};
	return Ids;
}
} // namespace VandrelCallings
