#pragma once

// The check box the quest lists, the journal's step lists and the quest tracker
// place for done and not-done marks, configured in data or code. Its Slate
// face, SVandrelTickMark, measures and paints it; changes reach the screen only
// through SynchronizeProperties, which SetTicked and CopyLook call themselves.
// Game thread only.

#include "Components/Widget.h"
#include "Math/Color.h"
#include "SVandrelTickMark.h"
#include "Templates/SharedPointer.h"

class UVandrelTickMark : public UWidget
{
	DECLARE_VANDREL_CLASS(UVandrelTickMark, UWidget)

public:
	bool bTicked = false;
	EVandrelTickShape Shape = EVandrelTickShape::Box;
	FLinearColor Ink = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);     // the outline
	FLinearColor TickInk = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f); // the tick
	// Desired width and height in Slate units; the Slate face gets at least 1
	// (a NaN included), the property keeps what was set.
	float Size = 16.0f;

	void SetTicked(bool bInTicked);
	// Ink, TickInk and Size of Other (never bTicked or Shape); null does nothing.
	void CopyLook(const UVandrelTickMark* Other);

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;
	FName GetSlateTypeName() const override { return FName(TEXT("SVandrelTickMark")); }

	// The Slate face; empty before the widget is built and after its release.
	const TSharedPtr<SVandrelTickMark>& GetTickMark() const { return MyTickMark; }

protected:
	TSharedRef<SWidget> RebuildWidget() override;

private:
	TSharedPtr<SVandrelTickMark> MyTickMark;
};
