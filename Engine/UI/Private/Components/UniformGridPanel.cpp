/*
 * Lays children out in a grid whose cells are all the same size. GridSize derives the number of
 * rows and columns from the slots' indices; SlateComputeDesiredSize multiplies them by the largest
 * cell a child needs, and SlateArrangeChildren divides the space actually given by the same
 * counts. Both depend on GridSize, and the arranging code must treat negative indices as it does.
 */
#include "Components/UniformGridPanel.h"

#include "Blueprint/WidgetLook.h"
#include "Layout/LayoutUtils.h"
#include "UObject/ClassBuilder.h"
#include "Widgets/SWidget.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(UUniformGridSlot, UMG) {}
IMPLEMENT_VANDREL_CLASS(UUniformGridPanel, UMG) {}

UUniformGridPanel::UUniformGridPanel()
{
	// The panel itself does not take the pointer, while its children still can.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

VANDREL_WIDGET_LOOK(UUniformGridSlot)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("Row"), &UUniformGridSlot::Row);
	FWidgetLook::Field(TEXT("Column"), &UUniformGridSlot::Column);
}

VANDREL_WIDGET_LOOK(UUniformGridPanel)
{
	using UE::UI::FWidgetLook;
	FWidgetLook::Field(TEXT("SlotPadding"), &UUniformGridPanel::SlotPadding);
	FWidgetLook::Field(TEXT("MinDesiredSlotWidth"), &UUniformGridPanel::MinDesiredSlotWidth);
	FWidgetLook::Field(TEXT("MinDesiredSlotHeight"), &UUniformGridPanel::MinDesiredSlotHeight);
}

// A new slot places its child at the top left of the cell instead of stretching it over the cell.
UUniformGridSlot::UUniformGridSlot()
{
	HorizontalAlignment = HAlign_Left;
	VerticalAlignment = VAlign_Top;
}

// A new row can change the grid's row count and with it the size of every cell, so the whole
// parent is laid out again.
void UUniformGridSlot::SetRow(int32 InRow)
{
	Row = InRow;
	InvalidateParentLayout();
}

void UUniformGridSlot::SetColumn(int32 InColumn)
{
	Column = InColumn;
	InvalidateParentLayout();
}

// Returns null if AddChild gives no slot or one of another class, so callers must check before
// using the result.
UUniformGridSlot* UUniformGridPanel::AddChildToUniformGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	UUniformGridSlot* Slot = Cast<UUniformGridSlot>(AddChild(Content));
	if (Slot != nullptr)
	{
		Slot->Row = InRow;
		Slot->Column = InColumn;
	}
	return Slot;
}

void UUniformGridPanel::SetSlotPadding(FMargin InSlotPadding)
{
	SlotPadding = InSlotPadding;
	InvalidateSlate(EInvalidateWidgetReason::Layout);
}

// Counts come from the highest index and not from the number of children: a single child at row 2,
// column 0 gives 3 rows and 1 column. Negative indices count as 0, and collapsed children do not
// keep rows or columns open.
void UUniformGridPanel::GridSize(int32& OutRows, int32& OutColumns) const
{
	OutRows = 0;
	OutColumns = 0;
	for (const UPanelSlot* Each : Slots)
	{
		const UUniformGridSlot* Slot = Cast<UUniformGridSlot>(Each);
		if (Slot != nullptr && Slot->Content != nullptr &&
		    Slot->Content->TakeWidget()->GetVisibility() != EVisibility::Collapsed)
		{
			OutRows = std::max(OutRows, std::max(0, Slot->Row) + 1);
			OutColumns = std::max(OutColumns, std::max(0, Slot->Column) + 1);
		}
	}
}

FVector2D UUniformGridPanel::SlateComputeDesiredSize(float LayoutScaleMultiplier) const
{
	int32 Rows = 0;
	int32 Columns = 0;
	GridSize(Rows, Columns);
	// The configured minimum is the starting size, so children can enlarge the cell but not shrink
	// it.
	FVector2D Cell(MinDesiredSlotWidth, MinDesiredSlotHeight);
	for (const UPanelSlot* Each : Slots)
	{
		if (Each->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Each->Content->TakeWidget();
		if (Child->GetVisibility() != EVisibility::Collapsed)
		{
			// Padding is part of the cell. With 5 on each side, children of 40x20 and 30x50 need
			// 50x30 and 40x60, so the cell becomes 50x60; in two columns and one row the panel
			// asks for 100x60.
			const FVector2D Size = Child->GetDesiredSize() + SlotPadding.GetDesiredSize();
			Cell = FVector2D(std::max(Cell.X, Size.X), std::max(Cell.Y, Size.Y));
		}
	}
	return FVector2D(Cell.X * Columns, Cell.Y * Rows);
}

void UUniformGridPanel::SlateArrangeChildren(const FGeometry& AllottedGeometry,
                                             FArrangedChildren& ArrangedChildren) const
{
	using namespace UE::Slate::Layout;
	int32 Rows = 0;
	int32 Columns = 0;
	GridSize(Rows, Columns);
	// With no child counted there is nothing to place, and the division below would be by zero.
	if (Rows == 0 || Columns == 0)
	{
		return;
	}
	// The space is shared out evenly, whatever the children asked for: 300x200 with 3 columns and
	// 2 rows gives cells of 100x100.
	const FVector2D Cell = AllottedGeometry.GetLocalSize() / FVector2D(Columns, Rows);
	for (const UPanelSlot* Each : Slots)
	{
		const UUniformGridSlot* Slot = Cast<UUniformGridSlot>(Each);
		if (Slot == nullptr || Slot->Content == nullptr)
		{
			continue;
		}
		const TSharedRef<SWidget> Child = Slot->Content->TakeWidget();
		const FVector2D Desired = Child->GetDesiredSize();
		const FAlignmentResult X = AlignHorizontal(Cell.X, SlotPadding, Desired.X, Slot->HorizontalAlignment);
		const FAlignmentResult Y = AlignVertical(Cell.Y, SlotPadding, Desired.Y, Slot->VerticalAlignment);
		// Clamped as in GridSize, so a negative index lands in the first cell. With 100x100 cells,
		// column 2 and row 1 start at (200, 100). Children with equal indices share a cell and may
		// overlap.
		const FVector2D Origin(Cell.X * std::max(0, Slot->Column), Cell.Y * std::max(0, Slot->Row));
		ArrangedChildren.AddWidget(
		    FArrangedWidget(Child, AllottedGeometry.MakeChild(*Child, Origin + FVector2D(X.Offset, Y.Offset),
		                                                      FVector2D(X.Size, Y.Size))));
	}
}

int32 UUniformGridPanel::SlatePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                    const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                    int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                    bool bParentEnabled) const
{
	// The last argument starts the children on one common layer, which suits cells that do not
	// overlap.
	return PaintChildren(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle,
	                     bParentEnabled, false);
}
