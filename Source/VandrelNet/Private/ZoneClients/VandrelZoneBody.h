#pragma once

// The one way a zone client writes a request body: a condensed JSON object
// (no white space) whose members the caller writes in its order.
//
//   VandrelNet::WriteBody([&](FCondensedJsonStringWriter& Writer)
//                         { Writer.WriteValue(TEXT("loot_roll_id"), RollId); });

#include "Containers/UnrealString.h"
#include "Serialization/JsonWriter.h"

namespace VandrelNet
{
template <typename WriteMembers> FString WriteBody(WriteMembers&& Members)
{
	FString Body;
	const TSharedRef<FCondensedJsonStringWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Body);
	Writer->WriteObjectStart();
	Members(*Writer);
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}
} // namespace VandrelNet
