#include "IImageWrapperModule.h"
#include "Modules/ModuleManager.h"

// The module by name, for code that asks the module manager. Its own file, so
// that only programs that link the library whole register it.
namespace
{
class FImageWrapperModuleByName final : public IImageWrapperModule
{
public:
	TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) override
	{
		return IImageWrapperModule::Get().CreateImageWrapper(InFormat);
	}
	EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) override
	{
		return IImageWrapperModule::Get().DetectImageFormat(InCompressedData, InCompressedSize);
	}
};
} // namespace

IMPLEMENT_MODULE(FImageWrapperModuleByName, ImageWrapper);
