#pragma once

// The project's maps and default classes, [/Script/EngineSettings.GameMapsSettings]
// in the engine configuration:
//
//   GameDefaultMap=/Game/Maps/MainMenu          the map a game starts on
//   ServerDefaultMap=/Game/Maps/Dezazar         the map a dedicated server starts on
//   TransitionMap=/Game/Maps/Transition         the map travel passes through (may be empty)
//   GlobalDefaultGameMode=/Script/VandrelCore.VandrelGameModeBase
//   GlobalDefaultServerGameMode=                a dedicated server's, when set
//   GameInstanceClass=/Script/Engine.GameInstance
//
// Maps are package names or short names ("Dezazar" is "/Game/Maps/Dezazar").
// The values are read when the default object is made; after the config is
// initialised anew, call ReloadConfig on GetMutableDefault<UGameMapsSettings>().

#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"

class UGameMapsSettings : public UObject
{
	DECLARE_VANDREL_CLASS(UGameMapsSettings, UObject)

public:
	FSoftObjectPath GameDefaultMap;
	FSoftObjectPath ServerDefaultMap;
	FSoftObjectPath TransitionMap;
	FSoftClassPath GlobalDefaultGameMode;
	FSoftClassPath GlobalDefaultServerGameMode;
	FSoftClassPath GameInstanceClass;

	// The map a game or (bDedicatedServer) a dedicated server starts on, as a
	// package name; empty when none is configured.
	static FString GetGameDefaultMap();
	static FString GetServerDefaultMap();
	static FString GetDefaultMap(bool bDedicatedServer);
	// The game mode class path to use where a map names none: the server's on a
	// dedicated server when set, else the global one.
	static FString GetGlobalDefaultGameMode(bool bDedicatedServer = false);
};
