#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace JsonErrorOffset
{
// The byte at which Text stops being one valid JSON value (RFC 8259) followed
// by nothing but white space: where a parser that read it from the start would
// first have to give up. Text.size() for a text that ends too early;
// std::string_view::npos for a valid text. Run only on a text the fast parser
// refused, to say where; it reads each byte once and does not recurse.
size_t Find(std::string_view Text);

// A valid text with every integer literal that fits neither int64 nor uint64
// written as a fraction ("123456789012345678901234" as
// "123456789012345678901234.0"), so that a parser that refuses such integers
// reads them as their nearest double, as JSON allows. False when the text has
// no such integer.
bool WidenLongIntegers(std::string_view Text, std::string& Out);
} // namespace JsonErrorOffset
