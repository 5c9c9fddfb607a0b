/*
 * Starts a test game filled from the fixture bundle, makes item cards in it and reads a card back
 * as plain strings. The constructor lays the fixture assets over /Game/ and parses the bundle into
 * the game's content client, which the row lookups then read. Setup and lookup problems are
 * recorded as test failures without stopping, so a caller may still receive an empty row or a null
 * card.
 */
#include "VandrelItemCardTestGame.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Misc/FileHelper.h"
#include "VandrelContentClient.h"
#include "VandrelItemTooltipWidget.h"

#include <gtest/gtest.h>

FVandrelItemCardGame::FVandrelItemCardGame(FIntPoint ViewportSize) : Game(ViewportSize)
{
	FAssetRegistry::Get().SetContentOverlay(
	    TEXT("/Game/"), FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/Content"));
	Content = UGameInstance::GetSubsystem<UVandrelContentClient>(Game.GameInstance);
	EXPECT_NE(Content, nullptr);
	FString Bundle;
	EXPECT_TRUE(FFileHelper::LoadFileToString(
	    Bundle, *FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/item_card_bundle.json")));
	if (Content != nullptr)
	{
		VandrelContent::ParseBundle(*Content, Bundle);
		// Checks that the parse took effect, since its result is not looked at.
		EXPECT_EQ(Content->GetContentVersion(), 7);
	}
}

FVandrelItem FVandrelItemCardGame::Item(const char* Id) const
{
	FVandrelItem Row;
	EXPECT_TRUE(Content != nullptr && Content->FindItem(FName(Id), Row)) << Id;
	return Row;
}

FVandrelRarity FVandrelItemCardGame::Rarity(const char* Id) const
{
	FVandrelRarity Row;
	EXPECT_TRUE(Content != nullptr && Content->FindRarity(FName(Id), Row)) << Id;
	return Row;
}

FVandrelItemSlot FVandrelItemCardGame::Slot(const char* Id) const
{
	FVandrelItemSlot Row;
	EXPECT_TRUE(Content != nullptr && Content->FindItemSlot(FName(Id), Row)) << Id;
	return Row;
}

UVandrelItemTooltipWidget* FVandrelItemCardGame::MakeCard(const TCHAR* Path) const
{
	const FString Package(Path);
	int32 Slash = 0;
	Package.FindLastChar(TEXT('/'), Slash);
	// Names the generated class, not the Blueprint asset: /Game/UI/WBP_X becomes
	// /Game/UI/WBP_X.WBP_X_C.
	const FString ClassPath = Package + TEXT(".") + Package.Mid(Slash + 1) + TEXT("_C");
	UClass* Class = StaticLoadClass(UVandrelItemTooltipWidget::StaticClass(), nullptr, *ClassPath);
	EXPECT_NE(Class, nullptr) << ClassPath.ToUtf8();
	return Class != nullptr ? CreateWidget<UVandrelItemTooltipWidget>(Game.PC, Class) : nullptr;
}

std::map<std::string, std::string> Shown(const UVandrelItemTooltipWidget* Card)
{
	std::map<std::string, std::string> Parts;
	if (Card == nullptr || Card->WidgetTree == nullptr)
	{
		return Parts;
	}
	Card->WidgetTree->ForEachWidget(
	    [&](UWidget* Widget)
	    {
		    const FString Name = Widget->GetName();
		    // Only the widget's own visibility is asked, so a text inside a collapsed panel is
		    // still reported, as is one that is merely Hidden.
		    if (!Name.StartsWith(TEXT("Tooltip")) || Widget->GetVisibility() == ESlateVisibility::Collapsed)
		    {
			    return;
		    }
		    if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
		    {
			    Parts[Name.ToUtf8()] = Text->GetText().ToString().ToUtf8();
		    }
		    if (const UVerticalBox* List = Cast<UVerticalBox>(Widget);
		        List != nullptr && Name == TEXT("TooltipLineList"))
		    {
			    std::string Lines;
			    for (int32 Index = 0; Index < List->GetChildrenCount(); ++Index)
			    {
				    const UTextBlock* Line = Cast<UTextBlock>(List->GetChildAt(Index));
				    // A child that is not a text block shows as "?", so a wrong widget in the list
				    // fails the comparison instead of going unnoticed.
				    Lines +=
				        (Lines.empty() ? "" : " | ") + (Line ? Line->GetText().ToString().ToUtf8() : "?");
			    }
			    Parts["Lines"] = Lines;
		    }
	    });
	return Parts;
}
