/*
 * Turns picture files and byte buffers into pixel arrays or textures, writes pixels back out as
 * PNG or JPEG, and resizes them. Loading is a chain: LoadImageFile reads the bytes, DecodeImage
 * detects the format and decodes through the image wrapper module, and the two import functions
 * put the result into a transient texture. During static initialisation a lambda also gives
 * UTexture2D a source decoder built on LoadImageFile. Pixels pass to and from the wrappers as
 * 8-bit BGRA.
 */
#include "ImageUtils.h"

#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UILog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Content textures that name a picture read it through here.
[[maybe_unused]] const bool GSourceDecoderInstalled = []
{
	UTexture2D::SourceDecoder() =
	    [](const FString& Filename, int32& OutWidth, int32& OutHeight, TArray<FColor>& OutPixels)
	{
		FSlateImage Image;
		if (!FImageUtils::LoadImageFile(Filename, Image))
		{
			return false;
		}
		OutWidth = Image.Width;
		OutHeight = Image.Height;
		OutPixels = std::move(Image.Pixels);
		return true;
	};
	return true;
}();

// Null when the texture could not be created; the import functions pass it on, so their callers
// get the same null for bad input and for a failed creation.
UTexture2D* TextureOf(const FSlateImage& Image)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Image.Width, Image.Height);
	if (Texture != nullptr)
	{
		Texture->SetPixels(Image.Width, Image.Height, Image.Pixels);
	}
	return Texture;
}
} // namespace

bool FImageUtils::DecodeImage(const TArray<uint8>& Bytes, FSlateImage& OutImage)
{
	IImageWrapperModule& Images = IImageWrapperModule::Get();
	const EImageFormat Format = Images.DetectImageFormat(Bytes.GetData(), Bytes.Num());
	const TSharedPtr<IImageWrapper> Wrapper = Images.CreateImageWrapper(Format);
	TArray<uint8> Raw;
	// The order matters: an unsupported format yields no wrapper, which must be ruled out first,
	// and GetRaw has nothing to decode until SetCompressed has taken the bytes.
	if (!Wrapper.IsValid() || !Wrapper->SetCompressed(Bytes.GetData(), Bytes.Num()) ||
	    !Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw))
	{
		UE_LOG(LogSlate, Warning, TEXT("image: %d bytes are no PNG or JPEG picture that decodes"),
		       Bytes.Num());
		return false;
	}
	OutImage.Width = Wrapper->GetWidth();
	OutImage.Height = Wrapper->GetHeight();
	OutImage.Pixels.SetNumUninitialized(OutImage.Width * OutImage.Height);
	// Raw holds four bytes per pixel, which fills the array exactly; the plain copy relies on
	// FColor storing its bytes as B, G, R, A.
	std::memcpy(OutImage.Pixels.GetData(), Raw.GetData(), static_cast<size_t>(Raw.Num()));
	return true;
}

bool FImageUtils::LoadImageFile(const FString& Filename, FSlateImage& OutImage)
{
	TArray<uint8> Bytes;
	if (!FFileHelper::LoadFileToArray(Bytes, *Filename))
	{
		UE_LOG(LogSlate, Warning, TEXT("image: %s does not read"), *Filename);
		return false;
	}
	return DecodeImage(Bytes, OutImage);
}

UTexture2D* FImageUtils::ImportFileAsTexture2D(const FString& Filename)
{
	FSlateImage Image;
	return LoadImageFile(Filename, Image) ? TextureOf(Image) : nullptr;
}

UTexture2D* FImageUtils::ImportBufferAsTexture2D(const TArray<uint8>& Buffer)
{
	FSlateImage Image;
	return DecodeImage(Buffer, Image) ? TextureOf(Image) : nullptr;
}

bool FImageUtils::SaveImageAsPng(const FSlateImage& Image, const FString& Filename)
{
	if (!Image.IsValid())
	{
		return false;
	}
	const TSharedPtr<IImageWrapper> Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
	if (!Png->SetRaw(Image.Pixels.GetData(), static_cast<int64>(Image.Pixels.Num()) * 4, Image.Width,
	                 Image.Height, ERGBFormat::BGRA, 8))
	{
		return false;
	}
	const TArray<uint8> Bytes = Png->GetCompressed();
	const FString Folder = FPaths::GetPath(Filename);
	if (!Folder.IsEmpty())
	{
		IFileManager::Get().MakeDirectory(*Folder, true);
	}
	// GetCompressed reports failure as an empty array, so the count check keeps an empty file from
	// being written.
	return Bytes.Num() > 0 && FFileHelper::SaveArrayToFile(Bytes, *Filename);
}

// Returns an empty array on failure. A Quality outside 1 to 100 is replaced with 85 by the JPEG
// wrapper.
TArray<uint8> FImageUtils::CompressImageAsJpeg(const FSlateImage& Image, int32 Quality)
{
	const TSharedPtr<IImageWrapper> Jpeg = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::JPEG);
	if (!Image.IsValid() || !Jpeg->SetRaw(Image.Pixels.GetData(), static_cast<int64>(Image.Pixels.Num()) * 4,
	                                      Image.Width, Image.Height, ERGBFormat::BGRA, 8))
	{
		return TArray<uint8>();
	}
	return Jpeg->GetCompressed(Quality);
}

void FImageUtils::ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth,
                              int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace, bool bForceOpaque)
{
	// Emptied before the source is read, so DstData must not be the same array as SrcData.
	// Rejected sizes leave it empty, which is the only sign of failure.
	DstData.Reset();
	if (SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0 ||
	    SrcData.Num() < SrcWidth * SrcHeight)
	{
		return;
	}
	DstData.SetNumUninitialized(DstWidth * DstHeight);
	const auto ToValue = [bLinearSpace](uint8 Channel) -> double
	{ return bLinearSpace ? FLinearColor::SRGBToLinear(Channel) : Channel / 255.0; };
	// Undoes ToValue. A mean of 0.5 becomes 188 through the sRGB curve in linear mode, but 128
	// without it.
	const auto FromValue = [bLinearSpace](double Value) -> uint8
	{
		Value = std::clamp(Value, 0.0, 1.0);
		if (bLinearSpace)
		{
			Value = Value <= 0.0031308 ? Value * 12.92 : 1.055 * std::pow(Value, 1.0 / 2.4) - 0.055;
		}
		return static_cast<uint8>(std::lround(Value * 255.0));
	};
	const double StepX = static_cast<double>(SrcWidth) / DstWidth;
	const double StepY = static_cast<double>(SrcHeight) / DstHeight;
	for (int32 Y = 0; Y < DstHeight; ++Y)
	{
		for (int32 X = 0; X < DstWidth; ++X)
		{
			double Sum[4] = {0.0, 0.0, 0.0, 0.0};
			double Weight = 0.0;
			const auto Add = [&](int32 SX, int32 SY, double W)
			{
				const FColor& C =
				    SrcData[std::clamp(SY, 0, SrcHeight - 1) * SrcWidth + std::clamp(SX, 0, SrcWidth - 1)];
				Sum[0] += ToValue(C.R) * W;
				Sum[1] += ToValue(C.G) * W;
				Sum[2] += ToValue(C.B) * W;
				Sum[3] += C.A / 255.0 * W;
				Weight += W;
			};
			// Averaging needs both axes to keep their size or shrink; if either one grows, both
			// are interpolated.
			if (StepX >= 1.0 && StepY >= 1.0)
			{
				// Shrinking: the mean of the source pixels under the target pixel.
				const int32 X0 = static_cast<int32>(X * StepX);
				// From 5 columns to 2 the step is 2.5, so target 0 averages columns 0 and 1, and
				// target 1 averages columns 2 to 4. The max keeps at least one column, so Weight
				// cannot be zero.
				const int32 X1 = std::max(X0 + 1, static_cast<int32>((X + 1) * StepX));
				const int32 Y0 = static_cast<int32>(Y * StepY);
				const int32 Y1 = std::max(Y0 + 1, static_cast<int32>((Y + 1) * StepY));
				for (int32 SY = Y0; SY < Y1; ++SY)
				{
					for (int32 SX = X0; SX < X1; ++SX)
					{
						Add(SX, SY, 1.0);
					}
				}
			}
			else
			{
				// Pixel centres are lined up, hence the halves. From 2 columns to 4, target 1
				// lands at 0.25 and takes three quarters of column 0 and one quarter of column 1.
				// Target 0 lands at -0.25, where floor gives -1 and Add clamps it to column 0; a
				// plain cast would give 0 and a negative weight.
				const double FX = (X + 0.5) * StepX - 0.5;
				const double FY = (Y + 0.5) * StepY - 0.5;
				const int32 IX = static_cast<int32>(std::floor(FX));
				const int32 IY = static_cast<int32>(std::floor(FY));
				const double TX = FX - IX;
				const double TY = FY - IY;
				Add(IX, IY, (1 - TX) * (1 - TY));
				Add(IX + 1, IY, TX * (1 - TY));
				Add(IX, IY + 1, (1 - TX) * TY);
				Add(IX + 1, IY + 1, TX * TY);
			}
			FColor& Out = DstData[Y * DstWidth + X];
			Out.R = FromValue(Sum[0] / Weight);
			Out.G = FromValue(Sum[1] / Weight);
			Out.B = FromValue(Sum[2] / Weight);
			Out.A = bForceOpaque
			            ? 255
			            : static_cast<uint8>(std::lround(std::clamp(Sum[3] / Weight, 0.0, 1.0) * 255.0));
		}
	}
}
