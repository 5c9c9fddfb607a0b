/*
 * Binds delegates to functions by object and name, and logs why a binding was refused. The script
 * delegate holds its object weakly and looks the function up again on each query, so it stops
 * being bound by itself once the object is gone.
 */
#include "Delegates/DynamicDelegate.h"

#include "UObject/Object.h"
#include "UObject/ObjectLog.h"

namespace UE::Delegates::Private
{
// Keeps what follows the last colon: "&UThing::Run" gives "Run". Text without a colon is used
// whole, less the blanks around it.
FName FunctionNameFromText(const TCHAR* Text)
{
	FString Name(Text);
	int32 Colon = INDEX_NONE;
	if (Name.FindLastChar(TEXT(':'), Colon))
	{
		Name = Name.RightChop(Colon + 1);
	}
	Name.TrimStartAndEndInline();
	return FName(Name);
}

// Null means nothing can be bound, and the reason has already been logged under the name in What.
const UFunction* FindBindableFunction(const UObject* Object, FName Name, const TCHAR* What)
{
	if (Object == nullptr)
	{
		UE_LOG(LogObject, Error, TEXT("%s: no object given for function %s; nothing was bound"), What,
		       *Name.ToString());
		return nullptr;
	}
	const UFunction* Function = Object->FindFunction(Name);
	if (Function == nullptr)
	{
		UE_LOG(
		    LogObject, Error,
		    TEXT("%s: %s has no function %s registered in its class's registration block; nothing was bound"),
		    What, *Object->GetName(), *Name.ToString());
	}
	return Function;
}

void ReportWrongSignature(const UObject* Object, FName Name, const TCHAR* What)
{
	UE_LOG(LogObject, Error,
	       TEXT("%s: %s's function %s takes other parameters than the delegate; nothing was bound"), What,
	       *GetNameSafe(Object), *Name.ToString());
}

void ReportAlreadyBound(const UObject* Object, FName Name)
{
	UE_LOG(LogObject, Error,
	       TEXT("AddDynamic: %s's function %s is already bound to this delegate; it stays bound once"),
	       *GetNameSafe(Object), *Name.ToString());
}
} // namespace UE::Delegates::Private

// Nothing is checked here: a name the object lacks is stored all the same, and IsBound then
// returns false.
void FScriptDelegate::BindUFunction(UObject* InObject, FName InFunctionName)
{
	Object = FWeakObjectPtr(InObject);
	RawObject = InObject;
	FunctionName = InFunctionName;
}

void FScriptDelegate::Unbind()
{
	Object.Reset();
	RawObject = nullptr;
	FunctionName = FName();
}

bool FScriptDelegate::IsBound() const
{
	return GetFunction() != nullptr;
}

UObject* FScriptDelegate::GetUObject() const
{
	return Object.Get();
}

// Null if the object is gone or its class has no function of that name.
const UFunction* FScriptDelegate::GetFunction() const
{
	const UObject* Target = Object.Get();
	return Target != nullptr ? Target->FindFunction(FunctionName) : nullptr;
}
