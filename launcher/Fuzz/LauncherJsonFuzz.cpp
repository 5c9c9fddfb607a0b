// Feeds arbitrary bytes to the JSON reader: it must answer true with a tree or
// false with one of its texts, and never crash, hang or leak; and its fast
// path (simdjson's tape) must give exactly what its own path gives.
#include "JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
bool Same(const vdl::JsonValue& a, const vdl::JsonValue& b)
{
	if (a.kind != b.kind || a.flag != b.flag || a.number != b.number || a.text != b.text ||
	    a.items.size() != b.items.size() || a.members.size() != b.members.size())
	{
		return false;
	}
	for (size_t i = 0; i < a.items.size(); ++i)
	{
		if (!Same(*a.items[i], *b.items[i]))
		{
			return false;
		}
	}
	for (auto ia = a.members.begin(), ib = b.members.begin(); ia != a.members.end(); ++ia, ++ib)
	{
		if (ia->first != ib->first || !Same(*ia->second, *ib->second))
		{
			return false;
		}
	}
	return true;
}
} // namespace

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
	std::shared_ptr<vdl::JsonValue> own;
	std::u16string ownFailure;
	const bool ownOk =
	    vdl::ParseJsonOwnPath(std::string_view(reinterpret_cast<const char*>(data), size), own, ownFailure);
	if (ownOk != ok || ownFailure != failure || (ok && !Same(*result, *own)))
	{
		std::abort();
	}
	return 0;
}
