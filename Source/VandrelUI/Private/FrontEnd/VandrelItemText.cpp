#include "VandrelItemText.h"

#include "Internationalization/Internationalization.h"

#include <cmath>

namespace VandrelItemText
{
FText FormatStatNumber(float Value)
{
	// Looked up once for the life of the process; a static's first use is
	// thread-safe, so concurrent first calls fetch it once.
	static const FCultureRef Invariant = FInternationalization::Get().GetInvariantCulture();
	const float Nearest = std::floor(Value + 0.5f);
	const bool bWhole = std::fabs(Value - Nearest) <= 0.00000001f;
	FNumberFormattingOptions Options;
	Options.SetUseGrouping(false).SetMinimumFractionalDigits(0).SetMaximumFractionalDigits(bWhole ? 0 : 1);
	return FText::AsNumber(Value, &Options, FCulturePtr(Invariant));
}
} // namespace VandrelItemText
