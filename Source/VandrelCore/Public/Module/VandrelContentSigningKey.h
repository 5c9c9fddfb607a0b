#pragma once

// The content-signing public key this build trusts, registered with the engine
// during static initialisation: a 4096-bit RSA key with the public exponent
// 65537, whose modulus is a build setting (VANDREL_CONTENT_SIGNING_MODULUS).

#include "Containers/Array.h"
#include "CoreTypes.h"

namespace VandrelCore
{
inline constexpr int32 ContentSigningModulusBytes = 512;

// Fills the exponent (01 00 01) and the modulus, big-endian.
void FillContentSigningKey(TArray<uint8>& OutExponent, TArray<uint8>& OutModulus);
} // namespace VandrelCore
