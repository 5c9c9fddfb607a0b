/*
 * Hands the engine's pak reader the public key for signed content. A static initializer binds the
 * filler to the engine's delegate when the module's globals are set up, so no call from the module
 * is needed.
 */
#include "VandrelContentSigningKey.h"

#include "Misc/Char.h"
#include "Misc/PakSigningKeys.h"

namespace
{
// The build setting, checked at configure time to be 1024 hexadecimal digits.
constexpr char ModulusDigits[] = VANDREL_CONTENT_SIGNING_MODULUS;
// The size of the array counts the closing null, hence the minus one; two digits make one byte.
static_assert(sizeof(ModulusDigits) - 1 == 2 * VandrelCore::ContentSigningModulusBytes);

const bool GRegistered = []
{
	FPakSigningKeys::GetPakSigningKeysDelegate().BindStatic(&VandrelCore::FillContentSigningKey);
	return true;
}();
} // namespace

namespace VandrelCore
{
void FillContentSigningKey(TArray<uint8>& OutExponent, TArray<uint8>& OutModulus)
{
	OutExponent = {0x01, 0x00, 0x01};
	OutModulus.Reset();
	for (int32 Index = 0; Index < ContentSigningModulusBytes; ++Index)
	{
		// The first digit of a pair is the high half: A7 becomes 10 * 16 + 7 = 167.
		OutModulus.Add(static_cast<uint8>(FChar::DigitValue(ModulusDigits[2 * Index]) << 4 |
		                                  FChar::DigitValue(ModulusDigits[2 * Index + 1])));
	}
}
} // namespace VandrelCore
