/*
 * Chooses the line to fill and the line to clear by swapping two pointers on bRefusal, so both
 * kinds of message run through the same code.
 */
#include "VandrelStatusLine.h"

#include "Components/TextBlock.h"
#include "VandrelUILog.h"

namespace VandrelUI
{
void SetStatusLine(const UObject& Owner, UTextBlock* StatusText, UTextBlock* RefusalText, const FText& Text,
                   bool bRefusal)
{
	UTextBlock* Shown = bRefusal ? RefusalText : StatusText;
	UTextBlock* Other = bRefusal ? StatusText : RefusalText;
	if (Shown != nullptr)
	{
		Shown->SetText(Text);
		Shown->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	if (Other != nullptr)
	{
		Other->SetText(FText::GetEmpty());
		Other->SetVisibility(ESlateVisibility::Collapsed);
	}
	// An empty Text clears both lines and leaves no log entry.
	if (!Text.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: status (%s): %s"), *Owner.GetName(),
		       bRefusal ? TEXT("ash") : TEXT("bone-dim"), *Text.ToString());
	}
}
} // namespace VandrelUI
