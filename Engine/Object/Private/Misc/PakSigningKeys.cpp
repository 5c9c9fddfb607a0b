/*
 * Holds one delegate, made on the first call and shared by all callers.
 */
#include "Misc/PakSigningKeys.h"

FPakSigningKeysDelegate& FPakSigningKeys::GetPakSigningKeysDelegate()
{
	static FPakSigningKeysDelegate Keys;
	return Keys;
}
