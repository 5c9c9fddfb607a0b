/*
 * Calls a function on an object through its invoker, with arguments split from text or read from
 * an archive. The validator is handed over on the archive path alone, and having one sets
 * FUNC_NetValidate.
 */
#include "UObject/Function.h"

#include "Serialization/Archive.h"

UFunction::UFunction(FName InName, EFunctionFlags InFlags,
                     std::unique_ptr<UE::Object::Private::FFunctionInvoker> InInvoker,
                     std::unique_ptr<UE::Object::Private::FFunctionInvoker> InValidator)
    : Name(InName), Flags(InFlags), Invoker(std::move(InInvoker)), Validator(std::move(InValidator))
{
	// The member is tested, not InValidator, which is null after the move.
	if (Validator != nullptr)
	{
		Flags = Flags | FUNC_NetValidate;
	}
}

UFunction::~UFunction() = default;

int32 UFunction::NumParms() const
{
	return Invoker != nullptr ? Invoker->NumParams() : 0;
}

bool UFunction::CallWithText(UObject* Object, const FString& ArgumentText, FString& OutError) const
{
	if (Object == nullptr || Invoker == nullptr)
	{
		OutError = FString(TEXT("there is no object to call it on"));
		return false;
	}
	return Invoker->CallWithText(Object, UE::Object::Private::SplitArguments(ArgumentText), OutError);
}

bool UFunction::CallFromArchive(UObject* Object, FArchive& Ar) const
{
	if (Object == nullptr || Invoker == nullptr)
	{
		return false;
	}
	return Invoker->CallFromArchive(Object, Ar, Validator.get());
}

TArray<FString> UE::Object::Private::SplitArguments(const FString& Text)
{
	// Quotes group only at the start of an argument: a "b c" "" gives three, the last one empty,
	// but x"y z" gives x"y and z". There is no escape for a quote.
	TArray<FString> Arguments;
	int32 Index = 0;
	while (Index < Text.Len())
	{
		while (Index < Text.Len() && (Text[Index] == TEXT(' ') || Text[Index] == TEXT('\t')))
		{
			++Index;
		}
		if (Index >= Text.Len())
		{
			break;
		}
		FString Argument;
		if (Text[Index] == TEXT('"'))
		{
			++Index;
			while (Index < Text.Len() && Text[Index] != TEXT('"'))
			{
				Argument += Text[Index++];
			}
			// Steps over the closing quote. Without one, Index ends past the length, which ends
			// the outer loop too.
			++Index;
		}
		else
		{
			while (Index < Text.Len() && Text[Index] != TEXT(' ') && Text[Index] != TEXT('\t'))
			{
				Argument += Text[Index++];
			}
		}
		Arguments.Add(std::move(Argument));
	}
	return Arguments;
}
