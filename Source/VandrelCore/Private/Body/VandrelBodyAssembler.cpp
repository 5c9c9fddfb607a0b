/*
 * Finds the body assembler to use among the loaded subclasses of an abstract base and hands out
 * its class default object. The base's own operations only log an error and return a failure
 * value, so a subclass has to override them. Selection filters the classes, sorts them by name and
 * takes the first.
 */
#include "VandrelBodyAssembler.h"

#include "UObject/Class.h"
#include "UObject/ClassBuilder.h"
#include "VandrelLog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelBodyDefinition, VandrelCore)
{
	Class.Property(TEXT("Data"), &UVandrelBodyDefinition::Data, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UVandrelBodyAssembler, VandrelCore)
{
	Class.Abstract().Flags(CLASS_Transient);
}

namespace
{
void ReportPureVirtual(const TCHAR* Operation)
{
	UE_LOG(LogVandrel, Error, TEXT("Pure virtual function being called: %s"), Operation);
}
} // namespace

bool UVandrelBodyAssembler::Apply(const FVandrelLookPlan&, UVandrelBodyComponent*)
{
	ReportPureVirtual(TEXT("UVandrelBodyAssembler::Apply"));
	return false;
}

void UVandrelBodyAssembler::Clear(UVandrelBodyComponent*)
{
	ReportPureVirtual(TEXT("UVandrelBodyAssembler::Clear"));
}

FString UVandrelBodyAssembler::ReadFingerprint(const UVandrelBodyComponent*)
{
	ReportPureVirtual(TEXT("UVandrelBodyAssembler::ReadFingerprint"));
	return FString();
}

// Null when no usable subclass is loaded, so callers must check. Every call that picks the same
// class returns the same object, so state kept on it is shared.
UVandrelBodyAssembler* UVandrelBodyAssembler::GetLoaded()
{
	TArray<UClass*> Derived;
	UClass::GetDerivedClasses(StaticClass(), Derived, true);
	TArray<UClass*> Usable;
	for (UClass* Each : Derived)
	{
		// The search also returns indirect subclasses, so abstract intermediates and superseded
		// classes are dropped here.
		if (!Each->HasAnyClassFlags(CLASS_Abstract | CLASS_Deprecated | CLASS_NewerVersionExists))
		{
			Usable.Add(Each);
		}
	}
	if (Usable.IsEmpty())
	{
		return nullptr;
	}
	VandrelBody::SortAssemblerClasses(Usable);
	if (Usable.Num() > 1)
	{
		UE_LOG(LogVandrel, Error,
		       TEXT("%d body assemblers are loaded and there is no rule for choosing between them; using %s"),
		       Usable.Num(), *Usable[0]->GetName());
	}
	return static_cast<UVandrelBodyAssembler*>(Usable[0]->GetDefaultObject(true));
}

namespace VandrelBody
{
void SortAssemblerClasses(TArray<UClass*>& Classes)
{
	// Sorting by name keeps the pick from depending on the order in which classes were found.
	Classes.StableSort([](const UClass& A, const UClass& B)
	                   { return A.GetName().Compare(B.GetName(), ESearchCase::IgnoreCase) < 0; });
}
} // namespace VandrelBody
