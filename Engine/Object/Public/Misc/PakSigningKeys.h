#pragma once

// The public key the packaged content is signed with: the primary game module
// registers it during static initialisation (the holder is made on first use,
// so binding then is safe). This platform loads no signed packages, so no
// signature is checked against it yet.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"

// Fills the public exponent and the modulus, both as big-endian bytes.
DECLARE_DELEGATE_TwoParams(FPakSigningKeysDelegate, TArray<uint8>& /* OutExponent */,
                           TArray<uint8>& /* OutModulus */);

struct FPakSigningKeys
{
	static FPakSigningKeysDelegate& GetPakSigningKeysDelegate();
};
