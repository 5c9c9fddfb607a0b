#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Templates/Function.h"

class FArchive;

// Flags of IFileManager::CreateFileWriter.
enum EFileWrite
{
	FILEWRITE_None = 0x00,
	// Do not create or replace: fail when the file exists.
	FILEWRITE_NoReplaceExisting = 0x04,
	// Write at the end of an existing file instead of replacing its content.
	FILEWRITE_Append = 0x08,
	// Others may read the file while it is open (always so on this platform).
	FILEWRITE_AllowRead = 0x10,
};

enum EFileRead
{
	FILEREAD_None = 0x00,
	// Report no error on standard error when the file cannot be opened.
	FILEREAD_Silent = 0x02,
	FILEREAD_AllowWrite = 0x04,
};

// The file system, reached through one object so that every module sees the same
// rules. Paths are UTF-16 text with '/' separators; failures are answered with
// false, -1 or MinValue, never an exception.
class IFileManager
{
public:
	static IFileManager& Get();
	virtual ~IFileManager() = default;

	virtual bool FileExists(const TCHAR* Filename) = 0;
	virtual bool DirectoryExists(const TCHAR* Directory) = 0;
	// Bytes, or -1 when the file is missing or is a folder.
	virtual int64 FileSize(const TCHAR* Filename) = 0;
	// Deletes a file. True when it is gone afterwards; a missing file is success
	// unless bRequireExists. bEvenReadOnly also removes a read-only file.
	virtual bool Delete(const TCHAR* Filename, bool bRequireExists = false, bool bEvenReadOnly = false,
	                    bool bQuiet = false) = 0;
	// Renames or moves Src to Dest, creating Dest's folders. With bReplace an
	// existing Dest is replaced atomically where the system allows it; without, an
	// existing Dest makes the move fail and nothing changes.
	virtual bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false,
	                  bool bAttributes = false, bool bDoNotRetryOrError = false) = 0;
	// Copies Src to Dest (replacing it); true on success.
	virtual bool Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true) = 0;
	// Creates a folder, and with bTree every missing parent. True when it exists afterwards.
	virtual bool MakeDirectory(const TCHAR* Path, bool bTree = false) = 0;
	// Deletes a folder; with bTree everything in it too.
	virtual bool DeleteDirectory(const TCHAR* Path, bool bRequireExists = false, bool bTree = false) = 0;
	// The names (not paths) in a folder matching a wildcard such as "Dir/*.json"
	// ('*' and '?', case-insensitive), files and/or folders, sorted by name.
	virtual void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Wildcard, bool bFiles,
	                       bool bDirectories) = 0;
	// The same with the folder and the extension given apart (".json" or "json";
	// empty for all files).
	void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension);
	// The full paths of matching files below Directory, in every sub-folder.
	virtual void FindFilesRecursive(TArray<FString>& FoundFiles, const TCHAR* Directory,
	                                const TCHAR* Wildcard, bool bFiles, bool bDirectories) = 0;
	// The last modification time in UTC, or FDateTime::MinValue() when missing.
	virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
	// Sets the modification time (UTC); false when the file is missing.
	virtual bool SetTimeStamp(const TCHAR* Filename, const FDateTime& TimeStamp) = 0;
	virtual bool IsReadOnly(const TCHAR* Filename) = 0;
	virtual bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue) = 0;
	// A loading archive over the file, or null when it cannot be opened. The caller
	// owns it.
	virtual FArchive* CreateFileReader(const TCHAR* Filename, uint32 ReadFlags = FILEREAD_None) = 0;
	// A saving archive over the file (EFileWrite flags), creating its folders, or
	// null when it cannot be opened. The caller owns it; bytes are buffered until
	// Flush or Close.
	virtual FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags = FILEWRITE_None) = 0;
	// Calls Visitor with the full path of each entry of Directory (not of its
	// sub-folders), sorted, and whether it is a folder; stops when Visitor returns
	// false. False when the folder is missing or the visit was stopped.
	virtual bool IterateDirectory(const TCHAR* Directory,
	                              TFunction<bool(const TCHAR* Path, bool bIsDirectory)> Visitor) = 0;
};
