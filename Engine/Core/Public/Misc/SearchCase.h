#pragma once

// The options of the string finders and comparisons. Ignoring case folds
// the ASCII letters only; every other code unit must match exactly.

namespace ESearchCase
{
enum Type
{
	CaseSensitive,
	IgnoreCase,
};
}

namespace ESearchDir
{
enum Type
{
	FromStart,
	FromEnd,
};
}
