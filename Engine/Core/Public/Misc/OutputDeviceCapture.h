#pragma once

#include "Containers/Array.h"
#include "Misc/OutputDevice.h"

#include <mutex>

// One line a capture device received.
struct FCapturedLogLine
{
	FName Category;
	ELogVerbosity::Type Verbosity = ELogVerbosity::Log;
	FString Message;
	// The whole line in the engine's shape without a time prefix,
	// e.g. "LogVandrel: Warning: the text".
	FString Line;
};

// Records every line GLog sends it, for tests. Attached to GLog while it lives
// (unless constructed with bAttach false); usable from any thread. Matching is
// exact: whole lines, case-sensitive.
class FOutputDeviceCapture : public FOutputDevice
{
public:
	explicit FOutputDeviceCapture(bool bAttach = true);
	~FOutputDeviceCapture() override;
	FOutputDeviceCapture(const FOutputDeviceCapture&) = delete;
	FOutputDeviceCapture& operator=(const FOutputDeviceCapture&) = delete;

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	bool CanBeUsedOnAnyThread() const override { return true; }
	bool CanBeUsedOnMultipleThreads() const override { return true; }

	// Copies, in arrival order.
	TArray<FCapturedLogLine> GetEntries() const;
	TArray<FString> GetLines() const;
	int32 Num() const;
	void Clear();

	// How many whole lines equal Line ("LogVandrel: Warning: text").
	int32 CountLine(const FString& Line) const;
	bool HasLine(const FString& Line) const { return CountLine(Line) > 0; }
	// How many lines have this category, verbosity and message.
	int32 CountMessage(const FName& Category, ELogVerbosity::Type Verbosity, const FString& Message) const;
	// How many lines have this category and verbosity.
	int32 CountVerbosity(const FName& Category, ELogVerbosity::Type Verbosity) const;
	// How many lines contain Text in their message.
	int32 CountContaining(const FString& Text) const;

private:
	bool bAttached;
	mutable std::mutex Mutex;
	TArray<FCapturedLogLine> Entries;
};
