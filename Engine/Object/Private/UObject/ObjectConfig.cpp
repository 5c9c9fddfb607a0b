// Config properties: read after the constructor, saved on request.
//
// A class made from data (a widget Blueprint's) reads and saves the section of
// its nearest C++ ancestor: the settings written for a screen's class reach
// the screen its Blueprint makes, and a saved value lands where it is read.

#include "Misc/ConfigCacheIni.h"
#include "UObject/Object.h"
#include "UObject/ObjectLog.h"
#include "UObject/Property.h"

namespace
{
FString SectionOf(const UClass* Class)
{
	const UClass* Native = Class;
	while (Native->GetModuleName().IsNone() && Native->GetSuperClass() != nullptr)
	{
		Native = Native->GetSuperClass();
	}
	return Native->GetConfigSection();
}
} // namespace

void UObject::LoadConfig()
{
	if (ClassPrivate == nullptr)
	{
		return;
	}
	const FString Section = SectionOf(ClassPrivate);
	const FString File = ClassPrivate->GetConfigName().ToString();
	for (FProperty* Property : ClassPrivate->GetConfigProperties())
	{
		const FString Key = Property->GetName();
		TArray<FString> Items;
		if (Property->IsArrayOfText())
		{
			if (GConfig->GetArray(*Section, *Key, Items, File) == 0)
			{
				continue;
			}
		}
		else
		{
			FString Value;
			if (!GConfig->GetString(*Section, *Key, Value, File))
			{
				continue;
			}
			Items.Add(Value);
		}
		FString Error;
		if (!Property->ImportTextItems(this, Items, Error))
		{
			FString Kept;
			Property->AppendDebugString(Kept, this);
			UE_LOG(LogObject, Warning,
			       TEXT("%s: config key %s in [%s] of the %s configuration is not used: %s; the default %s "
			            "stays"),
			       *GetName(), *Key, *Section, *File, *Error, *Kept);
		}
	}
}

void UObject::SaveConfig()
{
	if (ClassPrivate == nullptr)
	{
		return;
	}
	const FString Section = SectionOf(ClassPrivate);
	const FString File = ClassPrivate->GetConfigName().ToString();
	bool bWrote = false;
	for (FProperty* Property : ClassPrivate->GetConfigProperties())
	{
		TArray<FString> Items;
		if (!Property->ExportTextItems(this, Items))
		{
			UE_LOG(LogObject, Error, TEXT("%s: config property %s has no text form and was not saved"),
			       *GetName(), *Property->GetName());
			continue;
		}
		if (Property->IsArrayOfText())
		{
			GConfig->SetArray(*Section, *Property->GetName(), Items, File);
		}
		else
		{
			GConfig->SetString(*Section, *Property->GetName(), Items[0], File);
		}
		bWrote = true;
	}
	if (bWrote)
	{
		GConfig->Flush(false, File);
	}
}
