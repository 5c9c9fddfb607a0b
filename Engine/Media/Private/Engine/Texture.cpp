#include "Engine/Texture.h"

#include "Engine/Texture2D.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UTexture, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UTexture2D, Engine)
{
	Class.Property(TEXT("SizeX"), &UTexture2D::SizeX, CPF_None)
	    .Property(TEXT("SizeY"), &UTexture2D::SizeY, CPF_None);
}

void UTexture2D::SetSize(int32 InSizeX, int32 InSizeY)
{
	SizeX = InSizeX > 0 ? InSizeX : 0;
	SizeY = InSizeY > 0 ? InSizeY : 0;
}
