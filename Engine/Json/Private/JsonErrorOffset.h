#pragma once

#include <cstddef>
#include <string_view>

namespace JsonErrorOffset
{
// The byte at which Text stops being one valid JSON value (RFC 8259) followed
// by nothing but white space: where a parser that read it from the start would
// first have to give up. Text.size() for a text that ends too early;
// std::string_view::npos for a valid text. Run only on a text the fast parser
// refused, to say where; it reads each byte once and does not recurse.
size_t Find(std::string_view Text);
} // namespace JsonErrorOffset
