/*
 * Keeps a bounded scrollback of log lines and runs commands through the engine, writing what they
 * print back into the same scrollback.
 */
#include "Engine/Console.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/StringOutputDevice.h"
#include "UObject/ClassBuilder.h"

#include <utility>

IMPLEMENT_VANDREL_CLASS(UConsole, Engine) {}

void UConsole::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	FString Line = Category.IsNone() ? FString() : Category.ToString() + TEXT(": ");
	Line += V;
	// The oldest line goes before the new one is added, so the count does not grow past the limit.
	if (Scrollback.Num() >= MaxScrollback)
	{
		Scrollback.RemoveAt(0);
	}
	Scrollback.Add(std::move(Line));
}

bool UConsole::ConsoleCommand(const FString& Command)
{
	if (GEngine == nullptr)
	{
		return false;
	}
	// Without a viewport as its outer, the command still runs, but with a null world.
	const UGameViewportClient* Viewport = Cast<UGameViewportClient>(GetOuter());
	FStringOutputDevice Output;
	Output.bAutoEmitLineTerminator = true;
	const bool bHandled =
	    GEngine->Exec(Viewport != nullptr ? Viewport->GetWorld() : nullptr, *Command, Output);
	const FString Written = static_cast<const FString&>(Output);
	if (!Written.IsEmpty())
	{
		Serialize(*Written, ELogVerbosity::Log, NAME_None);
	}
	return bHandled;
}

void UConsole::BeginDestroy()
{
	// The log must drop its pointer to this device before the object goes, or a later line would
	// reach a dead one.
	if (GLog != nullptr)
	{
		GLog->RemoveOutputDevice(this);
	}
	Super::BeginDestroy();
}
