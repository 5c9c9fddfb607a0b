#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"

// The defaults every URL starts from, read from the engine ini's [URL] section
// (Protocol, Name, Host, Port) by FURL::StaticInit.
struct FUrlConfig
{
	FString DefaultProtocol = TEXT("unreal");
	FString DefaultName = TEXT("Player");
	// A non-empty host makes every map open a join to it.
	FString DefaultHost;
	int32 DefaultPort = 7777;

	void Init();
	void Reset();
};

// A travel address: [protocol://][host[:port]][/map][?option...][#portal].
//   "127.0.0.1:7777?Name=Aria"   a join (host, port, one option)
//   "/Game/Maps/Menu?closed"      a map of this process
//   "Menu"                        a map by short name
// Text before the first '/' is a host when it holds a ':' or a '.', is
// "localhost" or is an [IPv6] literal; otherwise the whole is a map name. A URL
// that names no host gets the configured default host, so with one set every map
// open is a join. Options keep their spelling; keys match ignoring ASCII case.
struct FURL
{
	FString Protocol;
	FString Host;
	int32 Port = 0;
	FString Map;
	TArray<FString> Op;
	FString Portal;
	// False when the text could not be read (a bad port, an unclosed bracket).
	bool Valid = true;

	static FUrlConfig UrlConfig;
	// Reads [URL] from the engine ini into UrlConfig.
	static void StaticInit();

	// An empty local URL of the default protocol and port (Map empty).
	FURL();
	// Reads TextURL. With a Base and a partial or relative travel, the host, port,
	// map and options of the Base are kept where the text gives none; options the
	// text gives replace the Base's of the same key.
	FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type);

	// The default protocol and no host: a map of this process.
	bool IsLocalInternal() const;
	// The default protocol (a map or a join).
	bool IsInternal() const;

	bool HasOption(const TCHAR* Test) const;
	// The value of "Match=value" (Match given without '='), or Default.
	const TCHAR* GetOption(const TCHAR* Match, const TCHAR* Default) const;
	// Adds or replaces ("Key=Value" replaces an option with the same key).
	void AddOption(const TCHAR* Str);
	// Removes every option with this key.
	void RemoveOption(const TCHAR* Key);

	// The URL as text. The host part (with the port when it is not the default)
	// is written when there is a host; FullyQualified adds the protocol.
	FString ToString(bool FullyQualified = false) const;
	// The options as "?A?B=C".
	FString OptionsString() const;
	// The host and port as "host:port".
	FString GetHostPortString() const;

	bool operator==(const FURL& Other) const;
};
