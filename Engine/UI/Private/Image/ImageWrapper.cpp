/*
 * Encodes and decodes PNG through libpng and JPEG through libjpeg, behind one wrapper interface. A
 * wrapper is filled by SetRaw with pixels or by SetCompressed with encoded bytes, then read with
 * GetRaw or GetCompressed. The base class keeps the pixels as packed BGRA8 and decodes only when
 * they are first asked for, while the PNG and JPEG classes supply ReadHeader, Decode and
 * GetCompressed. The module at the end detects a format from its leading bytes and creates the
 * matching wrapper.
 */
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "UILog.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace
{
// Takes 64-bit sides so that the unsigned sizes in a file header keep their value instead of
// turning negative before the comparison.
bool SideOk(int64 Width, int64 Height)
{
	return Width > 0 && Height > 0 && Width <= IImageWrapper::MaxImageSide &&
	       Height <= IImageWrapper::MaxImageSide;
}

// Pixels are kept as packed BGRA8; conversions go through it.
bool ToBGRA(const uint8* Raw, int64 RawSize, int32 Width, int32 Height, ERGBFormat Format, int32 BytesPerRow,
            TArray<uint8>& Out)
{
	const int32 Channels = Format == ERGBFormat::Gray ? 1 : 4;
	// Zero or a negative BytesPerRow means tightly packed rows. For 3 RGBA pixels that is 12
	// bytes; a BytesPerRow of 16 makes the loop skip 4 padding bytes per row, and RawSize must
	// then cover the padding of the last row too.
	const int64 Row = BytesPerRow > 0 ? BytesPerRow : static_cast<int64>(Width) * Channels;
	if (Format == ERGBFormat::Invalid || Row < static_cast<int64>(Width) * Channels || RawSize < Row * Height)
	{
		return false;
	}
	Out.SetNumUninitialized(Width * Height * 4);
	for (int32 Y = 0; Y < Height; ++Y)
	{
		const uint8* Source = Raw + Row * Y;
		uint8* Target = Out.GetData() + static_cast<int64>(Y) * Width * 4;
		for (int32 X = 0; X < Width; ++X)
		{
			if (Format == ERGBFormat::Gray)
			{
				Target[X * 4 + 0] = Target[X * 4 + 1] = Target[X * 4 + 2] = Source[X];
				Target[X * 4 + 3] = 255;
			}
			else if (Format == ERGBFormat::RGBA)
			{
				Target[X * 4 + 0] = Source[X * 4 + 2];
				Target[X * 4 + 1] = Source[X * 4 + 1];
				Target[X * 4 + 2] = Source[X * 4 + 0];
				Target[X * 4 + 3] = Source[X * 4 + 3];
			}
			else
			{
				std::memcpy(Target + X * 4, Source + X * 4, 4);
			}
		}
	}
	return true;
}

bool FromBGRA(const TArray<uint8>& BGRA, int32 Width, int32 Height, ERGBFormat Format, TArray<uint8>& Out)
{
	const int32 Count = Width * Height;
	if (Format == ERGBFormat::BGRA)
	{
		Out = BGRA;
		return true;
	}
	if (Format == ERGBFormat::RGBA)
	{
		Out.SetNumUninitialized(Count * 4);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Out[Index * 4 + 0] = BGRA[Index * 4 + 2];
			Out[Index * 4 + 1] = BGRA[Index * 4 + 1];
			Out[Index * 4 + 2] = BGRA[Index * 4 + 0];
			Out[Index * 4 + 3] = BGRA[Index * 4 + 3];
		}
		return true;
	}
	if (Format == ERGBFormat::Gray)
	{
		Out.SetNumUninitialized(Count);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// The weights for red, green and blue add up to 256, so the shift by 8 divides by
			// their sum and 128 rounds to nearest. White gives 65408 >> 8 = 255 and pure green
			// gives 38378 >> 8 = 149.
			Out[Index] = static_cast<uint8>(
			    (BGRA[Index * 4 + 2] * 77 + BGRA[Index * 4 + 1] * 150 + BGRA[Index * 4 + 0] * 29 + 128) >> 8);
		}
		return true;
	}
	return false;
}

// Holds either form of a picture and converts on demand. Non-empty Pixels match Width and Height
// and are used as they are; otherwise Compressed is the source that Decode works from.
class FImageWrapperBase : public IImageWrapper
{
public:
	bool SetRaw(const void* InRawData, int64 InRawSize, const int32 InWidth, const int32 InHeight,
	            const ERGBFormat InFormat, const int32 InBitDepth, const int32 InBytesPerRow) override
	{
		// Old encoded bytes must go, or after a failed SetRaw a later GetRaw would decode the
		// previous picture.
		Compressed.Reset();
		Pixels.Reset();
		if (InRawData == nullptr || InBitDepth != 8 || !SideOk(InWidth, InHeight) ||
		    !ToBGRA(static_cast<const uint8*>(InRawData), InRawSize, InWidth, InHeight, InFormat,
		            InBytesPerRow, Pixels))
		{
			UE_LOG(LogSlate, Warning, TEXT("image: %d x %d pixels of that format cannot be taken"), InWidth,
			       InHeight);
			Width = Height = 0;
			return false;
		}
		Width = InWidth;
		Height = InHeight;
		return true;
	}

	// Copies the bytes, so the caller may release its buffer, and reads only the header. The size
	// is known from here on, while damage in the pixel data shows up only when GetRaw or
	// GetCompressed decodes.
	bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) override
	{
		Pixels.Reset();
		Width = Height = 0;
		if (InCompressedData == nullptr || InCompressedSize <= 0 || InCompressedSize > (int64(1) << 31))
		{
			return false;
		}
		Compressed.SetNumUninitialized(static_cast<int32>(InCompressedSize));
		std::memcpy(Compressed.GetData(), InCompressedData, static_cast<size_t>(InCompressedSize));
		return ReadHeader();
	}

	bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) override
	{
		OutRawData.Reset();
		if (InBitDepth != 8)
		{
			return false;
		}
		// Decodes on the first request and keeps the result in Pixels, so asking again in another
		// format costs only the conversion.
		if (Pixels.Num() == 0 && (Compressed.Num() == 0 || !Decode()))
		{
			return false;
		}
		return FromBGRA(Pixels, Width, Height, InFormat, OutRawData);
	}

	int32 GetWidth() const override { return Width; }
	int32 GetHeight() const override { return Height; }
	ERGBFormat GetFormat() const override { return ERGBFormat::BGRA; }

protected:
	// Sets Width and Height from Compressed without decoding pixels, and leaves them zero if the
	// size is refused.
	virtual bool ReadHeader() = 0;
	// Fills Pixels, Width and Height from Compressed; on false, Pixels must be left empty, because
	// a non-empty array counts as decoded.
	virtual bool Decode() = 0;

	TArray<uint8> Compressed;
	TArray<uint8> Pixels;
	int32 Width = 0;
	int32 Height = 0;
};

class FPngImageWrapper final : public FImageWrapperBase
{
public:
	// Quality has no effect here, as PNG is lossless. An empty result means failure.
	TArray<uint8> GetCompressed(int32 Quality) override
	{
		TArray<uint8> Result;
		if (Pixels.Num() == 0 && (Compressed.Num() == 0 || !Decode()))
		{
			return Result;
		}
		png_image Image;
		std::memset(&Image, 0, sizeof(Image));
		Image.version = PNG_IMAGE_VERSION;
		Image.width = static_cast<png_uint_32>(Width);
		Image.height = static_cast<png_uint_32>(Height);
		Image.format = PNG_FORMAT_BGRA;
		png_alloc_size_t Size = 0;
		// With no buffer, libpng only works out the number of bytes needed; the second call then
		// writes into an array of that size.
		if (!png_image_write_to_memory(&Image, nullptr, &Size, 0, Pixels.GetData(), 0, nullptr) || Size == 0)
		{
			UE_LOG(LogSlate, Warning, TEXT("image: PNG encoding of %d x %d failed: %hs"), Width, Height,
			       Image.message);
			return Result;
		}
		Result.SetNumUninitialized(static_cast<int32>(Size));
		if (!png_image_write_to_memory(&Image, Result.GetData(), &Size, 0, Pixels.GetData(), 0, nullptr))
		{
			UE_LOG(LogSlate, Warning, TEXT("image: PNG encoding of %d x %d failed: %hs"), Width, Height,
			       Image.message);
			Result.Reset();
			return Result;
		}
		// The second call sets Size to the bytes actually written, so the array is trimmed to it.
		Result.SetNum(static_cast<int32>(Size));
		return Result;
	}

protected:
	bool ReadHeader() override
	{
		png_image Image;
		std::memset(&Image, 0, sizeof(Image));
		Image.version = PNG_IMAGE_VERSION;
		if (!png_image_begin_read_from_memory(&Image, Compressed.GetData(),
		                                      static_cast<size_t>(Compressed.Num())))
		{
			return false;
		}
		const bool bOk = SideOk(Image.width, Image.height);
		Width = bOk ? static_cast<int32>(Image.width) : 0;
		Height = bOk ? static_cast<int32>(Image.height) : 0;
		// Starting a read allocates libpng state that is normally released by finishing it;
		// stopping after the header means freeing it by hand.
		png_image_free(&Image);
		if (!bOk)
		{
			UE_LOG(LogSlate, Warning, TEXT("image: a PNG of %u x %u is refused (at most %d on a side)"),
			       Image.width, Image.height, MaxImageSide);
		}
		return bOk;
	}

	bool Decode() override
	{
		png_image Image;
		std::memset(&Image, 0, sizeof(Image));
		Image.version = PNG_IMAGE_VERSION;
		if (!png_image_begin_read_from_memory(&Image, Compressed.GetData(),
		                                      static_cast<size_t>(Compressed.Num())))
		{
			return false;
		}
		if (!SideOk(Image.width, Image.height))
		{
			png_image_free(&Image);
			return false;
		}
		// Has to come between the two read calls: beginning fills in the file's own format, and
		// both PNG_IMAGE_SIZE and the final read go by the one set here.
		Image.format = PNG_FORMAT_BGRA;
		Pixels.SetNumUninitialized(static_cast<int32>(PNG_IMAGE_SIZE(Image)));
		if (!png_image_finish_read(&Image, nullptr, Pixels.GetData(), 0, nullptr))
		{
			UE_LOG(LogSlate, Warning, TEXT("image: the PNG does not decode: %hs"), Image.message);
			png_image_free(&Image);
			Pixels.Reset();
			return false;
		}
		Width = static_cast<int32>(Image.width);
		Height = static_cast<int32>(Image.height);
		return true;
	}
};

// Extends libjpeg's error manager with a jump target and a message. Manager must stay the first
// member, because HandleJpegError casts the manager's address back to the whole struct.
struct FJpegError
{
	jpeg_error_mgr Manager;
	std::jmp_buf Jump;
	char Message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return to libjpeg, so it
// saves the message and jumps to the setjmp of the method that made the call.
extern "C" void HandleJpegError(j_common_ptr Info)
{
	FJpegError* Error = reinterpret_cast<FJpegError*>(Info->err);
	(*Info->err->format_message)(Info, Error->Message);
	std::longjmp(Error->Jump, 1);
}

extern "C" void SilenceJpegMessage(j_common_ptr, int) {}

class FJpegImageWrapper final : public FImageWrapperBase
{
public:
	TArray<uint8> GetCompressed(int32 Quality) override
	{
		TArray<uint8> Result;
		if (Pixels.Num() == 0 && (Compressed.Num() == 0 || !Decode()))
		{
			return Result;
		}
		jpeg_compress_struct Info;
		FJpegError Error;
		// jpeg_std_error fills in every handler, so the two replacements below have to follow it.
		Info.err = jpeg_std_error(&Error.Manager);
		Error.Manager.error_exit = &HandleJpegError;
		Error.Manager.emit_message = &SilenceJpegMessage;
		unsigned char* Buffer = nullptr;
		unsigned long Size = 0;
		// Reached a second time, with a non-zero value, when any libjpeg call below fails; the
		// cleanup for all of them is here.
		if (setjmp(Error.Jump) != 0)
		{
			UE_LOG(LogSlate, Warning, TEXT("image: JPEG encoding of %d x %d failed: %hs"), Width, Height,
			       Error.Message);
			jpeg_destroy_compress(&Info);
			free(Buffer);
			return TArray<uint8>();
		}
		jpeg_create_compress(&Info);
		jpeg_mem_dest(&Info, &Buffer, &Size);
		Info.image_width = static_cast<JDIMENSION>(Width);
		Info.image_height = static_cast<JDIMENSION>(Height);
		Info.input_components = 4;
		// A libjpeg-turbo colour space that takes the stored pixels directly. JPEG has no alpha,
		// so that channel is dropped.
		Info.in_color_space = JCS_EXT_BGRA;
		jpeg_set_defaults(&Info);
		// Must follow jpeg_set_defaults, which would otherwise overwrite the quality. 0 or 101
		// becomes 85.
		jpeg_set_quality(&Info, Quality > 0 && Quality <= 100 ? Quality : 85, TRUE);
		jpeg_start_compress(&Info, TRUE);
		while (Info.next_scanline < Info.image_height)
		{
			JSAMPROW Row = Pixels.GetData() + static_cast<int64>(Info.next_scanline) * Width * 4;
			// Each call moves next_scanline on by the row written, which is what ends the loop.
			jpeg_write_scanlines(&Info, &Row, 1);
		}
		jpeg_finish_compress(&Info);
		jpeg_destroy_compress(&Info);
		// jpeg_finish_compress flushes the last bytes and settles Buffer and Size, so they are
		// read only after it. Buffer was allocated by libjpeg with malloc and must be freed here.
		Result.SetNumUninitialized(static_cast<int32>(Size));
		std::memcpy(Result.GetData(), Buffer, Size);
		free(Buffer);
		return Result;
	}

protected:
	bool ReadHeader() override
	{
		jpeg_decompress_struct Info;
		FJpegError Error;
		Info.err = jpeg_std_error(&Error.Manager);
		Error.Manager.error_exit = &HandleJpegError;
		Error.Manager.emit_message = &SilenceJpegMessage;
		if (setjmp(Error.Jump) != 0)
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		jpeg_create_decompress(&Info);
		jpeg_mem_src(&Info, Compressed.GetData(), static_cast<unsigned long>(Compressed.Num()));
		jpeg_read_header(&Info, TRUE);
		const bool bOk = SideOk(Info.image_width, Info.image_height);
		Width = bOk ? static_cast<int32>(Info.image_width) : 0;
		Height = bOk ? static_cast<int32>(Info.image_height) : 0;
		jpeg_destroy_decompress(&Info);
		return bOk;
	}

	bool Decode() override
	{
		jpeg_decompress_struct Info;
		FJpegError Error;
		Info.err = jpeg_std_error(&Error.Manager);
		Error.Manager.error_exit = &HandleJpegError;
		Error.Manager.emit_message = &SilenceJpegMessage;
		if (setjmp(Error.Jump) != 0)
		{
			UE_LOG(LogSlate, Warning, TEXT("image: the JPEG does not decode: %hs"), Error.Message);
			jpeg_destroy_decompress(&Info);
			Pixels.Reset();
			return false;
		}
		jpeg_create_decompress(&Info);
		jpeg_mem_src(&Info, Compressed.GetData(), static_cast<unsigned long>(Compressed.Num()));
		jpeg_read_header(&Info, TRUE);
		if (!SideOk(Info.image_width, Info.image_height))
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		// Reading the header picks a default output colour space, so this goes after it and before
		// decompression starts. Alpha comes out opaque.
		Info.out_color_space = JCS_EXT_BGRA;
		jpeg_start_decompress(&Info);
		// The output size is only set once decompression has started, so the array cannot be sized
		// earlier.
		Width = static_cast<int32>(Info.output_width);
		Height = static_cast<int32>(Info.output_height);
		Pixels.SetNumUninitialized(Width * Height * 4);
		while (Info.output_scanline < Info.output_height)
		{
			JSAMPROW Row = Pixels.GetData() + static_cast<int64>(Info.output_scanline) * Width * 4;
			jpeg_read_scanlines(&Info, &Row, 1);
		}
		jpeg_finish_decompress(&Info);
		jpeg_destroy_decompress(&Info);
		return true;
	}
};

class FImageWrapperModule final : public IImageWrapperModule
{
public:
	// Makes a fresh wrapper per call, so pictures do not share state. Both JPEG formats use one
	// class, and other formats, BMP included, give null, which callers must check.
	TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) override
	{
		switch (InFormat)
		{
		case EImageFormat::PNG:
			return MakeShared<FPngImageWrapper>();
		case EImageFormat::JPEG:
		case EImageFormat::GrayscaleJPEG:
			return MakeShared<FJpegImageWrapper>();
		default:
			return nullptr;
		}
	}

	// Looks only at the signature, with a length check before each comparison so short input is
	// not read past its end. A grayscale JPEG is reported as plain JPEG.
	EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) override
	{
		const uint8* Bytes = static_cast<const uint8*>(InCompressedData);
		if (Bytes == nullptr)
		{
			return EImageFormat::Invalid;
		}
		static const uint8 PngMark[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
		if (InCompressedSize >= 8 && std::memcmp(Bytes, PngMark, 8) == 0)
		{
			return EImageFormat::PNG;
		}
		if (InCompressedSize >= 3 && Bytes[0] == 0xFF && Bytes[1] == 0xD8 && Bytes[2] == 0xFF)
		{
			return EImageFormat::JPEG;
		}
		if (InCompressedSize >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M')
		{
			return EImageFormat::BMP;
		}
		return EImageFormat::Invalid;
	}
};
} // namespace

IImageWrapperModule& IImageWrapperModule::Get()
{
	// Built on the first call, so it is ready even for code that runs during static
	// initialisation.
	static FImageWrapperModule Module;
	return Module;
}
