/*
 * Turns the text of a channel pointer and of a release manifest into structs, or into the sentence
 * for the first rule the text breaks. Each reader parses the JSON, then passes one check after
 * another. Field reading is lenient: a missing or mistyped string turns empty and an unreadable
 * size turns 0, and the readers then decide which of those values are failures. The manifest
 * reader also takes the version the pointer gave, which ties the two documents together.
 */
#include "VandrelReleaseDocuments.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "VandrelSha256.h"
#include "VandrelZoneJson.h"

#include <cmath>
#include <limits>

namespace
{
// A member only when it is a JSON string.
FString ReadString(const FJsonObject& Object, const TCHAR* Key)
{
	FString Text;
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
	// The type is tested first because TryGetString also converts numbers: a version written as
	// the number 5 reads empty and not as "5".
	if (Value.IsValid() && Value->Type == EJson::String)
	{
		Value->TryGetString(Text);
	}
	return Text;
}

// A field that cannot be read and a stored 0 look alike to the caller. ReadReleaseManifest relies
// on this, as its test for fewer than one byte rejects both.
int64 ReadWholePart(const FJsonObject& Object, const TCHAR* Key)
{
	int64 Number = 0;
	return VandrelNet::ReadInt64Field(Object, Key, Number) ? Number : 0;
}

// The limits are tested before the cast because converting a double outside the int32 range is
// undefined behaviour. The fraction is dropped first: 2.9 becomes 2, and 3000000000.0 becomes
// 2147483647.
int32 ClampToInt32(double Number)
{
	const double Whole = std::trunc(Number);
	if (Whole >= static_cast<double>(std::numeric_limits<int32>::max()))
	{
		return std::numeric_limits<int32>::max();
	}
	if (Whole <= static_cast<double>(std::numeric_limits<int32>::min()))
	{
		return std::numeric_limits<int32>::min();
	}
	return static_cast<int32>(Whole);
}
} // namespace

namespace VandrelPatch
{
FString ReadChannelPointer(const FString& Text, int32 UnderstoodSchema, FVandrelChannelPointer& Out,
                           bool& bOutFieldsRead)
{
	bOutFieldsRead = false;
	const TSharedPtr<FJsonObject> Pointer = VandrelNet::ParseJsonObject(Text);
	if (!Pointer.IsValid())
	{
		return TEXT("the channel pointer was not a JSON object");
	}
	double Schema = 0.0;
	if (!VandrelNet::ReadNumberField(*Pointer, TEXT("pointer_schema"), Schema))
	{
		return TEXT("the channel pointer carries no pointer_schema, so nothing in it can be read safely");
	}
	const int32 SchemaWhole = ClampToInt32(Schema);
	// Tested before any other field is read, while Out is still as the caller left it, because
	// another schema may give the same names a different meaning.
	if (SchemaWhole != UnderstoodSchema)
	{
		return FString::Printf(
		    TEXT("the channel pointer is pointer_schema %d and this client understands %d. "
		         "Refusing to guess what its fields mean; install a newer client."),
		    SchemaWhole, UnderstoodSchema);
	}
	Out = FVandrelChannelPointer();
	Out.Version = ReadString(*Pointer, TEXT("version"));
	Out.Manifest = ReadString(*Pointer, TEXT("manifest"));
	Out.Archive = ReadString(*Pointer, TEXT("archive"));
	Out.Sha256 = ReadString(*Pointer, TEXT("sha256")).ToLower();
	Out.Bytes = ReadWholePart(*Pointer, TEXT("bytes"));
	Out.Release = ReadString(*Pointer, TEXT("release"));
	Out.PublishedUtc = ReadString(*Pointer, TEXT("published_utc"));
	bOutFieldsRead = true;
	// Only these two fields are required. The others may be empty or 0 in a pointer that reads
	// without error.
	if (Out.Version.IsEmpty() || Out.Manifest.IsEmpty())
	{
		return TEXT("the channel pointer names no version or no manifest key");
	}
	return FString();
}

FString ReadReleaseManifest(const FString& Text, const FString& PointerVersion,
                            TArray<FVandrelManifestChunk>& OutChunks)
{
	OutChunks.Empty();
	const TSharedPtr<FJsonObject> Manifest = VandrelNet::ParseJsonObject(Text);
	if (!Manifest.IsValid())
	{
		return TEXT("the release manifest was not a JSON object");
	}
	const FString Version = ReadString(*Manifest, TEXT("version"));
	// Letter case does not count, so 1.4.0-RC1 matches 1.4.0-rc1.
	if (!Version.Equals(PointerVersion, ESearchCase::IgnoreCase))
	{
		return FString::Printf(
		    TEXT("the channel points at version %s and the manifest it names says %s. One of "
		         "them was published without the other."),
		    PointerVersion, Version);
	}
	const TArray<TSharedPtr<FJsonValue>>* Chunks = VandrelNet::ReadArrayField(*Manifest, TEXT("chunks"));
	if (Chunks == nullptr || Chunks->Num() == 0)
	{
		return FString::Printf(
		    TEXT("the manifest for %s has no chunk list, so no delta can be computed from it -- "
		         "it predates per-chunk digests, and a build with one pak has nothing to "
		         "compare part by part"),
		    PointerVersion);
	}
	for (const TSharedPtr<FJsonValue>& Element : *Chunks)
	{
		if (!VandrelNet::IsObjectElement(Element))
		{
			continue;
		}
		const FJsonObject& Row = *Element->AsObject();
		FVandrelManifestChunk Chunk;
		Chunk.Name = ReadString(Row, TEXT("name"));
		Chunk.Bytes = ReadWholePart(Row, TEXT("bytes"));
		Chunk.Sha256 = ReadString(Row, TEXT("sha256")).ToLower();
		// The digest was lower-cased above, which is the form ToDigestText writes, so an
		// upper-case digest in the manifest is accepted.
		if (Chunk.Name.IsEmpty() || Chunk.Bytes < 1 || !VandrelSha256::IsDigestText(Chunk.Sha256))
		{
			return FString::Printf(
			    TEXT("the manifest for %s carries a chunk entry ('%s', %lld bytes) with no name, "
			         "no size or no 64-character digest, so this release cannot be verified at "
			         "all"),
			    PointerVersion, Chunk.Name, static_cast<long long>(Chunk.Bytes));
		}
		if (!IsBareFileName(Chunk.Name))
		{
			return FString::Printf(TEXT("the manifest for %s names a chunk '%s', which is a path and not a "
			                            "file name. Refusing to "
			                            "stage it."),
			                       PointerVersion, Chunk.Name);
		}
		OutChunks.Add(Chunk);
	}
	return FString();
}

bool IsBareFileName(const FString& Name)
{
	if (Name.IsEmpty() || Name.Equals(TEXT(".")) || Name.Equals(TEXT("..")))
	{
		return false;
	}
	// FindChar needs an index to fill, though only its answer counts here. "data.pak" passes,
	// while "sub/data.pak" and "C:data.pak" fail.
	int32 Ignored = 0;
	return !Name.FindChar(TEXT('/'), Ignored) && !Name.FindChar(TEXT('\\'), Ignored) &&
	       !Name.FindChar(TEXT(':'), Ignored);
}
} // namespace VandrelPatch
