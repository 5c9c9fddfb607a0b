#include "Records/Record.h"

UE::Records::FRecordInfo::FRecordInfo(const TCHAR* InRecordName, const TCHAR* FieldList)
    : RecordName(InRecordName)
{
	TArray<FString> Names;
	FString(FieldList).ParseIntoArray(Names, TEXT(","), true);
	for (const FString& Name : Names)
	{
		FieldNames.push_back(Name.TrimStartAndEnd());
	}
}
