#pragma once

// What a bag read and a loadout read hand their caller: the answer's verdict
// and status, and the document when one was read; otherwise why not, so that
// the caller keeps what the player had.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "VandrelBagSnapshot.h"
#include "VandrelLoadout.h"
#include "VandrelServiceGlue.h"

struct FVandrelBagRead
{
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	int32 HttpStatus = 0; // 0 when nothing answered
	bool bRead = false;   // Bag was read from the body
	// Filled only when bRead; its Version is left 0 for the player state's setter to raise.
	FVandrelBagSnapshot Bag;
	// Empty exactly when bRead; otherwise why nothing was read.
	FString Sentence;
};

struct FVandrelLoadoutRead
{
	EVandrelWriteVerdict Verdict = EVandrelWriteVerdict::RetryLater;
	int32 HttpStatus = 0;
	bool bRead = false;
	FVandrelLoadout Loadout;
	FString Sentence;
};

DECLARE_DELEGATE_OneParam(FVandrelBagReadComplete, const FVandrelBagRead&);
DECLARE_DELEGATE_OneParam(FVandrelLoadoutReadComplete, const FVandrelLoadoutRead&);
