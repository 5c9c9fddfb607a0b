// libFuzzer target for the look document: the input is a document's text, or
// a row whose "appearance" field holds one. Either must read or be refused
// with a reason, without a crash, a hang or a leak; a look that reads keeps
// its values sorted, one per key; its one document text reads back as the
// same look and prints the same text again; and a look travels in an archive
// and comes back the same.

#include "Dom/JsonObject.h"
#include "FuzzCheck.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "StringHelpers.h"
#include "VandrelLook.h"
#include "VandrelLookDocument.h"

#include <cstdint>
#include <string_view>

namespace
{
void CheckLook(const FVandrelLook& Look)
{
	for (int32 Index = 1; Index < Look.Values.Num(); ++Index)
	{
		// Ordinal UTF-16 order, one value per exact key.
		FUZZ_CHECK(std::u16string_view(Vandrel::Strings::View(Look.Values[Index - 1].Key)) <
		           std::u16string_view(Vandrel::Strings::View(Look.Values[Index].Key)));
	}
	for (const FVandrelLookValue& Value : Look.Values)
	{
		FUZZ_CHECK(Look.FindValue(Value.Key) == &Value);
		Value.GetNumber();
	}

	const FString Document = VandrelLook::Print(Look);
	FVandrelLook Again;
	FString Reason;
	FUZZ_CHECK(VandrelLook::Parse(Document, Again, Reason));
	FUZZ_CHECK(Again.Values == Look.Values);
	FUZZ_CHECK(VandrelLook::Print(Again).Equals(Document, ESearchCase::CaseSensitive));

	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	FVandrelLook Copy = Look;
	FUZZ_CHECK(Copy.Serialize(Writer));
	FMemoryReader Reader(Bytes);
	FVandrelLook Read;
	FUZZ_CHECK(Read.Serialize(Reader) && Read == Look);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text =
	    Vandrel::Strings::FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));

	FVandrelLook Look;
	Look.SetText(TEXT("kept"), TEXT("as it was"));
	const FVandrelLook Before = Look;
	FString Reason;
	if (VandrelLook::Parse(Text, Look, Reason))
	{
		CheckLook(Look);
	}
	else
	{
		FUZZ_CHECK(!Reason.IsEmpty() && Look == Before);
	}

	// The same text as a row: the look in its "appearance" field, or the row itself.
	TSharedPtr<FJsonObject> Row;
	if (FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Row) && Row.IsValid())
	{
		for (const TCHAR* Field : {TEXT("appearance"), TEXT("missing")})
		{
			FVandrelLook FromRow = Before;
			FString RowReason;
			const EVandrelAppearanceState State =
			    VandrelLook::ReadAppearanceField(*Row, Field, FromRow, RowReason);
			if (State == EVandrelAppearanceState::Present)
			{
				CheckLook(FromRow);
			}
			else
			{
				FUZZ_CHECK(FromRow == Before);
				FUZZ_CHECK((State == EVandrelAppearanceState::Unreadable) == !RowReason.IsEmpty());
			}
			VandrelLook::AppearanceStateLine(State, FromRow, RowReason);
		}
		FVandrelLook FromObject;
		FString ObjectReason;
		if (VandrelLook::ReadObject(*Row, FromObject, ObjectReason))
		{
			CheckLook(FromObject);
		}
	}
	return 0;
}
