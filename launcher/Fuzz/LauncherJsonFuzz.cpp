// Feeds arbitrary bytes to the JSON reader: it must answer true with a tree or
// false with one of its texts, and never crash, hang or leak.
#include "JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::shared_ptr<vdl::JsonValue> result;
	std::u16string failure;
	const bool ok =
	    vdl::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), result, failure);
	if (ok == (result == nullptr) || ok == !failure.empty())
	{
		std::abort();
	}
	return 0;
}
