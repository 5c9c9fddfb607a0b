/*
 * Builds JSON text piece by piece in a caller's string and checks the order of calls as it goes.
 * Each value passes through BeginValue, which decides whether a value may stand here and writes
 * the comma and line break an array element needs; WriteIdentifierPrefix does the same for a
 * member's name. Scopes and HasElement are parallel stacks with one entry per open bracket. The
 * first misplaced call sets bBroken, after which nothing more is appended, though text already
 * written stays in the string.
 */
#include "Serialization/JsonWriter.h"

#include "JsonNumberText.h"

namespace
{
// Widens char by char, so it suits ASCII only, such as number text.
std::u16string Ascii(const std::string& Text)
{
	return std::u16string(Text.begin(), Text.end());
}

// The string as a JSON string literal, quotes included.
std::u16string Quote(std::u16string_view Text)
{
	static constexpr char16_t Hex[] = u"0123456789abcdef";
	std::u16string Out;
	Out.reserve(Text.size() + 2);
	Out.push_back(u'"');
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char16_t Unit = Text[Index];
		switch (Unit)
		{
		case u'"':
			Out += u"\\\"";
			// Continues the for loop, not the switch, so the range tests below are skipped.
			continue;
		case u'\\':
			Out += u"\\\\";
			continue;
		case u'\b':
			Out += u"\\b";
			continue;
		case u'\f':
			Out += u"\\f";
			continue;
		case u'\n':
			Out += u"\\n";
			continue;
		case u'\r':
			Out += u"\\r";
			continue;
		case u'\t':
			Out += u"\\t";
			continue;
		default:
			break;
		}
		if (Unit < 0x20)
		{
			Out += u"\\u00";
			Out.push_back(Hex[(Unit >> 4) & 0xF]);
			Out.push_back(Hex[Unit & 0xF]);
		}
		else if (Unit >= 0xD800 && Unit <= 0xDBFF)
		{
			// A high surrogate is kept only with its low half.
			if (Index + 1 < Text.size() && Text[Index + 1] >= 0xDC00 && Text[Index + 1] <= 0xDFFF)
			{
				Out.push_back(Unit);
				// Consumes the low half too; otherwise the next pass would see it alone and write
				// 0xFFFD.
				Out.push_back(Text[++Index]);
			}
			else
			{
				Out.push_back(0xFFFD);
			}
		}
		else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
		{
			Out.push_back(0xFFFD);
		}
		else
		{
			Out.push_back(Unit);
		}
	}
	Out.push_back(u'"');
	return Out;
}
} // namespace

FJsonWriterCore::FJsonWriterCore(FString* InOut, bool bInPretty, int32 InitialIndentLevel)
    : Out(InOut), bPretty(bInPretty), BaseIndent(InitialIndentLevel)
{
	if (!Out)
	{
		bBroken = true;
	}
}

void FJsonWriterCore::Append(const std::u16string& Text)
{
	if (!bBroken)
	{
		Out->Append(std::u16string_view(Text));
	}
}

void FJsonWriterCore::NewLine()
{
	if (bPretty)
	{
		// One tab per open scope on top of BaseIndent: a base of 1 with two scopes open gives
		// three tabs.
		Append(u"\n" + std::u16string(static_cast<size_t>(BaseIndent) + Scopes.size(), u'\t'));
	}
}

bool FJsonWriterCore::BeginValue()
{
	if (bBroken)
	{
		return false;
	}
	if (Scopes.empty())
	{
		// Only one top-level value is allowed; a second breaks the writer.
		if (bTopLevelWritten || bNamePending)
		{
			bBroken = true;
			return false;
		}
		bTopLevelWritten = true;
		return true;
	}
	if (Scopes.back() == EScope::Object)
	{
		// The separator and the name were written by WriteIdentifierPrefix.
		if (!bNamePending)
		{
			bBroken = true;
			return false;
		}
		bNamePending = false;
		return true;
	}
	if (bNamePending)
	{
		bBroken = true;
		return false;
	}
	if (HasElement.back())
	{
		Append(u",");
	}
	HasElement.back() = true;
	NewLine();
	return true;
}

void FJsonWriterCore::WriteIdentifierPrefix(const FString& Identifier)
{
	if (bBroken)
	{
		return;
	}
	if (Scopes.empty() || Scopes.back() != EScope::Object || bNamePending)
	{
		bBroken = true;
		return;
	}
	if (HasElement.back())
	{
		Append(u",");
	}
	HasElement.back() = true;
	NewLine();
	Append(Quote(Identifier.View()));
	Append(bPretty ? u": " : u":");
	// Until a value clears this, another name or a closing bracket breaks the writer.
	bNamePending = true;
}

void FJsonWriterCore::Open(EScope Scope, TCHAR Bracket)
{
	if (!BeginValue())
	{
		return;
	}
	Append(std::u16string(1, Bracket));
	// Pushed after the bracket is written, so only the contents are indented deeper.
	Scopes.push_back(Scope);
	HasElement.push_back(false);
}

void FJsonWriterCore::CloseScope(EScope Scope, TCHAR Bracket)
{
	if (bBroken)
	{
		return;
	}
	if (Scopes.empty() || Scopes.back() != Scope || bNamePending)
	{
		bBroken = true;
		return;
	}
	// Read before the pop discards it. Popping before NewLine puts the bracket at the parent's
	// indent, and an empty scope stays {} or [].
	const bool bHadElements = HasElement.back();
	Scopes.pop_back();
	HasElement.pop_back();
	if (bHadElements)
	{
		NewLine();
	}
	Append(std::u16string(1, Bracket));
}

void FJsonWriterCore::WriteObjectStart()
{
	Open(EScope::Object, u'{');
}

void FJsonWriterCore::WriteObjectStart(const FString& Identifier)
{
	// If the name is refused, bBroken makes the call below do nothing.
	WriteIdentifierPrefix(Identifier);
	WriteObjectStart();
}

void FJsonWriterCore::WriteObjectEnd()
{
	CloseScope(EScope::Object, u'}');
}

void FJsonWriterCore::WriteArrayStart()
{
	Open(EScope::Array, u'[');
}

void FJsonWriterCore::WriteArrayStart(const FString& Identifier)
{
	WriteIdentifierPrefix(Identifier);
	WriteArrayStart();
}

void FJsonWriterCore::WriteArrayEnd()
{
	CloseScope(EScope::Array, u']');
}

void FJsonWriterCore::WriteValue(const FString& Value)
{
	if (BeginValue())
	{
		Append(Quote(Value.View()));
	}
}

void FJsonWriterCore::WriteValue(bool Value)
{
	if (BeginValue())
	{
		Append(Value ? u"true" : u"false");
	}
}

void FJsonWriterCore::WriteValue(double Value)
{
	if (BeginValue())
	{
		Append(Ascii(JsonNumberText::FormatDouble(Value)));
	}
}

void FJsonWriterCore::WriteValue(int64 Value)
{
	if (BeginValue())
	{
		Append(Ascii(JsonNumberText::FormatInteger(Value)));
	}
}

void FJsonWriterCore::WriteValue(uint64 Value)
{
	if (BeginValue())
	{
		Append(Ascii(JsonNumberText::FormatUnsigned(Value)));
	}
}

void FJsonWriterCore::WriteNull()
{
	if (BeginValue())
	{
		Append(u"null");
	}
}

void FJsonWriterCore::WriteRawJSONValue(const FString& Json)
{
	if (BeginValue())
	{
		// Copied without quoting or checking, so Json must itself be one complete JSON value.
		Append(Json.GetStd());
	}
}

void FJsonWriterCore::WriteValue(const FString& Identifier, const TArray<FString>& Values)
{
	WriteArrayStart(Identifier);
	for (const FString& Value : Values)
	{
		WriteValue(Value);
	}
	WriteArrayEnd();
}

bool FJsonWriterCore::Close()
{
	// Appends nothing: scopes left open are reported as false, not closed here.
	return !bBroken && Scopes.empty() && !bNamePending && bTopLevelWritten;
}
