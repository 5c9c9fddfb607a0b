#pragma once

// The engine's image-wrapper module:
//   IImageWrapperModule& Images =
//   FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName("ImageWrapper")); TSharedPtr<IImageWrapper>
//   Png = Images.CreateImageWrapper(EImageFormat::PNG);
// IImageWrapperModule::Get() reaches the same without the module registry.

#include "IImageWrapper.h"
#include "Modules/ModuleInterface.h"
#include "Templates/SharedPointer.h"

class IImageWrapperModule : public IModuleInterface
{
public:
	// A wrapper for the format; null for a format it does not read.
	virtual TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) = 0;
	// The format the bytes start like (PNG or JPEG), else Invalid.
	virtual EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) = 0;

	static IImageWrapperModule& Get();
};
