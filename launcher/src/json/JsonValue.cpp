/*
 * Looks up members of a parsed object; the typed getters go through Find, so an absent key and a
 * value of another kind give the same default.
 */
#include "JsonValue.h"

namespace vdl
{

const JsonValue* JsonValue::Find(std::u16string_view key) const
{
	if (kind != JsonKind::Object)
	{
		return nullptr;
	}
	// The map's std::less<> lets a string_view be looked up without building a string.
	const auto it = members.find(key);
	return it == members.end() ? nullptr : it->second.get();
}

int64_t JsonValue::GetInteger(std::u16string_view key, int64_t fallback) const
{
	const JsonValue* v = Find(key);
	return v && v->kind == JsonKind::Integer ? v->number : fallback;
}

std::u16string JsonValue::GetString(std::u16string_view key) const
{
	const JsonValue* v = Find(key);
	return v && v->kind == JsonKind::String ? v->text : std::u16string();
}

} // namespace vdl
