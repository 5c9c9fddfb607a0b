/*
 * Builds the project's directory names and edits path text. The project directory is either an
 * override, guarded by a mutex, or worked out afresh at each request, and the Config, Content,
 * Saved and Logs folders are derived from it by appending. That relies on its trailing slash,
 * which ConvertRelativePathToFull strips and SetProjectDir puts back. The functions that split,
 * join or normalize paths work on the text alone and accept both kinds of slash.
 */
#include "Misc/Paths.h"

#include "StringHelpers.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace
{
std::mutex ProjectDirMutex;
std::optional<std::u16string> ProjectDirOverride;

std::u16string WithSlash(std::u16string Dir)
{
	for (char16_t& C : Dir)
	{
		if (C == u'\\')
		{
			C = u'/';
		}
	}
	if (Dir.empty() || Dir.back() != u'/')
	{
		Dir += u'/';
	}
	return Dir;
}

// A Config folder in the current directory marks it as the project. Otherwise a directory fixed at
// build time is used if one was defined, else the current directory itself.
std::u16string DefaultProjectDir()
{
	std::error_code Error;
	const std::filesystem::path Cwd = std::filesystem::current_path(Error);
	if (!Error && std::filesystem::is_directory(Cwd / "Config", Error))
	{
		return WithSlash(Vandrel::Strings::Utf8ToUtf16(Cwd.string()));
	}
#ifdef VANDREL_PROJECT_DIR
	return WithSlash(Vandrel::Strings::Utf8ToUtf16(VANDREL_PROJECT_DIR));
#else
	return WithSlash(Vandrel::Strings::Utf8ToUtf16(Cwd.string()));
#endif
}

std::u16string Normalized(std::u16string_view Text)
{
	std::u16string Out(Text);
	for (char16_t& C : Out)
	{
		if (C == u'\\')
		{
			C = u'/';
		}
	}
	return Out;
}

// Resolves . and .. by text alone, so the path need not exist and symbolic links are not followed:
// /game/Config/../Saved/ becomes /game/Saved. The size test keeps the root / intact.
std::u16string Lexical(const std::filesystem::path& Path)
{
	std::u16string Out = Vandrel::Strings::Utf8ToUtf16(Path.lexically_normal().generic_string());
	if (Out.size() > 1 && Out.back() == u'/')
	{
		Out.pop_back();
	}
	return Out;
}
} // namespace

FString FPaths::ProjectDir()
{
	// Stays held while the default is computed, so DefaultProjectDir must not call back into
	// ProjectDir: std::mutex is not recursive.
	std::lock_guard Lock(ProjectDirMutex);
	if (ProjectDirOverride)
	{
		return Vandrel::Strings::FromView(*ProjectDirOverride);
	}
	return Vandrel::Strings::FromView(DefaultProjectDir());
}

FString FPaths::ProjectConfigDir()
{
	return ProjectDir() + TEXT("Config/");
}

FString FPaths::ProjectContentDir()
{
	return ProjectDir() + TEXT("Content/");
}

FString FPaths::ProjectSavedDir()
{
	return ProjectDir() + TEXT("Saved/");
}

FString FPaths::ProjectLogDir()
{
	return ProjectSavedDir() + TEXT("Logs/");
}

FString FPaths::GeneratedConfigDir()
{
	return ProjectSavedDir() + TEXT("Config/");
}

FString FPaths::ProjectPersistentDownloadDir()
{
	return ProjectSavedDir() + TEXT("PersistentDownloadDir/");
}

void FPaths::SetProjectDir(const FString& Dir)
{
	// Made absolute now, so a later change of the current directory does not move the override.
	// Doing it before taking the lock keeps the locked part to one assignment.
	const FString FullPath = ConvertRelativePathToFull(Dir);
	const std::u16string Full = WithSlash(std::u16string(Vandrel::Strings::View(FullPath)));
	std::lock_guard Lock(ProjectDirMutex);
	ProjectDirOverride = Full;
}

void FPaths::ResetProjectDir()
{
	std::lock_guard Lock(ProjectDirMutex);
	ProjectDirOverride.reset();
}

// Puts one slash at the seam: a with b, a/ with b, and a/ with /b each give a/b. An empty Result
// takes Part unchanged, so a leading slash survives.
void FPaths::AppendPart(FString& Result, const FString& Part)
{
	if (Part.IsEmpty())
	{
		return;
	}
	std::u16string Joined(Vandrel::Strings::View(Result));
	std::u16string_view Next = Vandrel::Strings::View(Part);
	if (!Joined.empty())
	{
		const bool bEndsWithSlash = Joined.back() == u'/' || Joined.back() == u'\\';
		const bool bStartsWithSlash = Next.front() == u'/' || Next.front() == u'\\';
		if (bEndsWithSlash && bStartsWithSlash)
		{
			Next.remove_prefix(1);
		}
		else if (!bEndsWithSlash && !bStartsWithSlash)
		{
			Joined += u'/';
		}
	}
	Joined += Next;
	Result = Vandrel::Strings::FromView(Joined);
}

FString FPaths::GetCleanFilename(const FString& Path)
{
	const std::u16string_view View = Vandrel::Strings::View(Path);
	const size_t Slash = View.find_last_of(u"/\\");
	return Vandrel::Strings::FromView(Slash == std::u16string_view::npos ? View : View.substr(Slash + 1));
}

FString FPaths::GetBaseFilename(const FString& Path, bool bRemovePath)
{
	const std::u16string_view View = Vandrel::Strings::View(Path);
	const size_t Slash = View.find_last_of(u"/\\");
	const size_t NameStart = Slash == std::u16string_view::npos ? 0 : Slash + 1;
	const size_t Dot = View.find_last_of(u'.');
	// A dot before NameStart belongs to a folder, so v1.2/readme keeps its whole name. With
	// bRemovePath false, a/b.tar.gz gives a/b.tar.
	const size_t End = (Dot != std::u16string_view::npos && Dot >= NameStart) ? Dot : View.size();
	return Vandrel::Strings::FromView(bRemovePath ? View.substr(NameStart, End - NameStart)
	                                              : View.substr(0, End));
}

FString FPaths::GetExtension(const FString& Path, bool bIncludeDot)
{
	const std::u16string_view View = Vandrel::Strings::View(Path);
	const size_t Slash = View.find_last_of(u"/\\");
	const size_t NameStart = Slash == std::u16string_view::npos ? 0 : Slash + 1;
	const size_t Dot = View.find_last_of(u'.');
	if (Dot == std::u16string_view::npos || Dot < NameStart)
	{
		return FString();
	}
	// For a name that ends in a dot, Dot + 1 equals the size, which substr accepts and answers
	// with empty text.
	return Vandrel::Strings::FromView(View.substr(bIncludeDot ? Dot : Dot + 1));
}

FString FPaths::GetPath(const FString& Path)
{
	const std::u16string_view View = Vandrel::Strings::View(Path);
	const size_t Slash = View.find_last_of(u"/\\");
	return Slash == std::u16string_view::npos ? FString() : Vandrel::Strings::FromView(View.substr(0, Slash));
}

void FPaths::NormalizeFilename(FString& Path)
{
	Path = Vandrel::Strings::FromView(Normalized(Vandrel::Strings::View(Path)));
}

void FPaths::NormalizeDirectoryName(FString& Path)
{
	std::u16string Text = Normalized(Vandrel::Strings::View(Path));
	if (Text.size() > 1 && Text.back() == u'/')
	{
		Text.pop_back();
	}
	Path = Vandrel::Strings::FromView(Text);
}

// An empty path counts as relative, so converting it to a full path yields the base directory.
bool FPaths::IsRelative(const FString& Path)
{
	const std::u16string_view View = Vandrel::Strings::View(Path);
	return View.empty() || (View.front() != u'/' && View.front() != u'\\');
}

FString FPaths::ConvertRelativePathToFull(const FString& Path)
{
	std::error_code Error;
	return ConvertRelativePathToFull(
	    Vandrel::Strings::FromUtf8(std::filesystem::current_path(Error).generic_string()), Path);
}

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& Path)
{
	const std::filesystem::path Relative(Vandrel::Strings::ToUtf8(Normalized(Vandrel::Strings::View(Path))));
	if (!IsRelative(Path))
	{
		return Vandrel::Strings::FromView(Lexical(Relative));
	}
	const std::filesystem::path Base(Vandrel::Strings::ToUtf8(Normalized(Vandrel::Strings::View(BasePath))));
	// The result is absolute only if BasePath is. An empty Path makes operator/ add a trailing
	// slash, which Lexical removes again.
	return Vandrel::Strings::FromView(Lexical(Base / Relative));
}

bool FPaths::FileExists(const FString& Path)
{
	// With an error code passed in, a missing or unreachable path gives false instead of a
	// filesystem exception.
	std::error_code Error;
	return std::filesystem::is_regular_file(std::filesystem::path(Vandrel::Strings::ToUtf8(Path)), Error);
}

bool FPaths::DirectoryExists(const FString& Path)
{
	std::error_code Error;
	return std::filesystem::is_directory(std::filesystem::path(Vandrel::Strings::ToUtf8(Path)), Error);
}
