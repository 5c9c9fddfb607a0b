/*
 * Turns the last paint of the active window into a list of named texts, solid boxes and widgets,
 * then judges that list against a picture. Collect joins two sources that share no link, the
 * widget trees and the draw elements, by matching words and positions. Faults works on that result
 * and the picture, never on the live widgets, so the frame must be painted before Collect runs and
 * the picture must show that same frame. Drawing order, kept as an index, decides which box hides
 * which text. The small rectangle and colour helpers serve both halves, and their boxes are in
 * screen pixels unless named local.
 */
#include "VandrelLayoutCheck.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "Rendering/DrawElements.h"
#include "Widgets/SWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace VandrelLayoutCheck
{
namespace
{
// A text's ink may run this far past a box before a player sees it cut.
constexpr float EdgeSlack = 2.0f;

// A text block waiting to be matched to the elements it painted. Matched counts the elements given
// to it so far, which is how Collect tells a shadow from the words.
struct FNamedText
{
	const UTextBlock* Block = nullptr;
	std::string Name;
	FSlateRect Rect;
	bool bScrolled = false;
	int32 Matched = 0;
};

// A widget's outer is its tree and the tree's outer is the user widget that owns it. Blueprint
// classes end in "_C", which is dropped: widget Title in class Panel_C becomes "Panel.Title".
// Without an owner the class part is "?".
std::string NameOf(const UWidget* Widget)
{
	const UUserWidget* Owner = nullptr;
	if (const UWidgetTree* Tree = Cast<UWidgetTree>(Widget->GetOuter()))
	{
		Owner = Cast<UUserWidget>(Tree->GetOuter());
	}
	std::string Class = Owner != nullptr ? Owner->GetClass()->GetName().ToUtf8() : std::string("?");
	if (Class.size() > 2 && Class.compare(Class.size() - 2, 2, "_C") == 0)
	{
		Class.resize(Class.size() - 2);
	}
	return Class + "." + Widget->GetName().ToUtf8();
}

// The next widget up, across a nested user widget's edge.
const UWidget* Up(const UWidget* Widget)
{
	if (const UPanelWidget* Parent = Widget->GetParent())
	{
		return Parent;
	}
	// The root of a tree has no panel above it, so the climb goes on through the tree's owner,
	// which may itself sit in a panel of another tree.
	if (const UWidgetTree* Tree = Cast<UWidgetTree>(Widget->GetOuter()))
	{
		if (const UUserWidget* Owner = Cast<UUserWidget>(Tree->GetOuter());
		    Owner != nullptr && Owner != Widget)
		{
			return Owner;
		}
	}
	return nullptr;
}

// The search starts above Widget, so a scroll box does not count as being inside itself.
bool InScrollBox(const UWidget* Widget)
{
	for (const UWidget* At = Up(Widget); At != nullptr; At = Up(At))
	{
		if (At->IsA<UScrollBox>())
		{
			return true;
		}
	}
	return false;
}

FSlateRect Grown(const FSlateRect& Box, float By)
{
	return FSlateRect(Box.Left - By, Box.Top - By, Box.Right + By, Box.Bottom + By);
}

// Shared edges count as inside.
bool Holds(const FSlateRect& Outer, const FSlateRect& Inner)
{
	return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
	       Inner.Bottom <= Outer.Bottom;
}

// Boxes that do not meet give a rectangle with its sides swapped, so callers test IsValid or use
// Area before trusting the result.
FSlateRect Intersect(const FSlateRect& A, const FSlateRect& B)
{
	return FSlateRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
	                  std::min(A.Bottom, B.Bottom));
}

// The validity test matters: a box inverted on both axes has two negative sides, whose product
// would look like a real area.
double Area(const FSlateRect& Box)
{
	return Box.IsValid() ? static_cast<double>(Box.Right - Box.Left) * (Box.Bottom - Box.Top) : 0.0;
}

// Where the renderer puts the words inside the element's box (its local size
// mapped onto the box's bounds on the screen).
FSlateRect InkOf(const FSlateDrawElement& Element, const FSlateRect& Box, float& OutLineHeight)
{
	const FSlateTextLayoutSettings& Settings = Element.GetTextLayout();
	const FSlateFontMeasure Measure;
	const FVector2D Local = Element.GetPaintGeometry().GetLocalSize();
	// Measured in the element's local units. The scale to the screen is applied only at the end.
	const FVector2D Size = Measure.MeasureWrapped(Element.GetText(), Element.GetFontInfo(),
	                                              Settings.WrapWidth, Settings.LineHeightPercentage);
	OutLineHeight = Measure.GetMaxCharacterHeight(Element.GetFontInfo());
	double Width = Size.X;
	if (Settings.bEllipsis)
	{
		// With an ellipsis the words are shortened to fit, so the ink is never counted wider than
		// the box.
		Width = std::min(Width, Local.X);
	}
	double Left = 0.0;
	// Words wider than the box start at its left edge whatever the justification. Otherwise, 120
	// units of words in a 200 unit box leave 80 spare: centred text starts at 40, right-justified
	// text at 80.
	if (Settings.Justification != ETextJustify::Left && Width < Local.X)
	{
		const double Spare = Local.X - Width;
		Left = Settings.Justification == ETextJustify::Center ? Spare / 2.0 : Spare;
	}
	// A local width of 200 shown 300 pixels wide gives 1.5. An empty local size would divide by
	// zero, so width falls back to 1 and height to the width's scale.
	const double ScaleX = Local.X > 0.0 ? (Box.Right - Box.Left) / Local.X : 1.0;
	const double ScaleY = Local.Y > 0.0 ? (Box.Bottom - Box.Top) / Local.Y : ScaleX;
	OutLineHeight = static_cast<float>(OutLineHeight * ScaleY);
	return FSlateRect(static_cast<float>(Box.Left + Left * ScaleX), Box.Top,
	                  static_cast<float>(Box.Left + (Left + Width) * ScaleX),
	                  static_cast<float>(Box.Top + Size.Y * ScaleY));
}

// Decodes an sRGB byte to linear light, from 0 to 1, which luminance needs. The curve is a
// straight line near black and a power above it.
double Channel(uint8 Value)
{
	const double C = Value / 255.0;
	return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
}

double Luminance(const FColor& Colour)
{
	// The weights add up to 1, so black gives 0 and white gives 1.
	return 0.2126 * Channel(Colour.R) + 0.7152 * Channel(Colour.G) + 0.0722 * Channel(Colour.B);
}

// The ink is converted from linear to sRGB first, then blended on the encoded bytes. White at
// alpha 0.5 over black gives 128 in each channel.
FColor Over(const FLinearColor& Ink, const FColor& Under)
{
	const FColor Top = FLinearColor(Ink.R, Ink.G, Ink.B, 1.0f).ToFColor(true);
	const double A = std::clamp(static_cast<double>(Ink.A), 0.0, 1.0);
	const auto Mix = [A](uint8 T, uint8 U) { return static_cast<uint8>(std::lround(T * A + U * (1.0 - A))); };
	return FColor(Mix(Top.R, Under.R), Mix(Top.G, Under.G), Mix(Top.B, Under.B), 255);
}

// What is behind the words: the middle colour, by luminance, of a ring of
// pixels just outside the ink's box, inside what is shown of it.
bool Behind(const VandrelPictureTest::FPicture& Picture, const FSlateRect& Ink, const FSlateRect& Shown,
            FColor& OutColour)
{
	std::vector<FColor> Ring;
	// Ink from 10.0 to 20.0 covers pixels 10 to 19, so the ring's columns are 9 and 20.
	const int32 Left = static_cast<int32>(std::floor(std::max(Ink.Left, Shown.Left))) - 1;
	const int32 Right = static_cast<int32>(std::ceil(std::min(Ink.Right, Shown.Right)));
	const int32 Top = static_cast<int32>(std::floor(std::max(Ink.Top, Shown.Top))) - 1;
	const int32 Bottom = static_cast<int32>(std::ceil(std::min(Ink.Bottom, Shown.Bottom)));
	const auto Take = [&](int32 X, int32 Y)
	{
		if (X >= 0 && Y >= 0 && X < Picture.Width && Y < Picture.Height)
		{
			Ring.push_back(Picture.At(X, Y));
		}
	};
	for (int32 X = Left; X <= Right; ++X)
	{
		Take(X, Top);
		Take(X, Bottom);
	}
	// The two rows above already took the corners, so the sides leave them out.
	for (int32 Y = Top + 1; Y < Bottom; ++Y)
	{
		Take(Left, Y);
		Take(Right, Y);
	}
	// Too few pixels, as at the picture's edge, give no verdict, and the caller then skips the
	// contrast test.
	if (Ring.size() < 8)
	{
		return false;
	}
	// A median ignores a minority of odd pixels, such as a neighbour's letters or a border, where
	// an average would blend them into a colour that is nowhere on the screen.
	std::nth_element(Ring.begin(), Ring.begin() + static_cast<std::ptrdiff_t>(Ring.size() / 2), Ring.end(),
	                 [](const FColor& A, const FColor& B) { return Luminance(A) < Luminance(B); });
	OutColour = Ring[Ring.size() / 2];
	return true;
}

// The band of a text's lines where its letters stand: the line's leading
// above the capitals and the descent below the baseline hold little ink, so
// two lines set close (a count in a cell's corner over its initials) touch
// only there.
FSlateRect Glyphs(const FPaintedText& Text)
{
	// With a line height of 20, ink from 100 to 120 shrinks to 103 to 116. In a text of several
	// lines only the first line's top and the last line's bottom are trimmed.
	return FSlateRect(Text.Ink.Left, Text.Ink.Top + 0.15f * Text.LineHeight, Text.Ink.Right,
	                  Text.Ink.Bottom - 0.2f * Text.LineHeight);
}

// Long words keep 37 bytes and gain three dots, so the quoted part stays within 40.
std::string Quoted(const FPaintedText& Text)
{
	std::string Words = Text.Words.size() > 40 ? Text.Words.substr(0, 37) + "..." : Text.Words;
	return Text.Widget + " '" + Words + "' " + DescribeBox(Text.Ink);
}

// The mask keeps the low four bits, so HexOf can pass a whole byte for its second digit.
char Hex(int Value)
{
	return "0123456789abcdef"[Value & 15];
}

std::string HexOf(const FColor& Colour)
{
	std::string Out = "#";
	for (const uint8 Channel : {Colour.R, Colour.G, Colour.B})
	{
		Out += Hex(Channel >> 4);
		Out += Hex(Channel);
	}
	return Out;
}
} // namespace

// Left and top, then width by height, rounded to whole pixels: a box from 10,20 to 110,50 reads
// "[10,20 100x30]".
std::string DescribeBox(const FSlateRect& Box)
{
	char Buffer[96];
	std::snprintf(Buffer, sizeof(Buffer), "[%.0f,%.0f %.0fx%.0f]", Box.Left, Box.Top, Box.Right - Box.Left,
	              Box.Bottom - Box.Top);
	return Buffer;
}

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// give 1, and the added 0.05 keeps the divisor above zero.
double ContrastRatio(const FColor& A, const FColor& B)
{
	const double La = Luminance(A);
	const double Lb = Luminance(B);
	return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// Expected keeps the card's own size and moves it to the middle, so the rule tests position, and
// size only through the width share. An 800x600 card on a 1920x1080 screen belongs at 560,240 to
// 1360,840.
FCardRule Centred(const std::string& Widget, double MinWidthShare)
{
	FCardRule Rule;
	Rule.Widget = Widget;
	Rule.Where = "centred on the screen";
	Rule.MinWidthShare = MinWidthShare;
	Rule.Expected = [](const FIntPoint& Screen, const FSlateRect& Card)
	{
		const FVector2D Size = Card.GetSize();
		const float Left = static_cast<float>((Screen.X - Size.X) / 2.0);
		const float Top = static_cast<float>((Screen.Y - Size.Y) / 2.0);
		return FSlateRect(Left, Top, Left + static_cast<float>(Size.X), Top + static_cast<float>(Size.Y));
	};
	return Rule;
}

FLayout Collect(UWorld* World)
{
	FLayout Layout;
	FSlateApplication& App = FSlateApplication::Get();
	const TSharedPtr<SWindow> Window = App.GetActiveTopLevelWindow();
	const FSlateWindowElementList* Elements = Window.IsValid() ? App.GetDrawElements(*Window) : nullptr;
	// Nothing painted yet gives an empty layout, in which Faults can find only missing cards.
	if (Elements == nullptr)
	{
		return Layout;
	}
	const FVector2D WindowSize = Elements->GetWindowSize();
	Layout.Screen = FIntPoint(static_cast<int32>(std::lround(WindowSize.X)),
	                          static_cast<int32>(std::lround(WindowSize.Y)));
	const FSlateRect Screen(0.0f, 0.0f, static_cast<float>(WindowSize.X), static_cast<float>(WindowSize.Y));

	// Every text block and every other widget of the screens shown, by name.
	std::multimap<std::string, FNamedText> Blocks;
	TArray<UUserWidget*> Users;
	// The last argument asks for nested user widgets too, since each one's tree is walked on its
	// own.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Users, UUserWidget::StaticClass(), false);
	for (UUserWidget* User : Users)
	{
		if (User->WidgetTree == nullptr)
		{
			continue;
		}
		User->WidgetTree->ForEachWidget(
		    [&](UWidget* Widget)
		    {
			    // The cached geometry is where the last arrangement put the widget, which is what
			    // the painted elements are compared with.
			    const FSlateRect Rect = Widget->GetCachedGeometry().GetRenderBoundingRect();
			    if (const UTextBlock* Block = Cast<UTextBlock>(Widget))
			    {
				    FNamedText Named;
				    Named.Block = Block;
				    Named.Name = NameOf(Block);
				    Named.Rect = Rect;
				    Named.bScrolled = InScrollBox(Block);
				    // Keyed by words because a draw element does not say which widget made it.
				    // Blocks with equal words all stay in the map and are told apart by position.
				    Blocks.emplace(Block->GetText().ToString().ToUtf8(), Named);
			    }
			    else if (Widget->IsVisible() && Rect.IsValid())
			    {
				    Layout.Widgets.push_back({NameOf(Widget), Rect});
			    }
		    });
	}

	const TArray<const FSlateDrawElement*> Ordered = Elements->GetElementsInDrawOrder();
	for (int32 Order = 0; Order < Ordered.Num(); ++Order)
	{
		const FSlateDrawElement& Element = *Ordered[Order];
		const FSlateRect Box = Element.GetPaintGeometry().GetRenderBoundingRect();
		// A clip reaching past the window is trimmed to it, so everything later held against Clip
		// is held against the screen too.
		const FSlateRect Clip =
		    Element.GetClipRect().IsSet() ? Intersect(Element.GetClipRect().GetValue(), Screen) : Screen;
		if (Element.GetElementType() == FSlateDrawElement::ET_Box)
		{
			const FSlateBrush& Brush = Element.GetBrush();
			const float Alpha = Element.GetTint().A * Brush.GetTint().A;
			// Only a box sure to hide what lies under it is kept: an image may have clear parts, a
			// border leaves its middle open, and a faint tint lets the ground through.
			if (Brush.GetResourceObject() == nullptr && Alpha >= 0.95f &&
			    Brush.DrawAs != ESlateBrushDrawType::NoDrawType &&
			    Brush.DrawAs != ESlateBrushDrawType::Border)
			{
				Layout.Opaque.push_back({Intersect(Box, Clip), Order});
			}
			continue;
		}
		if (Element.GetElementType() != FSlateDrawElement::ET_Text || Element.GetText().IsEmpty())
		{
			continue;
		}
		FPaintedText Text;
		Text.Words = Element.GetText().ToUtf8();
		Text.Box = Box;
		Text.Ink = InkOf(Element, Box, Text.LineHeight);
		Text.Clip = Clip;
		Text.Tint = Element.GetTint();
		Text.Outline = Element.GetFontInfo().OutlineSettings.OutlineColor;
		// Brought to screen pixels, because Faults compares it with half a pixel.
		Text.OutlineSize = static_cast<float>(Element.GetFontInfo().OutlineSettings.OutlineSize) *
		                   Element.GetPaintGeometry().DrawScale;
		Text.bDisabled = Element.GetDrawEffects() != ESlateDrawEffect::None;
		Text.bEllipsis = Element.GetTextLayout().bEllipsis;
		Text.Order = Order;
		// The text block whose box the element starts in; a block with a
		// shadow paints its words twice, the shadow first.
		FNamedText* Best = nullptr;
		double BestDistance = 1e9;
		const auto Range = Blocks.equal_range(Text.Words);
		for (auto It = Range.first; It != Range.second; ++It)
		{
			// The small margin forgives rounding between the arranged box and the painted one.
			if (!Grown(It->second.Rect, 4.0f).ContainsPoint(Box.GetTopLeft()))
			{
				continue;
			}
			const double Distance = (It->second.Rect.GetTopLeft() - Box.GetTopLeft()).Size();
			if (Distance < BestDistance)
			{
				Best = &It->second;
				BestDistance = Distance;
			}
		}
		if (Best != nullptr)
		{
			++Best->Matched;
			const bool bShadowed = Best->Block->GetShadowColorAndOpacity().A > 0.0f;
			// Elements arrive in drawing order, so for a shadowed block the odd matches are
			// shadows and are dropped, while the even ones are the words. Walking the elements in
			// another order would break this count.
			if (bShadowed && Best->Matched % 2 == 1)
			{
				continue;
			}
			Text.Widget = Best->Name;
			Text.bScrolled = Best->bScrolled;
		}
		else
		{
			// A text a widget paints itself (an editable box, a drop-down, a
			// plate or a number): named by the smallest widget holding it.
			const FPlaced* Holder = nullptr;
			// Boxes nest, so the one with the least area around the text's centre is the closest
			// holder. Holder points into Layout.Widgets, which must not grow during this loop.
			for (const FPlaced& Placed : Layout.Widgets)
			{
				if (Grown(Placed.Box, 1.0f).ContainsPoint(Box.GetCenter()) &&
				    (Holder == nullptr || Area(Placed.Box) < Area(Holder->Box)))
				{
					Holder = &Placed;
				}
			}
			Text.Widget = Holder != nullptr ? "painted by " + Holder->Widget : std::string("painted text");
		}
		Layout.Texts.push_back(Text);
	}
	return Layout;
}

// The picture is read with the layout's own coordinates, so both must have the same size. An empty
// result means no fault was found.
std::vector<std::string> Faults(const std::string& Screen, const FLayout& Layout,
                                const VandrelPictureTest::FPicture& Picture,
                                const std::vector<FCardRule>& Cards)
{
	std::vector<std::string> Found;
	const std::string At =
	    Screen + " at " + std::to_string(Layout.Screen.X) + "x" + std::to_string(Layout.Screen.Y);
	const FSlateRect Whole(0.0f, 0.0f, static_cast<float>(Layout.Screen.X),
	                       static_cast<float>(Layout.Screen.Y));

	// A box drawn after a text and holding Piece hides that piece of it.
	const auto Hidden = [&](const FSlateRect& Piece, int32 After, int32 Before)
	{
		// After and Before are exclusive, and a single box must cover the whole piece: two boxes
		// hiding half each do not count.
		for (const FOpaque& Box : Layout.Opaque)
		{
			if (Box.Order > After && Box.Order < Before && Holds(Grown(Box.Box, 0.5f), Piece))
			{
				return true;
			}
		}
		return false;
	};

	std::vector<const FPaintedText*> Shown;
	for (const FPaintedText& Text : Layout.Texts)
	{
		const FSlateRect Visible = Intersect(Text.Ink, Text.Clip);
		// Tested before visibility, because Clip lies within the screen and a text wholly outside
		// it would otherwise pass as merely unseen.
		if (Text.Tint.A >= 0.1f && !Text.bScrolled && !Intersect(Text.Ink, Whole).IsValid())
		{
			Found.push_back(At + ": " + Quoted(Text) + " runs off the screen " + DescribeBox(Whole));
			continue;
		}
		// Faded out, scrolled away, or under a card drawn over it: not seen.
		if (Text.Tint.A < 0.1f || !Visible.IsValid() ||
		    Hidden(Visible, Text.Order, static_cast<int32>(INT32_MAX)))
		{
			continue;
		}
		Shown.push_back(&Text);
	}

	for (const FPaintedText* Text : Shown)
	{
		// More room is given vertically, since the bottom of a line holds little ink: a line
		// height of 20 allows 5 pixels, while one of 6 falls back to the 2 of EdgeSlack.
		const float Tall = std::max(EdgeSlack, 0.25f * Text->LineHeight);
		if (!Text->bEllipsis &&
		    (Text->Ink.Right > Text->Box.Right + EdgeSlack || Text->Ink.Bottom > Text->Box.Bottom + Tall))
		{
			Found.push_back(At + ": " + Quoted(*Text) + " runs out of its box " + DescribeBox(Text->Box));
		}
		const FSlateRect Visible = Intersect(Text->Ink, Text->Clip);
		const bool bCut = Visible.Left > Text->Ink.Left + EdgeSlack ||
		                  Visible.Right < Text->Ink.Right - EdgeSlack || Visible.Top > Text->Ink.Top + Tall ||
		                  Visible.Bottom < Text->Ink.Bottom - Tall;
		if (bCut && !Text->bScrolled)
		{
			// The screen is blamed when the ink itself leaves it; otherwise the cut must come from
			// a parent's clip.
			const bool bScreen = !Holds(Grown(Whole, EdgeSlack), Text->Ink);
			Found.push_back(At + ": " + Quoted(*Text) +
			                (bScreen ? " runs off the screen " : " is cut off by its parent ") +
			                DescribeBox(bScreen ? Whole : Text->Clip));
		}
		FColor Under;
		if (!Text->bDisabled && Behind(Picture, Text->Ink, Text->Clip, Under))
		{
			const FColor Fill = Over(Text->Tint, Under);
			double Ratio = ContrastRatio(Fill, Under);
			// An outline thick and solid enough gives the letters an edge of their own, so the
			// better of the two ratios counts: fill against background, or fill against outline.
			if (Text->OutlineSize >= 0.5f && Text->Outline.A * Text->Tint.A >= 0.5f)
			{
				const FColor Edge = Over(FLinearColor(Text->Outline.R, Text->Outline.G, Text->Outline.B,
				                                      Text->Outline.A * Text->Tint.A),
				                         Under);
				Ratio = std::max(Ratio, ContrastRatio(Fill, Edge));
			}
			if (Ratio < ContrastFloor)
			{
				char Figure[32];
				std::snprintf(Figure, sizeof(Figure), "%.2f:1", Ratio);
				Found.push_back(At + ": " + Quoted(*Text) + " has contrast " + Figure + " (" + HexOf(Fill) +
				                " on " + HexOf(Under) + "), under the floor of 4.5:1");
			}
		}
	}

	for (size_t I = 0; I < Shown.size(); ++I)
	{
		for (size_t J = I + 1; J < Shown.size(); ++J)
		{
			const FPaintedText* A = Shown[I];
			const FPaintedText* B = Shown[J];
			// The same words painted twice in one place by one widget are not an overlap.
			if (A->Widget == B->Widget && A->Box.GetTopLeft() == B->Box.GetTopLeft())
			{
				continue;
			}
			// Only the visible parts of the letter bands are compared, so texts whose clips keep
			// them apart cannot collide.
			const FSlateRect Both = Intersect(Intersect(Glyphs(*A), A->Clip), Intersect(Glyphs(*B), B->Clip));
			if (!Both.IsValid() || Both.Right - Both.Left < EdgeSlack || Both.Bottom - Both.Top < EdgeSlack)
			{
				continue;
			}
			const FPaintedText* Lower = A->Order < B->Order ? A : B;
			const FPaintedText* Upper = A->Order < B->Order ? B : A;
			// A solid box drawn between the two covers the lower text there, so a player sees only
			// the upper one.
			if (Hidden(Both, Lower->Order, Upper->Order))
			{
				continue;
			}
			Found.push_back(At + ": " + Quoted(*Lower) + " and " + Quoted(*Upper) + " overlap in " +
			                DescribeBox(Both));
		}
	}

	for (const FCardRule& Rule : Cards)
	{
		const FPlaced* Card = nullptr;
		for (const FPlaced& Placed : Layout.Widgets)
		{
			const std::string& Name = Placed.Widget;
			// The dot makes the whole widget name match: "Card" finds "Panel.Card" but not
			// "Panel.BigCard". The length test comes first so that the subtraction cannot wrap
			// below zero. If several widgets match, the last in the list is judged.
			if (Name.size() > Rule.Widget.size() &&
			    Name.compare(Name.size() - Rule.Widget.size() - 1, std::string::npos, "." + Rule.Widget) == 0)
			{
				Card = &Placed;
			}
		}
		// Collect lists visible widgets only, so a hidden card is reported here as well, and its
		// other tests are skipped.
		if (Card == nullptr)
		{
			Found.push_back(At + ": the card " + Rule.Widget + " is not on the screen");
			continue;
		}
		const FSlateRect Want = Rule.Expected(Layout.Screen, Card->Box);
		// One percent of the width, used for all four edges: 19.2 pixels at 1920, and never less
		// than 4.
		const float Slack = std::max(4.0f, 0.01f * static_cast<float>(Layout.Screen.X));
		const bool bPlaced = std::abs(Want.Left - Card->Box.Left) <= Slack &&
		                     std::abs(Want.Top - Card->Box.Top) <= Slack &&
		                     std::abs(Want.Right - Card->Box.Right) <= Slack &&
		                     std::abs(Want.Bottom - Card->Box.Bottom) <= Slack;
		if (!bPlaced)
		{
			Found.push_back(At + ": the card " + Card->Widget + " " + DescribeBox(Card->Box) + " is not " +
			                Rule.Where + " " + DescribeBox(Want));
		}
		// An 800 pixel card on a 1920 screen has a share of about 0.417, printed as 41 because the
		// cast drops the fraction. The floor of 1 avoids dividing by zero on an empty layout.
		const double Share = (Card->Box.Right - Card->Box.Left) / std::max(1, Layout.Screen.X);
		if (Share < Rule.MinWidthShare || Share > Rule.MaxWidthShare)
		{
			Found.push_back(At + ": the card " + Card->Widget + " " + DescribeBox(Card->Box) + " takes " +
			                std::to_string(static_cast<int>(Share * 100.0)) +
			                " % of the screen's width, not " +
			                std::to_string(static_cast<int>(Rule.MinWidthShare * 100.0)) + " to " +
			                std::to_string(static_cast<int>(Rule.MaxWidthShare * 100.0)) + " %");
		}
		bool bDrawn = false;
		for (const FOpaque& Box : Layout.Opaque)
		{
			// One solid box must cover four fifths of the card by itself; smaller pieces are not
			// added up.
			bDrawn = bDrawn || Area(Intersect(Box.Box, Card->Box)) >= 0.8 * Area(Card->Box);
		}
		if (!bDrawn)
		{
			Found.push_back(At + ": the card " + Card->Widget + " " + DescribeBox(Card->Box) +
			                " has no solid ground a player can see");
		}
	}
	return Found;
}
} // namespace VandrelLayoutCheck
