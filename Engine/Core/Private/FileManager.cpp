/*
 * Implements the file manager on top of std::filesystem, stdio and POSIX calls. Each operation
 * first turns its text into a path with ToPath, then reports failure through its result, since the
 * error_code overloads do not throw for file system errors. Opened files are handed out as
 * FArchiveFile objects that own their stdio stream. Directory searches collect matching entries,
 * sort them and only then pass them on, so the order does not depend on the file system. One
 * shared instance serves all callers and keeps no state between calls.
 */
#include "HAL/FileManager.h"

#include "Serialization/Archive.h"
#include "StringHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace
{
fs::path ToPath(const TCHAR* Text)
{
	std::u16string Normal(Vandrel::Strings::View(Text));
	// Either slash works as a separator on input, which also means that a name containing a real
	// backslash cannot be addressed.
	std::replace(Normal.begin(), Normal.end(), u'\\', u'/');
	return fs::path(Vandrel::Strings::ToUtf8(Normal));
}

// '*' any run, '?' one unit; ASCII case ignored.
bool MatchesWildcard(std::u16string_view Name, std::u16string_view Pattern)
{
	// Greedy match that remembers only the latest star: StarP is its place in Pattern, StarN the
	// place in Name up to which it has swallowed. An earlier star never needs to be reopened,
	// because the later one can absorb whatever follows.
	size_t N = 0, P = 0, StarP = std::u16string_view::npos, StarN = 0;
	while (N < Name.size())
	{
		if (P < Pattern.size() && (Pattern[P] == u'?' || Vandrel::Strings::ToLowerAscii(Pattern[P]) ==
		                                                     Vandrel::Strings::ToLowerAscii(Name[N])))
		{
			++N;
			++P;
		}
		else if (P < Pattern.size() && Pattern[P] == u'*')
		{
			StarP = P++;
			StarN = N;
		}
		else if (StarP != std::u16string_view::npos)
		{
			// On a mismatch the star takes one more unit and matching resumes after it. With
			// "abcb" and "*b", the b at 1 matches first, c then fails, and the star grows until
			// the b at 3 ends the name.
			P = StarP + 1;
			N = ++StarN;
		}
		else
		{
			return false;
		}
	}
	// Stars left over match an empty run, so "ab" fits "ab*"; any other leftover means that the
	// name was too short.
	while (P < Pattern.size() && Pattern[P] == u'*')
	{
		++P;
	}
	return P == Pattern.size();
}

// A file opened for reading or writing through stdio.
class FArchiveFile final : public FArchive
{
public:
	// Takes ownership of InFile. For reading, the size is measured once here and the position put
	// back to the start; if seeking to the end fails, Size stays 0.
	FArchiveFile(std::FILE* InFile, bool bInLoading) : File(InFile)
	{
		SetIsLoading(bInLoading);
		if (bInLoading && std::fseek(File, 0, SEEK_END) == 0)
		{
			Size = std::ftell(File);
			std::fseek(File, 0, SEEK_SET);
		}
	}
	~FArchiveFile() override { Close(); }

	void Serialize(void* Data, int64 Num) override
	{
		if (Num <= 0)
		{
			return;
		}
		if (!File || IsError())
		{
			// Once closed or failed, reads yield zeros instead of leaving the caller's buffer
			// uninitialised.
			if (IsLoading())
			{
				std::memset(Data, 0, static_cast<size_t>(Num));
			}
			return;
		}
		const size_t Count = static_cast<size_t>(Num);
		if (IsLoading())
		{
			const size_t Read = std::fread(Data, 1, Count, File);
			if (Read != Count)
			{
				// A short read keeps what arrived and zeroes the rest: asking for 8 bytes with 5
				// left gives 5 bytes, 3 zeros and the error flag, which makes later reads all
				// zeros.
				std::memset(static_cast<char*>(Data) + Read, 0, Count - Read);
				SetError();
			}
		}
		else if (std::fwrite(Data, 1, Count, File) != Count)
		{
			SetError();
		}
	}
	int64 Tell() override { return File ? static_cast<int64>(std::ftell(File)) : 0; }
	int64 TotalSize() override
	{
		if (IsLoading() || !File)
		{
			return Size;
		}
		// fstat sees only bytes already handed to the system, so buffered output must be flushed
		// before the size is taken.
		std::fflush(File);
		struct stat Info
		{
		};
		return ::fstat(::fileno(File), &Info) == 0 ? static_cast<int64>(Info.st_size) : -1;
	}
	void Seek(int64 InPos) override
	{
		if (File && std::fseek(File, static_cast<long>(InPos), SEEK_SET) != 0)
		{
			SetError();
		}
	}
	void Flush() override
	{
		if (File && std::fflush(File) != 0)
		{
			SetError();
		}
	}
	// Can be called repeatedly: File is cleared even when fclose fails, because the stream is
	// unusable afterwards. Call it before destruction to learn of late write errors, since the
	// destructor discards the result.
	bool Close() override
	{
		if (File)
		{
			if (std::fclose(File) != 0)
			{
				SetError();
			}
			File = nullptr;
		}
		return !IsError();
	}

private:
	std::FILE* File;
	int64 Size = 0;
};

// There are 719162 days from 0001-01-01, where the tick count starts, to 1970-01-01, where system
// times start.
constexpr int64 UnixEpochTicks = 719162LL * ETimespan::TicksPerDay;

class FFileManagerGeneric final : public IFileManager
{
public:
	bool FileExists(const TCHAR* Filename) override
	{
		std::error_code Error;
		return fs::is_regular_file(ToPath(Filename), Error);
	}

	bool DirectoryExists(const TCHAR* Directory) override
	{
		std::error_code Error;
		return fs::is_directory(ToPath(Directory), Error);
	}

	int64 FileSize(const TCHAR* Filename) override
	{
		std::error_code Error;
		const fs::path Path = ToPath(Filename);
		if (!fs::is_regular_file(Path, Error))
		{
			return -1;
		}
		const uintmax_t Size = fs::file_size(Path, Error);
		return Error ? -1 : static_cast<int64>(Size);
	}

	bool Delete(const TCHAR* Filename, bool bRequireExists, bool bEvenReadOnly, bool /*bQuiet*/) override
	{
		std::error_code Error;
		const fs::path Path = ToPath(Filename);
		// symlink_status looks at the link itself, so a dangling link can still be deleted, and
		// remove takes the link rather than its target. Directories are refused here; an absent
		// path counts as success unless bRequireExists is set.
		if (!fs::is_regular_file(fs::symlink_status(Path, Error)) && !fs::is_symlink(Path, Error))
		{
			return !bRequireExists && !fs::exists(Path, Error);
		}
		if (!bEvenReadOnly && IsReadOnly(Filename))
		{
			return false;
		}
		return fs::remove(Path, Error) && !Error;
	}

	bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool /*bAttributes*/,
	          bool /*bDoNotRetryOrError*/) override
	{
		std::error_code Error;
		const fs::path From = ToPath(Src);
		const fs::path To = ToPath(Dest);
		// The source is checked without following links, so a dangling link can be moved too.
		if (!fs::exists(fs::symlink_status(From, Error)))
		{
			return false;
		}
		// These refusals must come before the rename, which would replace an existing file without
		// asking.
		if (fs::exists(To, Error))
		{
			if (!bReplace || fs::is_directory(To, Error))
			{
				return false;
			}
			if (!bEvenIfReadOnly && IsReadOnly(Dest))
			{
				return false;
			}
		}
		if (To.has_parent_path())
		{
			fs::create_directories(To.parent_path(), Error);
		}
		// rename() replaces the destination atomically on one file system.
		Error.clear();
		fs::rename(From, To, Error);
		if (!Error)
		{
			return true;
		}
		// Across file systems: copy, then remove the source.
		Error.clear();
		fs::copy_file(From, To, fs::copy_options::overwrite_existing, Error);
		if (Error)
		{
			return false;
		}
		// The source goes only after the copy succeeded. If its removal fails the result is false,
		// with the data present in both places.
		fs::remove(From, Error);
		return !Error;
	}

	bool Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace) override
	{
		std::error_code Error;
		const fs::path To = ToPath(Dest);
		if (To.has_parent_path())
		{
			fs::create_directories(To.parent_path(), Error);
		}
		Error.clear();
		// With none, an existing destination is an error, which is how bReplace being false is
		// honoured.
		fs::copy_file(ToPath(Src), To,
		              bReplace ? fs::copy_options::overwrite_existing : fs::copy_options::none, Error);
		return !Error;
	}

	bool MakeDirectory(const TCHAR* Path, bool bTree) override
	{
		std::error_code Error;
		const fs::path Dir = ToPath(Path);
		if (bTree)
		{
			fs::create_directories(Dir, Error);
		}
		else
		{
			fs::create_directory(Dir, Error);
		}
		// Judged by the final state, so a directory that was already there counts as success.
		return fs::is_directory(Dir, Error);
	}

	bool DeleteDirectory(const TCHAR* Path, bool bRequireExists, bool bTree) override
	{
		std::error_code Error;
		const fs::path Dir = ToPath(Path);
		if (!fs::is_directory(Dir, Error))
		{
			return !bRequireExists;
		}
		if (bTree)
		{
			fs::remove_all(Dir, Error);
		}
		else
		{
			// remove takes only an empty directory; with content inside, the directory survives
			// and the check below returns false.
			fs::remove(Dir, Error);
		}
		return !fs::exists(Dir, Error);
	}

	void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Wildcard, bool bFiles,
	               bool bDirectories) override
	{
		const fs::path Full = ToPath(Wildcard);
		const std::u16string Pattern = Vandrel::Strings::Utf8ToUtf16(Full.filename().string());
		const fs::path Dir = Full.has_parent_path() ? Full.parent_path() : fs::path(".");
		std::vector<std::u16string> Names;
		std::error_code Error;
		for (fs::directory_iterator It(Dir, Error), End; !Error && It != End; It.increment(Error))
		{
			// Follows links, so a link to a directory counts as a directory; whatever is not a
			// directory counts as a file.
			const bool bIsDir = It->is_directory(Error);
			if ((bIsDir && !bDirectories) || (!bIsDir && !bFiles))
			{
				continue;
			}
			const std::u16string Name = Vandrel::Strings::Utf8ToUtf16(It->path().filename().string());
			if (Pattern.empty() || MatchesWildcard(Name, Pattern))
			{
				Names.push_back(Name);
			}
		}
		std::sort(Names.begin(), Names.end());
		for (const std::u16string& Name : Names)
		{
			FoundFiles.Add(Vandrel::Strings::FromView(Name));
		}
	}

	void FindFilesRecursive(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* Wildcard,
	                        bool bFiles, bool bDirectories) override
	{
		const std::u16string Pattern(Vandrel::Strings::View(Wildcard));
		std::vector<std::string> Paths;
		std::error_code Error;
		for (fs::recursive_directory_iterator It(ToPath(Directory), Error), End; !Error && It != End;
		     It.increment(Error))
		{
			const bool bIsDir = It->is_directory(Error);
			if ((bIsDir && !bDirectories) || (!bIsDir && !bFiles))
			{
				// Skipping an entry affects only the result list: a directory filtered out here is
				// still descended into.
				continue;
			}
			const std::u16string Name = Vandrel::Strings::Utf8ToUtf16(It->path().filename().string());
			if (Pattern.empty() || MatchesWildcard(Name, Pattern))
			{
				// Unlike FindFiles this stores the path including the starting directory, although
				// only the last component was matched against the pattern.
				Paths.push_back(It->path().generic_string());
			}
		}
		std::sort(Paths.begin(), Paths.end());
		for (const std::string& Path : Paths)
		{
			FoundFiles.Add(Vandrel::Strings::FromUtf8(Path));
		}
	}

	FDateTime GetTimeStamp(const TCHAR* Filename) override
	{
		struct stat Info
		{
		};
		if (::stat(ToPath(Filename).c_str(), &Info) != 0)
		{
			return FDateTime::MinValue();
		}
		// A tick is 100 nanoseconds, hence the division; the finer remainder of the file's time is
		// lost.
		return FDateTime(UnixEpochTicks +
		                 static_cast<int64>(Info.st_mtim.tv_sec) * ETimespan::TicksPerSecond +
		                 static_cast<int64>(Info.st_mtim.tv_nsec) / 100);
	}

	bool SetTimeStamp(const TCHAR* Filename, const FDateTime& TimeStamp) override
	{
		const int64 Since = TimeStamp.GetTicks() - UnixEpochTicks;
		struct timespec Times[2];
		Times[0].tv_sec = 0;
		// UTIME_OMIT leaves the access time as it is; only the modification time in Times[1]
		// changes.
		Times[0].tv_nsec = UTIME_OMIT;
		Times[1].tv_sec = static_cast<time_t>(Since / ETimespan::TicksPerSecond);
		Times[1].tv_nsec = static_cast<long>((Since % ETimespan::TicksPerSecond) * 100);
		// Before 1970 the remainder is negative, but tv_nsec must lie in 0 to 999999999. One tick
		// before the epoch gives 0 s and -100 ns, which becomes -1 s and 999999900 ns.
		if (Times[1].tv_nsec < 0)
		{
			Times[1].tv_sec -= 1;
			Times[1].tv_nsec += 1000000000L;
		}
		return ::utimensat(AT_FDCWD, ToPath(Filename).c_str(), Times, 0) == 0;
	}

	bool IsReadOnly(const TCHAR* Filename) override
	{
		struct stat Info
		{
		};
		if (::stat(ToPath(Filename).c_str(), &Info) != 0)
		{
			return false;
		}
		// Read-only means that nobody has a write bit; it does not tell whether this process may
		// write.
		return (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
	}

	bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue) override
	{
		std::error_code Error;
		const fs::perms Write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
		// Not symmetric: setting read-only strips all three write bits, clearing it restores only
		// the owner's. Mode 0664 becomes 0444 and then 0644.
		fs::permissions(ToPath(Filename), bNewReadOnlyValue ? Write : fs::perms::owner_write,
		                bNewReadOnlyValue ? fs::perm_options::remove : fs::perm_options::add, Error);
		return !Error;
	}

	// The caller owns the returned archive and must delete it. A path that is not a regular file
	// gives null without a message; only a failed open is reported, unless FILEREAD_Silent is set.
	FArchive* CreateFileReader(const TCHAR* Filename, uint32 ReadFlags) override
	{
		const fs::path Path = ToPath(Filename);
		std::error_code Error;
		if (!fs::is_regular_file(Path, Error))
		{
			return nullptr;
		}
		std::FILE* File = std::fopen(Path.c_str(), "rb");
		if (!File)
		{
			if (!(ReadFlags & FILEREAD_Silent))
			{
				std::fprintf(stderr, "the file %s could not be opened for reading\n", Path.c_str());
			}
			return nullptr;
		}
		return new FArchiveFile(File, true);
	}

	FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags) override
	{
		const fs::path Path = ToPath(Filename);
		std::error_code Error;
		if ((WriteFlags & FILEWRITE_NoReplaceExisting) && fs::exists(Path, Error))
		{
			return nullptr;
		}
		if (Path.has_parent_path())
		{
			fs::create_directories(Path.parent_path(), Error);
		}
		std::FILE* File = std::fopen(Path.c_str(), (WriteFlags & FILEWRITE_Append) ? "ab" : "wb");
		return File ? new FArchiveFile(File, false) : nullptr;
	}

	bool IterateDirectory(const TCHAR* Directory, TFunction<bool(const TCHAR*, bool)> Visitor) override
	{
		std::error_code Error;
		const fs::path Dir = ToPath(Directory);
		if (!fs::is_directory(Dir, Error))
		{
			return false;
		}
		// Entries are gathered before the first visit, so a visitor may create or delete files
		// without disturbing the iteration.
		std::vector<std::pair<std::string, bool>> Entries;
		for (fs::directory_iterator It(Dir, Error), End; !Error && It != End; It.increment(Error))
		{
			Entries.emplace_back(It->path().generic_string(), It->is_directory(Error));
		}
		std::sort(Entries.begin(), Entries.end());
		for (const auto& [Path, bIsDir] : Entries)
		{
			const FString Text = Vandrel::Strings::FromUtf8(Path);
			// The text pointer is valid only during this call, because Text is destroyed after
			// each step. A false result ends the walk and becomes the return value.
			if (!Visitor(*Text, bIsDir))
			{
				return false;
			}
		}
		return true;
	}
};
} // namespace

IFileManager& IFileManager::Get()
{
	// Created on first use and never deleted, so it remains usable while other static objects are
	// being destroyed.
	static FFileManagerGeneric* Instance = new FFileManagerGeneric();
	return *Instance;
}

void IFileManager::FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension)
{
	std::u16string Wildcard(Vandrel::Strings::View(Directory));
	if (!Wildcard.empty() && Wildcard.back() != u'/' && Wildcard.back() != u'\\')
	{
		Wildcard += u'/';
	}
	std::u16string_view Extension = Vandrel::Strings::View(FileExtension);
	if (!Extension.empty() && Extension.front() == u'.')
	{
		Extension.remove_prefix(1);
	}
	// "log" and ".log" both become "*.log", and an empty extension becomes "*". Only files are
	// searched for, not directories.
	Wildcard += Extension.empty() ? std::u16string(u"*") : u"*." + std::u16string(Extension);
	FindFiles(FoundFiles, Wildcard.c_str(), true, false);
}
