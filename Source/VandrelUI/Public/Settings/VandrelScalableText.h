#pragma once

// A text block of the settings screen whose font follows the text scale, with
// the size it was authored at, so that scaling never compounds.

class UTextBlock;

struct FVandrelScalableText
{
	UTextBlock* Text = nullptr;
	float BaseSize = 16.0f;
};
