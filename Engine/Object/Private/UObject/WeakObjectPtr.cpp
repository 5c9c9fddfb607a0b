#include "UObject/WeakObjectPtr.h"

#include "UObject/Object.h"
#include "UObject/UObjectArray.h"

FWeakObjectPtr::FWeakObjectPtr(const UObject* Object)
{
	if (Object != nullptr && Object->GetInternalIndex() != 0)
	{
		ObjectIndex = Object->GetInternalIndex();
		ObjectSerialNumber = GetUObjectArray().GetSerialNumber(ObjectIndex);
	}
}

UObject* FWeakObjectPtr::Get() const
{
	return Get(false);
}

UObject* FWeakObjectPtr::Get(bool bEvenIfGarbage) const
{
	UObject* Object = GetUObjectArray().GetObject(ObjectIndex, ObjectSerialNumber);
	if (Object == nullptr || Object->HasAnyFlags(RF_BeginDestroyed) ||
	    (!bEvenIfGarbage && Object->IsGarbage()))
	{
		return nullptr;
	}
	return Object;
}
