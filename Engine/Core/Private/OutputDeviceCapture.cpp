/*
 * Records log lines in memory so that they can be read back and counted. When attached, it
 * receives lines from the redirector through Serialize, which stores both the bare message and the
 * formatted line. Queries take the same mutex as Serialize and return copies or counts, so their
 * results stay valid while logging goes on.
 */
#include "Misc/OutputDeviceCapture.h"

#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "StringHelpers.h"

FOutputDeviceCapture::FOutputDeviceCapture(bool bAttach) : bAttached(bAttach)
{
	if (bAttached)
	{
		FOutputDeviceRedirector::Get()->AddOutputDevice(this);
	}
}

FOutputDeviceCapture::~FOutputDeviceCapture()
{
	// Done even if the constructor did not attach, since other code may have added the device;
	// removing an unlisted one changes nothing. The call also waits for a dispatch running on
	// another thread.
	FOutputDeviceRedirector::Get()->RemoveOutputDevice(this);
}

void FOutputDeviceCapture::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	FCapturedLogLine Entry;
	Entry.Category = Category;
	// Flag bits are stripped so that the counting methods can compare with a plain level.
	Entry.Verbosity = static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
	Entry.Message = FString(V ? V : TEXT(""));
	Entry.Line = FOutputDeviceHelper::FormatLogLine(Verbosity, Category, *Entry.Message);
	// Locked only for the append; formatting is already done, so readers wait less.
	std::lock_guard Lock(Mutex);
	Entries.Add(std::move(Entry));
}

TArray<FCapturedLogLine> FOutputDeviceCapture::GetEntries() const
{
	std::lock_guard Lock(Mutex);
	return Entries;
}

TArray<FString> FOutputDeviceCapture::GetLines() const
{
	std::lock_guard Lock(Mutex);
	TArray<FString> Lines;
	for (const FCapturedLogLine& Entry : Entries)
	{
		Lines.Add(Entry.Line);
	}
	return Lines;
}

int32 FOutputDeviceCapture::Num() const
{
	std::lock_guard Lock(Mutex);
	return Entries.Num();
}

void FOutputDeviceCapture::Clear()
{
	std::lock_guard Lock(Mutex);
	Entries.Empty();
}

int32 FOutputDeviceCapture::CountLine(const FString& Line) const
{
	std::lock_guard Lock(Mutex);
	int32 Count = 0;
	for (const FCapturedLogLine& Entry : Entries)
	{
		// Views compare code unit by code unit, so the whole line must match, including case.
		Count += Vandrel::Strings::View(Entry.Line) == Vandrel::Strings::View(Line) ? 1 : 0;
	}
	return Count;
}

// Verbosity must be a bare level: entries are stored without flag bits, so a value carrying them
// matches nothing.
int32 FOutputDeviceCapture::CountMessage(const FName& Category, ELogVerbosity::Type Verbosity,
                                         const FString& Message) const
{
	std::lock_guard Lock(Mutex);
	int32 Count = 0;
	for (const FCapturedLogLine& Entry : Entries)
	{
		Count += (Entry.Category == Category && Entry.Verbosity == Verbosity &&
		          Vandrel::Strings::View(Entry.Message) == Vandrel::Strings::View(Message))
		             ? 1
		             : 0;
	}
	return Count;
}

int32 FOutputDeviceCapture::CountVerbosity(const FName& Category, ELogVerbosity::Type Verbosity) const
{
	std::lock_guard Lock(Mutex);
	int32 Count = 0;
	for (const FCapturedLogLine& Entry : Entries)
	{
		Count += (Entry.Category == Category && Entry.Verbosity == Verbosity) ? 1 : 0;
	}
	return Count;
}

// Searches the message alone, not the category or level in front of it. Empty Text is found at
// position 0 and so counts every entry.
int32 FOutputDeviceCapture::CountContaining(const FString& Text) const
{
	std::lock_guard Lock(Mutex);
	int32 Count = 0;
	for (const FCapturedLogLine& Entry : Entries)
	{
		Count += Vandrel::Strings::View(Entry.Message).find(Vandrel::Strings::View(Text)) !=
		                 std::u16string_view::npos
		             ? 1
		             : 0;
	}
	return Count;
}
