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
