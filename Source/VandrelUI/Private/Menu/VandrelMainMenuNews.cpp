// The news rail: the news client's stories as rows styled from the menu's
// template widgets (kind chip, title, cut summary, date, thumbnail), each
// story with an address a button behind a news link, page dots under the
// list, the pictures fetched from the feed's own host, and VIEW ALL.

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "HttpModule.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Interfaces/IHttpResponse.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMenuRules.h"
#include "VandrelNewsClient.h"
#include "VandrelNewsLink.h"
#include "VandrelUILog.h"

#include <cstring>

namespace
{
// 4 x 1024 x 1024, so 4 MiB. This limits the compressed body as received, and a body of exactly
// this size is still accepted.
constexpr int32 MaxPictureBytes = 4194304;
// Limits each side of the decoded picture. At four bytes a pixel the largest one takes 2048 x 2048
// x 4 = 16,777,216 bytes, however small its compressed file was.
constexpr int32 MaxPictureSide = 2048;
constexpr float PictureTimeoutSeconds = 15.0f;
constexpr int32 MaxDots = 8;

// The part after "://" up to the first '/', '?', ':' or '#'.
FString HostOf(const FString& Address)
{
	const int32 Start = Address.Find(TEXT("://"));
	// Without a scheme there is no host to find. The empty result makes IsFetchable refuse, since
	// it requires a feed host that is not empty.
	if (Start == INDEX_NONE)
	{
		return FString();
	}
	// The 3 skips the "://" itself. A host followed by ":8080/a.png" is then cut at the colon,
	// leaving the host alone.
	const FString Rest = Address.Mid(Start + 3);
	for (int32 Index = 0; Index < Rest.Len(); ++Index)
	{
		const TCHAR Character = Rest[Index];
		if (Character == TEXT('/') || Character == TEXT('?') || Character == TEXT(':') ||
		    Character == TEXT('#'))
		{
			return Rest.Left(Index);
		}
	}
	return Rest;
}

// A picture is asked for only over http(s) and only from the host the feed came from.
bool IsFetchable(const FString& Image, const UVandrelNewsClient* News)
{
	// A story without a picture also ends here, without a log line, because an empty address has
	// neither prefix. Only a picture on another host is logged as refused.
	if (News == nullptr || !(Image.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase) ||
	                         Image.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase)))
	{
		return false;
	}
	const FString FeedHost = HostOf(News->GetFeedUrl());
	// Whole hosts are compared, so a subdomain of the feed's host does not match. Scheme and port
	// play no part in the comparison.
	if (!FeedHost.IsEmpty() && HostOf(Image).Equals(FeedHost, ESearchCase::IgnoreCase))
	{
		return true;
	}
	UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s is not on the feed's host %s, refused"), *Image,
	       *FeedHost);
	return false;
}

// Finds the Blueprint chip for a story's kind, ignoring case. Null means an unknown kind or a chip
// the layout does not bind, and BuildNewsList then draws the story without one. The result is a
// pattern to copy from, not a widget to add to a row.
UBorder* ChipTemplate(const UVandrelMainMenuWidget& Menu, const FString& Kind)
{
	const TPair<const TCHAR*, UBorder*> Chips[] = {{TEXT("milestone"), Menu.NewsChipMilestone},
	                                               {TEXT("fix"), Menu.NewsChipFix},
	                                               {TEXT("infrastructure"), Menu.NewsChipInfrastructure},
	                                               {TEXT("note"), Menu.NewsChipNote}};
	for (const TPair<const TCHAR*, UBorder*>& Chip : Chips)
	{
		if (Kind.Equals(Chip.Key, ESearchCase::IgnoreCase))
		{
			return Chip.Value;
		}
	}
	return nullptr;
}

// A wrapping text in Template's font and colour.
UTextBlock* TextLike(UWidgetTree& Tree, const UTextBlock& Template, const FString& Text)
{
	UTextBlock* Block = Tree.ConstructWidget<UTextBlock>();
	Block->SetText(FText::FromString(Text));
	Block->SetFont(Template.GetFont());
	Block->SetColorAndOpacity(Template.GetColorAndOpacity());
	// The template's own wrap setting is not copied: titles and summaries vary in length and have
	// to fit the column.
	Block->SetAutoWrapText(true);
	return Block;
}

void AddToColumn(UVerticalBox& Column, UWidget* Widget, float Bottom,
                 EHorizontalAlignment Align = HAlign_Fill)
{
	UVerticalBoxSlot* Slot = Column.AddChildToVerticalBox(Widget);
	Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, Bottom));
	Slot->SetHorizontalAlignment(Align);
}

// A story button shows the row as it is at rest and a faint wash under the pointer.
FButtonStyle StoryButtonStyle()
{
	FButtonStyle Style;
	FSlateBrush Plain;
	// Alpha 0 makes the brush invisible, so the row behind the button shows unchanged.
	Plain.TintColor = FSlateColor(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	FSlateBrush Hovered = Plain;
	Hovered.TintColor = FSlateColor(FLinearColor(0.063f, 0.082f, 0.122f, 0.2f));
	Style.Normal = Plain;
	Style.Pressed = Plain;
	Style.Hovered = Hovered;
	// Both paddings are zero, so the content fills the button and does not shift when it is
	// pressed.
	Style.NormalPadding = FMargin(0.0f);
	Style.PressedPadding = FMargin(0.0f);
	return Style;
}

// A box of Width by Height (0: no override) holding Content.
USizeBox* Sized(UWidgetTree& Tree, UWidget* Content, float Width, float Height)
{
	USizeBox* Box = Tree.ConstructWidget<USizeBox>();
	if (Width > 0.0f)
	{
		Box->SetWidthOverride(Width);
	}
	if (Height > 0.0f)
	{
		Box->SetHeightOverride(Height);
	}
	Box->AddChild(Content);
	return Box;
}
} // namespace

void UVandrelMainMenuWidget::HandleNewsChanged(EVandrelNewsState NewState)
{
	// The state argument is not needed, because BuildNewsList reads the state from the news
	// client.
	BuildNewsList();
}

// Redraws the whole panel from the client's current state. Loading, failure and a missing client
// show a status line and stop; otherwise the status is hidden and each story becomes a row.
// Nothing carries over between calls except the picture cache.
void UVandrelMainMenuWidget::BuildNewsList()
{
	if (NewsList == nullptr || WidgetTree == nullptr)
	{
		return;
	}
	NewsList->ClearChildren();
	// These are the click targets of the rows just removed, so the two are cleared together.
	// Otherwise each rebuild would add another set.
	NewsLinks.Empty();
	const UVandrelNewsClient* News = UGameInstance::GetSubsystem<UVandrelNewsClient>(GetGameInstance());
	// Tolerates a missing NewsStatus, because it is used before the check further down that
	// requires it.
	const auto SayStatus = [this](const FText& Text)
	{
		if (NewsStatus != nullptr)
		{
			NewsStatus->SetText(Text);
			NewsStatus->SetVisibility(ESlateVisibility::Visible);
		}
	};
	if (News == nullptr)
	{
		SayStatus(
		    NSLOCTEXT("Vandrel", "NewsNoClient", "News is unavailable: this build has no news client."));
		return;
	}
	switch (News->GetState())
	{
	case EVandrelNewsState::Loading:
		SayStatus(NSLOCTEXT("Vandrel", "NewsLoading", "Fetching the latest..."));
		return;
	case EVandrelNewsState::Unavailable:
		SayStatus(FText::FromString(News->GetLastFailure()));
		return;
	default:
		if (NewsStatus != nullptr)
		{
			NewsStatus->SetVisibility(ESlateVisibility::Collapsed);
		}
		break;
	}
	// NewsStatus is needed even while collapsed: summaries take their font and colour from it, and
	// so do dates when there is no date template. The title template is dereferenced for every
	// story.
	if (NewsStatus == nullptr || NewsTitleTemplate == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("%s: the news panel cannot draw rows -- %s is not bound, and it is what carries their font "
		         "and colour. Every value these rows use lives in the Blueprint so that verify_palette can "
		         "see it, so there is nothing to fall back to."),
		    *GetName(), NewsStatus == nullptr ? TEXT("NewsStatus") : TEXT("NewsTitleTemplate"));
		return;
	}
	UWidgetTree& Tree = *WidgetTree;
	const TArray<FVandrelNewsItem> Items = News->GetItems();
	// There are exactly three placeholder pictures, which is why the index is tested against 3
	// below.
	UImage* const Thumbs[] = {NewsThumb1, NewsThumb2, NewsThumb3};
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		const FVandrelNewsItem& Item = Items[Index];
		UVerticalBox* Column = Tree.ConstructWidget<UVerticalBox>();
		if (const UBorder* Template = ChipTemplate(*this, Item.Kind))
		{
			UBorder* Chip = Tree.ConstructWidget<UBorder>();
			Chip->SetBrush(Template->GetBrush());
			Chip->SetPadding(Template->GetPadding());
			Chip->SetHorizontalAlignment(HAlign_Center);
			Chip->SetVerticalAlignment(VAlign_Center);
			// The chip's words come from the template's label, not from Item.Kind, so the feed's
			// spelling never reaches the screen. A template whose content is not a text block
			// gives a chip without words.
			if (const UTextBlock* Label = Cast<UTextBlock>(Template->GetContent()))
			{
				UTextBlock* Words = Tree.ConstructWidget<UTextBlock>();
				Words->SetText(Label->GetText());
				Words->SetFont(Label->GetFont());
				Words->SetColorAndOpacity(Label->GetColorAndOpacity());
				Chip->SetContent(Words);
			}
			AddToColumn(*Column, Chip, 3.0f, HAlign_Left);
		}
		AddToColumn(*Column, TextLike(Tree, *NewsTitleTemplate, Item.Title), 4.0f);
		if (!Item.Summary.IsEmpty())
		{
			AddToColumn(*Column,
			            TextLike(Tree, *NewsStatus, VandrelMenu::CutSummary(Item.Summary, NewsSummaryChars)),
			            4.0f);
		}
		// Zero ticks is the value of an FDateTime that was never set, so a story without a date
		// gets no date line.
		if (Item.Published.GetTicks() != 0)
		{
			const UTextBlock& DateStyle = NewsDateTemplate != nullptr ? *NewsDateTemplate : *NewsStatus;
			AddToColumn(*Column, TextLike(Tree, DateStyle, Item.Published.ToString(TEXT("%b %e, %Y"))), 0.0f);
		}

		// Story is the outermost widget so far. It starts as the text column, may become a row
		// with a thumbnail, and may then be wrapped in a button; whatever it is at the end goes
		// into the list.
		UWidget* Story = Column;
		UImage* Placeholder = Index < 3 ? Thumbs[Index] : nullptr;
		const bool bFetchable = IsFetchable(Item.Image, News);
		// A thumbnail is made when there is a placeholder or something to fetch. A fourth story
		// without a usable picture therefore stays a plain text column across the full width.
		if (Placeholder != nullptr || bFetchable)
		{
			UImage* Thumb = Tree.ConstructWidget<UImage>();
			if (Placeholder != nullptr)
			{
				// This has to come before the fetch: a picture already in the cache is set at
				// once, and the placeholder would then cover it.
				Thumb->SetBrush(Placeholder->GetBrush());
			}
			if (bFetchable)
			{
				FetchNewsPicture(Item.Image, Thumb);
			}
			UHorizontalBox* Row = Tree.ConstructWidget<UHorizontalBox>();
			UHorizontalBoxSlot* ThumbSlot = Row->AddChildToHorizontalBox(Sized(Tree, Thumb, 202.0f, 140.0f));
			ThumbSlot->SetPadding(FMargin(0.0f, 0.0f, 27.0f, 0.0f));
			ThumbSlot->SetVerticalAlignment(VAlign_Top);
			UHorizontalBoxSlot* ColumnSlot = Row->AddChildToHorizontalBox(Column);
			ColumnSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Story = Row;
		}

		// Drawn ahead of every story but the first, so lines appear only between stories. Three
		// stories give two lines.
		if (Index > 0 && NewsSeparator != nullptr)
		{
			UBorder* Line = Tree.ConstructWidget<UBorder>();
			Line->SetBrush(NewsSeparator->GetBrush());
			UVerticalBoxSlot* LineSlot = NewsList->AddChildToVerticalBox(Sized(Tree, Line, 0.0f, 1.0f));
			LineSlot->SetPadding(FMargin(26.0f, 0.0f, 26.0f, 4.0f));
		}

		if (!Item.Url.IsEmpty())
		{
			// A dynamic delegate passes no data of its own, so each story gets an object that
			// carries its address, kind and id to the click.
			UVandrelNewsLink* Link = NewObject<UVandrelNewsLink>(this);
			Link->Url = Item.Url;
			Link->Kind = Item.Kind;
			Link->Id = Item.Id;
			Link->Menu = this;
			// The button's delegate does not keep its target alive, so the menu holds the link
			// here until the next rebuild.
			NewsLinks.Add(Link);
			UButton* Button = Tree.ConstructWidget<UButton>();
			Button->SetStyle(StoryButtonStyle());
			Button->OnClicked.AddDynamic(Link, &UVandrelNewsLink::Open);
			Button->SetToolTipText(FText::FromString(Item.Url));
			Button->AddChild(Story);
			Story = Button;
		}
		UVerticalBoxSlot* StorySlot = NewsList->AddChildToVerticalBox(Story);
		StorySlot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 12.0f));
	}

	if (NewsDots != nullptr && NewsDotOn != nullptr && NewsDotOff != nullptr)
	{
		NewsDots->ClearChildren();
		// The stories drawn count as one page. At least 1 is used, so an empty feed does not
		// divide by zero.
		const int32 Kept = FMath::Max(1, Items.Num());
		// Division rounded up: 7 stories in all with 3 drawn give (7 + 2) / 3 = 3 dots. 40 stories
		// would give 14 and are cut to 8, and an empty feed still shows one dot.
		const int32 Pages = FMath::Clamp((News->GetTotalCount() + Kept - 1) / Kept, 1, MaxDots);
		for (int32 Page = 0; Page < Pages; ++Page)
		{
			UBorder* Dot = Tree.ConstructWidget<UBorder>();
			// The list always shows the first page, so only the first dot is lit.
			Dot->SetBrush((Page == 0 ? NewsDotOn : NewsDotOff)->GetBrush());
			UHorizontalBoxSlot* DotSlot = NewsDots->AddChildToHorizontalBox(Sized(Tree, Dot, 12.0f, 12.0f));
			DotSlot->SetPadding(FMargin(8.0f, 0.0f, 8.0f, 0.0f));
			DotSlot->SetVerticalAlignment(VAlign_Center);
		}
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: news panel drew %d of %d story(ies)"), *GetName(), Items.Num(),
	       News->GetTotalCount());
}

UTexture2D* UVandrelMainMenuWidget::FindNewsPicture(const FString& Url) const
{
	// Find returns a pointer to the stored pointer, or null for an unknown address, hence the
	// extra step before returning.
	UTexture2D* const* Found = NewsPictures.Find(Url);
	return Found != nullptr ? *Found : nullptr;
}

// Puts the picture at Url into Image, at once from the cache or later from a web request. On any
// failure the image keeps the brush it had, and the log gives the reason.
void UVandrelMainMenuWidget::FetchNewsPicture(const FString& Url, UImage* Image)
{
	if (Image == nullptr)
	{
		return;
	}
	// BuildNewsList makes new widgets on every rebuild, so without this lookup each news change
	// would download the same pictures again.
	if (UTexture2D* Known = FindNewsPicture(Url))
	{
		Image->SetBrushFromTexture(Known, false);
		// The brush may still carry the placeholder's tint, which would colour the picture; white
		// leaves its colours unchanged.
		Image->SetBrushTintColor(FSlateColor(FLinearColor::White));
		return;
	}
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Url);
	Request->SetHeader(TEXT("Accept"), TEXT("image/jpeg, image/png"));
	Request->SetTimeout(PictureTimeoutSeconds);
	// The answer can arrive after the menu has closed or the list has been rebuilt. Weak pointers
	// let the callback notice that, and do not keep either widget alive. Url is captured by value,
	// because the caller's reference may be gone by then.
	TWeakObjectPtr<UVandrelMainMenuWidget> WeakMenu(this);
	TWeakObjectPtr<UImage> WeakImage(Image);
	Request->OnProcessRequestComplete().BindLambda(
	    [WeakMenu, WeakImage, Url](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
	    {
		    UVandrelMainMenuWidget* Menu = WeakMenu.Get();
		    if (Menu == nullptr)
		    {
			    return;
		    }
		    if (!bConnected || !Response.IsValid())
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s could not be reached"), *Url);
			    return;
		    }
		    if (Response->GetResponseCode() != 200)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s answered %d"), *Url,
			           Response->GetResponseCode());
			    return;
		    }
		    const TArray<uint8>& Body = Response->GetContent();
		    if (Body.Num() == 0 || Body.Num() > MaxPictureBytes)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s is %d bytes, refused"), *Url,
			           static_cast<int32>(Body.Num()));
			    return;
		    }
		    IImageWrapperModule& Images = IImageWrapperModule::Get();
		    // The format is told from the bytes themselves, so neither the address's ending nor
		    // the response's content type matters.
		    const EImageFormat Format = Images.DetectImageFormat(Body.GetData(), Body.Num());
		    if (Format != EImageFormat::PNG && Format != EImageFormat::JPEG)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s is not JPEG or PNG, refused"), *Url);
			    return;
		    }
		    const TSharedPtr<IImageWrapper> Wrapper = Images.CreateImageWrapper(Format);
		    if (!Wrapper.IsValid() || !Wrapper->SetCompressed(Body.GetData(), Body.Num()))
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s did not decode"), *Url);
			    return;
		    }
		    const int32 Width = Wrapper->GetWidth();
		    const int32 Height = Wrapper->GetHeight();
		    // Checked before GetRaw, because that call produces the full pixel buffer and its size
		    // follows from these two numbers.
		    if (Width < 1 || Height < 1 || Width > MaxPictureSide || Height > MaxPictureSide)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s is %dx%d, refused"), *Url, Width, Height);
			    return;
		    }
		    TArray<uint8> Raw;
		    // The length must match exactly, since the copy below takes Raw.Num() bytes into a
		    // buffer of Width x Height pixels. For 1200 by 800 that is 3,840,000 bytes. The
		    // product is taken in 64 bits.
		    if (!Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw) ||
		        Raw.Num() != static_cast<int64>(Width) * Height * 4)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %s has no BGRA8 view"), *Url);
			    return;
		    }
		    UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8);
		    if (Texture == nullptr)
		    {
			    UE_LOG(LogVandrelUI, Log, TEXT("news picture: no texture for %s"), *Url);
			    return;
		    }
		    TArray<FColor> Pixels;
		    Pixels.SetNumUninitialized(Width * Height);
		    // An FColor is four bytes in blue, green, red, alpha order, which matches both the
		    // BGRA data asked for and the texture's format, so no conversion is needed.
		    std::memcpy(Pixels.GetData(), Raw.GetData(), static_cast<size_t>(Raw.Num()));
		    Texture->SetPixels(Width, Height, Pixels);
		    // Needed after the pixels are written: it rebuilds the render resource from them.
		    Texture->UpdateResource();
		    // Stored even when the image that asked for it is gone, so the next rebuild finds it
		    // without a request.
		    Menu->NewsPictures.Add(Url, Texture);
		    UE_LOG(LogVandrelUI, Log, TEXT("news picture: %dx%d from %s"), Width, Height, *Url);
		    if (UImage* Shown = WeakImage.Get())
		    {
			    Shown->SetBrushFromTexture(Texture, false);
			    Shown->SetBrushTintColor(FSlateColor(FLinearColor::White));
		    }
	    });
	Request->ProcessRequest();
}

void UVandrelMainMenuWidget::HandleNewsViewAllClicked()
{
	// Without a website the empty address goes on as it is, so OpenLink reports a missing URL.
	// Adding the path regardless would give "/news", which it would refuse as not being http.
	OpenLink(WebsiteUrl.IsEmpty() ? FString() : WebsiteUrl + TEXT("/news"), TEXT("the news page"));
}
