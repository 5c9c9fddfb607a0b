/*
 * Takes pictures of the game window on request. Code, the console commands and a command-line
 * timer all fill one shared request, and ServeScreenshots, called with the time passed, draws the
 * window and passes the picture to a listener or a PNG file. There is room for a single request,
 * so a later one replaces one not yet served.
 */
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/IConsoleManager.h"
#include "ImageUtils.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "UILog.h"
#include "UnrealClient.h"

#include <cstdlib>

namespace
{
struct FRequestState
{
	bool bRequested = false;
	bool bShowUI = true;
	FString Filename;
};

FRequestState& Request()
{
	static FRequestState State;
	return State;
}

TAutoConsoleVariable<int32>
    CVarScreenshotDelegate(TEXT("r.ScreenshotDelegate"), 1,
                           TEXT("1: pictures asked for go to the viewport's screenshot-captured event when "
                                "something listens; 0: to a file"));

void AskFromConsole(const TArray<FString>& Args)
{
	// No suffix is asked for, so a given path is used exactly as typed. Without arguments the name
	// stays empty and is settled when the picture is served.
	FScreenshotRequest::RequestScreenshot(Args.Num() > 0 ? Args[0] : FString(), true, false);
	UE_LOG(LogSlate, Log, TEXT("a picture of the screen is asked for%s%s"),
	       Args.Num() > 0 ? TEXT(": ") : TEXT(""), Args.Num() > 0 ? *Args[0] : TEXT(""));
}

FAutoConsoleCommand
    GScreenshotCommand(TEXT("Screenshot"),
                       TEXT("Writes a picture of the screen as PNG: Screenshot [path] (default "
                            "Saved/Screenshots/ScreenShotNNNNN.png)"),
                       FConsoleCommandWithArgsDelegate::CreateStatic(&AskFromConsole));
FAutoConsoleCommand GShotCommand(TEXT("Shot"), TEXT("The same as Screenshot"),
                                 FConsoleCommandWithArgsDelegate::CreateStatic(&AskFromConsole));

// -ScreenshotAt=<seconds>:<path>, read once.
struct FTimedPicture
{
	bool bRead = false;
	bool bPending = false;
	double AtSeconds = 0.0;
	double Elapsed = 0.0;
	FString Filename;
};

FTimedPicture& Timed()
{
	static FTimedPicture State;
	return State;
}

void ReadTimedPicture()
{
	FTimedPicture& State = Timed();
	if (State.bRead)
	{
		return;
	}
	// Set before parsing, so a malformed option is reported once and not on each call.
	State.bRead = true;
	FString Value;
	if (!FParse::Value(FCommandLine::Get(), TEXT("-ScreenshotAt="), Value))
	{
		return;
	}
	FString Seconds;
	FString Path;
	double Parsed = -1.0;
	if (Value.Split(TEXT(":"), &Seconds, &Path) && !Path.IsEmpty())
	{
		const std::string Text = Seconds.ToUtf8();
		char* End = nullptr;
		Parsed = std::strtod(Text.c_str(), &End);
		// The whole text before the colon must be a number: "2.5" passes, while "8s" and an empty
		// text do not.
		if (End == Text.c_str() || *End != '\0')
		{
			Parsed = -1.0;
		}
	}
	// Written as a negation so that NaN, which strtod accepts and which fails every comparison, is
	// refused along with negative times.
	if (!(Parsed >= 0.0))
	{
		UE_LOG(
		    LogSlate, Warning,
		    TEXT(
		        "-ScreenshotAt=%s is not <seconds>:<path> (as -ScreenshotAt=8:hud.png); no picture is taken"),
		    *Value);
		return;
	}
	State.bPending = true;
	State.AtSeconds = Parsed;
	State.Filename = Path;
	UE_LOG(LogSlate, Log, TEXT("a picture of the screen will be written to %s after %g s"), *Path, Parsed);
}
} // namespace

void FScreenshotRequest::RequestScreenshot(bool bInShowUI, bool bAddFilenameSuffix)
{
	// With an empty name the suffix flag has no effect in the overload called here.
	RequestScreenshot(FString(), bInShowUI, bAddFilenameSuffix);
}

void FScreenshotRequest::RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix)
{
	FRequestState& State = Request();
	State.bRequested = true;
	State.bShowUI = bInShowUI;
	State.Filename = InFilename;
	// "shots/hud.png" becomes "shots/hud00000.png", or the next number whose file does not exist.
	// If all numbers are taken, the name stays as given. The name is chosen now, not when the
	// picture is written.
	if (bAddFilenameSuffix && !InFilename.IsEmpty())
	{
		FString Base = InFilename;
		if (Base.EndsWith(TEXT(".png")))
		{
			Base = Base.Left(Base.Len() - 4);
		}
		for (int32 Number = 0; Number < 100000; ++Number)
		{
			const FString Candidate = FString::Printf(TEXT("%s%05d.png"), *Base, Number);
			if (!FPaths::FileExists(Candidate))
			{
				State.Filename = Candidate;
				break;
			}
		}
	}
}

bool FScreenshotRequest::IsScreenshotRequested()
{
	return Request().bRequested;
}

// The reference points into the shared request, so its text changes with the next request or
// Reset; copy it to keep it.
const FString& FScreenshotRequest::GetFilename()
{
	return Request().Filename;
}

bool FScreenshotRequest::ShouldShowUI()
{
	return Request().bShowUI;
}

void FScreenshotRequest::Reset()
{
	Request() = FRequestState();
}

// Returns the first free number and creates nothing, so two calls without a write between them
// give the same name. With all numbers taken, the last name is returned again.
FString FScreenshotRequest::NextScreenshotName()
{
	const FString Folder = FPaths::ProjectSavedDir() / TEXT("Screenshots");
	for (int32 Number = 0; Number < 100000; ++Number)
	{
		const FString Candidate = Folder / FString::Printf(TEXT("ScreenShot%05d.png"), Number);
		if (!FPaths::FileExists(Candidate))
		{
			return Candidate;
		}
	}
	return Folder / TEXT("ScreenShot99999.png");
}

namespace UE::UI
{
void ServeScreenshots(FSlateApplication& Application, float DeltaTime)
{
	ReadTimedPicture();
	FTimedPicture& Pending = Timed();
	if (Pending.bPending)
	{
		// Time counts from the first call of this function, not from the start of the process.
		Pending.Elapsed += DeltaTime;
		if (Pending.Elapsed >= Pending.AtSeconds)
		{
			// Cleared first, so the timer fires once.
			Pending.bPending = false;
			FScreenshotRequest::RequestScreenshot(Pending.Filename, true, false);
		}
	}
	if (!FScreenshotRequest::IsScreenshotRequested())
	{
		return;
	}
	// A copy, because Reset wipes the shared request. Resetting before drawing means that a failed
	// picture is not tried again on each call, and that a request made by a listener during the
	// broadcast is kept for the next one.
	const FRequestState Asked = Request();
	FScreenshotRequest::Reset();
	FSlateImage Picture;
	if (!Application.DrawGameWindow(Picture, Asked.bShowUI))
	{
		UE_LOG(LogSlate, Warning, TEXT("a picture of the screen was asked for, but there is no game window"));
		return;
	}
	// A listener gets the picture only if no file was named; a named file is written even when
	// something listens.
	if (Asked.Filename.IsEmpty() && CVarScreenshotDelegate.GetValueOnGameThread() == 1 &&
	    UGameViewportClient::OnScreenshotCaptured().IsBound())
	{
		UGameViewportClient::OnScreenshotCaptured().Broadcast(Picture.Width, Picture.Height, Picture.Pixels);
		return;
	}
	const FString Filename =
	    Asked.Filename.IsEmpty() ? FScreenshotRequest::NextScreenshotName() : Asked.Filename;
	if (FImageUtils::SaveImageAsPng(Picture, Filename))
	{
		UE_LOG(LogSlate, Display, TEXT("picture of the screen written to %s (%d x %d)"), *Filename,
		       Picture.Width, Picture.Height);
	}
	else
	{
		UE_LOG(LogSlate, Warning, TEXT("the picture of the screen could not be written to %s"), *Filename);
	}
}
} // namespace UE::UI
