// libFuzzer target for the JSON reader: any bytes must be read or refused
// without a crash, a leak or undefined behaviour, and whatever is read must
// write out as JSON that reads back and writes out identically. The reader's
// two ways through a document must agree: whatever the on-demand walk
// accepts, the tape's way accepts as the same DOM.

#include "../Private/JsonReadPaths.h"
#include "Serialization/JsonSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const std::string Text(reinterpret_cast<const char*>(Data), Size);
	const TSharedPtr<FJsonValue> OnDemand = JsonReadPaths::OnDemand(Text, FJsonReaderLimits().MaxDepth);
	if (OnDemand.IsValid())
	{
		FString Error;
		const TSharedPtr<FJsonValue> Tape = JsonReadPaths::Tape(Text, FJsonReaderLimits(), Error);
		FString FromOnDemand;
		FString FromTape;
		if (!Tape.IsValid() ||
		    !FJsonSerializer::Serialize(OnDemand, FString(),
		                                FCondensedJsonStringWriterFactory::Create(&FromOnDemand)) ||
		    !FJsonSerializer::Serialize(Tape, FString(),
		                                FCondensedJsonStringWriterFactory::Create(&FromTape)) ||
		    FromOnDemand.GetStd() != FromTape.GetStd())
		{
			std::abort();
		}
	}
	TSharedPtr<FJsonValue> Value;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Text), Value))
	{
		return 0;
	}

	FString First;
	if (!FJsonSerializer::Serialize(Value, FString(), FCondensedJsonStringWriterFactory::Create(&First)))
	{
		std::abort();
	}
	TSharedPtr<FJsonValue> Again;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(First), Again))
	{
		std::abort();
	}
	FString Second;
	FJsonSerializer::Serialize(Again, FString(), FCondensedJsonStringWriterFactory::Create(&Second));
	if (First.GetStd() != Second.GetStd())
	{
		std::abort();
	}
	return 0;
}
