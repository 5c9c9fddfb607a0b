/*
 * Builds item picture cells from new widgets that copy brushes, padding, font and colours from a
 * window's templates. MakePictureCell ties the helpers together: MakeFrame nests the two borders,
 * MakeImage or CloneText makes what the ground holds, and MakeSquare fixes the size around them. A
 * part without a template keeps its widget's own defaults.
 */
#include "VandrelIconCell.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"

namespace VandrelIconCell
{
FVandrelIconFrame MakeFrame(UWidgetTree& Tree, const UBorder* FrameTemplate, const UBorder* GroundTemplate,
                            const FLinearColor* Tier)
{
	FVandrelIconFrame Cell;
	Cell.Frame = Tree.ConstructWidget<UBorder>();
	if (FrameTemplate != nullptr)
	{
		// The brush is copied into a local before it is tinted, so the tier colour never reaches
		// the template that other cells copy.
		FSlateBrush Brush = FrameTemplate->GetBrush();
		if (Tier != nullptr)
		{
			Brush.TintColor = FSlateColor(*Tier);
		}
		Cell.Frame->SetBrush(Brush);
		Cell.Frame->SetPadding(FrameTemplate->GetPadding());
	}
	else if (Tier != nullptr)
	{
		Cell.Frame->SetBrushColor(*Tier);
	}
	Cell.Ground = Tree.ConstructWidget<UBorder>();
	if (GroundTemplate != nullptr)
	{
		Cell.Ground->SetBrush(GroundTemplate->GetBrush());
		Cell.Ground->SetPadding(GroundTemplate->GetPadding());
	}
	Cell.Frame->SetContent(Cell.Ground);
	return Cell;
}

UImage* MakeImage(UWidgetTree& Tree, const UImage* Template, UTexture2D* Picture)
{
	UImage* Image = Tree.ConstructWidget<UImage>();
	if (Template != nullptr)
	{
		Image->SetBrush(Template->GetBrush());
	}
	// The picture has to come after the template's brush, because SetBrush would replace it.
	// Passing false keeps the brush's image size and does not take the texture's.
	Image->SetBrushFromTexture(Picture, false);
	return Image;
}

UTextBlock* CloneText(UWidgetTree& Tree, const UTextBlock* Template, const FText& Text)
{
	UTextBlock* Block = Tree.ConstructWidget<UTextBlock>();
	if (Template != nullptr)
	{
		Block->SetFont(Template->GetFont());
		Block->SetColorAndOpacity(Template->GetColorAndOpacity());
	}
	Block->SetText(Text);
	return Block;
}

USizeBox* MakeSquare(UWidgetTree& Tree, float Side, UWidget* Content)
{
	USizeBox* Box = Tree.ConstructWidget<USizeBox>();
	Box->SetWidthOverride(Side);
	Box->SetHeightOverride(Side);
	Box->SetContent(Content);
	return Box;
}

USizeBox* MakePictureCell(UWidgetTree& Tree, const FVandrelIconCellTemplates& Templates, float DefaultSide,
                          UTexture2D* Picture, const FText& Initials, const FLinearColor* Tier)
{
	const float Side = Templates.Icon != nullptr ? Templates.Icon->GetWidthOverride() : DefaultSide;
	const FVandrelIconFrame Cell = MakeFrame(Tree, Templates.Frame, Templates.Ground, Tier);
	if (Picture != nullptr)
	{
		UImage* Image = MakeImage(Tree, Templates.Image, Picture);
		// The picture takes no mouse hits, so hover and clicks go to the widgets around it.
		Image->SetVisibility(ESlateVisibility::HitTestInvisible);
		Cell.Ground->SetHorizontalAlignment(HAlign_Fill);
		Cell.Ground->SetVerticalAlignment(VAlign_Fill);
		Cell.Ground->SetContent(Image);
	}
	else
	{
		UTextBlock* Letters = CloneText(Tree, Templates.Initial, Initials);
		Letters->SetJustification(ETextJustify::Center);
		Cell.Ground->SetHorizontalAlignment(HAlign_Center);
		Cell.Ground->SetVerticalAlignment(VAlign_Center);
		Cell.Ground->SetContent(Letters);
	}
	return MakeSquare(Tree, Side, Cell.Frame);
}
} // namespace VandrelIconCell
