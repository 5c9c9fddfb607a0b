/*
 * Keeps bug reports as files in one directory, so that a report not yet sent outlasts the process.
 * The file name carries the time and the key, and List rebuilds the queue from the names on each
 * call, with no index to keep in step. Writing a report also records its account in a file beside
 * it and then trims the queue from the oldest end. Deleting takes both files, so a report and its
 * account must be handled as a pair.
 */
#include "VandrelBugOutbox.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "VandrelBugReport.h"
#include "VandrelNetLog.h"

#include <utility>

namespace
{
bool IsDigit(TCHAR Char)
{
	return Char >= TEXT('0') && Char <= TEXT('9');
}

// The caller must have checked that these places hold digits. From 20310203, start 4 and count 2
// give 0 * 10 + 2 = 2.
int32 Number(const FString& Name, int32 Start, int32 Count)
{
	int32 Value = 0;
	for (int32 Index = Start; Index < Start + Count; ++Index)
	{
		Value = Value * 10 + (Name[Index] - TEXT('0'));
	}
	return Value;
}

// Cuts five characters blindly, so the path must end in .json: a.json becomes a.account. The
// different ending also keeps these files out of List's search.
FString AccountPath(const FString& ReportPath)
{
	return ReportPath.LeftChop(5) + TEXT(".account");
}
} // namespace

namespace VandrelBugReport
{
// Fixed widths with leading zeros make name order the same as time order, and ParseOutboxFileName
// reads by position. 3 February 2031, 04:05:06 with key ab gives 20310203-040506-ab.json.
FString OutboxFileName(const FDateTime& Utc, const FString& Key)
{
	return FString::Printf(TEXT("%04d%02d%02d-%02d%02d%02d-%s.json"), Utc.GetYear(), Utc.GetMonth(),
	                       Utc.GetDay(), Utc.GetHour(), Utc.GetMinute(), Utc.GetSecond(), *Key);
}

bool ParseOutboxFileName(const FString& Name, FString& OutKey, FDateTime& OutStampUtc)
{
	// 22 is the shortest name possible: 15 for the stamp, a dash, one key character and five for
	// .json. It also keeps the indexed reads below within the string.
	if (Name.Len() < 22 || !Name.Right(5).Equals(TEXT(".json"), ESearchCase::IgnoreCase))
	{
		return false;
	}
	if (Name[8] != TEXT('-') || Name[15] != TEXT('-'))
	{
		return false;
	}
	for (int32 Index = 0; Index < 15; ++Index)
	{
		if (Index != 8 && !IsDigit(Name[Index]))
		{
			return false;
		}
	}
	const int32 Year = Number(Name, 0, 4);
	const int32 Month = Number(Name, 4, 2);
	const int32 Day = Number(Name, 6, 2);
	const int32 Hour = Number(Name, 9, 2);
	const int32 Minute = Number(Name, 11, 2);
	const int32 Second = Number(Name, 13, 2);
	// Digits alone do not make a date, month 13 for one, so the parts are checked before an
	// FDateTime is built from them.
	if (!FDateTime::Validate(Year, Month, Day, Hour, Minute, Second, 0))
	{
		return false;
	}
	// Taken by position and not by splitting at dashes, because a key may contain dashes itself.
	const FString Key = Name.Mid(16, Name.Len() - 16 - 5);
	if (Key.IsEmpty())
	{
		return false;
	}
	OutKey = Key;
	OutStampUtc = FDateTime(Year, Month, Day, Hour, Minute, Second);
	return true;
}

// Oldest first, thanks to the fixed-width stamp; reports of the same second are ordered by key.
bool OutboxOrder(const FVandrelBugOutboxFile& A, const FVandrelBugOutboxFile& B)
{
	return FPaths::GetCleanFilename(A.Path).Compare(FPaths::GetCleanFilename(B.Path),
	                                                ESearchCase::IgnoreCase) < 0;
}

// The key becomes part of a file name. Without dots and slashes it cannot alter the ending or lead
// to another directory.
bool IsUsableKey(const FString& Key)
{
	if (Key.IsEmpty() || Key.Len() > 64)
	{
		return false;
	}
	for (const TCHAR Char : Key)
	{
		const bool bLetter =
		    (Char >= TEXT('a') && Char <= TEXT('z')) || (Char >= TEXT('A') && Char <= TEXT('Z'));
		if (!bLetter && !IsDigit(Char) && Char != TEXT('-'))
		{
			return false;
		}
	}
	return true;
}
} // namespace VandrelBugReport

FVandrelBugOutbox::FVandrelBugOutbox(FString InDirectory) : Directory(std::move(InDirectory))
{
	FPaths::NormalizeDirectoryName(Directory);
}

// An empty answer means no copy was kept. The caller can still send the report, but has no file to
// retry from.
FString FVandrelBugOutbox::Write(const FString& Key, const FString& Document, const FDateTime& Utc,
                                 const FString& Account) const
{
	if (!VandrelBugReport::IsUsableKey(Key))
	{
		UE_LOG(
		    LogVandrelNet, Warning,
		    TEXT("bug outbox: the report key is not one to name a file after, so this report is sent without "
		         "a copy"));
		return FString();
	}
	IFileManager& Files = IFileManager::Get();
	if (!FPaths::DirectoryExists(Directory) && !Files.MakeDirectory(*Directory, true))
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("bug outbox: %s could not be made, so this report is sent without a copy"), *Directory);
		return FString();
	}
	const FString Path = FPaths::Combine(Directory, VandrelBugReport::OutboxFileName(Utc, Key));
	if (!FFileHelper::SaveStringToFile(Document, *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("bug outbox: %s could not be written, so this report is sent without a copy"), *Path);
		return FString();
	}
	// A report written without a session has no account record: a stale one of
	// an earlier report of the same name must not claim it.
	const FString AccountFile = AccountPath(Path);
	if (Account.IsEmpty())
	{
		Files.Delete(*AccountFile);
	}
	else if (!FFileHelper::SaveStringToFile(Account, *AccountFile,
	                                        FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		// Without its account the report would go out under whoever signs in
		// next: it is not kept.
		UE_LOG(LogVandrelNet, Warning,
		       TEXT("bug outbox: %s could not be written, so this report is sent without a copy"),
		       *AccountFile);
		Files.Delete(*Path);
		return FString();
	}

	// Listed after the save, so the new report counts toward the limit.
	TArray<FVandrelBugOutboxFile> Listed = List();
	while (Listed.Num() > VandrelBugReport::MaxOutboxReports)
	{
		const int32 Before = Listed.Num();
		FVandrelBugOutboxFile Oldest = Listed[0];
		Listed.RemoveAt(0);
		// The new report can sort first when the clock has been set back. It is passed over and
		// the next oldest goes instead, so the path returned below still names a file.
		if (Oldest.Path.Equals(Path, ESearchCase::IgnoreCase))
		{
			if (Listed.Num() == 0)
			{
				break;
			}
			DeleteReport(Listed[0].Path);
			Listed.RemoveAt(0);
			continue;
		}
		UE_LOG(LogVandrelNet, Log, TEXT("bug outbox: %d files is over %d, dropping the oldest, %s"), Before,
		       VandrelBugReport::MaxOutboxReports, *FPaths::GetCleanFilename(Oldest.Path));
		DeleteReport(Oldest.Path);
	}
	return Path;
}

// Names that do not parse are only counted; their files stay on disk and outside the queue.
TArray<FVandrelBugOutboxFile> FVandrelBugOutbox::List(int32* OutUnrecognised) const
{
	TArray<FVandrelBugOutboxFile> Out;
	int32 Unrecognised = 0;
	TArray<FString> Names;
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(Directory, TEXT("*.json")), true, false);
	for (const FString& Name : Names)
	{
		FVandrelBugOutboxFile Entry;
		if (VandrelBugReport::ParseOutboxFileName(Name, Entry.Key, Entry.StampUtc))
		{
			Entry.Path = FPaths::Combine(Directory, Name);
			Out.Add(std::move(Entry));
		}
		else
		{
			++Unrecognised;
		}
	}
	Out.Sort(&VandrelBugReport::OutboxOrder);
	if (OutUnrecognised != nullptr)
	{
		*OutUnrecognised = Unrecognised;
	}
	return Out;
}

bool FVandrelBugOutbox::Oldest(FVandrelBugOutboxFile& Out) const
{
	const TArray<FVandrelBugOutboxFile> Files = List();
	if (Files.Num() == 0)
	{
		return false;
	}
	Out = Files[0];
	return true;
}

// Applies to whichever report sorts first at the moment of the call, not to one the caller names.
void FVandrelBugOutbox::SettleOldest(int32 Status) const
{
	FVandrelBugOutboxFile First;
	if (!Oldest(First))
	{
		return;
	}
	const EVandrelBugSendOutcome Outcome = VandrelBugReport::OutcomeFromStatus(true, true, Status);
	if (VandrelBugReport::OutboxActionFor(Outcome) == EVandrelBugOutboxAction::Delete)
	{
		DeleteReport(First.Path);
	}
}

FString FVandrelBugOutbox::ReadAccount(const FString& Path)
{
	FString Account;
	if (!Path.EndsWith(TEXT(".json"), ESearchCase::IgnoreCase) ||
	    !FFileHelper::LoadFileToString(Account, *AccountPath(Path)))
	{
		return FString();
	}
	// Trimmed so that a stray line break does not spoil the comparison with the signed-in account.
	return Account.TrimStartAndEnd();
}

void FVandrelBugOutbox::DeleteReport(const FString& Path)
{
	IFileManager& Files = IFileManager::Get();
	if (FPaths::FileExists(Path))
	{
		Files.Delete(*Path);
	}
	// The account file goes even when the report is already missing. The ending is checked because
	// AccountPath would cut any other name wrongly.
	if (Path.EndsWith(TEXT(".json"), ESearchCase::IgnoreCase))
	{
		const FString AccountFile = AccountPath(Path);
		if (FPaths::FileExists(AccountFile))
		{
			Files.Delete(*AccountFile);
		}
	}
}
