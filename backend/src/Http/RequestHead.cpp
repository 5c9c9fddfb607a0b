/*
 * Finds where the first request in a connection's bytes ends and checks its head strictly on the
 * way. ReadRequestHead looks for the blank line within the bound, then walks the lines in order,
 * the request line first, while the small text helpers decide what each may hold. What it finds
 * goes into one FRequestHead, whose State says how the reading ended. RequestForLibrary relies on
 * the offsets kept there, so it needs the same bytes the head was read from.
 */
#include "RequestHead.h"

#include <algorithm>

namespace VandrelBackend
{
namespace
{
bool IsTokenCharacter(char C)
{
	if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'))
	{
		return true;
	}
	return std::string_view("!#$%&'*+-.^_`|~").find(C) != std::string_view::npos;
}

bool IsToken(std::string_view Text)
{
	// all_of is true for no characters, so an empty name needs its own test.
	return !Text.empty() && std::all_of(Text.begin(), Text.end(), IsTokenCharacter);
}

bool SameWord(std::string_view A, std::string_view B)
{
	if (A.size() != B.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < A.size(); ++Index)
	{
		const auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
		if (Lower(A[Index]) != Lower(B[Index]))
		{
			return false;
		}
	}
	return true;
}

std::string_view Trimmed(std::string_view Text)
{
	while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
	{
		Text.remove_prefix(1);
	}
	while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
	{
		Text.remove_suffix(1);
	}
	return Text;
}

// "METHOD SP target SP HTTP/1.x", the target free of blanks and controls.
bool ReadRequestLine(std::string_view Line, FRequestHead& Head)
{
	const size_t First = Line.find(' ');
	const size_t Second = First == std::string_view::npos ? First : Line.find(' ', First + 1);
	if (Second == std::string_view::npos || Line.find(' ', Second + 1) != std::string_view::npos)
	{
		return false;
	}
	const std::string_view Method = Line.substr(0, First);
	const std::string_view Target = Line.substr(First + 1, Second - First - 1);
	const std::string_view Version = Line.substr(Second + 1);
	if (!IsToken(Method) || Target.empty() || (Version != "HTTP/1.1" && Version != "HTTP/1.0"))
	{
		return false;
	}
	for (const char C : Target)
	{
		// The cast matters where char is signed: without it bytes from 0x80 up would be negative
		// and count as controls.
		if (static_cast<unsigned char>(C) <= 0x20 || C == 0x7f)
		{
			return false;
		}
	}
	// Set only once every check has passed, so a refused line leaves both empty.
	Head.Method = std::string(Method);
	Head.Target = std::string(Target);
	return true;
}

bool ReadLength(std::string_view Value, uint64_t& Out)
{
	// Nineteen digits always fit in 64 bits.
	if (Value.empty() || Value.size() > 19 ||
	    !std::all_of(Value.begin(), Value.end(), [](char C) { return C >= '0' && C <= '9'; }))
	{
		return false;
	}
	Out = 0;
	for (const char C : Value)
	{
		Out = Out * 10 + static_cast<uint64_t>(C - '0');
	}
	return true;
}
} // namespace

std::string_view FRequestHead::Path() const
{
	const std::string_view Whole(Target);
	return Whole.substr(0, Whole.find('?'));
}

FRequestHead ReadRequestHead(std::string_view Bytes, size_t MaxHeadBytes)
{
	FRequestHead Head;
	const std::string_view Window = Bytes.substr(0, MaxHeadBytes);
	const size_t End = Window.find("\r\n\r\n");
	if (End == std::string_view::npos)
	{
		// What of it there is, for a refusal's log line.
		const size_t LineEnd = Window.find("\r\n");
		if (LineEnd != std::string_view::npos)
		{
			ReadRequestLine(Window.substr(0, LineEnd), Head);
		}
		// With a bound of 16384, 16383 bytes without an end may still be completed; 16384 may not.
		Head.State = Bytes.size() >= MaxHeadBytes ? EHeadState::TooLarge : EHeadState::Incomplete;
		return Head;
	}
	Head.HeadBytes = End + 4;
	// Malformed until the last line has been read, so each early return below is a refusal.
	Head.State = EHeadState::Malformed;
	// Keeps the last line's CR LF and drops the blank line, so every search for a line end below
	// succeeds.
	const std::string_view Text = Bytes.substr(0, End + 2);
	// Every CR begins a CR LF and every LF ends one; no NUL anywhere.
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char C = Text[Index];
		if (C == '\0' || (C == '\r' && (Index + 1 >= Text.size() || Text[Index + 1] != '\n')) ||
		    (C == '\n' && (Index == 0 || Text[Index - 1] != '\r')))
		{
			return Head;
		}
	}
	size_t LineStart = 0;
	bool bFirst = true;
	bool bHasLength = false;
	bool bHasEncoding = false;
	while (LineStart < Text.size())
	{
		const size_t LineEnd = Text.find("\r\n", LineStart);
		const std::string_view Line = Text.substr(LineStart, LineEnd - LineStart);
		if (bFirst)
		{
			if (!ReadRequestLine(Line, Head))
			{
				return Head;
			}
			bFirst = false;
		}
		else
		{
			// A blank before the colon, or a continuation line starting with one, fails the token
			// test.
			const size_t Colon = Line.find(':');
			if (Colon == std::string_view::npos || !IsToken(Line.substr(0, Colon)))
			{
				return Head;
			}
			const std::string_view Name = Line.substr(0, Colon);
			const std::string_view Value = Trimmed(Line.substr(Colon + 1));
			if (SameWord(Name, "Content-Length"))
			{
				// A second Content-Length is refused even when it repeats the first value.
				if (bHasLength || !ReadLength(Value, Head.BodyBytes))
				{
					return Head;
				}
				bHasLength = true;
			}
			else if (SameWord(Name, "Transfer-Encoding"))
			{
				// Only noted here, so that a malformed line further down still wins over
				// LengthRequired.
				bHasEncoding = true;
			}
			else if (SameWord(Name, "Expect") && SameWord(Value, "100-continue"))
			{
				// Only one line can be recorded for removal, so a second one is refused.
				if (Head.bExpectsContinue)
				{
					return Head;
				}
				Head.bExpectsContinue = true;
				Head.ExpectBegin = LineStart;
				Head.ExpectEnd = LineEnd + 2;
			}
		}
		LineStart = LineEnd + 2;
	}
	Head.State = bHasEncoding ? EHeadState::LengthRequired : EHeadState::Complete;
	return Head;
}

std::string RequestForLibrary(std::string_view Bytes, const FRequestHead& Head)
{
	// Cuts off whatever follows this request on the connection; Bytes must already hold its whole
	// body.
	const std::string_view Request = Bytes.substr(0, static_cast<size_t>(Head.RequestBytes()));
	if (!Head.bExpectsContinue)
	{
		return std::string(Request);
	}
	std::string Out(Request.substr(0, Head.ExpectBegin));
	Out.append(Request.substr(Head.ExpectEnd));
	return Out;
}
} // namespace VandrelBackend
