#pragma once

#include "CoreTypes.h"

// A stream of bytes that is either read (loading) or written (saving). Errors are
// sticky: once IsError is true, later calls do nothing and reads give zeros.
class FArchive
{
public:
	FArchive() = default;
	virtual ~FArchive() = default;
	FArchive(const FArchive&) = delete;
	FArchive& operator=(const FArchive&) = delete;

	// Loading: fills Data with Num bytes. Saving: writes Num bytes from Data.
	virtual void Serialize(void* Data, int64 Num) = 0;
	// The position, in bytes from the start.
	virtual int64 Tell() { return 0; }
	virtual int64 TotalSize() { return 0; }
	virtual void Seek(int64 InPos) {}
	// Hands buffered bytes to the operating system.
	virtual void Flush() {}
	// Flushes and closes; true when everything went well up to here.
	virtual bool Close() { return !bError; }

	bool IsLoading() const { return bLoading; }
	bool IsSaving() const { return !bLoading; }
	bool IsError() const { return bError; }
	bool AtEnd() { return Tell() >= TotalSize(); }
	void SetError() { bError = true; }

protected:
	void SetIsLoading(bool bInLoading) { bLoading = bInLoading; }

private:
	bool bLoading = false;
	bool bError = false;
};
