// The creator's capture switches: reading them, applying them to the creation
// screen once its catalogues are there, and the layout file.

#include "VandrelCreatorCapture.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/GameInstance.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "VandrelAppearanceClient.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelUILog.h"

#include <cmath>
#include <limits>

namespace
{
// Out is emptied first because ParseSwitches reuses one string for several switches, so an earlier
// value can never be taken for this one. A switch written with nothing after the equals sign
// returns false, just like an absent one.
bool ReadSwitch(const TCHAR* CommandLine, const TCHAR* Match, FString& Out)
{
	Out.Empty();
	return FParse::Value(CommandLine, Match, Out) && !Out.IsEmpty();
}

// A sign, then digits only, within 32 bits.
bool ReadWhole(const FString& Text, int32& Out)
{
	// IsNumeric lets a decimal point through, so the point is ruled out separately: "3" passes and
	// "3.0" is refused.
	if (!FCString::IsNumeric(*Text) || Text.Contains(TEXT(".")))
	{
		return false;
	}
	// At least one real digit must be present, so that a lone sign is not read as 0.
	bool bDigit = false;
	for (const TCHAR Unit : Text)
	{
		bDigit |= Unit >= TEXT('0') && Unit <= TEXT('9');
	}
	// Twelve characters always fit in 64 bits, so Atoi64 cannot overflow before the range test
	// below. "2147483648" has ten characters, passes here and is refused there, being one above
	// the 32-bit maximum.
	if (!bDigit || Text.Len() > 12)
	{
		return false;
	}
	const int64 Value = FCString::Atoi64(*Text);
	if (Value < std::numeric_limits<int32>::min() || Value > std::numeric_limits<int32>::max())
	{
		return false;
	}
	// Out is written only on success, so a caller's value survives a refusal.
	Out = static_cast<int32>(Value);
	return true;
}

// Reading 0 counts only when a zero is written: after any signs and blanks,
// points may come, then the digit 0 ("0", "-0.0", ".0"); "left" also reads 0.
bool WrittenAsZero(const FString& Text)
{
	int32 At = 0;
	while (At < Text.Len() && (Text[At] == TEXT('+') || Text[At] == TEXT('-') || Text[At] == TEXT(' ')))
	{
		++At;
	}
	while (At < Text.Len() && Text[At] == TEXT('.'))
	{
		++At;
	}
	// The length is tested first, so a text of only signs, blanks or points runs to its end and
	// gives false. For "-0.0" the loop stops at index 1, finds the 0 and gives true.
	return At < Text.Len() && Text[At] == TEXT('0');
}

// Keeps a whole yaw recognisable as a decimal number: 90 becomes "90.0", 22.5 stays "22.5", and
// 1000000, which %.6g writes as "1e+06", is left alone because of its exponent.
FString YawText(float Yaw)
{
	FString Text = FString::Printf(TEXT("%.6g"), static_cast<double>(Yaw));
	if (!Text.Contains(TEXT(".")) && !Text.Contains(TEXT("e")))
	{
		Text += TEXT(".0");
	}
	return Text;
}

// Any number other than 1 or 2 reads as "identity", so the log and the layout file always have a
// word for the page.
const TCHAR* PageWord(int32 Page)
{
	return Page == 1 ? TEXT("appearance") : Page == 2 ? TEXT("body") : TEXT("identity");
}

// True for the two pages that must wait for the appearance catalogue. ApplyCaptureSwitches and
// ApplyEditCapture both ask this, and so agree on which of them starts the layout dump.
bool IsPagePage(const FString& Page)
{
	return Page.Equals(TEXT("appearance"), ESearchCase::IgnoreCase) ||
	       Page.Equals(TEXT("body"), ESearchCase::IgnoreCase);
}

// Returns the shared pointer type that a JSON array holds, so that AddWidget can list four numbers
// in braces.
TSharedPtr<FJsonValue> Number(double Value)
{
	return MakeShared<FJsonValueNumber>(Value);
}
} // namespace

namespace VandrelCreatorCapture
{
// Depends on the command line alone and changes no state, so each capture method simply parses
// again. A value that cannot be used goes into Refused as "Name=value", without the leading dash,
// and its field stays unset.
FVandrelCreatorCaptureSwitches ParseSwitches(const TCHAR* CommandLine)
{
	FVandrelCreatorCaptureSwitches Out;
	if (CommandLine == nullptr)
	{
		return Out;
	}
	FString Value;
	if (ReadSwitch(CommandLine, TEXT("-VandrelCreatorSide="), Value))
	{
		const FString Word = Value.ToLower();
		// Either word for a side leads to the one id that SetSide is given: "Weavers" is lowered
		// to "weavers" and stored as "vavarna".
		if (Word == TEXT("tearers") || Word == TEXT("rivarna"))
		{
			Out.Side = TEXT("rivarna");
		}
		else if (Word == TEXT("weavers") || Word == TEXT("vavarna"))
		{
			Out.Side = TEXT("vavarna");
		}
		else
		{
			Out.Refused.Add(TEXT("VandrelCreatorSide=") + Value);
		}
	}
	// The name is taken unchecked, because only the screen holds the list of peoples.
	// ApplyCaptureSwitches looks it up there.
	ReadSwitch(CommandLine, TEXT("-VandrelCreatorPeople="), Out.People);
	if (ReadSwitch(CommandLine, TEXT("-VandrelCreatorYaw="), Value))
	{
		const double Read = FCString::Atod(*Value);
		// Atod gives 0 for text that is no number, so a 0 counts only if WrittenAsZero agrees. "0"
		// is kept, "left" is refused, and so is an infinite or NaN value.
		if ((Read != 0.0 || WrittenAsZero(Value)) && std::isfinite(Read))
		{
			Out.bHasYaw = true;
			Out.Yaw = static_cast<float>(Read);
		}
		else
		{
			Out.Refused.Add(TEXT("VandrelCreatorYaw=") + Value);
		}
	}
	if (ReadSwitch(CommandLine, TEXT("-VandrelCreatorPage="), Value))
	{
		const FString Word = Value.ToLower();
		if (Word == TEXT("identity") || Word == TEXT("appearance") || Word == TEXT("body"))
		{
			Out.Page = Word;
		}
		else
		{
			Out.Refused.Add(TEXT("VandrelCreatorPage=") + Value);
		}
	}
	ReadSwitch(CommandLine, TEXT("-VandrelDumpLayout="), Out.DumpPath);
	if (ReadSwitch(CommandLine, TEXT("-VandrelCreatorTab="), Value))
	{
		// Read into a local so that a refused number never reaches Out.Tab. Tab 0 is a real tab,
		// which is why the other methods test for 0 or more; "-1" is refused.
		int32 Tab = 0;
		if (ReadWhole(Value, Tab) && Tab >= 0)
		{
			Out.Tab = Tab;
		}
		else
		{
			Out.Refused.Add(TEXT("VandrelCreatorTab=") + Value);
		}
	}
	if (ReadSwitch(CommandLine, TEXT("-VandrelCreatorSeed="), Value))
	{
		// Negative seeds are allowed, and so is 0, so bHasSeed and not the number tells whether a
		// seed was given.
		if (ReadWhole(Value, Out.Seed))
		{
			Out.bHasSeed = true;
		}
		else
		{
			Out.Seed = 0;
			Out.Refused.Add(TEXT("VandrelCreatorSeed=") + Value);
		}
	}
	ReadSwitch(CommandLine, TEXT("-VandrelCreatorEdit="), Out.EditPath);
	return Out;
}

// Yaw and seed are tested through their flags, since 0 is a valid value for both. Refused entries
// count as well: a command line whose only switch was refused must still reach the error log in
// ApplyCaptureSwitches.
bool AsksForAnything(const FVandrelCreatorCaptureSwitches& Switches)
{
	return !Switches.Side.IsEmpty() || !Switches.People.IsEmpty() || !Switches.Page.IsEmpty() ||
	       !Switches.DumpPath.IsEmpty() || !Switches.EditPath.IsEmpty() || Switches.bHasYaw ||
	       Switches.bHasSeed || Switches.Tab >= 0 || !Switches.Refused.IsEmpty();
}
} // namespace VandrelCreatorCapture

namespace VandrelCreatorLayoutDump
{
void AddWidget(TArray<TSharedPtr<FJsonValue>>& Widgets, const FString& Owner, const UWidget* Widget,
               const FVector2D& ViewportOrigin)
{
	// A null widget is skipped, while a hidden one is still listed, with "visible" set to false.
	if (Widget == nullptr)
	{
		return;
	}
	const TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
	Entry->SetStringField(TEXT("owner"), Owner);
	Entry->SetStringField(TEXT("name"), Widget->GetName());
	Entry->SetStringField(TEXT("class"), Widget->GetClass()->GetName());
	Entry->SetBoolField(TEXT("visible"), Widget->IsVisible());
	if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
	{
		Entry->SetStringField(TEXT("text"), Text->GetText().ToString());
	}
	// The cached geometry comes from the last layout pass, so a widget that has not been laid out
	// yet has no useful rectangle. The dump is started by a timer for that reason.
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	const FVector2D TopLeft = Geometry.LocalToAbsolute(FVector2D::ZeroVector) - ViewportOrigin;
	const FVector2D BottomRight = Geometry.LocalToAbsolute(Geometry.GetLocalSize()) - ViewportOrigin;
	// The order is left, top, right, bottom, relative to the viewport. With the viewport at (10,
	// 20), a widget at (110, 70) of size 200 by 40 at scale 1 gives 100, 50, 300, 90.
	Entry->SetArrayField(
	    TEXT("rect"), {Number(TopLeft.X), Number(TopLeft.Y), Number(BottomRight.X), Number(BottomRight.Y)});
	Widgets.Add(MakeShared<FJsonValueObject>(Entry));
}
} // namespace VandrelCreatorLayoutDump

// ---- the screen's capture -------------------------------------------------------------------------------

void UVandrelCharacterCreateWidget::StartDumpTimer(float Seconds)
{
	// The timer fires once. Both callers share the one handle, so a later start replaces a pending
	// dump instead of adding a second.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimer(DumpTimer, this, &UVandrelCharacterCreateWidget::DumpLayout,
		                                  Seconds, false);
	}
}

void UVandrelCharacterCreateWidget::ApplyCaptureSwitches()
{
	// This may be called again and again; after the first run that found a switch it does nothing,
	// so the player's later choices are not overwritten.
	if (bCaptureApplied)
	{
		return;
	}
	const FVandrelCreatorCaptureSwitches Switches = VandrelCreatorCapture::ParseSwitches(FCommandLine::Get());
	if (!VandrelCreatorCapture::AsksForAnything(Switches))
	{
		return;
	}
	// Set before any switch is applied, so that a call coming back here from SetSide or
	// ChoosePeople would return at once.
	bCaptureApplied = true;
	for (const FString& Refused : Switches.Refused)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT(
		        "%s: -%s names nothing this creator has; it is ignored, and a photograph taken now shows the "
		        "default rather than what its file name claims"),
		    *GetName(), *Refused);
	}
	// The side must come before the people, because the search below runs over Peoples, the list
	// for the chosen side.
	if (!Switches.Side.IsEmpty())
	{
		SetSide(Switches.Side);
	}
	if (!Switches.People.IsEmpty())
	{
		// The slug or the display name will do, in any case, and the first match wins. If nothing
		// matches, the current people stays and an error is logged.
		const int32 Found = Peoples.IndexOfByPredicate(
		    [&](const FVandrelCreationOption& Option)
		    {
			    return Option.Slug.ToString().Equals(Switches.People, ESearchCase::IgnoreCase) ||
			           Option.DisplayName.ToString().Equals(Switches.People, ESearchCase::IgnoreCase);
		    });
		if (Found == INDEX_NONE)
		{
			UE_LOG(LogVandrelUI, Error,
			       TEXT("%s: -VandrelCreatorPeople=%s is not one of the %d people(s) on this side"),
			       *GetName(), *Switches.People, Peoples.Num());
		}
		else
		{
			ChoosePeople(Found);
		}
	}
	if (Switches.bHasYaw)
	{
		if (AVandrelCreatorStage* Held = Stage.Get())
		{
			// AddYaw takes a turn and not a target, so the present yaw is subtracted: from 30, a
			// wanted 90 adds 60.
			Held->AddYaw(Switches.Yaw - Held->GetYaw());
		}
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: capture switches applied once -- side %s, people %s, yaw %s, page %s"), *GetName(),
	       Switches.Side.IsEmpty() ? TEXT("-") : *Switches.Side,
	       Switches.People.IsEmpty() ? TEXT("-") : *Switches.People,
	       Switches.bHasYaw ? *YawText(Switches.Yaw) : TEXT("-"),
	       Switches.Page.IsEmpty() ? TEXT("-") : *Switches.Page);
	// Tried at once in case the appearance catalogue is already there. If it is not, the call
	// returns without using up its own flag and can be repeated later.
	ApplyEditCapture();
	// This is the same test by which ApplyEditCapture finds nothing to do. When it has work, it
	// starts the dump itself after its page is up, so the file does not show the screen too early.
	if (!Switches.DumpPath.IsEmpty() && Switches.EditPath.IsEmpty() && !IsPagePage(Switches.Page) &&
	    Switches.Tab < 0)
	{
		StartDumpTimer(2.0f);
	}
}

void UVandrelCharacterCreateWidget::ApplyEditCapture()
{
	const FVandrelCreatorCaptureSwitches Switches = VandrelCreatorCapture::ParseSwitches(FCommandLine::Get());
	if (bEditCaptureApplied ||
	    (Switches.EditPath.IsEmpty() && !IsPagePage(Switches.Page) && Switches.Tab < 0))
	{
		return;
	}
	const UVandrelAppearanceClient* Appearance =
	    UGameInstance::GetSubsystem<UVandrelAppearanceClient>(GetGameInstance());
	// While the catalogue or the peoples are missing the flag stays unset, so a later call can
	// still do the work.
	if (Appearance == nullptr || Appearance->GetState() != EVandrelAppearanceCatalogueState::Ready ||
	    Peoples.IsEmpty())
	{
		return;
	}
	// Set before the file is read, so an unreadable file is reported once and not on every call.
	bEditCaptureApplied = true;
	const bool bBody = Switches.Page.Equals(TEXT("body"), ESearchCase::IgnoreCase);
	// Without a roster file only the page changes. A tab asked for alone leaves the current page
	// as it is.
	if (Switches.EditPath.IsEmpty())
	{
		if (IsPagePage(Switches.Page))
		{
			ShowPage(bBody ? 2 : 1);
		}
	}
	else
	{
		FString Text;
		TSharedPtr<FJsonObject> Entry;
		// The load, the parse and the object itself are tested in that order. After a failure the
		// tab and the dump below still go ahead, on whatever page is showing.
		if (!FFileHelper::LoadFileToString(Text, *Switches.EditPath) ||
		    !FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Entry) || !Entry.IsValid())
		{
			UE_LOG(LogVandrelUI, Error, TEXT("%s: -VandrelCreatorEdit=%s is not a readable roster entry"),
			       *GetName(), *Switches.EditPath);
		}
		else
		{
			FVandrelCharacterSummary Summary;
			// Fields that are missing from the file are left at their defaults and do not stop the
			// capture.
			Entry->TryGetStringField(TEXT("id"), Summary.Id);
			Entry->TryGetStringField(TEXT("name"), Summary.Name);
			Entry->TryGetStringField(TEXT("people_id"), Summary.PeopleId);
			FString LookError;
			// A result of 2 means the appearance was refused. That is only a warning: the entry is
			// still opened with what Summary holds.
			if (UVandrelAppearanceClient::ParseLook(Entry, Summary.Look, LookError) == 2)
			{
				UE_LOG(LogVandrelUI, Warning,
				       TEXT("%s: -VandrelCreatorEdit=%s: its appearance was refused (%s)"), *GetName(),
				       *Switches.EditPath, *LookError);
			}
			UVandrelAppearanceClient::ParseLookRevision(Entry, Summary);
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: -VandrelCreatorEdit=%s is a capture switch; %s is a file, and nothing can be "
			            "confirmed for it"),
			       *GetName(), *Switches.EditPath, *Summary.Name);
			BeginLookChoice(Summary);
			bLookFromCapture = true;
			// With a file, only "body" moves the page here; otherwise the page stays as
			// BeginLookChoice left it.
			if (bBody)
			{
				ShowPage(2);
			}
		}
	}
	if (Switches.Tab >= 0)
	{
		// The tab goes through HandleControl, the same way in as a click on a control, and comes
		// after the page change so that it acts on the page asked for.
		HandleControl(FName(TEXT("AppearanceTab")), Switches.Tab, 0, 0.0f);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: creator page ready: %s, tab %d, %s"), *GetName(),
	       PageWord(CurrentPage), SelectedTab, bChoosingLook ? TEXT("choosing a look") : TEXT("creating"));
	if (!Switches.DumpPath.IsEmpty())
	{
		StartDumpTimer(3.0f);
	}
}

void UVandrelCharacterCreateWidget::DumpLayout()
{
	// The timer passes no arguments, so the path is read from the command line again.
	const FVandrelCreatorCaptureSwitches Switches = VandrelCreatorCapture::ParseSwitches(FCommandLine::Get());
	if (Switches.DumpPath.IsEmpty())
	{
		return;
	}
	const FVector2D Viewport = UWidgetLayoutLibrary::GetViewportSize(this);
	// AddWidget subtracts this origin, which makes the rectangles relative to the viewport and not
	// to the desktop.
	const FVector2D Origin = UWidgetLayoutLibrary::GetViewportWidgetGeometry(this).GetAbsolutePosition();
	const TSharedRef<FJsonObject> Dump = MakeShared<FJsonObject>();
	Dump->SetNumberField(TEXT("viewport_x"), Viewport.X);
	Dump->SetNumberField(TEXT("viewport_y"), Viewport.Y);
	Dump->SetNumberField(TEXT("viewport_scale"),
	                     static_cast<double>(UWidgetLayoutLibrary::GetViewportScale(this)));
	Dump->SetStringField(TEXT("side"), ChosenSide);
	const FVandrelCreationOption* People = ChosenPeopleOption();
	Dump->SetStringField(TEXT("people"), People != nullptr ? People->Slug.ToString() : FString());
	Dump->SetStringField(TEXT("page"), PageWord(CurrentPage));
	Dump->SetNumberField(TEXT("tab"), SelectedTab);
	Dump->SetBoolField(TEXT("choosing_look"), bChoosingLook);
	TArray<TSharedPtr<FJsonValue>> Tabs;
	for (const FVandrelCreatorTab& Tab : Pages.Tabs)
	{
		Tabs.Add(MakeShared<FJsonValueString>(Tab.Label.ToString()));
	}
	Dump->SetArrayField(TEXT("tabs"), Tabs);
	TArray<TSharedPtr<FJsonValue>> Widgets;
	TArray<UUserWidget*> Owners;
	// The last argument, false, includes nested user widgets and not just top-level ones.
	// ForEachWidget does not go inside a nested user widget, so each must appear here as an owner
	// in its own right.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(this, Owners, UUserWidget::StaticClass(), false);
	for (const UUserWidget* Owner : Owners)
	{
		if (Owner == nullptr || Owner->WidgetTree == nullptr)
		{
			continue;
		}
		const FString OwnerName = Owner->GetName();
		Owner->WidgetTree->ForEachWidget(
		    [&](UWidget* Widget)
		    { VandrelCreatorLayoutDump::AddWidget(Widgets, OwnerName, Widget, Origin); });
	}
	Dump->SetArrayField(TEXT("widgets"), Widgets);
	if (const AVandrelCreatorStage* Held = Stage.Get())
	{
		APlayerController* Viewer = GetOwningPlayer();
		// A screen without an owning player falls back to the world's first controller, since
		// measuring the body needs a view.
		if (Viewer == nullptr && GetWorld() != nullptr)
		{
			Viewer = GetWorld()->GetFirstPlayerController();
		}
		FVector2D Crown;
		FVector2D Soles;
		FVector2D Axis;
		// "body" is written only when the measurement succeeds, so a reader of the file must allow
		// for its absence.
		if (Held->MeasureBodyOnScreen(Viewer, Crown, Soles, Axis))
		{
			const TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
			Body->SetNumberField(TEXT("head_x"), Crown.X);
			Body->SetNumberField(TEXT("head_y"), Crown.Y);
			Body->SetNumberField(TEXT("feet_x"), Soles.X);
			Body->SetNumberField(TEXT("feet_y"), Soles.Y);
			Body->SetNumberField(TEXT("axis_x"), Axis.X);
			Body->SetNumberField(TEXT("axis_y"), Axis.Y);
			Body->SetNumberField(TEXT("yaw"), static_cast<double>(Held->GetYaw()));
			const USkeletalMesh* Mesh = Held->GetBodyMesh();
			Body->SetStringField(TEXT("mesh"), Mesh != nullptr ? Mesh->GetName() : FString(TEXT("None")));
			Dump->SetObjectField(TEXT("body"), Body);
		}
	}
	FString Text;
	FJsonSerializer::Serialize(Dump, FPrettyJsonStringWriterFactory::Create(&Text));
	// A failed write is not retried; the log line below then says NOT WRITTEN in place of
	// "dumped".
	const bool bWritten = FFileHelper::SaveStringToFile(Text, *Switches.DumpPath);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: creator layout %s to %s (%d widget(s), viewport %.0fx%.0f)"),
	       *GetName(), bWritten ? TEXT("dumped") : TEXT("NOT WRITTEN"), *Switches.DumpPath, Widgets.Num(),
	       Viewport.X, Viewport.Y);
}
