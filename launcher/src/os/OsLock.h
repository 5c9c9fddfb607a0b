#pragma once

#include <cstdint>
#include <string_view>

// Named locks: a name that exists exactly while some process keeps a
// descriptor of it, including a descriptor a child inherited. They stand in
// for the named mutexes that tell one launcher that another one is updating.
//
// A name is an abstract-namespace datagram socket bound to "vandrel/<uid>/<name>",
// so it needs no file, vanishes with the last descriptor, and is per user: one
// user's update never makes another user's launcher step aside.
namespace vdl::os
{

class NamedLock
{
public:
	enum class Outcome
	{
		Created,     // this object now holds the name
		AlreadyHeld, // some process (this one included) holds it; nothing held here
		Failed,      // the name could not be made; the last error says why
	};

	NamedLock() = default;
	~NamedLock();
	NamedLock(NamedLock&& other) noexcept;
	NamedLock& operator=(NamedLock&& other) noexcept;
	NamedLock(const NamedLock&) = delete;
	NamedLock& operator=(const NamedLock&) = delete;

	// Creates the name and holds it. Any name held before is released first.
	Outcome Create(std::u16string_view name);

	// Whether a process holds the name now. Probes without creating it, so a
	// launcher that only looks never takes the name from one about to create it.
	static bool IsHeld(std::u16string_view name);

	// Takes over a descriptor of the name that this process inherited: true when
	// `descriptor` is a descriptor of `name`; this object then holds its own
	// duplicate of it and `descriptor` itself is left open for the caller to close.
	bool AdoptInherited(int descriptor, std::u16string_view name);

	// Whether two descriptors are the same kernel object.
	static bool SameObject(int a, int b);

	// Lets children started with this descriptor in their list inherit it.
	bool MakeInheritable();

	bool Holds() const { return fd_ >= 0; }
	int Descriptor() const { return fd_; }

	// Lets the name go (it ends when no other process holds a descriptor).
	void Release();

private:
	int fd_ = -1;
};

// Closes a descriptor this process was given (an inherited lock, say).
void CloseDescriptor(int descriptor);

} // namespace vdl::os
