#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"

#include <memory>
#include <mutex>

namespace Vandrel::Config
{
struct FBranch;
}

// The configuration: ini files per kind (Engine, Game, Input, GameUserSettings),
// each the project's Config/Default<Kind>.ini with the saved layer
// Saved/Config/<Kind>.ini applied over it. The file format is described in
// ConfigLayer.h beside the reader.
//
// Filename arguments are the names in GEngineIni, GGameIni, GInputIni and
// GGameUserSettingsIni (the saved layers' paths); the bare kind ("Game") works
// too. Any other path names a file of its own, read when first asked and
// written whole by Flush.
//
// Getters return false (leaving Value alone) when the section or key is
// missing, and true for a key present with an empty value. Setters change the
// saved layer only; Flush writes the saved layers that changed and never a
// project default. Not for use before static initialisation has finished.
class FConfigCacheIni
{
public:
	FConfigCacheIni();
	~FConfigCacheIni();

	// Reads the four kinds afresh from the project folders (FPaths::ProjectConfigDir
	// and FPaths::GeneratedConfigDir), dropping unsaved changes, and sets the G*Ini names.
	static void InitializeConfigSystem();
	// The same from given folders, for tests with fixture files.
	static void InitializeConfigSystem(const FString& DefaultConfigDir, const FString& SavedConfigDir);

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename);
	// Whole decimal prefix as C's atoi reads it (text that is not a number gives 0).
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename);
	bool GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename);
	// As C's atof reads the value.
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename);
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename);
	// "True", "Yes", "On" (any case) or a non-zero number are true.
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename);
	// Every value of Key in order; returns how many (0 when missing).
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Out, const FString& Filename);
	// The section as "Key=Value" texts, in order; false when the section is missing.
	bool GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename);
	bool DoesSectionExist(const TCHAR* Section, const FString& Filename);
	bool GetSectionNames(const FString& Filename, TArray<FString>& Out);

	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);
	void SetString(const TCHAR* Section, const TCHAR* Key, const FString& Value, const FString& Filename)
	{
		SetString(Section, Key, *Value, Filename);
	}
	void SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename);
	// The shortest text that reads back as the same float.
	void SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename);
	void SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename);
	// "True" or "False".
	void SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename);
	// Replaces every value of Key; written as "!Key=ClearArray" and then one
	// "+Key=" line per element (".Key=" for a repeated element).
	void SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values,
	              const FString& Filename);
	// Removes Key from the merged view; true when it was there.
	bool RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename);

	// Writes the changed saved layers (of Filename only, when given) as UTF-8.
	// bRemoveFromCache drops the file from memory afterwards, so it is read again.
	void Flush(bool bRemoveFromCache, const FString& Filename = FString());

	// The path Flush writes for Filename ("" for an unknown kind).
	FString GetSavedFilename(const FString& Filename);

private:
	friend class FConfigCacheIniHandle;
	Vandrel::Config::FBranch* FindBranch(const FString& Filename, bool bCreate);
	void SetValue(const TCHAR* Section, const TCHAR* Key, const std::u16string& Value,
	              const FString& Filename);
	void Reset(const FString& DefaultConfigDir, const FString& SavedConfigDir);

	std::recursive_mutex Mutex;
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
};

// The process's configuration. Behaves as a FConfigCacheIni*; the first use
// reads the project's files unless InitializeConfigSystem ran before.
class FConfigCacheIniHandle
{
public:
	FConfigCacheIni* operator->() const { return Get(); }
	FConfigCacheIni& operator*() const { return *Get(); }
	operator FConfigCacheIni*() const { return Get(); }
	static FConfigCacheIni* Get();
};
extern FConfigCacheIniHandle GConfig;

// The names to pass as Filename; set when the configuration is read.
extern FString GEngineIni;
extern FString GGameIni;
extern FString GInputIni;
extern FString GGameUserSettingsIni;
