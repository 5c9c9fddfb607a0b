/*
 * Builds small widget trees in code, runs frames so that they are laid out, and compares the
 * resulting geometry with rectangles worked out by hand. FScreen owns the user widget and its root
 * canvas, and ExpectRect turns expected layout units into pixels with the DPI scale. Trees are
 * built before Show, and a later change needs a further frame before its geometry can be read.
 * Other tests look at scroll offsets, at how often a widget is measured and at the size of wrapped
 * text.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/CanvasPanel.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ScaleBox.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Components/WrapBox.h"
#include "Fonts/FontMeasure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// A screen built in code: a user widget whose root is a canvas, on the viewport.
struct FScreen
{
	// The widget comes first because Tree() reads through it. FScreen keeps a reference to the
	// game, so it has to be declared after the FUITestGame: locals are destroyed in reverse order,
	// and the destructor still needs the widget's world side in place.
	explicit FScreen(FUITestGame& InGame) : Game(InGame)
	{
		Widget = CreateWidget<UUserWidget>(Game.PC, UUserWidget::StaticClass(), FName(TEXT("Screen")));
		Canvas = Tree()->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName(TEXT("Canvas")));
		Tree()->RootWidget = Canvas;
	}
	~FScreen()
	{
		// Taken off the viewport before it is destroyed, so that the viewport isn't left showing a
		// widget on its way out.
		Widget->RemoveFromParent();
		Widget->ConditionalBeginDestroy();
	}
	UWidgetTree* Tree() const { return Widget->WidgetTree; }
	// The name is the handle by which tests find the widget again with FindWidget, so names within
	// one screen should differ.
	template <typename T> T* Make(const TCHAR* Name)
	{
		return Tree()->ConstructWidget<T>(T::StaticClass(), FName(Name));
	}
	// A width or height of zero or less sets no override on that axis. Tests pass 0 where the slot
	// is meant to decide the size, as for B's width in the vertical box.
	USizeBox* Box(const TCHAR* Name, float Width, float Height)
	{
		USizeBox* SizeBox = Make<USizeBox>(Name);
		if (Width > 0.0f)
		{
			SizeBox->SetWidthOverride(Width);
		}
		if (Height > 0.0f)
		{
			SizeBox->SetHeightOverride(Height);
		}
		return SizeBox;
	}
	// With the anchors left as they are, Position is the child's top left corner within the
	// canvas. The slot is returned so that a test can go on to change anchors, alignment or
	// automatic sizing.
	UCanvasPanelSlot* Place(UWidget* Child, FVector2D Position, FVector2D Size)
	{
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Child);
		Slot->SetPosition(Position);
		Slot->SetSize(Size);
		return Slot;
	}
	// Runs a single frame. Tests whose result depends on a width learnt during layout, such as
	// wrapping, run more frames themselves.
	void Show()
	{
		Widget->AddToViewport();
		Game.Frame();
	}

	FUITestGame& Game;
	UUserWidget* Widget = nullptr;
	UCanvasPanel* Canvas = nullptr;
};

// A corner and a size, unlike FSlateRect, which holds the four edges. The same type carries layout
// units in the expectations and pixels in what PixelsOf returns.
struct FRect
{
	double X;
	double Y;
	double W;
	double H;
};

FRect PixelsOf(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return {Geometry.GetAbsolutePosition().X, Geometry.GetAbsolutePosition().Y, Geometry.GetAbsoluteSize().X,
	        Geometry.GetAbsoluteSize().Y};
}

// Units are multiplied by Scale before comparing: an x of 100 is expected at pixel 150 when the
// scale is 1.5. The four checks don't stop one another, so one failure message set shows the whole
// wrong rectangle.
void ExpectRect(const UWidget* Widget, const FRect& Units, double Scale)
{
	const FRect Got = PixelsOf(Widget);
	const std::string Name = Widget->GetName().ToUtf8();
	EXPECT_NEAR(Got.X, Units.X * Scale, 1e-3) << Name << " x at scale " << Scale;
	EXPECT_NEAR(Got.Y, Units.Y * Scale, 1e-3) << Name << " y at scale " << Scale;
	EXPECT_NEAR(Got.W, Units.W * Scale, 1e-3) << Name << " width at scale " << Scale;
	EXPECT_NEAR(Got.H, Units.H * Scale, 1e-3) << Name << " height at scale " << Scale;
}
} // namespace

TEST(Layout, PanelsPlaceTheirChildrenWhereTheSlotsSayAtEveryDPIScale)
{
	// 1920 x 1080 lays out at 1.0, 2880 x 1620 at 1.5: the same units, more pixels.
	for (const auto& [Size, Scale] :
	     {std::pair{FIntPoint(1920, 1080), 1.0}, std::pair{FIntPoint(2880, 1620), 1.5}})
	{
		// A new game and a new screen for each size, so nothing laid out at one scale is carried
		// over to the other.
		FUITestGame Game(Size);
		EXPECT_NEAR(Game.Viewport->GetDPIScale(), Scale, 1e-6);
		FScreen Screen(Game);
		// Keyed by widget name. The loop at the end finds the widgets by these keys, so a key has
		// to match the name given to Make or Box.
		std::map<std::string, FRect> Expected;

		// A vertical box: automatic, then fill shares 1 : 3 of what is left.
		UVerticalBox* Column = Screen.Make<UVerticalBox>(TEXT("Column"));
		Screen.Place(Column, FVector2D(100, 50), FVector2D(400, 300));
		USizeBox* A = Screen.Box(TEXT("A"), 100, 40);
		USizeBox* B = Screen.Box(TEXT("B"), 0, 30);
		USizeBox* C = Screen.Box(TEXT("C"), 50, 20);
		Column->AddChildToVerticalBox(A);
		UVerticalBoxSlot* BSlot = Column->AddChildToVerticalBox(B);
		BSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill, 1.0f));
		BSlot->SetPadding(FMargin(10.0f));
		UVerticalBoxSlot* CSlot = Column->AddChildToVerticalBox(C);
		CSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill, 3.0f));
		CSlot->SetHorizontalAlignment(HAlign_Right);
		// The column is 300 high. A takes 40 and B's padding 20, which leaves 240 to share: 60 for
		// B and 180 for C. B starts at 50 + 40 + 10 = 100 and C at 100 + 60 + 10 = 170. C keeps
		// its own width of 50 at the right edge, 500 - 50 = 450.
		Expected["Column"] = {100, 50, 400, 300};
		Expected["A"] = {100, 50, 400, 40};
		Expected["B"] = {110, 100, 380, 60};
		Expected["C"] = {450, 170, 50, 180};

		// A horizontal box: a centred automatic slot, then one that fills.
		UHorizontalBox* Row = Screen.Make<UHorizontalBox>(TEXT("Row"));
		Screen.Place(Row, FVector2D(600, 50), FVector2D(300, 100));
		USizeBox* D = Screen.Box(TEXT("D"), 80, 20);
		USizeBox* E = Screen.Box(TEXT("E"), 10, 10);
		Row->AddChildToHorizontalBox(D)->SetVerticalAlignment(VAlign_Center);
		Row->AddChildToHorizontalBox(E)->SetSize(FSlateChildSize(ESlateSizeRule::Fill, 1.0f));
		// D is centred in the row's height: 50 + (100 - 20) / 2 = 90. E gets the remaining 300 -
		// 80 = 220 units of width and the full height, in spite of its own 10 x 10.
		Expected["D"] = {600, 90, 80, 20};
		Expected["E"] = {680, 50, 220, 100};

		// An overlay: one child centred at the bottom, one filling inside a padding.
		UOverlay* Stack = Screen.Make<UOverlay>(TEXT("Stack"));
		Screen.Place(Stack, FVector2D(100, 400), FVector2D(300, 200));
		USizeBox* F = Screen.Box(TEXT("F"), 100, 50);
		USizeBox* G = Screen.Box(TEXT("G"), 10, 10);
		UOverlaySlot* FSlot = Stack->AddChildToOverlay(F);
		FSlot->SetHorizontalAlignment(HAlign_Center);
		FSlot->SetVerticalAlignment(VAlign_Bottom);
		UOverlaySlot* GSlot = Stack->AddChildToOverlay(G);
		GSlot->SetHorizontalAlignment(HAlign_Fill);
		GSlot->SetVerticalAlignment(VAlign_Fill);
		GSlot->SetPadding(FMargin(5.0f));
		// F is centred across, 100 + (300 - 100) / 2 = 200, and stands on the bottom edge, 600 -
		// 50 = 550. G is stretched to the overlay less 5 on each side, so its own size doesn't
		// count.
		Expected["F"] = {200, 550, 100, 50};
		Expected["G"] = {105, 405, 290, 190};

		// A size box's overrides are its desired size, what an automatic slot gives it.
		USizeBox* Sized = Screen.Box(TEXT("Sized"), 123, 45);
		Screen.Canvas->AddChildToCanvas(Sized)->SetAutoSize(true);
		Sized->Slot->InvalidateParentLayout();
		// The widget's Slot member has the base slot type, and the position belongs to the canvas
		// slot, hence the cast.
		Cast<UCanvasPanelSlot>(Sized->Slot)->SetPosition(FVector2D(1000, 50));
		Expected["Sized"] = {1000, 50, 123, 45};

		// Canvas anchors: a corner with its alignment, a stretch along the top, the centre.
		USizeBox* Corner = Screen.Box(TEXT("Corner"), 0, 0);
		// Anchor and alignment are both the bottom right corner, so the position is measured from
		// there to the box's own bottom right: 1920 - 10 - 50 = 1860 and 1080 - 10 - 20 = 1050.
		UCanvasPanelSlot* CornerSlot = Screen.Place(Corner, FVector2D(-10, -10), FVector2D(50, 20));
		CornerSlot->SetAnchors(FAnchors(1.0f, 1.0f));
		CornerSlot->SetAlignment(FVector2D(1.0, 1.0));
		USizeBox* Band = Screen.Box(TEXT("Band"), 0, 0);
		UCanvasPanelSlot* BandSlot = Screen.Canvas->AddChildToCanvas(Band);
		BandSlot->SetAnchors(FAnchors(0.0f, 0.0f, 1.0f, 0.0f));
		// The meaning of the offsets depends on the anchors. Across, where the anchors are apart,
		// 20 and 30 are margins and the width is 1920 - 50 = 1870. Down, where they coincide, 5 is
		// the position and 40 the height.
		BandSlot->SetOffsets(FMargin(20.0f, 5.0f, 30.0f, 40.0f));
		USizeBox* Middle = Screen.Box(TEXT("Middle"), 0, 0);
		UCanvasPanelSlot* MiddleSlot = Screen.Place(Middle, FVector2D(0, 0), FVector2D(100, 60));
		MiddleSlot->SetAnchors(FAnchors(0.5f, 0.5f));
		MiddleSlot->SetAlignment(FVector2D(0.5, 0.5));
		Expected["Corner"] = {1860, 1050, 50, 20};
		Expected["Band"] = {20, 5, 1870, 40};
		// The centre of the canvas less half the box: 960 - 50 = 910 and 540 - 30 = 510.
		Expected["Middle"] = {910, 510, 100, 60};

		Screen.Show();
		// The canvas measures 1920 x 1080 units in both runs, since 2880 / 1.5 = 1920 and 1620 /
		// 1.5 = 1080. That is why one table of expectations serves both sizes.
		ExpectRect(Screen.Canvas, {0, 0, 1920, 1080}, Scale);
		for (const auto& [Name, Rect] : Expected)
		{
			const UWidget* Widget = Screen.Tree()->FindWidget(FName(Name.c_str()));
			ASSERT_NE(Widget, nullptr) << Name;
			ExpectRect(Widget, Rect, Scale);
		}
	}
}

TEST(Layout, AScrollBoxShowsAWindowOfItsContentAndScrollsAChildIntoView)
{
	FUITestGame Game;
	FScreen Screen(Game);
	UScrollBox* Scroll = Screen.Make<UScrollBox>(TEXT("Scroll"));
	Screen.Place(Scroll, FVector2D(1000, 200), FVector2D(200, 100));
	TArray<USizeBox*> Items;
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Items.Add(Screen.Box(*FString::Printf(TEXT("Item%d"), Index), 0, 40));
		Scroll->AddChild(Items.Last());
	}
	Screen.Show();
	// Five items of 40 make 200 units of content in a window of 100, so scrolling ends at 200 -
	// 100 = 100.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffsetOfEnd(), 100.0f);
	// Item 2 starts at 200 + 2 * 40 = 280 and reaches 320, past the window's bottom at 300.
	// Geometry isn't cut at the window; clipping is a matter of drawing and is checked further
	// down.
	ExpectRect(Items[2], {1000, 280, 200, 40}, 1.0);

	Scroll->SetScrollOffset(50.0f);
	// The offset changes at once, but the items' cached geometry moves with the next layout. Item
	// 0 then stands at 200 - 50 = 150, above the window.
	Game.Frame();
	ExpectRect(Items[0], {1000, 150, 200, 40}, 1.0);
	ExpectRect(Items[2], {1000, 230, 200, 40}, 1.0);
	// Past the end is the end.
	Scroll->SetScrollOffset(500.0f);
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 100.0f);
	Scroll->ScrollWidgetIntoView(Items[0], false);
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);
	Game.Frame();
	// Item 4 covers 160 to 200 of the content. The least scrolling that shows it whole puts its
	// bottom at the window's bottom, an offset of 200 - 100 = 100.
	Scroll->ScrollWidgetIntoView(Items[4], false);
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 100.0f) << "the last item's bottom at the window's bottom";
	Scroll->ScrollToStart();
	Game.Frame();
	ExpectRect(Items[0], {1000, 200, 200, 40}, 1.0);

	// What the box draws is cut to its own bounds.
	const FSlateWindowElementList* Elements = Game.App().GetDrawElements(*Game.App().GetGameWindow());
	ASSERT_NE(Elements, nullptr);
	bool bSawScrollbar = false;
	for (const FSlateDrawElement& Element : Elements->GetDrawElements())
	{
		// Looks for boxes that carry a clip rectangle. The items are empty size boxes, so the
		// scrollbar is what the scroll box has to draw here. The expected rectangle is the box's
		// position plus its 200 x 100 size.
		if (Element.GetElementType() == FSlateDrawElement::ET_Box && Element.GetClipRect().IsSet())
		{
			EXPECT_EQ(Element.GetClipRect().GetValue(), FSlateRect(1000, 200, 1200, 300));
			// Without this flag the loop would pass just as well if it met no clipped box.
			bSawScrollbar = true;
		}
	}
	EXPECT_TRUE(bSawScrollbar) << "content longer than the window shows a bar";
}

TEST(Layout, WrapBoxesGridsAndScaleBoxes)
{
	FUITestGame Game;
	FScreen Screen(Game);
	UWrapBox* Wrap = Screen.Make<UWrapBox>(TEXT("Wrap"));
	// Two tiles and the gap take 100 + 10 + 100 = 210 of the 250 units. A third would need 320, so
	// it goes to the next line, at 30 + 5 = 35.
	Wrap->SetInnerSlotPadding(FVector2D(10, 5));
	Screen.Place(Wrap, FVector2D(0, 0), FVector2D(250, 200));
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Wrap->AddChildToWrapBox(Screen.Box(*FString::Printf(TEXT("Tile%d"), Index), 100, 30));
	}
	UUniformGridPanel* Grid = Screen.Make<UUniformGridPanel>(TEXT("Grid"));
	Screen.Place(Grid, FVector2D(300, 0), FVector2D(300, 200));
	Grid->AddChildToUniformGrid(Screen.Box(TEXT("Cell00"), 40, 40), 0, 0);
	// Row 1, column 2, counted from zero. This child alone stretches the grid to two rows and
	// three columns, and the cells between stay empty.
	Grid->AddChildToUniformGrid(Screen.Box(TEXT("Cell12"), 40, 40), 1, 2);
	UScaleBox* Scaler = Screen.Make<UScaleBox>(TEXT("Scaler"));
	Screen.Place(Scaler, FVector2D(700, 0), FVector2D(400, 100));
	// The two axes would allow factors of 400 / 100 = 4 and 100 / 50 = 2, and the smaller one is
	// taken so that the child fits. Its 200 units of width are then centred: 700 + (400 - 200) / 2
	// = 800.
	Scaler->AddChild(Screen.Box(TEXT("Scaled"), 100, 50));
	Screen.Show();
	// The width the box was given decides the lines: measured again once it is known.
	Game.Frame();
	ExpectRect(Screen.Tree()->FindWidget(FName(TEXT("Tile0"))), {0, 0, 100, 30}, 1.0);
	ExpectRect(Screen.Tree()->FindWidget(FName(TEXT("Tile1"))), {110, 0, 100, 30}, 1.0);
	ExpectRect(Screen.Tree()->FindWidget(FName(TEXT("Tile2"))), {0, 35, 100, 30}, 1.0);
	// Two rows of three columns in 300 x 200: cells of 100 x 100, children at their top left.
	ExpectRect(Screen.Tree()->FindWidget(FName(TEXT("Cell00"))), {300, 0, 40, 40}, 1.0);
	ExpectRect(Screen.Tree()->FindWidget(FName(TEXT("Cell12"))), {500, 100, 40, 40}, 1.0);
	// Scaled to fit 400 x 100: twice as large, centred.
	ExpectRect(Screen.Tree()->FindWidget(FName(TEXT("Scaled"))), {800, 0, 200, 100}, 1.0);
	EXPECT_FLOAT_EQ(Scaler->GetLastScale(), 2.0f);
}

TEST(Layout, OnlyWhatChangedIsMeasuredAgain)
{
	FUITestGame Game;
	FScreen Screen(Game);
	UVerticalBox* Column = Screen.Make<UVerticalBox>(TEXT("Column"));
	Screen.Place(Column, FVector2D(0, 0), FVector2D(400, 400));
	UTestCross* First = Screen.Make<UTestCross>(TEXT("First"));
	UTestCross* Second = Screen.Make<UTestCross>(TEXT("Second"));
	Column->AddChild(First);
	Column->AddChild(Second);
	Screen.Show();
	ASSERT_TRUE(First->MyCross.IsValid());
	// Taken after the first frame as a baseline, since the check is about how many measurements
	// are added and not about how many the first layout needs.
	const int32 FirstMeasures = First->MyCross->Measures;
	const int32 SecondMeasures = Second->MyCross->Measures;
	Game.Frame(3);
	EXPECT_EQ(First->MyCross->Measures, FirstMeasures) << "nothing changed";
	Second->Size = 30.0f;
	// Carries the changed property over to the Slate widget, which is what has to notice that its
	// size is out of date.
	Second->SynchronizeProperties();
	Game.Frame();
	EXPECT_EQ(First->MyCross->Measures, FirstMeasures) << "its sibling changed, not it";
	// Exactly one more: the change causes a measurement, and a single one is enough for the frame.
	EXPECT_EQ(Second->MyCross->Measures, SecondMeasures + 1);
	// Second still starts right below First, whose 16 units of height are unchanged, and now takes
	// 30 itself.
	ExpectRect(Second, {0, 16, 400, 30}, 1.0);
}

TEST(Layout, TextIsMeasuredAsItIsDrawnAndWrapsAtItsWidth)
{
	FUITestGame Game;
	const FSlateFontMeasure Measure;
	// Used for measuring and for the text blocks below alike, so that the sizes taken from Word
	// can be held against what the blocks report.
	const FSlateFontInfo Font(nullptr, 24.0f);
	const FVector2D Word = Measure.Measure(FString(TEXT("Harbour")), Font);
	EXPECT_GT(Word.X, 50.0);
	EXPECT_LT(Word.X, 200.0);
	// 24 points at 96 dots an inch: 32 units of font size, a line a little taller.
	EXPECT_GT(Word.Y, 32.0);
	EXPECT_LT(Word.Y, 45.0);
	EXPECT_NEAR(Measure.Measure(FString(TEXT("Harbour")), FSlateFontInfo(nullptr, 48.0f)).X, Word.X * 2.0,
	            0.5)
	    << "metrics scale with the size";
	// An empty string has no width. Its height is left unchecked.
	EXPECT_EQ(Measure.Measure(FString(), Font).X, 0.0);
	EXPECT_GT(Measure.Measure(FString(TEXT("WWWW")), FSlateFontInfo(nullptr, 24.0f, FName(TEXT("Bold")))).X,
	          Measure.Measure(FString(TEXT("WWWW")), Font).X);

	FScreen Screen(Game);
	UTextBlock* Text = Screen.Make<UTextBlock>(TEXT("Text"));
	Text->SetFont(Font);
	Text->SetText(FText::FromString(TEXT("Harbour Harbour Harbour")));
	Text->SetAutoWrapText(true);
	UCanvasPanelSlot* Slot = Screen.Place(Text, FVector2D(0, 0), FVector2D(Word.X * 1.5, 0));
	Slot->SetAutoSize(false);
	UVerticalBox* Column = Screen.Make<UVerticalBox>(TEXT("Column"));
	// A word and a half is too narrow for two words, so each of the three words must take a line
	// of its own. Taking the width from Word keeps this true whatever the font's exact metrics
	// are.
	Screen.Place(Column, FVector2D(500, 0), FVector2D(Word.X * 1.5, 500));
	UTextBlock* Wrapped = Screen.Make<UTextBlock>(TEXT("Wrapped"));
	Wrapped->SetFont(Font);
	Wrapped->SetText(FText::FromString(TEXT("Harbour Harbour Harbour")));
	Wrapped->SetAutoWrapText(true);
	Column->AddChild(Wrapped);
	Screen.Show();
	// The first frame settles how wide the column is, and the text can wrap to that width in the
	// one after.
	Game.Frame();
	// Three words, one a line, in a column a word and a half wide.
	EXPECT_NEAR(Wrapped->GetDesiredSize().Y, Word.Y * 3.0, 1.0);
	EXPECT_LE(Wrapped->GetDesiredSize().X, Word.X * 1.5 + 0.5);
}

// A wrapping text in a space that takes its content's width (an overlay's
// slot at the left): given longer words, it is measured at their own width,
// not wrapped at the width its old, shorter words took, and showing a sibling
// behind it changes nothing.
TEST(Layout, AWrappingTextGivenNewWordsInAContentWideSpaceTakesTheirWidth)
{
	FUITestGame Game;
	const FSlateFontMeasure Measure;
	const FSlateFontInfo Font(nullptr, 14.0f);
	const FString Short(TEXT("Goodbye."));
	const FString Long(TEXT("Show me your wares."));
	// The size of the long words on a single line, against which the width and height are checked
	// through the rest of the test.
	const FVector2D Line = Measure.Measure(Long, Font);

	FScreen Screen(Game);
	UVerticalBox* Column = Screen.Make<UVerticalBox>(TEXT("Column"));
	// Three times the long line, so the available space gives no reason to wrap. If the text
	// wraps, it does so at a width left over from earlier words.
	Screen.Place(Column, FVector2D(0, 0), FVector2D(Line.X * 3.0, 400));
	UOverlay* Row = Screen.Make<UOverlay>(TEXT("Row"));
	Column->AddChild(Row);
	UTextBlock* Behind = Screen.Make<UTextBlock>(TEXT("Behind"));
	Behind->SetFont(Font);
	Behind->SetText(FText::FromString(TEXT("x")));
	// Collapsed, it takes no part in the layout until it is shown further down.
	Behind->SetVisibility(ESlateVisibility::Collapsed);
	Row->AddChildToOverlay(Behind);
	UHorizontalBox* Words = Screen.Make<UHorizontalBox>(TEXT("Words"));
	Row->AddChildToOverlay(Words)->SetPadding(FMargin(6, 4, 6, 4));
	UTextBlock* Number = Screen.Make<UTextBlock>(TEXT("Number"));
	Number->SetFont(Font);
	Number->SetText(FText::FromString(TEXT("2.")));
	Words->AddChildToHorizontalBox(Number);
	UTextBlock* Text = Screen.Make<UTextBlock>(TEXT("Text"));
	Text->SetFont(Font);
	Text->SetAutoWrapText(true);
	Text->SetText(FText::FromString(Short));
	// The slot fills, but the row around it is only as wide as its content, so the share to fill
	// comes from the text's own desired width. A stale wrap width could feed itself in this
	// arrangement.
	Words->AddChildToHorizontalBox(Text)->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
	Screen.Show();
	Game.Frame(3);
	// Confirms the starting point: the text has been laid out at the short words' width, the width
	// that must not be kept when the words change.
	EXPECT_NEAR(PixelsOf(Text).W, Measure.Measure(Short, Font).X, 0.5);

	Text->SetText(FText::FromString(Long));
	Game.Frame(3);
	EXPECT_NEAR(Text->GetDesiredSize().X, Line.X, 0.5) << "wrapped at the old words' width";
	EXPECT_NEAR(Text->GetDesiredSize().Y, Line.Y, 0.5) << "more than one line";
	EXPECT_NEAR(PixelsOf(Text).W, Line.X, 0.5);

	// Showing the sibling brings it into the overlay's layout, which makes the row measure again
	// without a change to the text itself.
	Behind->SetVisibility(ESlateVisibility::HitTestInvisible);
	Game.Frame(3);
	EXPECT_NEAR(Text->GetDesiredSize().Y, Line.Y, 0.5) << "more than one line once a sibling shows";
	EXPECT_NEAR(PixelsOf(Text).W, Line.X, 0.5);

	// Back to the short words and on to the long ones while the sibling shows.
	Text->SetText(FText::FromString(Short));
	Game.Frame(3);
	Text->SetText(FText::FromString(Long));
	Game.Frame(3);
	EXPECT_NEAR(Text->GetDesiredSize().Y, Line.Y, 0.5);
	EXPECT_NEAR(PixelsOf(Text).W, Line.X, 0.5);

	// Where the space is narrower than the words, they still wrap at it.
	UVerticalBox* Narrow = Screen.Make<UVerticalBox>(TEXT("Narrow"));
	// At 0.6 of the line's width the words need at least two lines, hence the height of more than
	// 1.5 lines. This guards against passing the checks above by not wrapping at all.
	Screen.Place(Narrow, FVector2D(0, 200), FVector2D(Line.X * 0.6, 400));
	UTextBlock* Wrapped = Screen.Make<UTextBlock>(TEXT("Wrapped"));
	Wrapped->SetFont(Font);
	Wrapped->SetAutoWrapText(true);
	Wrapped->SetText(FText::FromString(Long));
	Narrow->AddChild(Wrapped);
	Game.Frame(3);
	EXPECT_GT(Wrapped->GetDesiredSize().Y, Line.Y * 1.5);
	EXPECT_LE(PixelsOf(Wrapped).W, Line.X * 0.6 + 0.5);
}
