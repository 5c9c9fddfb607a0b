/*
 * Records an object's table index with its slot's current serial number, so a later object in the
 * same slot can be told apart.
 */
#include "UObject/WeakObjectPtr.h"

#include "UObject/Object.h"
#include "UObject/UObjectArray.h"

FWeakObjectPtr::FWeakObjectPtr(const UObject* Object)
{
	if (Object != nullptr && Object->GetInternalIndex() != 0)
	{
		// Straight from the published slots, as Get reads them.
		const UE::Object::Private::FObjectItems Items = UE::Object::Private::GObjectItems;
		ObjectIndex = Object->GetInternalIndex();
		ObjectSerialNumber =
		    static_cast<uint32>(ObjectIndex) < Items.Num ? Items.Data[ObjectIndex].SerialNumber : 0;
	}
}
