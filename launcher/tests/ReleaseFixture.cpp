/*
 * Writes a release's pointer and manifest as JSON and sets them on a fake bucket beside the
 * chunks. The pointer gives the manifest's path, and the chunks lie under the same version.
 */
#include "ReleaseFixture.h"

#include "TestSupport.h"

namespace vdl::test
{

std::string Release::ManifestJson() const
{
	std::string json = "{\"version\": \"" + version + "\", \"chunks\": [";
	for (size_t i = 0; i < chunks.size(); ++i)
	{
		// Names go in unescaped, so they must hold no quotes or backslashes. Size and digest come
		// from the content and therefore match what is served.
		json += (i ? ", " : "") + std::string("{\"name\": \"") + chunks[i].name +
		        "\", \"bytes\": " + std::to_string(chunks[i].content.size()) + ", \"sha256\": \"" +
		        HexSha256(chunks[i].content) + "\"}";
	}
	return json + "]}";
}

void Release::Publish(FakeBucket& bucket, const std::string& release) const
{
	std::string pointer = "{\"pointer_schema\": 1, \"version\": \"" + version +
	                      "\", \"manifest\": \"client/manifests/" + version + ".json\"";
	if (!release.empty())
	{
		pointer += ", \"release\": \"" + release + "\"";
	}
	pointer += "}";
	bucket.Set("/client/channels/stable.json", Script{.body = pointer});
	bucket.Set("/client/manifests/" + version + ".json", Script{.body = ManifestJson()});
	for (const auto& c : chunks)
	{
		bucket.Set("/client/chunks/" + version + "/" + c.name, Script{.body = c.content, .rangeAware = true});
	}
}

} // namespace vdl::test
