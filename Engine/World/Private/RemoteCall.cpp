/*
 * Resolves remote calls by name and runs them on actors or components. FindRemoteFunction finds a
 * function marked FUNC_Net, and DispatchRemoteCall hands it to the installed hook or, if none is
 * set, to CallLocally. The local path writes the arguments to a byte buffer and reads them back at
 * once for the call, so both paths take the same argument writer.
 */
#include "Net/RemoteCall.h"

#include "Components/ActorComponent.h"
#include "GameFramework/Actor.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "WorldLog.h"

#include <vector>

TFunction<UNetConnection*(const AActor* Actor)> FActorNetHooks::FindNetConnection;
// While this is empty, actor calls run locally; components have a hook of their own, so setting
// one does not affect the other.
TFunction<void(AActor* Actor, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments)>
    FRemoteCallHooks::Dispatch;
TFunction<void(UActorComponent* Component, UFunction* Function,
               FRemoteCallHooks::FWriteArguments WriteArguments)>
    FRemoteCallHooks::DispatchComponent;

namespace
{
// A call that never leaves the process keeps its object references as they
// are: the writer puts each in a side table and writes its index.
class FLocalCallWriter final : public FMemoryWriter
{
public:
	// Keeps a reference to the table, which must outlive the writer and go to the reader together
	// with the bytes.
	FLocalCallWriter(TArray<uint8>& Bytes, std::vector<UObject*>& InObjects)
	    : FMemoryWriter(Bytes), Objects(InObjects)
	{
	}
	using FMemoryWriter::operator<<;
	// The first reference written gets index 0, the next 1. Null and repeated objects take an
	// entry of their own too, so no special case is needed.
	FArchive& operator<<(UObject*& Value) override
	{
		uint32 Index = static_cast<uint32>(Objects.size());
		Objects.push_back(Value);
		*this << Index;
		return *this;
	}

private:
	std::vector<UObject*>& Objects;
};

class FLocalCallReader final : public FMemoryReader
{
public:
	FLocalCallReader(const TArray<uint8>& Bytes, const std::vector<UObject*>& InObjects)
	    : FMemoryReader(Bytes), Objects(InObjects)
	{
	}
	using FMemoryReader::operator<<;
	FArchive& operator<<(UObject*& Value) override
	{
		uint32 Index = 0;
		*this << Index;
		// An index beyond the table reads as null instead of reaching outside the vector.
		Value = Index < Objects.size() ? Objects[Index] : nullptr;
		return *this;
	}

private:
	const std::vector<UObject*>& Objects;
};
} // namespace

namespace UE::Net
{
// Runs the call before returning, since the buffer and the object table live on this stack frame.
// False means that the arguments could not be written or that CallFromArchive reported failure.
bool CallLocally(UObject* Object, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments)
{
	TArray<uint8> Bytes;
	std::vector<UObject*> Objects;
	FLocalCallWriter Writer(Bytes, Objects);
	if (!WriteArguments(Writer))
	{
		return false;
	}
	FLocalCallReader Reader(Bytes, Objects);
	return Function->CallFromArchive(Object, Reader);
}

// A null actor gives null silently; an unknown name, or a function without FUNC_Net, is logged as
// an error and gives null as well.
UFunction* FindRemoteFunction(const AActor* Actor, const TCHAR* FunctionName)
{
	if (Actor == nullptr)
	{
		return nullptr;
	}
	UFunction* Function = Actor->GetClass()->FindFunctionByName(FName(FunctionName));
	if (Function == nullptr || !Function->HasAnyFunctionFlags(FUNC_Net))
	{
		UE_LOG(LogWorld, Error, TEXT("%s is not a remote call of %s, so the call is dropped"), FunctionName,
		       *Actor->GetClass()->GetName());
		return nullptr;
	}
	return Function;
}

// Function must not be null, so a null from FindRemoteFunction has to be caught by the caller. A
// hook that is set takes the call over completely, and nothing runs locally here.
void DispatchRemoteCall(AActor* Actor, UFunction* Function, FRemoteCallHooks::FWriteArguments WriteArguments)
{
	if (FRemoteCallHooks::Dispatch)
	{
		FRemoteCallHooks::Dispatch(Actor, Function, WriteArguments);
		return;
	}
	if (!CallLocally(Actor, Function, WriteArguments) && Function->HasAnyFunctionFlags(FUNC_NetValidate))
	{
		UE_LOG(LogWorld, Error, TEXT("%s_Validate failed, so the call is dropped"), *Function->GetName());
	}
}

// The name is looked up on the component's own class, not on its owner's.
UFunction* FindRemoteFunction(const UActorComponent* Component, const TCHAR* FunctionName)
{
	if (Component == nullptr)
	{
		return nullptr;
	}
	UFunction* Function = Component->GetClass()->FindFunctionByName(FName(FunctionName));
	if (Function == nullptr || !Function->HasAnyFunctionFlags(FUNC_Net))
	{
		UE_LOG(LogWorld, Error, TEXT("%s is not a remote call of %s, so the call is dropped"), FunctionName,
		       *Component->GetClass()->GetName());
		return nullptr;
	}
	return Function;
}

void DispatchRemoteCall(UActorComponent* Component, UFunction* Function,
                        FRemoteCallHooks::FWriteArguments WriteArguments)
{
	if (FRemoteCallHooks::DispatchComponent)
	{
		FRemoteCallHooks::DispatchComponent(Component, Function, WriteArguments);
		return;
	}
	if (!CallLocally(Component, Function, WriteArguments) && Function->HasAnyFunctionFlags(FUNC_NetValidate))
	{
		UE_LOG(LogWorld, Error, TEXT("%s_Validate failed, so the call is dropped"), *Function->GetName());
	}
}
} // namespace UE::Net
