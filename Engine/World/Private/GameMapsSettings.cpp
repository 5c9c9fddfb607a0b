/*
 * Reads the default maps and game modes from the Engine config and picks between the game's and
 * the dedicated server's. The static getters work on the class default object, so no instance is
 * needed.
 */
#include "GameMapsSettings.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UGameMapsSettings, EngineSettings)
{
	Class.ConfigFile(TEXT("Engine"))
	    .Config(TEXT("GameDefaultMap"), &UGameMapsSettings::GameDefaultMap)
	    .Config(TEXT("ServerDefaultMap"), &UGameMapsSettings::ServerDefaultMap)
	    .Config(TEXT("TransitionMap"), &UGameMapsSettings::TransitionMap)
	    .Config(TEXT("GlobalDefaultGameMode"), &UGameMapsSettings::GlobalDefaultGameMode)
	    .Config(TEXT("GlobalDefaultServerGameMode"), &UGameMapsSettings::GlobalDefaultServerGameMode)
	    .Config(TEXT("GameInstanceClass"), &UGameMapsSettings::GameInstanceClass);
}

FString UGameMapsSettings::GetGameDefaultMap()
{
	return GetDefault<UGameMapsSettings>()->GameDefaultMap.GetLongPackageName();
}

FString UGameMapsSettings::GetServerDefaultMap()
{
	return GetDefault<UGameMapsSettings>()->ServerDefaultMap.GetLongPackageName();
}

FString UGameMapsSettings::GetDefaultMap(bool bDedicatedServer)
{
	if (bDedicatedServer)
	{
		const FString Server = GetServerDefaultMap();
		// An empty server map falls back to the game map, so a dedicated server needs its own
		// entry only when it differs.
		if (!Server.IsEmpty())
		{
			return Server;
		}
	}
	return GetGameDefaultMap();
}

FString UGameMapsSettings::GetGlobalDefaultGameMode(bool bDedicatedServer)
{
	const UGameMapsSettings* Settings = GetDefault<UGameMapsSettings>();
	// The same fallback as for maps: an unset server mode gives way to the global one.
	if (bDedicatedServer && Settings->GlobalDefaultServerGameMode.IsValid())
	{
		return Settings->GlobalDefaultServerGameMode.ToString();
	}
	return Settings->GlobalDefaultGameMode.ToString();
}
