#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// A seam through which tests make the operating system refuse an operation.
// Tests run as root, where permissions never refuse and Linux lets open files
// be deleted, so the refusals the launcher must handle ("kept", a content file
// that cannot be replaced, a program that will not start) are injected here.
//
// Every OS layer operation listed below asks the hook first. A hook answering
// 0 lets the operation run; any other value is an errno the operation fails
// with, without touching the system. With no hook set nothing is asked.
namespace vdl::os
{

enum class FaultOp
{
	OpenRead,     // opening an existing file for reading
	OpenWrite,    // opening or creating a file for writing
	Write,        // one write to an open file (the path is the file's)
	Flush,        // flushing an open file to disk
	Replace,      // a rename that replaces the target (path = source)
	Move,         // a rename that refuses an existing target (path = source)
	Delete,       // deleting a file or a link
	MakeFolder,   // creating one folder level
	RemoveFolder, // removing an empty folder
	Copy,         // copying a file (path = source)
	StartProcess, // starting a program (path = the program)
};

// Answers 0 to let the operation run, else the errno to fail with. Called on
// the thread doing the operation, possibly several threads at once.
using FaultHook = std::function<int(FaultOp op, std::u16string_view path)>;

// Installs the hook (an empty function removes it). Not for use while another
// thread is inside the OS layer.
void SetFaultHook(FaultHook hook);

// Asks the hook about one operation. 0 means go on. On a refusal the calling
// thread's last error is set to the returned errno.
int AskFaultHook(FaultOp op, std::u16string_view path);

} // namespace vdl::os
